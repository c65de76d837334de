/*
 * Builds view trees from template text and checks the classes, frames, value bindings and drawn
 * pixels that come out. A UIWizard loads the description, a UIViewBuilder turns a named template
 * into views with the help of a controller, and a ViewTestHost takes the tree to lay it out, draw
 * it and feed it keys. The controller's map of named values joins the two sides: an element's name
 * finds a value, and changing that value changes what the view shows. Values have to be in the map
 * before the template is built, and the host runs idle before drawn pixels are read. Views are
 * found by position, so the order of elements in a template is part of each test.
 */
#include "base/onetimeprocedure.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "tests/ui_values/valuescontroller.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uimage.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/upathselectorview.h"
#include "ui/controls/utextdisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/utextview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uexpandview.h"
#include "ui/values/uexpansionbox.h"
#include "ui/values/uextensibleview.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/urackview.h"
#include "ui/values/urationalvalue.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The values a setup dialog shows, by name.
class SetupController : public ValuesController
{
public:
    // The map holds raw pointers. The tests never release a value themselves, only the controller,
    // once at their end, and they add further values to the same map before they build.
    SetupController()
    {
        // The trailing nullptr ends the list, since no count is passed along with it.
        static const char16_t* const ports[] = {u"Quellbridge Port 1", u"Quellbridge Port 2", nullptr};
        values["version"] = new UStringValue(u"2.14");
        values["port"] = new UStringListValue(ports);
        values["name"] = new UStringValue(u"Studio A");
        values["file"] = new UStringValue(u"/home/user/firmware.qfw");
    }
};

// The test reaches the views by index: the column's children are the group frame, the edit, the
// selector and the note, and the group's own column holds the text and the option menu. Adding or
// moving an element shifts these indexes. The margin of 8 and the spacing of 6 come back as
// numbers in the checks of the frames.
const char* const kSetupDialog =
    "<template name=\"setup\" title=\"Firmware Upload\" background=\"#ECECEC\">"
    "<col margin=\"8\" spacing=\"6\">"
    "<decor style=\"groupframe\" title=\"Device\" size=\"0,0,300,70\">"
    "<col margin=\"6\" spacing=\"4\">"
    "<text name=\"version\" size=\"0,0,280,18\" title=\"Firmware version\" style=\"border\"/>"
    "<optmenu name=\"port\" size=\"0,0,280,18\" title=\"MIDI port\" style=\"border\"/>"
    "</col></decor>"
    "<edit name=\"name\" size=\"0,0,300,18\" title=\"Name\" style=\"border\"/>"
    "<pathselector name=\"file\" size=\"0,0,300,40\" title=\"Firmware file\"/>"
    "<textview size=\"0,0,300,32\" title=\"The device restarts when the upload is complete.\"/>"
    "</col></template>";

// Returning a std::string makes EXPECT_EQ compare the characters; two C strings would be compared
// by address.
std::string classOf(const UView* view)
{
    return view->className();
}
} // namespace

// The setup dialog's template builds into the controls and views it names,
// bound to the controller's values; the built tree is written as
// description_dialog.png into the test's working folder (the build folder).
TEST(DescriptionDialog, TheSetupTemplateBuildsIntoItsViews)
{
    ViewTestHost host(340, 240);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kSetupDialog)) << wizard.getErrorText().text8();
    auto* controller = new SetupController;
    UIViewBuilder builder(wizard);
    UView* dialog = builder.buildTemplate("setup", controller);
    ASSERT_TRUE(dialog);
    // From here on the test leaves the tree to the host and at its end releases only the
    // controller.
    host.add(dialog);

    EXPECT_EQ(classOf(dialog), "UFrame");
    EXPECT_EQ(std::string(String(dialog->getTitle()).text8()), "Firmware Upload");
    // The counts are asserted and not just expected, because the lines after them index into the
    // sub views and would read past the end of a shorter list.
    ASSERT_EQ(dialog->countSubViews(), 1);
    UView* column = dialog->getFirstSubView();
    ASSERT_EQ(column->countSubViews(), 4);
    UView* group = column->getSubViews()[0];
    EXPECT_EQ(classOf(group), "UFrame");
    ASSERT_EQ(group->countSubViews(), 1);
    UView* inner = group->getFirstSubView();
    ASSERT_EQ(inner->countSubViews(), 2);

    auto* version = inner->getSubViews()[0];
    auto* port = inner->getSubViews()[1];
    auto* name = column->getSubViews()[1];
    auto* file = column->getSubViews()[2];
    auto* note = column->getSubViews()[3];
    EXPECT_EQ(classOf(version), "UTextDisplay");
    // Comparing pointers shows that the display is bound to the controller's own value, which an
    // equal text alone would not prove.
    EXPECT_EQ(static_cast<UControl*>(version)->getValueObject(), controller->values["version"]);
    EXPECT_EQ(classOf(port), "UOptionMenu");
    EXPECT_EQ(static_cast<UOptionMenu*>(port)->getValueObject(), controller->values["port"]);
    EXPECT_EQ(classOf(name), "UTextEdit");
    EXPECT_EQ(classOf(file), "UPathSelectorView");
    EXPECT_EQ(static_cast<UPathSelectorView*>(file)->getValue(), controller->values["file"]);
    EXPECT_EQ(classOf(note), "UTextView");

    // The edit writes what is typed into the controller's value.
    name->takeFocus();
    // The caret has to stand at the end before anything is typed, so that " B" is added to "Studio
    // A" wherever taking the focus left it. Enter completes the entry before the value is read
    // back.
    host.key(UKeyCode::kEnd);
    host.type(u" B");
    host.key(UKeyCode::kEnter);
    String typed;
    controller->values["name"]->toString(typed);
    EXPECT_EQ(std::string(typed.text8()), "Studio A B");

    // The column stacks the group, the edit, the selector and the note.
    EXPECT_EQ(group->getFrame().top, 8);
    // Each top is measured from the actual bottom of the view above it, so the checks hold even if
    // a control adjusts its height. By the template's sizes the group runs from 8 to 78, the edit
    // from 84 to 102, the selector from 108 to 148, and the note starts at 154.
    EXPECT_EQ(name->getFrame().top, group->getFrame().bottom + 6);
    EXPECT_EQ(file->getFrame().top, name->getFrame().bottom + 6);
    EXPECT_EQ(note->getFrame().top, file->getFrame().bottom + 6);

    host.runIdle();
    // The point 2,2 lies in the column's margin of 8, where no control covers the template's
    // background of #ECECEC.
    EXPECT_EQ(host.pixel(2, 2), RGB(0xEC, 0xEC, 0xEC));
    EXPECT_TRUE(host.writePng(u"description_dialog.png"));
    controller->release();
}

// A label shows its title, or the text of the value bound to it by name.
TEST(DescriptionDialog, LabelsShowTheirTitleOrTheirValue)
{
    ViewTestHost host(200, 80);
    UIWizard wizard;
    // The first label has no name and so nothing to bind to. The second has both a name and a
    // title, which makes it the case where the two sources compete.
    ASSERT_TRUE(
        wizard.loadDescriptionText("<template name=\"t\"><col>"
                                   "<label size=\"0,0,110,20\" title=\"Core Version:\" just=\"left\"/>"
                                   "<label name=\"version\" size=\"0,0,110,20\" title=\"unused\"/>"
                                   "</col></template>"))
        << wizard.getErrorText().text8();
    auto* controller = new SetupController;
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", controller);
    ASSERT_TRUE(top);
    host.add(top);
    UView* column = top->getFirstSubView();
    ASSERT_EQ(column->countSubViews(), 2);
    for (UView* label : column->getSubViews())
        EXPECT_EQ(classOf(label), "ULabel");
    EXPECT_EQ(std::string(String(column->getSubViews()[0]->getTitle()).text8()), "Core Version:");
    // The title attribute of this label says "unused", so reading "2.14" shows that the bound
    // value wins over it.
    EXPECT_EQ(std::string(String(column->getSubViews()[1]->getTitle()).text8()), "2.14");
    controller->release();
}

namespace
{
// The setup window's rows: version rows in the small data font made bold,
// and a status line in that font in the status colour.
const char* const kFontRows =
    "<template name=\"t\" size=\"0,0,400,100\"><col margin=\"0\" spacing=\"4\">"
    "<label size=\"0,0,110,20\" title=\"Core Version:\"/>"
    "<font name=\"smalldata\" style=\"bold\"><row margin=\"0\" spacing=\"4\">"
    "<label size=\"0,0,110,20\" title=\"Hardware Version:\"/>"
    "<text name=\"version\" size=\"0,0,250,20\" style=\"transparent\" displaywidth=\"180\"/>"
    "</row></font>"
    "<font name=\"smalldata\" color=\"#D0784A\"><alternative name=\"statusShown\">"
    "<decor style=\"invisible\" size=\"0,0,220,22\"/>"
    "<text name=\"status\" size=\"0,0,220,22\" just=\"center\" style=\"led\" displaywidth=\"220\"/>"
    "</alternative></font>"
    "</col></template>";

// Scans row by row and stops at the first exact match. The right and bottom edges are exclusive,
// and an empty area gives false. One match is enough, so pixels blended at the edges of letters do
// not disturb the search.
bool hasPixelOf(ViewTestHost& host, const Rect& area, COLORREF color)
{
    for (std::int32_t y = area.top; y < area.bottom; ++y)
        for (std::int32_t x = area.left; x < area.right; ++x)
            if (host.pixel(x, y) == color)
                return true;
    return false;
}

// A frame is relative to the parent view, while the host's pixels are counted in the window. The
// view's own corner 0,0 is therefore mapped by localToWindow, which changes the point in place,
// and the size is added to it. The status text needs this because it lies inside an alternate view
// inside a column.
Rect inWindow(UView* view)
{
    Point origin{0, 0};
    view->localToWindow(origin);
    return Rect(origin.x, origin.y, origin.x + view->getWidth(), origin.y + view->getHeight());
}
} // namespace

// Views inside a "font" element draw with its font: the scheme font it
// names, made bold or given the element's colour; views outside keep their
// own font.
TEST(DescriptionDialog, FontElementsGiveTheViewsInsideThemTheirFont)
{
    ViewTestHost host(400, 100);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kFontRows)) << wizard.getErrorText().text8();
    auto* controller = new SetupController;
    controller->values["statusShown"] = new UIntValue(0, 1);
    // The value 1 picks the alternative's second child, the status text; the first child is only
    // an invisible decor.
    controller->values["statusShown"]->setValue(1);
    controller->values["status"] = new UStringValue(u"Uploading WWWW");
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", controller);
    ASSERT_TRUE(top);
    host.add(top);
    UView* column = top->getFirstSubView();
    // The font elements make no views of their own. What they wrap sits directly in the column, so
    // its three children are the plain label, the row and the alternate view.
    ASSERT_EQ(column->countSubViews(), 3);
    auto* plainLabel = static_cast<ULabel*>(column->getSubViews()[0]);
    UView* row = column->getSubViews()[1];
    ASSERT_EQ(row->countSubViews(), 2);
    auto* boldLabel = static_cast<ULabel*>(row->getSubViews()[0]);
    auto* version = static_cast<UTextDisplay*>(row->getSubViews()[1]);
    UView* alternative = column->getSubViews()[2];
    ASSERT_EQ(classOf(alternative), "UAlternateView");
    ASSERT_EQ(alternative->countSubViews(), 2);
    auto* status = static_cast<UTextDisplay*>(alternative->getSubViews()[1]);
    ASSERT_EQ(classOf(status), "UTextDisplay");

    // The bold label mixes two sources: its size is that of the scheme's small data font, and its
    // style is the element's, exactly bold. The plain label stands outside the font elements, so
    // it is only asked not to be bold, whatever other style bits its own font has.
    const UFont& smallData = UScheme::getActive(UScheme::getDefault())->getFont(UScheme::kSmallDataFont);
    EXPECT_EQ(plainLabel->getFont().getStyle() & UFont::kBold, 0);
    EXPECT_EQ(boldLabel->getFont().getStyle(), UFont::kBold);
    EXPECT_EQ(boldLabel->getFont().getSize(), smallData.getSize());
    EXPECT_EQ(version->getFont().getStyle(), UFont::kBold);
    // The packed form reads like the template's #D0784A, red first. The RGB macro used for the
    // pixel further down puts red in the lowest byte, so the same colour is 0x4A78D0 there, and
    // the two forms must not be compared with each other.
    EXPECT_EQ(status->getFont().getColor().packed(), 0xD0784Au);

    // The value picks the status line, which draws in the status colour.
    host.runIdle();
    EXPECT_TRUE(status->isVisible());
    EXPECT_FALSE(alternative->getSubViews()[0]->isVisible());
    EXPECT_TRUE(hasPixelOf(host, inWindow(status), RGB(0xD0, 0x78, 0x4A)));
    controller->release();
}

// The arranging kinds and the value controls of a dialog build into their
// views, bound to the controller's values, at the frames the text gives.
TEST(DescriptionDialog, ArrangingKindsAndValueControlsBuildWhereTheTextPutsThem)
{
    // The control classes register while the program starts.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    ViewTestHost host(320, 240);
    UIWizard wizard;
    UIWizard* previous = UIWizard::current();
    // The wizard is made current before the text is loaded and stays so while the views are built
    // and changed. The previous one is kept to be put back at the end.
    UIWizard::setCurrent(&wizard);
    ASSERT_TRUE(wizard.loadDescriptionText(
        "<template name=\"base\" size=\"0,0,100,40\"><decor size=\"0,0,100,40\"/></template>"
        "<template name=\"more\" size=\"0,0,100,30\"><decor size=\"0,0,100,30\"/></template>"
        "<template name=\"t\" size=\"0,0,320,240\">"
        "<alternative name=\"shown\" size=\"10,10,120,20\">"
        "<decor style=\"invisible\" size=\"0,0,120,20\"/><text name=\"version\" size=\"0,0,120,20\"/>"
        "</alternative>"
        "<rationalbox name=\"ratio\" size=\"10,40,120,22\"/>"
        "<rationalbox name=\"ratio\" size=\"10,70,0,0\"/>"
        "<rack name=\"rackState\" size=\"10,100,150,0\" spacing=\"2,3,4,5\">"
        "<expandable title=\"One\" size=\"0,0,140,16\"/><expandable title=\"Two\" size=\"0,0,140,16\"/>"
        "</rack>"
        "<control class=\"ExpansionBox\" name=\"open\" size=\"170,10,12,12\" boxStyle=\"plus\"/>"
        "<extensible name=\"extended\" base=\"base\" extension=\"more\" size=\"170,40,100,40\" "
        "style=\"bottom\"/>"
        "<extensible name=\"unbound\" base=\"base\" size=\"170,100,100,40\"/>"
        "</template>"))
        << wizard.getErrorText().text8();
    auto* controller = new SetupController;
    controller->values["shown"] = new UIntValue(0, 1);
    controller->values["ratio"] = new URationalValue;
    controller->values["rackState"] = new UIntValue(0, 1);
    controller->values["open"] = new UIntValue(0, 1);
    controller->values["extended"] = new UIntValue(0, 1);
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", controller);
    ASSERT_TRUE(top);
    host.add(top);

    // The extensible view without a value makes nothing.
    const std::vector<UView*> views = top->getSubViews();
    // The template holds seven elements, but the controller has no value called "unbound", so six
    // views come out. The count is asserted first because the loop below uses one index for both
    // the views and the six expected rows.
    ASSERT_EQ(views.size(), 6u);
    struct Expected
    {
        const char* className;
        Rect frame;
    };
    // The sizes in the text are left, top, width and height, so 10,40,120,22 becomes the frame
    // from 10,40 to 130,62. An empty Rect marks a view whose frame is not fully given by the text;
    // those two are checked separately after the loop.
    const Expected expected[] = {
        {"UAlternateView", Rect(10, 10, 130, 30)},
        {"URationalValueBox", Rect(10, 40, 130, 62)},
        {"URationalValueBox", Rect()},
        {"URackView", Rect()},
        {"UExpansionBox", Rect(170, 10, 182, 22)},
        {"UExtensibleView", Rect(170, 40, 270, 80)},
    };
    for (std::size_t i = 0; i < views.size(); ++i)
    {
        SCOPED_TRACE(expected[i].className);
        EXPECT_EQ(classOf(views[i]), expected[i].className);
        if (!expected[i].frame.isEmpty())
        {
            EXPECT_EQ(views[i]->getFrame(), expected[i].frame);
        }
    }

    // A rational box without a size takes the scheme's button height.
    UScheme* scheme = UScheme::getActive(UScheme::getDefault());
    // The size 10,70,0,0 still gives the position; only the missing height comes from the scheme.
    EXPECT_EQ(views[2]->getFrame().top, 70);
    EXPECT_EQ(views[2]->getFrame().height(), scheme->getMetric(UScheme::kButtonHeight));
    EXPECT_EQ(static_cast<UControl*>(views[1])->getValueObject(), controller->values["ratio"]);

    // The rack lays out its expand views with its margins and spacing.
    auto* rack = static_cast<URackView*>(views[3]);
    // Of the rack's spacing 2,3,4,5 the first number is the left margin, the second the top margin
    // and the fourth the gap between two expand views. Their frames are relative to the rack,
    // which is why the first one starts at 2,3 although the rack itself lies at 10,100.
    ASSERT_EQ(rack->countExpandViews(), 2);
    const Rect first = rack->getExpandView(0)->getFrame();
    const Rect second = rack->getExpandView(1)->getFrame();
    EXPECT_EQ(first.left, 2);
    EXPECT_EQ(first.top, 3);
    EXPECT_EQ(second.top, first.bottom + 5);
    EXPECT_EQ(rack->getFrame().left, 10);
    EXPECT_EQ(rack->getFrame().top, 100);

    // The expansion box shows the sign its style fixes and switches its value.
    auto* box = static_cast<UExpansionBox*>(views[4]);
    EXPECT_TRUE(box->showsPlus());
    EXPECT_EQ(box->getValue(), controller->values["open"]);

    // The value picks the alternative; the extensible view extends while its
    // value is positive.
    auto* alternative = views[0];
    // Neither value has been set since it was made, so this is the starting state: the first
    // alternative shows and the extensible view is not extended. Setting both to 1 below turns
    // each of these answers round.
    host.runIdle();
    EXPECT_TRUE(alternative->getSubViews()[0]->isVisible());
    EXPECT_FALSE(alternative->getSubViews()[1]->isVisible());
    auto* extensible = static_cast<UExtensibleView*>(views[5]);
    ASSERT_TRUE(extensible->getBaseView());
    EXPECT_EQ(extensible->getBaseView()->countSubViews(), 1);
    EXPECT_FALSE(extensible->isExtended());
    controller->values["extended"]->setValue(1);
    controller->values["shown"]->setValue(1);
    // The host runs idle between setting the values and asking the views, so that updates left for
    // idle time are in.
    host.runIdle();
    EXPECT_TRUE(extensible->isExtended());
    EXPECT_FALSE(alternative->getSubViews()[0]->isVisible());
    EXPECT_TRUE(alternative->getSubViews()[1]->isVisible());
    // This has to happen while the local wizard still exists; otherwise the current wizard would
    // be left pointing at an object that ends with this test.
    UIWizard::setCurrent(previous);
    controller->release();
}

namespace
{
// A 8 by 6 BMP of one colour (0xRRGGBB).
std::string plainBmp(std::uint32_t color)
{
    BmpTestFile bmp;
    bmp.width = 8;
    bmp.height = 6;
    for (std::int32_t i = 0; i < 8 * 6; ++i)
    {
        // A BMP stores its pixels as blue, green, red, so the lowest byte of the colour goes
        // first: 0xFF0000 becomes 00 00 FF. The casts keep just the low eight bits of each shifted
        // value. A row of 8 pixels takes 24 bytes, a multiple of four, and so needs no padding.
        bmp.pixels.push_back(static_cast<std::uint8_t>(color));
        bmp.pixels.push_back(static_cast<std::uint8_t>(color >> 8));
        bmp.pixels.push_back(static_cast<std::uint8_t>(color >> 16));
    }
    const std::vector<std::uint8_t> bytes = bmp.bytes();
    // The string is made from the whole range because the bytes contain zeros, at which a string
    // made from a plain char pointer would end.
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

// Images show the bitmap resources of the skin: at their natural size when
// the element gives none, and one of the bitmaps their "bitmap" properties
// name as the value of the element's name selects.
TEST(DescriptionDialog, ImagesShowTheSkinsBitmapsAsTheirValueSelects)
{
    // Declared before the host and the wizard, the folder is destroyed after them.
    TempFolder temp;
    temp.write("skin/red.bmp", plainBmp(0xFF0000));
    temp.write("skin/green.bmp", plainBmp(0x00FF00));
    temp.write("skin/main.xml",
               "<resources><bitmap name=\"red\" path=\"red.bmp\"/>"
               "<bitmap name=\"green\" path=\"green.bmp\"/></resources>"
               "<template name=\"t\" size=\"0,0,100,40\"><row margin=\"4\" spacing=\"4\">"
               "<image bitmap=\"red\" title=\"Logo\"/>"
               "<image name=\"pick\" size=\"0,0,8,6\"><property name=\"bitmap\" value=\"red\"/>"
               "<property name=\"bitmap\" value=\"green\"/></image>"
               "</row></template>");
    ViewTestHost host(100, 40);
    UIWizard wizard;
    // This description is loaded from a file and not from text, because the bitmaps are named by
    // paths relative to the folder of main.xml. All three files have to be written before this
    // call.
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
        << wizard.getErrorText().text8();
    auto* controller = new SetupController;
    controller->values["pick"] = new UIntValue(0, 1);
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", controller);
    ASSERT_TRUE(top);
    host.add(top);
    UView* row = top->getFirstSubView();
    ASSERT_EQ(row->countSubViews(), 2);
    // The casts give null for a view of another class, and the assertion after them stops the test
    // before such a pointer is used.
    auto* logo = dynamic_cast<UImage*>(row->getSubViews()[0]);
    auto* pick = dynamic_cast<UImage*>(row->getSubViews()[1]);
    ASSERT_TRUE(logo && pick);
    // The row's margin puts the logo at 4,4, and the bitmap's natural size of 8 by 6 takes it to
    // 12,10. The spacing of 4 then starts the second image at 16.
    EXPECT_EQ(logo->getFrame(), Rect(4, 4, 12, 10));
    EXPECT_EQ(std::string(String(logo->getTitle()).text8()), "Logo");
    EXPECT_EQ(logo->getCurrentBitmap(), wizard.getDescription()->getResource("red", true));
    EXPECT_EQ(pick->getFrame(), Rect(16, 4, 24, 10));
    EXPECT_EQ(pick->countBitmaps(), 2);
    EXPECT_EQ(pick->getValue(), controller->values["pick"]);

    host.runIdle();
    // The point 6,6 lies in the logo and 18,6 in the second image, whose frame starts at 16. Both
    // are red at first, since the unset value selects the first of the two bitmaps; after the
    // change to 1 the second image is read again and has to be green.
    EXPECT_EQ(host.pixel(6, 6), RGB(0xFF, 0, 0));
    EXPECT_EQ(host.pixel(18, 6), RGB(0xFF, 0, 0));
    controller->values["pick"]->setValue(1);
    host.runIdle();
    EXPECT_EQ(pick->getCurrentBitmap(), wizard.getDescription()->getResource("green", true));
    EXPECT_EQ(host.pixel(18, 6), RGB(0, 0xFF, 0));
    controller->release();
}

// An image that names a collection shows the collection's bitmaps in its
// order (its own "bitmap" properties come after them), chosen by the value
// of the element's name; a collection that names nothing leaves the list
// alone.
TEST(DescriptionDialog, ImagesTakeTheFramesOfTheirCollection)
{
    TempFolder temp;
    temp.write("skin/red.bmp", plainBmp(0xFF0000));
    temp.write("skin/green.bmp", plainBmp(0x00FF00));
    // Inside the collection "off" is the green picture and "on" the red one, so the colour of a
    // pixel tells which frame is shown. The image called "other" names a collection that the
    // resources do not define.
    temp.write("skin/main.xml", "<resources><bitmap name=\"red\" path=\"red.bmp\"/>"
                                "<collection name=\"lamp\"><bitmap name=\"off\" path=\"green.bmp\"/>"
                                "<bitmap name=\"on\" path=\"red.bmp\"/></collection></resources>"
                                "<template name=\"t\" size=\"0,0,40,20\"><row margin=\"4\" spacing=\"4\">"
                                "<image name=\"lamp\" size=\"0,0,8,6\" collection=\"lamp\">"
                                "<property name=\"bitmap\" value=\"red\"/></image>"
                                "<image name=\"other\" bitmap=\"red\" size=\"0,0,8,6\" collection=\"none\"/>"
                                "</row></template>");
    ViewTestHost host(40, 20);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
        << wizard.getErrorText().text8();
    auto* controller = new SetupController;
    controller->values["lamp"] = new UIntValue(0, 2);
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", controller);
    ASSERT_TRUE(top);
    host.add(top);
    UView* row = top->getFirstSubView();
    ASSERT_EQ(row->countSubViews(), 2);
    auto* lamp = dynamic_cast<UImage*>(row->getSubViews()[0]);
    auto* other = dynamic_cast<UImage*>(row->getSubViews()[1]);
    ASSERT_TRUE(lamp && other);
    // Two frames come from the collection and one from the image's own property, in the order
    // green, red, red.
    EXPECT_EQ(lamp->countBitmaps(), 3);
    EXPECT_EQ(lamp->getValue(), controller->values["lamp"]);
    // The unknown collection adds nothing and removes nothing, so the bitmap named by the
    // attribute remains the only one.
    EXPECT_EQ(other->countBitmaps(), 1);
    EXPECT_EQ(other->getCurrentBitmap(), wizard.getDescription()->getResource("red", true));

    host.runIdle();
    // Green at the starting value shows that the collection's frames come first; had the image's
    // own red bitmap led the list, this pixel would be red. The value 1 then moves on to the
    // collection's second frame.
    EXPECT_EQ(host.pixel(6, 6), RGB(0, 0xFF, 0));
    controller->values["lamp"]->setValue(1);
    host.runIdle();
    EXPECT_EQ(host.pixel(6, 6), RGB(0xFF, 0, 0));
    controller->release();
}
