/*
 * Checks frames that border, title, fill or block a part of a window. The content area and the
 * frame size are derived from each other through the border and title, which the first two tests
 * follow in both directions. The other tests need a host window, because input and painting reach
 * a frame through the views around it.
 */
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "probeview.h"
#include "ui/graphics/textmeasure.h"
#include "ui/values/uframe.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

TEST(UFrame, TheContentLeavesRoomForBorderAndTitle)
{
    // The title's height depends on the scheme's font, so the expected top is computed from a
    // measurement instead of a fixed number.
    ViewTestHost host(10, 10); // the schemes the title is measured with
    Rect titleExtent;
    measureString(UScheme::getCurrent()->getFont(UScheme::kLabelFont), u"Port", titleExtent);
    ASSERT_GT(titleExtent.height(), 0);
    const struct
    {
        std::int32_t style;
        const char16_t* title;
        Rect content;
    } cases[] = {
        {UFrame::kGroupFrame, nullptr, {2, 2, 98, 58}},
        {UFrame::kGroupFrame, u"Port", {2, titleExtent.height() + 4, 98, 58}},
        {UFrame::kDialogFrame, u"Port", {2, titleExtent.height() + 4, 98, 58}},
        {UFrame::kSeparator, u"Port", {2, 2, 98, 58}},
        {UFrame::kSolidRect, nullptr, {0, 0, 100, 60}},
        {UFrame::kFrameRect, nullptr, {0, 0, 100, 60}},
        {UFrame::kInvisible, nullptr, {2, 2, 98, 58}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        SharedRef<UFrame> frame(new UFrame(Rect(10, 10, 110, 70), c.style, c.title));
        // Content is given in the frame's own coordinates, so the offset of 10 drops out: 100 by
        // 60 less a border of 2 is (2, 2, 98, 58). A separator takes no room for its title, and an
        // invisible frame still keeps its border.
        EXPECT_EQ(Rect(frame->getBoundsRect()), c.content);
    }
}

TEST(UFrame, SetContentSizeGrowsTheFrameByTheDifference)
{
    SharedRef<UFrame> frame(new UFrame(Rect(0, 0, 50, 50), UFrame::kWorkArea, nullptr));
    frame->setContentSize(Rect(0, 0, 46, 46), false);
    EXPECT_EQ(Rect(frame->getFrame()), Rect(0, 0, 50, 50));
    // The content was 46 by 46, so 56 by 40 means 10 more in width and 6 less in height: 50 by 50
    // becomes 60 by 44.
    frame->setContentSize(Rect(0, 0, 56, 40), false);
    EXPECT_EQ(Rect(frame->getFrame()), Rect(0, 0, 60, 44));
}

TEST(UFrame, SwallowingStylesTakeClicksAndWheels)
{
    ViewTestHost host(100, 100);
    auto* below = host.add(new ProbeView(Rect(0, 0, 100, 100)));
    below->handlesClicks = true;
    auto* mouse = host.add(new UFrame(Rect(0, 0, 50, 50), UFrame::kMouseDownTrue, nullptr));
    auto* wheel = host.add(new UFrame(Rect(50, 50, 100, 100), UFrame::kWheelMoveTrue, nullptr));
    EXPECT_TRUE(host.click(Point(10, 10)));
    EXPECT_TRUE(below->downs.empty());
    EXPECT_TRUE(host.wheel(Point(60, 60), 1));
    // Each style takes one kind of input: the frame at this point swallows clicks but lets the
    // wheel through, and nothing below takes it.
    EXPECT_FALSE(host.wheel(Point(10, 10), 1));
    (void)mouse;
    (void)wheel;
}

TEST(UFrame, SolidFramesPaintTheirBrushAndLendItToTheirChildren)
{
    ViewTestHost host(40, 40);
    auto* solid = host.add(new UFrame(Rect(10, 10, 30, 30), UFrame::kSolidRect, nullptr));
    solid->setBrush(UBrush(RgbColor::fromPacked(0x00FF00)));
    auto* invisible = host.add(new UFrame(Rect(0, 0, 10, 10), UFrame::kInvisible, nullptr));
    host.runIdle();
    EXPECT_EQ(host.pixel(20, 20), RGB(0, 255, 0));
    EXPECT_EQ(host.pixel(5, 5), RGB(255, 255, 255));
    auto* child = new UView(Rect(0, 0, 5, 5));
    solid->addView(child);
    // The style is compared by address: the child uses the solid frame's own brush, not a copy. A
    // group frame lends nothing of its own and shows the window's style.
    EXPECT_EQ(child->getStyle(), &solid->getBrush());
    auto* group = host.add(new UFrame(Rect(0, 0, 5, 5), UFrame::kGroupFrame, nullptr));
    EXPECT_EQ(group->getStyle(), host.window().getStyle());
    (void)invisible;
}
