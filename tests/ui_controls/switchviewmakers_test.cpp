// The description kinds "switch", "radiogroup", "slider" and "knob" built
// into views, and a panel of these controls as the user sees it.

#include "base/sharedref.h"
#include "tests/platform/inkbounds.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "tests/ui_values/valuescontroller.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucustomcheckbox.h"
#include "ui/controls/ubitmapscrollbar.h"
#include "ui/controls/uknob.h"
#include "ui/controls/uradiogroup.h"
#include "ui/controls/uradiogroupcontrol.h"
#include "ui/controls/uslider.h"
#include "ui/controls/uswitch.h"
#include "ui/controls/utextswitch.h"
#include "ui/controls/utransparentbutton.h"
#include "ui/description/uanimationexecutor.h"
#include "ui/description/uidescription.h"
#include "ui/description/uieventcollection.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/uanimatedbitmap.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uanimation.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uscrollvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
std::string classOf(const CmObject* object)
{
    return object ? object->className() : "none";
}

const char* const kPanel =
    "<template name=\"panel\" size=\"0,0,320,200\">"
    "<switch name=\"power\" style=\"onoff\" title=\"Power\" size=\"10,10,80,20\"/>"
    "<switch name=\"upload\" style=\"push\" title=\"Upload\" size=\"100,10,80,0\"/>"
    "<switch name=\"label\" style=\"push\" title=\"caption\" size=\"190,10,80,20\"/>"
    "<switch name=\"mute\" style=\"onoff\" size=\"280,10,20,20\"/>"
    "<radiogroup name=\"port\" align=\"vert\" spacing=\"4\" size=\"10,40,100,90\">"
    "<radiobutton name=\"a\" title=\"Port A\" size=\"0,0,100,20\"/>"
    "<radiobutton name=\"b\" title=\"Port B\" size=\"0,0,100,30\"/>"
    "<radiobutton name=\"c\" title=\"Both\" size=\"0,0,100,20\"/>"
    "</radiogroup>"
    "<radiogroup name=\"speed\" align=\"horiz\" size=\"10,140,150,20\"/>"
    "<slider name=\"level\" style=\"horizontal jump\" title=\"Level\" size=\"120,40,116,20\"/>"
    "<knob name=\"pan\" knobmode=\"circular\" size=\"250,40,40,40\"/>"
    "</template>";
} // namespace

TEST(SwitchViewMakers, ADescriptionBuildsSwitchesGroupsSlidersAndKnobsAsWritten)
{
    UScheme::setActive(nullptr);
    UScheme::createApplicationSchemes();
    const std::int16_t savedKnobMode = UKnob::getKnobMode();
    UKnob::setKnobMode(UKnob::kLinearMode);
    {
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadDescriptionText(kPanel)) << wizard.getErrorText().text8();
        SharedRef<ValuesController> controller(new ValuesController);
        static const char16_t* const speeds[] = {u"Slow", u"Fast", nullptr};
        controller->values["power"] = new UIntValue(0, 1);
        controller->values["upload"] = new UIntValue(0, 1);
        controller->values["label"] = new UIntValue(0, 1);
        controller->values["caption"] = new UStringValue(u"Verify");
        controller->values["mute"] = new UIntValue(0, 1);
        controller->values["port"] = new UIntValue(0, 0);
        controller->values["a"] = new UIntValue(0, 1);
        controller->values["b"] = new UIntValue(0, 1);
        controller->values["c"] = new UIntValue(0, 1);
        controller->values["speed"] = new UStringListValue(speeds);
        controller->values["level"] = new UIntValue(0, 100);
        controller->values["pan"] = new UIntValue(0, 100);
        controller->values["b"]->setValue(1);
        controller->values["level"]->setValue(25);
        UIViewBuilder builder(wizard);
        SharedRef<UView> top(builder.buildTemplate("panel", controller));
        ASSERT_TRUE(top);
        ASSERT_EQ(top->countSubViews(), 8);
        auto view = [&](std::int32_t i) { return top->getSubViews()[static_cast<std::size_t>(i)]; };
        auto valueOf = [&](std::int32_t i) { return static_cast<UControl*>(view(i))->getValueObject(); };
        struct Expected
        {
            const char* className;
            const char* valueName;
            Rect frame;
        };
        const std::int32_t buttonHeight = UScheme::getDefault()->getMetric(UScheme::kButtonHeight);
        const Expected expected[] = {
            {"UTextSwitch", "power", Rect(10, 10, 90, 30)},
            // A titled push switch of the button's height is the scheme's push button.
            {"UTextButton", "upload", Rect(100, 10, 180, 10 + buttonHeight)},
            {"UTextSwitch", "label", Rect(190, 10, 270, 30)},
            {"UTransparentButton", "mute", Rect(280, 10, 300, 30)},
            {"URadioGroup", "port", Rect(10, 40, 110, 130)},
            {"URadioGroupControl", "speed", Rect(10, 140, 160, 160)},
            {"USlider", "level", Rect(120, 40, 236, 60)},
            {"UKnob", "pan", Rect(250, 40, 290, 80)},
        };
        for (std::int32_t i = 0; i < 8; ++i)
        {
            const Expected& e = expected[i];
            EXPECT_EQ(classOf(view(i)), e.className) << i;
            EXPECT_EQ(valueOf(i), controller->values[e.valueName]) << i;
            if (i != 1)
            {
                EXPECT_EQ(view(i)->getFrame(), e.frame) << i;
            }
        }
        EXPECT_EQ(view(1)->getFrame().height(), buttonHeight);
        EXPECT_EQ(static_cast<UControl*>(view(0))->getStyleFlags(), USwitchBase::kOnOff);
        EXPECT_TRUE(view(0)->getTitle().equals16(u"Power"));
        // A title naming a string value shows that value.
        EXPECT_EQ(static_cast<UTextSwitch*>(view(2))->getTextValue(), controller->values["caption"]);
        EXPECT_TRUE(view(2)->getTitle().equals16(u"Verify"));

        // The group's members are stacked with the spacing and follow it.
        auto* group = static_cast<URadioGroup*>(view(4));
        ASSERT_EQ(group->countMembers(), 3);
        EXPECT_EQ(group->getMemberControl(1)->getFrame().top, 24);
        EXPECT_EQ(group->getMemberControl(2)->getFrame().top, 58);
        EXPECT_EQ(controller->values["port"]->getValue(), 1);
        EXPECT_EQ(controller->values["port"]->getMax(), 2);
        // The string list's entries are buttons across.
        auto* speed = static_cast<URadioGroupControl*>(view(5));
        ASSERT_EQ(speed->countSubViews(), 2);
        EXPECT_EQ(speed->getButton(1)->getFrame().left, 75);

        auto* slider = static_cast<USlider*>(view(6));
        EXPECT_EQ(slider->getStyleFlags(), USlider::kHorizontal | USlider::kJump);
        EXPECT_TRUE(slider->getTitle().equals16(u"Level"));
        Rect handle;
        slider->getHandleRect(handle, slider->getValueObject()->getNormalized(), nullptr);
        EXPECT_EQ(handle.left, 25);
        // "knobmode" sets the mode of every knob.
        EXPECT_EQ(UKnob::getKnobMode(), UKnob::kCircularMode);
    }
    UKnob::setKnobMode(savedKnobMode);
    UScheme::releaseApplicationSchemes();
}

// A "radiogroup" on a string list draws its buttons from the collection its
// "bitmaps" names; one naming no collection has scheme buttons.
TEST(SwitchViewMakers, ARadioGroupOnAStringListTakesTheCollectionItNames)
{
    TempFolder temp;
    BmpTestFile strip;
    strip.width = 4;
    strip.height = 8; // four frames of 2 pixels: on/off, normal and pressed
    strip.pixels.assign(8 * 12, 0x80);
    const std::vector<std::uint8_t> bytes = strip.bytes();
    temp.write("skin/port.bmp", std::string(bytes.begin(), bytes.end()));
    temp.write("skin/main.xml", "<resources><collection name=\"ports\"><bitmap name=\"a\" path=\"port.bmp\"/>"
                                "<bitmap name=\"b\" path=\"port.bmp\"/></collection></resources>"
                                "<template name=\"t\" size=\"0,0,200,100\">"
                                "<radiogroup name=\"speed\" bitmaps=\"ports\" size=\"0,0,100,40\"/>"
                                "<radiogroup name=\"speed\" bitmaps=\"nothing\" size=\"0,50,100,40\"/>"
                                "</template>");
    UScheme::setActive(nullptr);
    UScheme::createApplicationSchemes();
    {
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
            << wizard.getErrorText().text8();
        SharedRef<ValuesController> controller(new ValuesController);
        static const char16_t* const speeds[] = {u"Slow", u"Fast", nullptr};
        controller->values["speed"] = new UStringListValue(speeds);
        UIViewBuilder builder(wizard);
        SharedRef<UView> top(builder.buildTemplate("t", controller));
        ASSERT_TRUE(top);
        ASSERT_EQ(top->countSubViews(), 2);
        auto* drawn = static_cast<URadioGroupControl*>(top->getSubViews()[0]);
        ASSERT_EQ(classOf(drawn), "URadioGroupControl");
        UBitmapCollection* ports = wizard.getDescription()->getBitmapCollection("ports");
        ASSERT_NE(ports, nullptr);
        for (std::int32_t i = 0; i < 2; ++i)
        {
            ASSERT_EQ(classOf(drawn->getButton(i)), "USwitch") << i;
            EXPECT_EQ(static_cast<USwitch*>(drawn->getButton(i))->getBitmap(), ports->at(i)) << i;
        }
        auto* plain = static_cast<URadioGroupControl*>(top->getSubViews()[1]);
        ASSERT_EQ(classOf(plain), "URadioGroupControl");
        EXPECT_NE(classOf(plain->getButton(0)), "USwitch");
    }
    UScheme::releaseApplicationSchemes();
}

// A "scrollbar" whose "bitmaps" name a collection of the skin is drawn from
// it, as thick as its arrow bitmap and on the named value; one naming no
// collection is the scheme's bar.
TEST(SwitchViewMakers, AScrollBarTakesTheBitmapCollectionItNames)
{
    TempFolder temp;
    BmpTestFile piece;
    piece.width = 12;
    piece.height = 24;
    piece.pixels.assign(12 * 3 * 24, 0x80);
    const std::vector<std::uint8_t> bytes = piece.bytes();
    temp.write("skin/piece.bmp", std::string(bytes.begin(), bytes.end()));
    std::string collection = "<resources><collection name=\"bar\">";
    for (int i = 0; i < 16; ++i)
        collection += "<bitmap name=\"p" + std::to_string(i) + "\" path=\"piece.bmp\"/>";
    collection += "</collection></resources>";
    temp.write("skin/main.xml", collection + "<template name=\"t\" size=\"0,0,200,100\">"
                                             "<scrollbar name=\"pos\" style=\"vertical\" bitmaps=\"bar\" "
                                             "size=\"0,0,40,90\"/>"
                                             "<scrollbar name=\"pos\" style=\"vertical\" bitmaps=\"nothing\" "
                                             "size=\"50,0,40,90\"/>"
                                             "</template>");
    UScheme::setActive(nullptr);
    UScheme::createApplicationSchemes();
    {
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
            << wizard.getErrorText().text8();
        SharedRef<ValuesController> controller(new ValuesController);
        controller->values["pos"] = new UScrollValue;
        UIViewBuilder builder(wizard);
        SharedRef<UView> top(builder.buildTemplate("t", controller));
        ASSERT_TRUE(top);
        ASSERT_EQ(top->countSubViews(), 2);
        auto* drawn = static_cast<UBitmapScrollBar*>(top->getSubViews()[0]);
        ASSERT_EQ(classOf(drawn), "UBitmapScrollBar");
        EXPECT_EQ(drawn->getValueObject(), controller->values["pos"]);
        EXPECT_EQ(drawn->getFrame(), Rect(0, 0, 12, 90));
        EXPECT_EQ(classOf(top->getSubViews()[1]), "UScrollBar");
    }
    UScheme::releaseApplicationSchemes();
}

// A switch whose events name animations plays them on its picture: the
// film strip of the description's "animation" when it goes on, the
// standard fade when it goes off. Each frame shows where the switch shows
// its picture; the end of a run gives the picture back. A titled switch
// gets no animation handlers, a missing script none at all, and handlers go
// with their switch.
TEST(SwitchViewMakers, ASwitchPlaysTheAnimationsItsEventsName)
{
    TempFolder temp;
    // 32 bits, so that a shaped switch has pixels to test.
    BmpTestFile grey;
    grey.width = 4;
    grey.height = 16; // off and on, normal and pressed, 4 pixels each
    grey.bits = 32;
    for (int pixel = 0; pixel < 4 * 16; ++pixel)
        grey.pixels.insert(grey.pixels.end(), {0x80, 0x80, 0x80, 0xFF});
    const std::vector<std::uint8_t> bytes = grey.bytes();
    temp.write("skin/sw.bmp", std::string(bytes.begin(), bytes.end()));
    temp.write("skin/main.xml",
               "<resources><bitmap name=\"sw\" path=\"sw.bmp\"/>"
               "<filmstrip name=\"glow\" path=\"glow.bmp\" framecount=\"3\" interval=\"10\"/>"
               "<animation name=\"pulse\" bitmap=\"glow\" mode=\"once\"/></resources>"
               "<template name=\"t\" size=\"0,0,30,20\">"
               "<switch name=\"power\" style=\"onoff\" bitmap=\"sw\" size=\"0,0,4,4\" onSwitchon=\"pulse\""
               " onSwitchoff=\"blend\" onMouseover=\"script:missing\"/>"
               "<switch name=\"power\" style=\"onoff\" title=\"Go\" size=\"10,0,20,12\" onSwitchon=\"pulse\"/>"
               "<switch name=\"power\" style=\"onoff shaped\" bitmap=\"sw\" size=\"0,10,4,4\""
               " onSwitchon=\"pulse\"/>"
               "</template>");
    // Three frames side by side: red, green, blue.
    auto* frames = new UDIBitmap(Point(12, 4), 32, nullptr);
    for (std::int32_t y = 0; y < 4; ++y)
    {
        std::uint8_t* p = frames->getRow(y);
        for (std::int32_t x = 0; x < 12; ++x, p += 4)
        {
            p[0] = x >= 8 ? 255 : 0;
            p[1] = x >= 4 && x < 8 ? 255 : 0;
            p[2] = x < 4 ? 255 : 0;
            p[3] = 255;
        }
    }
    UIEventCollection& events = UIEventCollection::instance();
    UView* power = nullptr;
    {
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
            << wizard.getErrorText().text8();
        // The strip's object, as the description makes it from its file.
        auto* glow = static_cast<UIBitmapElement*>(wizard.getDescription()->findBitmapElement("glow"));
        ASSERT_NE(glow, nullptr);
        glow->setBitmap(new UFilmStrip(frames, 3, UFilmStrip::kHorizontal, 10, 0));
        frames->release();
        SharedRef<ValuesController> controller(new ValuesController);
        controller->values["power"] = new UIntValue(0, 1);
        UIViewBuilder builder(wizard);
        ViewTestHost host(30, 20);
        UView* top = host.add(builder.buildTemplate("t", controller));
        ASSERT_TRUE(top);
        ASSERT_EQ(top->countSubViews(), 3);
        power = top->getSubViews()[0];
        UView* titled = top->getSubViews()[1];
        ASSERT_EQ(classOf(power), "USwitch");
        auto* started = dynamic_cast<UAnimationExecutor*>(events.getHandler(power, 4));
        auto* ended = dynamic_cast<UAnimationExecutor*>(events.getHandler(power, 5));
        ASSERT_TRUE(started && ended);
        EXPECT_EQ(events.getHandler(power, 0), nullptr) << "a script the description lacks";
        EXPECT_EQ(classOf(started->getAnimation()), "UFilmStripAnimation");
        EXPECT_EQ(classOf(ended->getAnimation()), "UBlendAnimation");
        EXPECT_EQ(static_cast<USwitch*>(power)->getBitmap(), started->getBitmap())
            << "the switch shows the animated bitmap";
        EXPECT_FALSE(events.hasEntry(titled)) << "a titled switch has no picture to animate";
        // A shaped switch still finds its shape under the animated bitmap.
        auto* shaped = static_cast<USwitch*>(top->getSubViews()[2]);
        auto* pixels = static_cast<UDIBitmap*>(wizard.getDescription()->getResource("sw", true));
        pixels->getRow(0)[3] = 0;
        Point transparent(0, 0);
        EXPECT_FALSE(shaped->onMouseDown(transparent)) << "the click passes a transparent pixel";

        host.runIdle();
        EXPECT_EQ(host.pixel(1, 1), RGB(128, 128, 128));
        host.click(Point(1, 1));
        UAnimation* pulse = started->getAnimation();
        EXPECT_TRUE(pulse->isRunning());
        std::vector<COLORREF> shown;
        for (int tick = 0; tick < 5 && pulse->isRunning(); ++tick)
        {
            host.runIdle();
            shown.push_back(host.pixel(1, 1));
            pulse->tick();
        }
        host.runIdle();
        shown.push_back(host.pixel(1, 1));
        // A tick paints the frame it leaves, so the first frame shows from
        // the start to the second tick; the fourth tick ends the run.
        const std::vector<COLORREF> expected = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0),
                                                RGB(0, 0, 255), RGB(128, 128, 128)};
        EXPECT_EQ(shown, expected) << "three frames, then the switch's own picture";
        EXPECT_FALSE(pulse->isRunning());
        EXPECT_EQ(started->getBitmap()->getRunningAnimation(), nullptr);

        host.click(Point(1, 1));
        UAnimation* fade = ended->getAnimation();
        ASSERT_TRUE(fade->isRunning());
        for (int tick = 0; tick < 16; ++tick)
            fade->tick();
        host.runIdle();
        const COLORREF half = host.pixel(1, 1);
        EXPECT_GT(GetRValue(half), 128) << "the picture half faded into what lies below";
        EXPECT_TRUE(host.writePng(u"switch_fading.png"));
        fade->finish();
        for (int tick = 0; tick < 100 && fade->isRunning(); ++tick)
            fade->tick();
        EXPECT_FALSE(fade->isRunning());
        host.runIdle();
        EXPECT_EQ(host.pixel(1, 1), RGB(128, 128, 128));
    }
    EXPECT_FALSE(events.hasEntry(power)) << "the handlers went with the switch";
}

// A panel of switches, a radio group, sliders and a knob in their states,
// written as switches_picture.png into the build folder to be looked at;
// then what each shows is checked where it lies.
TEST(SwitchViewMakers, SwitchesPicture)
{
    ViewTestHost host(360, 220);
    const auto value = [](std::int32_t max, std::int32_t at)
    {
        auto* v = new UIntValue(0, max);
        v->setValue(at);
        return v;
    };
    SharedRef<UIntValue> on(value(1, 1));
    SharedRef<UIntValue> off(value(1, 0));
    host.add(new UTextSwitch(Rect(10, 10, 100, 32), nullptr, u"Power", USwitchBase::kOnOff, on));
    host.add(new UTextSwitch(Rect(110, 10, 200, 32), nullptr, u"Verify", USwitchBase::kOnOff, off));
    host.add(new UTextSwitch(Rect(210, 10, 300, 32), nullptr, u"Flat",
                             USwitchBase::kOnOff | USwitchBase::kRollover, on));
    SharedRef<UDIBitmap> icon(new UDIBitmap(Point(12, 12), 24, nullptr));
    icon->fill(RgbColor(0x2000, 0x6000, 0xC000));
    host.add(new UTransparentButton(Rect(10, 40, 110, 62), on, icon, USwitchBase::kOnOff, u"Browse"));
    host.add(new UTransparentButton(Rect(120, 40, 220, 62), off, icon, USwitchBase::kOnOff, u"Open"));

    SharedRef<UIntValue> index(value(0, 0));
    auto* group = host.add(new URadioGroup(Rect(10, 72, 130, 140), nullptr, index, 0));
    group->setStacking(URadioGroup::Stacking::Vertical, 2);
    SharedRef<UIntValue> a(value(1, 0));
    SharedRef<UIntValue> b(value(1, 1));
    SharedRef<UIntValue> c(value(1, 0));
    group->addView(new UCustomRadioButton(Rect(0, 0, 110, 20), a, u"Port A"));
    group->addView(new UCustomRadioButton(Rect(0, 0, 110, 20), b, u"Port B"));
    group->addView(new UCustomRadioButton(Rect(0, 0, 110, 20), c, u"Both"));

    SharedRef<UIntValue> level(value(100, 30));
    host.add(new USlider(Rect(140, 72, 300, 92), USlider::kHorizontal, level));
    host.add(new USlider(Rect(140, 100, 300, 116), USlider::kHorizontalSmall | USlider::kRamp, level));
    host.add(new USlider(Rect(140, 124, 300, 140), USlider::kHorizontal | USlider::kPopup, level));
    host.add(new UVolumeSlider(Rect(140, 148, 300, 168), level));
    host.add(new USlider(Rect(310, 72, 330, 200), USlider::kVertical, level));
    host.add(new UKnob(Rect(20, 150, 70, 200), 0, level));
    host.add(new UKnob(Rect(80, 150, 130, 200), UKnob::kAlphaDial, level));
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"switches_picture.png"));
    auto at = [&](std::int32_t x, std::int32_t y) { return host.pixel(x, y); };
    auto dark = [&](const Rect& area) { return inkBounds(area, at, isDark); };
    auto colored = [](COLORREF color) { return [color](COLORREF c) { return c == color; }; };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), shadow = RGB(128, 128, 128);
    const COLORREF face = RGB(192, 192, 192);

    // The text switches: on is pressed in (black inside its top and left
    // edges) with a white face; off stands out (light top and left, black
    // bottom and right) with the button face. The title is centred.
    EXPECT_EQ(host.pixel(11, 20), black);
    EXPECT_EQ(host.pixel(50, 11), black);
    EXPECT_EQ(host.pixel(20, 15), white);
    EXPECT_NEAR((dark(Rect(12, 12, 98, 30)).left + dark(Rect(12, 12, 98, 30)).right) / 2, 55, 3);
    EXPECT_EQ(host.pixel(150, 15), face);
    EXPECT_EQ(host.pixel(199, 20), black);
    EXPECT_EQ(host.pixel(150, 31), black);
    EXPECT_EQ(host.pixel(198, 20), shadow);
    EXPECT_NE(host.pixel(111, 20), black);
    EXPECT_NEAR((dark(Rect(112, 12, 198, 30)).left + dark(Rect(112, 12, 198, 30)).right) / 2, 155, 3);

    // The transparent buttons: the 12-pixel icon at the left, pressed one
    // pixel down and right when on; the frame sunken when on, raised when
    // off; the title's text right of the icon.
    const COLORREF iconColor = RGB(0x20, 0x60, 0xC0);
    EXPECT_EQ(inkBounds(Rect(10, 40, 110, 62), at, colored(iconColor)), Rect(14, 46, 26, 58));
    EXPECT_EQ(inkBounds(Rect(120, 40, 220, 62), at, colored(iconColor)), Rect(123, 45, 135, 57));
    EXPECT_EQ(host.pixel(50, 40), shadow);
    EXPECT_EQ(host.pixel(50, 61), white);
    EXPECT_EQ(host.pixel(150, 61), shadow);
    EXPECT_GT(dark(Rect(26, 42, 108, 60)).left, 26);
    EXPECT_GT(dark(Rect(136, 42, 218, 60)).left, 136);

    // The radio group stacks its buttons; only "Port B" has its dot.
    const std::vector<Rect> dots = inkLines(Rect(10, 72, 26, 140), at, colored(black));
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_GT(dots[0].top, 94);
    EXPECT_LT(dots[0].bottom, 114);

    // Every slider shows the same 30 of 100: the thumb, drawn with black
    // right and bottom edges, lies 30 % of the way along.
    struct Slider
    {
        const char* name;
        Rect area;
    };
    for (const Slider& slider :
         {Slider{"horizontal", Rect(140, 72, 300, 92)}, Slider{"small with arrows", Rect(150, 100, 284, 116)},
          Slider{"volume", Rect(140, 148, 300, 168)}})
    {
        const Rect thumb = inkBounds(slider.area, at, colored(black));
        EXPECT_LE(thumb.width(), 16) << slider.name;
        EXPECT_NEAR((thumb.left + thumb.right) / 2, 140 + 160 * 3 / 10, 6) << slider.name;
    }
    // The popup slider's bar: dark blue up to the thumb, green after it.
    const Rect done = inkBounds(Rect(140, 124, 300, 140), at, colored(RGB(0, 0, 128)));
    const Rect rest = inkBounds(Rect(140, 124, 300, 140), at, colored(RGB(0, 255, 0)));
    EXPECT_EQ(done.left, 140);
    EXPECT_NEAR(done.right, 184, 2);
    EXPECT_GT(rest.left, done.right);
    EXPECT_LE(rest.left - done.right, 16) << "the thumb between them";
    EXPECT_EQ(rest.right, 300);
    // The vertical slider counts from the bottom.
    const Rect upright = inkBounds(Rect(310, 72, 330, 200), at, colored(black));
    EXPECT_NEAR((200 - upright.bottom) / 128.0, 0.3, 0.05);
    EXPECT_EQ(upright.height(), 16);

    // The knobs' pointers (grey on the white face) point up and to the
    // left: 30 % of the way round from the bottom left.
    for (const Point centre : {Point(45, 175), Point(105, 175)})
    {
        std::int32_t quarters[2][2] = {};
        for (std::int32_t y = centre.y - 15; y <= centre.y + 15; ++y)
            for (std::int32_t x = centre.x - 15; x <= centre.x + 15; ++x)
                if ((x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) < 15 * 15 &&
                    (x != centre.x && y != centre.y) && host.pixel(x, y) != white)
                    ++quarters[y > centre.y][x > centre.x];
        EXPECT_GT(quarters[0][0], 5) << centre.x << ": " << quarters[0][0] << " " << quarters[0][1] << " "
                                     << quarters[1][0] << " " << quarters[1][1];
        EXPECT_EQ(quarters[0][1] + quarters[1][1], 0) << centre.x;
    }
}
