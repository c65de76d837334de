#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/utextdisplay.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
COLORREF toColorRef(const RgbColor& c)
{
    return RGB(c.red >> 8, c.green >> 8, c.blue >> 8);
}

COLORREF schemeColorRef(const char* name)
{
    return toColorRef(UScheme::getCurrent()->getColor(UScheme::schemeColorIndex(name)));
}

// The first and last columns in [x0, x1) of rows y0..y1 whose pixel is
// neither white nor background; -1 when none.
std::pair<std::int32_t, std::int32_t> inkColumns(const ViewTestHost& host, std::int32_t x0, std::int32_t x1,
                                                 std::int32_t y0, std::int32_t y1, COLORREF background)
{
    std::int32_t first = -1;
    std::int32_t last = -1;
    for (std::int32_t x = x0; x < x1; ++x)
        for (std::int32_t y = y0; y < y1; ++y)
        {
            const COLORREF c = host.pixel(x, y);
            if (c != RGB(255, 255, 255) && c != background)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}
} // namespace

TEST(TextDisplay, TransparentLeftAlignedTextStartsAtTheEdgeOfItsDisplayWidth)
{
    ViewTestHost host(260, 40);
    auto* value = new UStringValue(u"IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII");
    auto* display =
        host.add(new UTextDisplay(Rect(0, 10, 250, 30), UTextDisplay::kTransparent, value, nullptr, 180));
    display->setTextAlign(UTextDisplay::kAlignLeft);
    host.runIdle();
    const auto [first, last] = inkColumns(host, 0, 260, 10, 30, RGB(255, 255, 255));
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 2);
    EXPECT_LT(last, 180);
    // No background fill: the corner stays white.
    EXPECT_EQ(host.pixel(179, 11), RGB(255, 255, 255));
    value->release();
}

TEST(TextDisplay, LedLookFillsWithItsBackgroundAndCentresTheText)
{
    ViewTestHost host(200, 40);
    auto* value = new UStringValue(u"88");
    auto* display = host.add(new UTextDisplay(Rect(0, 0, 200, 20), UTextDisplay::kLed, value, nullptr, -1));
    // The LED look's own font; a lit colour, so the digits show on the
    // dark background whatever the scheme's data-field colour.
    UFont lit = UScheme::getCurrent()->getFont(UScheme::schemeFontIndex("smalllabel"));
    lit.setColor(RgbColor(0, 0xFFFF, 0));
    display->setFont(lit);
    host.runIdle();
    const COLORREF back = schemeColorRef("datafieldledback");
    EXPECT_EQ(host.pixel(2, 2), back);
    EXPECT_EQ(host.pixel(197, 17), back);
    const auto [first, last] = inkColumns(host, 0, 200, 0, 20, back);
    ASSERT_GE(first, 0);
    EXPECT_LE(std::abs((first + last) - 200), 4) << first << " " << last;
    value->release();
}

TEST(TextDisplay, TitleLiesBesideAHundredPixelValueArea)
{
    ViewTestHost host(300, 40);
    auto* value = new UStringValue(u"v");
    auto* display = host.add(new UTextDisplay(Rect(0, 0, 280, 20), 0, value, u"Version", -1));
    EXPECT_EQ(display->getBoundsRect().left, 0);
    EXPECT_EQ(display->getBoundsRect().right, 100);
    EXPECT_EQ(display->getTextAlign(), UTextDisplay::kAlignLeft);
    host.runIdle();
    const COLORREF back = schemeColorRef("datafieldback");
    EXPECT_EQ(host.pixel(50, 10), back);
    const auto [first, last] = inkColumns(host, 100, 300, 0, 20, back);
    EXPECT_GE(first, 105);
    EXPECT_GT(last, first);
    value->release();
}

// The focus mark is a dotted frame around the title (right of the value
// area, or left of it with "title-right"), drawn as a focus rectangle over
// the parent's background; losing the focus paints the frame over in that
// background. The LED look has none.
TEST(TextDisplay, TheFocusIsMarkedAroundTheTitleAndErasedWhenLost)
{
    struct Case
    {
        const char* name;
        std::uint32_t style;
        bool marked;
        const char16_t* picture;
    };
    const Case cases[] = {
        {"data field", 0, true, u"text_display_focus.png"},
        {"title right", UTextDisplay::kTitleRight, true, nullptr},
        {"LED look", UTextDisplay::kLed, false, u"text_display_led.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewTestHost host(300, 40);
        auto* value = new UStringValue(u"1.02");
        auto* display = host.add(new UTextDisplay(Rect(10, 10, 290, 30), c.style, value, u"Version", 120));
        if (c.style & UTextDisplay::kLed)
        {
            // Lit digits, as the descriptions give LED displays.
            UFont lit = UScheme::getCurrent()->getFont(UScheme::schemeFontIndex("smalllabel"));
            lit.setColor(RgbColor(0, 0xFFFF, 0));
            display->setFont(lit);
        }
        host.runIdle();
        const COLORREF background = toColorRef(display->getParent()->getStyle()->getColor());
        ASSERT_NE(background, RGB(255, 255, 255)) << "the mark must show on the host's white";
        // Sixteen pixels of the mark's top edge next to the value area,
        // where the title begins (or, with "title-right", ends): how many
        // are the colour given.
        const Rect area = display->getBoundsRect();
        const std::int32_t left = c.style & UTextDisplay::kTitleRight ? 10 + area.left - 20 : 10 + area.right + 6;
        auto onTopEdge = [&](COLORREF color)
        {
            std::int32_t count = 0;
            for (std::int32_t x = left; x < left + 16; ++x)
                count += host.pixel(x, 10) == color ? 1 : 0;
            return count;
        };
        EXPECT_EQ(onTopEdge(RGB(255, 255, 255)), 16);
        display->drawFocus(true);
        if (c.picture)
        {
            EXPECT_TRUE(host.writePng(c.picture));
        }
        if (c.marked)
        {
            // Dotted: every second pixel differs from the background.
            EXPECT_EQ(onTopEdge(background), 8);
            display->drawFocus(false);
            EXPECT_EQ(onTopEdge(background), 16);
        }
        else
        {
            EXPECT_EQ(onTopEdge(RGB(255, 255, 255)), 16);
            display->drawFocus(false);
            EXPECT_EQ(onTopEdge(RGB(255, 255, 255)), 16);
        }
        value->release();
    }
}

TEST(TextDisplay, HideInactiveBlanksTheTextOfADisabledValue)
{
    struct Case
    {
        std::uint32_t style;
        bool enabled;
        const char16_t* expected;
    };
    const Case cases[] = {
        {0, true, u"12"},
        {0, false, u"12"},
        {UTextDisplay::kHideInactive, false, u""},
        {UTextDisplay::kHideInactive, true, u"12"},
    };
    for (const Case& c : cases)
    {
        auto* value = new UIntValue(0, 100);
        value->setValue(12);
        value->setEnabled(c.enabled);
        UTextDisplay display(Rect(0, 0, 100, 20), c.style, value, nullptr, -1);
        String text;
        display.getText(text);
        EXPECT_TRUE(text.equals16(c.expected)) << "case " << (&c - cases) << ": " << text.text8();
        value->release();
    }
}

TEST(TextDisplay, FitStringShortensWhatDoesNotFitAndWheelIsNotHandled)
{
    ViewTestHost host(200, 40);
    auto* value = new UStringValue(u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    host.add(new UTextDisplay(Rect(0, 0, 80, 20), UTextDisplay::kFitString, value, nullptr, -1));
    host.runIdle();
    const COLORREF back = schemeColorRef("datafieldback");
    // Shortened, the text leaves the right end of the field free.
    const auto [first, last] = inkColumns(host, 0, 80, 0, 20, back);
    EXPECT_GE(first, 0);
    EXPECT_LT(last, 78);
    EXPECT_FALSE(host.wheel({10, 10}, 1));
    value->release();
}

TEST(TextDisplay, SetTextIsIgnoredForADisabledValue)
{
    auto* value = new UStringValue(u"old");
    UTextDisplay display(Rect(0, 0, 100, 20), 0, value, nullptr, -1);
    value->setEnabled(false);
    display.setText(u"new");
    String text;
    value->toString(text);
    EXPECT_TRUE(text.equals16(u"old"));
    value->setEnabled(true);
    display.setText(u"new");
    value->toString(text);
    EXPECT_TRUE(text.equals16(u"new"));
    value->release();
}

TEST(TextDisplay, SizeDisplayValueAreaFollowsTheFrameWidth)
{
    // With a title the value area grows and shrinks with the frame and the
    // title keeps its width; without one the area is the whole frame.
    ViewTestHost host(400, 40);
    auto* titled =
        host.add(new UTextDisplay(Rect(0, 0, 200, 20), UTextDisplay::kSizeDisplay, nullptr, u"Port", -1));
    const std::int32_t before = titled->getBoundsRect().right;
    titled->setFrame(Rect(0, 0, 260, 20), false);
    EXPECT_EQ(titled->getBoundsRect().right, before + 60);
    auto* plain =
        host.add(new UTextDisplay(Rect(0, 20, 200, 40), UTextDisplay::kSizeDisplay, nullptr, nullptr, -1));
    plain->setFrame(Rect(0, 20, 300, 40), false);
    EXPECT_EQ(plain->getBoundsRect().right, 300);
    plain->setFrame(Rect(0, 20, 100, 40), false);
    EXPECT_EQ(plain->getBoundsRect().right, 100);
}
