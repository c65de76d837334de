/*
 * Checks that a label fits its frame to its title while one side or the centre stays put, that a
 * blinking label shows and hides itself by the ticks sent to the desktop's listeners, and that a
 * separator picks its direction from its shape. The views live in a test host window. Expected
 * label frames come from measuring the text in the scheme's label font; separators are checked by
 * reading pixels after an idle run has painted them.
 */
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/useparator.h"
#include "ui/graphics/textmeasure.h"

#include <gtest/gtest.h>

TEST(Label, FitsItsSizeToTheTextKeepingTheSideOfItsAlignment)
{
    struct Case
    {
        std::int32_t alignment;
        std::int32_t autoSize;
        // Where the 100 by 30 frame at (50, 20) goes for a text w wide and
        // h high: left edge as a function of the new width (w + 2).
        char horizontal; // 'l' keeps the left, 'r' the right, 'c' the centre, '-' unchanged
        char vertical;
    };
    const Case cases[] = {
        {ULabel::kAlignLeft, ULabel::kFitWidth, 'l', '-'},
        {ULabel::kAlignRight, ULabel::kFitWidth, 'r', '-'},
        {0, ULabel::kFitWidth, 'c', '-'},
        {ULabel::kAlignTop, ULabel::kFitHeight, '-', 'l'},
        {ULabel::kAlignBottom, ULabel::kFitHeight, '-', 'r'},
        {ULabel::kAlignRight | ULabel::kAlignBottom, ULabel::kFitWidth | ULabel::kFitHeight, 'r', 'r'},
    };
    ViewTestHost host(400, 200);
    const char16_t* text = u"A longer text than before";
    Rect size;
    measureString(UScheme::getCurrent()->getFont(UScheme::kLabelFont), text, size);
    const std::int32_t w = size.width() + 2;
    const std::int32_t h = size.height();
    // Serves both axes: 'l' keeps the start of a span and 'r' its end, so a label aligned to the
    // top uses 'l' vertically.
    auto span = [](char keep, std::int32_t start, std::int32_t end, std::int32_t length)
    {
        switch (keep)
        {
        case 'l':
            return std::pair(start, start + length);
        case 'r':
            return std::pair(end - length, end);
        case 'c':
        {
            // The centre stays put to within the rounding of an integer division. A text 131 long
            // in 50..150 starts at 50 + (-31) / 2 = 35 and ends at 166.
            const std::int32_t s = start + (end - start - length) / 2;
            return std::pair(s, s + length);
        }
        default:
            return std::pair(start, end);
        }
    };
    for (const Case& c : cases)
    {
        auto* label = host.add(new ULabel(Rect(50, 20, 150, 50), nullptr, c.alignment, c.autoSize));
        EXPECT_EQ(label->getFrame(), Rect(50, 20, 150, 50)) << "an empty title keeps the frame";
        label->setTitle(text);
        const auto [left, right] = span(c.horizontal, 50, 150, w);
        const auto [top, bottom] = span(c.vertical, 20, 50, h);
        EXPECT_EQ(label->getFrame(), Rect(left, top, right, bottom)) << "case " << (&c - cases);
        host.window().removeView(label);
        label->release();
    }
}

TEST(Label, BlinksByTheTickCountWhileSwitchedOn)
{
    ViewTestHost host(200, 100);
    auto* label = host.add(new UBlinkingLabel(Rect(0, 0, 100, 20), u"Uploading", 0, 0));
    ViewDesktop& desktop = ViewDesktop::get();
    desktop.notifyListeners(100);
    EXPECT_TRUE(label->hasFlag(UView::kVisible)) << "not blinking yet";
    label->setBlinking(true);
    // These expectations fit a period of 500 ticks, hidden up to 250 and shown above: 1751 leaves
    // 251, so the label is shown.
    const struct
    {
        std::uint32_t ticks;
        bool shown;
    } ticks[] = {{0, false}, {250, false}, {251, true}, {499, true}, {500, false}, {1751, true}};
    for (const auto& t : ticks)
    {
        desktop.notifyListeners(t.ticks);
        EXPECT_EQ(label->hasFlag(UView::kVisible), t.shown) << t.ticks;
    }
    // Tick 0 hides the label first, so the next check proves that switching off brings it back at
    // once.
    desktop.notifyListeners(0);
    label->setBlinking(false);
    EXPECT_TRUE(label->hasFlag(UView::kVisible));
    desktop.notifyListeners(0);
    EXPECT_TRUE(label->hasFlag(UView::kVisible));

    // A blinking label that goes away is no longer told.
    label->setBlinking(true);
    EXPECT_TRUE(desktop.isListener(label));
    host.window().removeView(label);
    label->release();
    EXPECT_FALSE(desktop.isListener(label));
    desktop.notifyListeners(0);
}

TEST(Separator, DrawsAVerticalLineInATallViewAndAHorizontalOneOtherwise)
{
    ViewTestHost host(100, 100);
    // This frame is 4 wide and 50 high, the next 60 wide and 4 high. The two-pixel line lies
    // against the left or upper edge and is not centred in the 4 pixels.
    host.add(new USeparator(Rect(10, 10, 14, 60)));
    host.add(new USeparator(Rect(30, 10, 90, 14)));
    host.runIdle();
    const COLORREF top = UScheme::getCurrent()->getColor(UScheme::kFrameTop).toColorRef();
    const COLORREF bottom = UScheme::getCurrent()->getColor(UScheme::kFrameBottom).toColorRef();
    for (std::int32_t y = 10; y < 60; ++y)
    {
        EXPECT_EQ(host.pixel(10, y), top) << y;
        EXPECT_EQ(host.pixel(11, y), bottom) << y;
    }
    for (std::int32_t x = 30; x < 90; ++x)
    {
        EXPECT_EQ(host.pixel(x, 10), top) << x;
        EXPECT_EQ(host.pixel(x, 11), bottom) << x;
    }
}
