#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/utextblock.h"
#include "ui/controls/utextview.h"
#include "ui/graphics/textmeasure.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

TEST(TextView, FollowsItsValue)
{
    ViewTestHost host(200, 60);
    auto* value = new UStringValue(u"first");
    auto* view = host.add(new UTextView(Rect(0, 0, 150, 40), nullptr, UTextView::kAlignLeft, value));
    EXPECT_TRUE(view->getTitle().equals16(u"first"));
    value->setString(u"second");
    host.runIdle();
    EXPECT_TRUE(view->getTitle().equals16(u"second"));
    value->release();
}

TEST(TextView, AutoSizeWrapsAtTheMaximumWidthAndKeepsItsFirstSize)
{
    ViewTestHost host(300, 200);
    auto* view = host.add(new UTextView(Rect(0, 0, 40, 12), u"", UTextView::kAutoSize, nullptr, 120));
    EXPECT_EQ(view->getFrame().width(), 40);
    EXPECT_EQ(view->getFrame().height(), 12);
    view->setTitle(u"a long text that wraps at the maximum width of the view");
    const std::int32_t line = lineHeightOf(view->getFont());
    EXPECT_LE(view->getFrame().width(), 121);
    EXPECT_GE(view->getFrame().height(), 3 * line);
    EXPECT_EQ(view->getFrame().height() % line, 0);
    view->setTitle(u"x");
    EXPECT_EQ(view->getFrame().width(), 40);
    EXPECT_EQ(view->getFrame().height(), std::max(12, line));
}

TEST(TextView, DrawsItsLinesFromTheTop)
{
    ViewTestHost host(200, 100);
    host.add(
        new UTextView(Rect(10, 10, 190, 90), u"W\nW", UTextView::kAlignLeft | UTextView::kAlignTop, nullptr));
    host.runIdle();
    const std::int32_t line = lineHeightOf(UScheme::getCurrent()->getFont(UScheme::kLabelFont));
    auto inkInRow = [&](std::int32_t top)
    {
        for (std::int32_t y = top; y < top + line; ++y)
            for (std::int32_t x = 10; x < 40; ++x)
                if (host.pixel(x, y) != RGB(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkInRow(10));
    EXPECT_TRUE(inkInRow(10 + line));
    EXPECT_FALSE(inkInRow(10 + 2 * line));
}
