#include "base/sharedref.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/uframe.h"
#include "ui/values/ustringlistvalue.h"

#include <gtest/gtest.h>

// Option menus in their looks (plain, titled, with a border, LED, without
// the arrow, transparent, flat under the mouse and not, disabled, the first
// choice hidden) and a titled one with its popup list open, written as
// option_menus_picture.png into the test's working folder (the build
// folder) for a look.
TEST(OptionMenuPicture, TheLooksOfOptionMenus)
{
    ViewTestHost host(380, 300);
    host.add(new UFrame(Rect(0, 0, 380, 300), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));
    SharedRef<UStringListValue> ports(new UStringListValue);
    for (const char16_t* text : {u"None", u"Quellbridge In 1", u"Keyboard", u"Synth"})
        ports->addString(text);
    ports->setValue(1);
    SharedRef<UStringListValue> off(new UStringListValue);
    off->addString(u"Disabled choice");
    off->setEnabled(false);
    SharedRef<UStringListValue> first(new UStringListValue);
    for (const char16_t* text : {u"Hidden first", u"Second"})
        first->addString(text);
    const struct
    {
        Rect frame;
        std::uint32_t style;
        UValue* value;
        const char16_t* title;
    } menus[] = {
        {Rect(10, 10, 150, 28), 0, ports, nullptr},
        {Rect(10, 40, 150, 58), 0, ports, u"MIDI Input"},
        {Rect(10, 70, 150, 88), UOptionMenu::kBorder, ports, u"Border"},
        {Rect(10, 100, 150, 118), UOptionMenu::kLed, ports, nullptr},
        {Rect(10, 130, 150, 148), UOptionMenu::kNoDropDown | UOptionMenu::kBorder, ports, nullptr},
        {Rect(10, 160, 150, 178), UOptionMenu::kTransparent, ports, nullptr},
        {Rect(200, 10, 340, 28), UOptionMenu::kRollover, ports, nullptr},
        {Rect(200, 40, 340, 58), UOptionMenu::kRollover, ports, nullptr},
        {Rect(200, 70, 340, 88), 0, off, nullptr},
        {Rect(200, 100, 340, 118), UOptionMenu::kHideFirst, first, nullptr},
        {Rect(200, 130, 340, 148), 0x10001, ports, u"Output"},
        {Rect(200, 160, 340, 178), UOptionMenu::kLed | UOptionMenu::kBorder, ports, u"LED"},
    };
    for (const auto& m : menus)
    {
        auto* menu = host.add(new UOptionMenu(m.frame, m.style, m.value, m.title));
        if (m.style & UOptionMenu::kLed)
        {
            // The LED look's text is lit by the font a template gives.
            UFont lit = menu->getFont();
            lit.setColor(RgbColor(0x4000, 0xFFFF, 0x4000));
            menu->setFont(lit);
        }
    }
    SharedRef<UStringListValue> speeds(new UStringListValue);
    for (const char16_t* text : {u"Fast", u"Normal", u"~-~", u"Slow"})
        speeds->addString(text);
    speeds->setValue(1);
    const std::uint32_t listed = UOptionMenu::kBorder | UOptionMenu::kPopupSelect;
    auto* speed = host.add(new UOptionMenu(Rect(10, 190, 90, 210), listed, speeds, u"Speed", 70));
    host.moveMouse({270, 49});
    host.click({30, 200});
    ASSERT_TRUE(speed->isOpen());
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"option_menus_picture.png"));
}
