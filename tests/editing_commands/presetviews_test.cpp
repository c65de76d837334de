// The preset chooser view and the dialog that organises a list: storing and
// removing through the view's buttons, renaming and deleting on a copy that
// only OK puts into the list. Both are written as the user sees them, in
// native windows ("Preset Chooser.png" and "Organize Presets.png", beside
// the test program in the build folder), and judged by what they show.

#include "editing/commands/fpresetlist.h"
#include "editing/commands/uorganizepresetsdialog.h"
#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetoptionmenu.h"
#include "editing/commands/upresetview.h"

#include "base/cmobjectfilter.h"
#include "base/cmstring.h"
#include "base/sharedref.h"
#include "platform/win32.h"
#include "tests/platform/pngpixel.h"
#include "tests/ui_values/pictureplaces.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/upanel.h"
#include "ui/values/listrows.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ulistbox.h"
#include "viewtesthost.h"
#include "windowtest.h"

#include <string>
#include <vector>

namespace
{
// Drives the preset chooser and the organising dialog, first by direct calls and then as native
// windows whose pictures are measured. In the chooser test a press reaches the view as an update
// from a tagged button, the view changes the list, and the callback here supplies the name for a
// stored preset. The dialog tests share a fixture list of Alpha, Beta and Factory; edits go to the
// dialog's copy and reach that list only through takeOver. The picture test paints each window to
// a file and then counts pixels inside the places of its controls, so painting has to come before
// measuring.
class FixedName : public IPresetNameCallback
{
public:
    // Answers at once with a fixed name and true, so storing goes through without asking a user.
    bool askPresetName(CmObject*, String& out) override
    {
        out.assign16(u"Bright");
        return true;
    }
};

// Copies the names in list order, so one comparison checks the number, the order and the spelling
// of the presets.
std::vector<std::string> names(FPresetList& list)
{
    std::vector<std::string> all;
    for (std::int32_t index = 0; index < list.countPresets(); ++index)
        all.push_back(String(list.getPresetName(index)).text8());
    return all;
}

// Stands in for a click: a temporary button value carries the tag, is set to 1 and is handed to
// the target's updateFrom directly. The button is gone when press returns, so the target must be
// done with it by then.
void press(UView& target, std::int32_t tag)
{
    UIntValue button(0, 1);
    button.setTarget(&target, tag, false);
    button.setValue(1);
    target.updateFrom(&button, 1);
}

TEST(PresetViewTest, StoresAndRemovesThroughItsButtons)
{
    ViewTestHost host(300, 200);
    SharedRef<FPresetList> list(new FPresetList(u"Sounds"));
    list->addPreset(new CmString("soft"), u"Soft", true, -1);
    // Equal in content to the preset Soft, which is why the value starts at index 0.
    SharedRef<CmString> tracked(new CmString("soft"));
    auto* value = new UPresetListValue(tracked, list, 0);
    FixedName callback;
    value->setNameCallback(&callback);
    auto* view = host.add(new UPresetView(Point(10, 10), value, false));
    // The test goes on using value after this, which relies on the view holding its own reference.
    value->release();
    EXPECT_EQ(value->getValue(), 0);

    // Now the tracked content matches no preset. Storing appends it as "Bright" at index 1 and the
    // value follows; after removing, only Soft is left while the tracked text is still "bright",
    // so the value falls to -1.
    tracked->setText8("bright");
    press(*view, UPresetView::kStore);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"Soft", "Bright"}));
    EXPECT_EQ(value->getValue(), 1);
    press(*view, UPresetView::kRemove);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"Soft"}));
    EXPECT_EQ(value->getValue(), -1);
}

class OrganizePresetsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        list->addPreset(new CmString("a"), u"Alpha", true, -1);
        list->addPreset(new CmString("b"), u"Beta", true, -1);
        // The false here, where the other two have true, marks the preset that deleteSelected must
        // refuse.
        list->addPreset(new CmString("f"), u"Factory", false, -1);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the schemes go before the window test's own state.
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
    // Made anew with the fixture for each test, so changes taken over in one test do not show in
    // another.
    SharedRef<FPresetList> list{new FPresetList(u"Sounds")};
};

TEST_F(OrganizePresetsTest, EditsStayOnTheCopyUntilOk)
{
    {
        auto* dialog = new UOrganizePresetsDialog(list);
        dialog->selectRow(0);
        EXPECT_TRUE(dialog->renameSelected(u"First"));
        dialog->selectRow(1);
        EXPECT_TRUE(dialog->deleteSelected());
        // With Beta deleted the copy's rows have moved up: row 1, which was Beta a moment ago, is
        // now Factory.
        dialog->selectRow(1);
        EXPECT_FALSE(dialog->deleteSelected()) << "a factory preset stays";
        EXPECT_EQ(names(*dialog->getCopy()), (std::vector<std::string>{"First", "Factory"}));
        EXPECT_EQ(names(*list), (std::vector<std::string>{"Alpha", "Beta", "Factory"})) << "cancelled";
        // Released without takeOver, which is the cancelled case: the rename and the deletion go
        // with the copy.
        dialog->release();
    }
    // A second dialog starts from the unchanged list, so row 1 is Beta again and Alpha has its old
    // name.
    auto* dialog = new UOrganizePresetsDialog(list);
    dialog->selectRow(1);
    EXPECT_TRUE(dialog->deleteSelected());
    // Has to come before the release, while the dialog and its copy still exist.
    dialog->takeOver();
    dialog->release();
    EXPECT_EQ(names(*list), (std::vector<std::string>{"Alpha", "Factory"}));
}

// Shows the window natively and paints it: its picture is written as
// "<title>.png" beside the test program. The window stays open.
void picture(UWindow* window)
{
    // Set only while this window is shown and painted, and removed at the end, so painting outside
    // this function does not see it.
    setenv("QF_SCREENSHOT_DIR", ".", 1);
    window->show();
    window->invalidateAll();
    MSG message{};
    // Runs until the queue is empty and then stops, as PeekMessageW does not wait. The paint
    // message for the invalidated window is dispatched here.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    unsetenv("QF_SCREENSHOT_DIR");
}

// The first view of the class (or one derived from it) below in.
template <class View> View* findIn(UView& in, const char* className)
{
    // The search goes by class name and the cast by type, so className must name View or a class
    // derived from it. Null comes back when nothing is found or the cast does not fit.
    CmClassNameFilter filter(className);
    return dynamic_cast<View*>(in.findSubView(filter, true));
}

// The chooser shows the chosen preset's name on the menu, and "Store" and
// "Remove" below it; the dialog lists the presets one a row under the
// "Presets" header, the chosen one in the selection colour.
TEST_F(OrganizePresetsTest, Pictures)
{
    // The former factory is kept because these settings outlive the fixture; the end of the test
    // puts it back and uninstalls the control service.
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    SharedRef<CmString> tracked(new CmString("a"));
    auto* value = new UPresetListValue(tracked, list, 0);
    auto* panel = new UPanel(Rect(100, 100, 240, 240), 0, u"Preset Chooser");
    auto* chooser = new UPresetView(Point(10, 10), value, false);
    panel->addView(chooser);
    value->release();
    picture(panel);
    {
        SCOPED_TRACE("Preset Chooser.png");
        PngPicture shot("Preset Chooser.png");
        ASSERT_TRUE(shot.loaded());
        auto* menu = findIn<UPresetOptionMenu>(*chooser, "UPresetOptionMenu");
        ASSERT_NE(menu, nullptr);
        const Rect name = inWindow(*menu);
        // The pixel just inside the menu's top left corner is taken as the background; each pixel
        // of another colour counts towards the name being drawn.
        const COLORREF back = shot.at(name.left + 1, name.top + 1);
        EXPECT_GT(shot.count(name, [back](COLORREF c) { return c != back; }), 20) << "Alpha";
        const std::vector<UView*>& parts = chooser->getFirstSubView()->getSubViews();
        ASSERT_EQ(parts.size(), 3u);
        // Both buttons must start at or below the lower edge of the menu, and each must show
        // enough dark pixels for a title.
        for (UView* button : {parts[1], parts[2]})
        {
            const Rect area = inWindow(*button);
            EXPECT_GE(area.top, name.bottom);
            EXPECT_GT(shot.count(area, isDark), 20) << "the button's title";
        }
    }
    panel->closeNow();
    idle();

    auto* dialog = new UOrganizePresetsDialog(list);
    dialog->selectRow(1);
    picture(dialog);
    {
        SCOPED_TRACE("Organize Presets.png");
        PngPicture shot("Organize Presets.png");
        ASSERT_TRUE(shot.loaded());
        auto* rows = findIn<UListBox>(*dialog, "UListBox");
        ASSERT_NE(rows, nullptr);
        const COLORREF selection = UScheme::getCurrent()->getColor(UScheme::kSelect).toColorRef();
        const Rect first = listRowInWindow(*rows, 0);
        // The header has no row number, so its place is worked out as the strip of header height
        // that ends where row 0 begins.
        const Rect header(first.left, first.top - ListRows::kHeaderHeight, first.right, first.top);
        EXPECT_GT(shot.count(header, isDark), 20) << "Presets";
        for (std::int32_t row = 0; row < 3; ++row)
        {
            SCOPED_TRACE(row);
            const Rect band = listRowInWindow(*rows, row);
            if (row == 1)
            {
                // More than three quarters of the row must have the exact selection colour, which
                // leaves room for the text: in a band of 200 by 16, that is more than 2400 of 3200
                // pixels. The name is light here and dark on the other rows.
                EXPECT_GT(shot.countColour(band, selection), band.width() * band.height() * 3 / 4);
                EXPECT_GT(shot.count(band, isLight), 10) << "Beta";
            }
            else
            {
                // Not a single pixel of the selection colour may show here, so a selection
                // spreading to a neighbouring row fails.
                EXPECT_EQ(shot.countColour(band, selection), 0);
                EXPECT_GT(shot.count(band, isDark), 10) << (row == 0 ? "Alpha" : "Factory");
            }
        }
        // Rows count from 0, so row 3 would be a fourth preset; its place must hold no dark
        // pixels.
        const Rect below = listRowInWindow(*rows, 3);
        EXPECT_EQ(shot.count(below, isDark), 0) << "three presets";
    }
    dialog->closeNow();
    idle();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
}
} // namespace
