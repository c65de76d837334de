/*
 * Checks how a scrolling line of text moves, wraps, pauses and restarts, without waiting for a
 * real timer. The tick() helper hands the display its "Timer" message directly, so the position
 * read back depends on the number of ticks and not on elapsed time. The tests put a ticker 200
 * pixels wide into a test host, drive it with ticks or scripted mouse input, and compare its
 * position and the frames of its two text copies. After a text change, host.runIdle() has to come
 * before the new layout is read.
 */
#include "base/fmessage.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/uscrolldisplay.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

namespace
{
void tick(UScrollDisplay& ticker, int times = 1)
{
    for (int k = 0; k < times; ++k)
    {
        FMessage message("Timer");
        // A timer message that was taken answers 1. The check does not stop the loop, so the
        // remaining ticks still go out after a failure.
        EXPECT_EQ(ticker.receiveMessage(&message), 1);
    }
}
} // namespace

TEST(ScrollDisplay, AShortTextRunsOutLeftWhileItsCopyEntersFromTheRight)
{
    ViewTestHost host(300, 60);
    auto* text = new UStringValue(u"Upload");
    auto* ticker = host.add(new UScrollDisplay(Rect(10, 10, 210, 30), text, 0, nullptr, nullptr, nullptr));
    EXPECT_TRUE(ticker->isScrolling());
    const std::int32_t w = ticker->getFirstCopy()->getFrame().width();
    EXPECT_GT(w, 0);
    EXPECT_LT(w + UScrollDisplay::kDefaultGap, 200);
    // The second copy starts at the display's width.
    EXPECT_EQ(ticker->getSecondCopy()->getFrame().left, 200);
    // This ticker moves one pixel a tick and its round is 200 long, so 5 and then 195 more ticks
    // make 200, which is position 0 again.
    tick(*ticker, 5);
    EXPECT_EQ(ticker->getPosition(), 5);
    tick(*ticker, 195);
    EXPECT_EQ(ticker->getPosition(), 0) << "wraps when the copy reaches the first one's place";

    // A text change restarts from 0 and lays the copies out again.
    tick(*ticker, 7);
    text->setString(u"A much longer text that does not fit the ticker's width at all");
    host.runIdle();
    EXPECT_EQ(ticker->getPosition(), 0);
    EXPECT_EQ(ticker->getSecondCopy()->getFrame().left,
              ticker->getFirstCopy()->getFrame().width() + UScrollDisplay::kDefaultGap);
    text->release();
}

TEST(ScrollDisplay, ModeOneMakesOneQuickPassAndStops)
{
    ViewTestHost host(300, 60);
    auto* text = new UStringValue(u"A text wider than the two hundred pixels of the ticker, surely");
    auto* mode = new UIntValue(0, 1);
    mode->setValue(1);
    auto* ticker = host.add(new UScrollDisplay(Rect(10, 10, 210, 30), text, 0, nullptr, mode, nullptr));
    const std::int32_t w = ticker->getFirstCopy()->getFrame().width();
    // A full round is w plus the gap. Starting at gap + w - 200 therefore leaves exactly 200
    // pixels, whatever width the font gives the text.
    ASSERT_GT(w, 200);
    // The pass starts with the text's end at the right edge.
    EXPECT_EQ(ticker->getPosition(), UScrollDisplay::kDefaultGap + w - 200);
    const std::int32_t before = ticker->getPosition();
    tick(*ticker);
    EXPECT_EQ(ticker->getPosition(), before + 3);
    int ticks = 0;
    // The limit of 1000 ends the loop if the ticker never stops, so that the test fails instead of
    // hanging.
    while (ticker->isScrolling() && ticks < 1000)
    {
        tick(*ticker);
        ++ticks;
    }
    // The 197 pixels left at three a tick, the last one wrapping.
    EXPECT_EQ(ticks, 66);
    EXPECT_EQ(ticker->getPosition(), 0);
    text->release();
    mode->release();
}

TEST(ScrollDisplay, AClickPausesAndADragMovesTheTextWrapping)
{
    ViewTestHost host(300, 60);
    auto* text = new UStringValue(u"Ticker");
    auto* ticker = host.add(new UScrollDisplay(Rect(10, 10, 210, 30), text, 0, nullptr, nullptr, nullptr));
    {
        // Each gesture has a desktop of its own, which is gone at the closing brace before the
        // next one is made.
        ScriptedMouseDesktop still(host, {});
        host.click(Point(50, 20));
    }
    EXPECT_FALSE(ticker->isScrolling());
    {
        ScriptedMouseDesktop still(host, {});
        host.click(Point(50, 20));
    }
    EXPECT_TRUE(ticker->isScrolling());
    // Dragging right from position 0 goes back past the start: it wraps to
    // the end of the first copy's span.
    {
        // The pointer goes from 50 to 70, so the text moves 20 to the right: 0 - 20 wraps to 180.
        ScriptedMouseDesktop drag(host, {Point(60, 20), Point(70, 20)});
        host.mouseDown(Point(50, 20));
        host.mouseUp(Point(70, 20));
    }
    EXPECT_EQ(ticker->getPosition(), 200 - 20);
    EXPECT_TRUE(ticker->isScrolling()) << "the scrolling state comes back";
    text->release();
}

TEST(ScrollDisplay, TemplatesMakeATickerWithItsStepAndGap)
{
    ViewTestHost host(300, 60);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"t\" size=\"0,0,300,60\">"
                                           "<scrolldisplay step=\"4\" distance=\"30\" rate=\"100\""
                                           " size=\"0,0,200,20\"/></template>"))
        << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    UView* view = builder.buildTemplate("t", nullptr);
    ASSERT_TRUE(view);
    host.add(view);
    auto* ticker = dynamic_cast<UScrollDisplay*>(view->getFirstSubView());
    ASSERT_TRUE(ticker);
    ticker->getValueObject()->setString(u"News");
    host.runIdle();
    tick(*ticker);
    EXPECT_EQ(ticker->getPosition(), 4);
}
