#include "base/sharedref.h"
#include "tests/platform/inkbounds.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/uframe.h"
#include "ui/values/ustringlistvalue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
bool isLitGreen(COLORREF c)
{
    return GetGValue(c) > 200 && GetRValue(c) < 120 && GetBValue(c) < 120;
}

// The drop-down arrow in an area: three rows one below the other, 6, 4 and
// 2 pixels wide, centred on each other, and nothing else of the colour.
template <class Reader, class Match>
::testing::AssertionResult showsDownArrow(const Rect& area, Reader&& pixel, Match&& match)
{
    const std::vector<Rect> rows = inkLines(area, pixel, match);
    if (rows.size() != 1 || rows[0].height() != 3)
        return ::testing::AssertionFailure() << rows.size() << " pieces of ink, not one arrow";
    const Rect arrow = rows[0];
    for (std::int32_t k = 0; k < 3; ++k)
    {
        const Rect row =
            inkBounds(Rect(arrow.left, arrow.top + k, arrow.right, arrow.top + k + 1), pixel, match);
        if (row != Rect(arrow.left + k, arrow.top + k, arrow.right - k, arrow.top + k + 1) ||
            arrow.width() != 6)
            return ::testing::AssertionFailure() << "row " << k << " is " << row.left << ".." << row.right;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// Option menus in their looks (plain, titled, with a border, LED, without
// the arrow, transparent, flat under the mouse and not, disabled, the first
// choice hidden) and a titled one with its popup list open, written as
// option_menus_picture.png into the test's working folder (the build
// folder) for a look; then what each menu shows is checked where it lies.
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
    auto at = [&](std::int32_t x, std::int32_t y) { return host.pixel(x, y); };
    auto dark = [&](const Rect& area) { return inkBounds(area, at, isDark); };
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF dialogBack = UScheme::getCurrent()->getColor(UScheme::kDialogBack).toColorRef();

    // Plain: the choice's dark text from the left of a white field, the
    // arrow at its right end.
    EXPECT_EQ(host.pixel(12, 12), white);
    EXPECT_LT(dark(Rect(10, 10, 130, 28)).left, 20);
    EXPECT_TRUE(showsDownArrow(Rect(134, 10, 152, 28), at, isDark));
    // Titled: the title's text right of the field and its arrow.
    EXPECT_FALSE(dark(Rect(152, 40, 200, 58)).isEmpty());
    EXPECT_TRUE(dark(Rect(152, 10, 200, 28)).isEmpty());
    // Without the arrow: the bordered field holds the text only.
    EXPECT_TRUE(dark(Rect(120, 133, 146, 146)).isEmpty());
    // LED: lit text on black, the arrow in the scheme's LED colour (white).
    EXPECT_EQ(host.pixel(12, 102), RGB(0, 0, 0));
    EXPECT_LT(inkBounds(Rect(10, 100, 130, 118), at, isLitGreen).left, 20);
    EXPECT_TRUE(showsDownArrow(Rect(134, 100, 150, 118), at, [&](COLORREF c) { return c == white; }));
    // Transparent: the dialog's grey behind the text.
    EXPECT_EQ(host.pixel(12, 162), dialogBack);
    EXPECT_FALSE(dark(Rect(10, 160, 130, 178)).isEmpty());

    // Roll-over: flat text on the dialog's grey until the mouse is over
    // it; then the field's frame and the arrow show.
    EXPECT_EQ(host.pixel(202, 12), dialogBack);
    EXPECT_TRUE(dark(Rect(320, 10, 342, 28)).isEmpty());
    EXPECT_FALSE(dark(Rect(200, 10, 320, 28)).isEmpty());
    EXPECT_TRUE(showsDownArrow(Rect(322, 42, 340, 56), at, isDark));
    EXPECT_TRUE(isDark(host.pixel(260, 40)) || isDark(host.pixel(260, 41))) << "the frame's top";
    // Disabled: greyed text and arrow, nothing dark.
    EXPECT_TRUE(dark(Rect(200, 72, 340, 86)).isEmpty());
    EXPECT_FALSE(inkBounds(Rect(200, 72, 320, 86), at, [&](COLORREF c) { return c != white; }).isEmpty());
    // The hidden first choice: an empty field with its arrow.
    EXPECT_TRUE(dark(Rect(200, 100, 320, 118)).isEmpty());
    EXPECT_TRUE(showsDownArrow(Rect(324, 100, 342, 118), at, isDark));
    // The titled LED: the title beside it.
    EXPECT_FALSE(inkBounds(Rect(200, 160, 340, 178), at, isLitGreen).isEmpty());

    // The open list under "Speed": "Fast", then "Normal" chosen (white
    // text on dark blue), the separator as a line across, then "Slow".
    const Rect list(11, 211, 94, 275);
    const Rect chosen = inkBounds(list, at, [](COLORREF c) { return c == RGB(0, 0, 128); });
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(chosen.left, list.left);
    EXPECT_EQ(chosen.right, list.right);
    EXPECT_FALSE(inkBounds(chosen, at, [&](COLORREF c) { return c == white; }).isEmpty());
    const std::vector<Rect> lines = inkLines(list, at, isGreyInk);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_LT(lines[0].bottom, chosen.top) << "Fast";
    EXPECT_GT(lines[1].top, chosen.bottom);
    EXPECT_EQ(lines[1].height(), 1) << "the separator";
    EXPECT_GE(lines[1].width(), chosen.width());
    EXPECT_GT(lines[2].top, lines[1].bottom) << "Slow";
    EXPECT_GT(lines[2].height(), 4);
}
