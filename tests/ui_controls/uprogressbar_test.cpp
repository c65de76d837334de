/*
 * Checks a progress bar that paints itself, read back pixel by pixel from a test host, and one
 * that passes its value to a native control, watched through a fake. The fakes install themselves
 * as the global platform service or desktop when constructed and uninstall when destroyed, so they
 * have to exist before the view or value that calls them is used. Value changes arrive deferred,
 * so the tests run the host's idle or the update handler before looking at the result. Objects
 * made with new are given back with release, unless the host took the view over.
 */
#include "base/updatehandler.h"
#include "tests/ui_controls/fakenativecontrol.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/iplatformcontrol.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/progressbaranimation.h"
#include "ui/controls/ucustomprogressbar.h"
#include "ui/controls/uplatformprogressbar.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uprogressintvalue.h"
#include "ui/values/urootview.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
COLORREF schemeColor(std::int32_t index)
{
    return UScheme::getCurrent()->getColor(index).toColorRef();
}

// The pixels of row y from x0 to x1 that are neither colour.
int otherPixels(const ViewTestHost& host, int y, int x0, int x1, COLORREF a, COLORREF b)
{
    // The range is half open: x1 itself is not read, so passing a view's right edge stays inside
    // the view.
    int count = 0;
    for (int x = x0; x < x1; ++x)
    {
        const COLORREF c = host.pixel(x, y);
        count += (c != a && c != b) ? 1 : 0;
    }
    return count;
}

// Makes native bars only for the class the platform knows by name, as the
// shell's service does, and keeps the one it made last.
class FakeBarPlatform : public PlatformControlService
{
public:
    FakeBarPlatform() { PlatformControlService::install(this); }
    ~FakeBarPlatform() override
    {
        // Uninstalled before the release, so the service pointer is cleared while this object is
        // still whole.
        PlatformControlService::install(nullptr);
        if (last)
            last->release();
    }
    FakeBarPlatform(const FakeBarPlatform&) = delete;
    FakeBarPlatform& operator=(const FakeBarPlatform&) = delete;

    IPlatformControl* createPlatformControl(UControl* view, const Rect&) override
    {
        if (!view->isTypeOf("UPlatformProgressBar", true))
            return nullptr;
        // A second bar would replace the first, so the test's reference to the older one is
        // dropped here. The test can then follow just the newest bar.
        if (last)
            last->release();
        last = new FakeNativeControl;
        last->addRef(); // kept by the test too
        return last;
    }
    bool measurePlatformButton(UControl*, Rect&) override { return false; }

    FakeNativeControl* last = nullptr;
};

// Counts the desktop's turns of keeping the program responsive.
class CountingDesktop : public ViewDesktop
{
public:
    CountingDesktop() { ViewDesktop::install(this); }
    ~CountingDesktop() override { ViewDesktop::install(nullptr); }
    CountingDesktop(const CountingDesktop&) = delete;
    CountingDesktop& operator=(const CountingDesktop&) = delete;
    // Counts calls and does nothing else, so a test can tell how often a value asked for a turn.
    void keepResponsive() override { ++turns; }
    int turns = 0;
};
} // namespace

// The filled part follows the value's position in its range; the
// percentage is written over the bar unless asked not to; a range of
// nothing and a disabled value show an empty bar without text.
TEST(CustomProgressBar, DrawsThePositionInTheRangeAndThePercentage)
{
    struct Case
    {
        const char* name;
        std::int32_t min, max, value;
        bool enabled;
        std::uint32_t style;
        // The part of the 200-pixel bar that is filled.
        int filledTo;
        bool text;
    };
    // filledTo is (value - min) / (max - min) * 200. For the offset range that is (150 - 100) /
    // (300 - 100) = 0.25, so 50 pixels. The range 5 to 5 has no length to divide by and counts as
    // empty.
    const Case cases[] = {
        {"half", 0, 100, 50, true, 0, 100, true},
        {"a quarter of an offset range", 100, 300, 150, true, 0, 50, true},
        {"full", 0, 10, 10, true, 0, 200, true},
        {"without percentage", 0, 100, 50, true, UCustomProgressBar::kNoPercentage, 100, false},
        {"empty range", 5, 5, 5, true, 0, 0, false},
        {"disabled", 0, 100, 50, false, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewTestHost host(240, 60);
        auto* value = new UIntValue(c.min, c.max);
        value->setValue(c.value);
        value->setEnabled(c.enabled);
        host.add(new UCustomProgressBar(Rect(20, 20, 220, 40), value, c.style));
        host.runIdle();
        // An empty bar without text is expected in the window's background, and a bar in use in
        // the data field's, so the colour to compare with depends on the case.
        const COLORREF empty =
            schemeColor(c.filledTo > 0 || c.text ? UScheme::kDataFieldBack : UScheme::kWindowBack);
        // Row 22 lies near the top of the bar, away from the percentage in the middle. In the two
        // empty cases this pixel is simply background.
        const COLORREF filled = host.pixel(21, 22);
        if (c.filledTo > 0)
        {
            EXPECT_NE(filled, empty);
        }
        if (c.filledTo < 200)
        {
            EXPECT_EQ(host.pixel(218, 22), empty) << "the unfilled end";
        }
        // Probes both sides of the edge, leaving a little room for rounding. With half filled the
        // edge is at x 120: 118 must be filled and 121 empty. A full bar is left out because its
        // second probe, x 221, would fall outside the view.
        if (c.filledTo > 2 && c.filledTo < 198)
        {
            EXPECT_EQ(host.pixel(20 + c.filledTo - 2, 22), filled);
            EXPECT_EQ(host.pixel(20 + c.filledTo + 1, 22), empty);
        }
        // Row 30 is the middle of a bar from 20 to 40. Whatever is neither the filled nor the
        // empty colour there is taken for the percentage's ink.
        const int ink = otherPixels(host, 30, 20, 220, filled, empty);
        EXPECT_EQ(ink > 0, c.text) << "text pixels in the middle row: " << ink;
        value->release();
    }
}

TEST(CustomProgressBar, AFramedBarDrawsInsideASunkenFrame)
{
    ViewTestHost host(240, 60);
    auto* value = new UIntValue(0, 100);
    // The value is at its maximum, so the inside has one colour from end to end and its first and
    // last columns can be compared below.
    value->setValue(100);
    auto* bar = host.add(new UCustomProgressBar(Rect(20, 20, 220, 44), value, UCustomProgressBar::kFramed));
    host.runIdle();
    // The frame takes two pixels on each side: the 200 by 24 view leaves 2 to 198 across and 2 to
    // 22 down, in the view's own coordinates.
    EXPECT_EQ(bar->getBoundsRect(), Rect(2, 2, 198, 22));
    const COLORREF bottom = schemeColor(UScheme::kFrameBottom);
    const COLORREF top = schemeColor(UScheme::kFrameTop);
    // A sunken frame: shadow at the top left, light at the bottom right.
    EXPECT_EQ(host.pixel(20, 30), bottom);
    EXPECT_EQ(host.pixel(21, 30), bottom);
    EXPECT_EQ(host.pixel(219, 30), top);
    EXPECT_EQ(host.pixel(218, 30), top);
    EXPECT_NE(host.pixel(22, 24), bottom) << "the bar starts inside the frame";
    EXPECT_EQ(host.pixel(22, 24), host.pixel(217, 24));

    bar->setStyleFlags(0);
    EXPECT_EQ(bar->getBoundsRect(), Rect(0, 0, 200, 24)) << "without the frame the bar takes the view";
    value->release();
}

TEST(CustomProgressBar, WithoutAValueItShowsAProgressValueOfItsOwn)
{
    auto* bar = new UCustomProgressBar(Rect(0, 0, 100, 20), nullptr, 0);
    EXPECT_STREQ(bar->getValueObject()->className(), "UProgressIntValue");
    EXPECT_EQ(bar->getMax(), 1);
    // The bar was not handed to a host, so the test gives up its reference itself.
    bar->release();
}

// Busy mode: a 100-pixel segment sweeps 10 pixels a step, turns round one
// segment back once it has left the bar, and comes in again at that end.
TEST(CustomProgressBar, TheBusySegmentSweepsAndTurnsRoundOutsideTheBar)
{
    ViewTestHost host(240, 60);
    auto* bar = host.add(new UCustomProgressBar(Rect(20, 20, 220, 40), nullptr, UCustomProgressBar::kBusy));
    ProgressBarAnimation* animation = bar->getAnimation();
    ASSERT_NE(animation, nullptr);
    // The same size as the bar's inside, since the turning points are worked out from the area
    // passed in.
    Rect area(0, 0, 200, 20);
    for (int i = 0; i < 15; ++i)
        animation->step(area);
    // 15 steps of 10. Going forward the position is the segment's right end, so it covers 50 to
    // 150.
    EXPECT_EQ(animation->getPosition(), 150);
    EXPECT_TRUE(animation->isForward());
    host.runIdle();
    // Filled from 50 to 150 of the bar.
    const COLORREF empty = schemeColor(UScheme::kDataFieldBack);
    EXPECT_EQ(host.pixel(20 + 48, 30), empty);
    EXPECT_NE(host.pixel(20 + 52, 30), empty);
    EXPECT_NE(host.pixel(20 + 148, 30), empty);
    EXPECT_EQ(host.pixel(20 + 152, 30), empty);

    for (int i = 0; i < 15; ++i)
        animation->step(area);
    // The steps reach 300, where the segment covers 200 to 300 and has left the bar. Going back,
    // the position is its left end, so 200 describes the same place and the turn causes no jump.
    EXPECT_EQ(animation->getPosition(), 200) << "at 300 it stepped back by 100";
    EXPECT_FALSE(animation->isForward());
    host.runIdle();
    EXPECT_EQ(host.pixel(20 + 198, 30), empty) << "the segment lies beyond the right edge";

    for (int i = 0; i < 30; ++i)
        animation->step(area);
    // 30 steps lead from 200 to -100, where the segment covers -100 to 0. Turning forward makes
    // the position its right end again, which is 0.
    EXPECT_EQ(animation->getPosition(), 0) << "at -100 it stepped forward by 100";
    EXPECT_TRUE(animation->isForward());

    // The animation fetched above belongs to the busy bit, so from here on the bar is asked for it
    // again.
    bar->setStyleFlags(0);
    EXPECT_EQ(bar->getAnimation(), nullptr) << "the animation goes with the busy bit";
    bar->setStyleFlags(UCustomProgressBar::kBusy | UCustomProgressBar::kFramed);
    EXPECT_NE(bar->getAnimation(), nullptr);
}

TEST(ProgressIntValue, EverySetKeepsTheProgramResponsive)
{
    CountingDesktop desktop;
    auto* value = new UProgressIntValue(0, 100);
    value->setValue(10);
    value->setValue(10);
    // 500 is beyond the maximum and is stored as 100, but still counts as a turn.
    value->setValue(500);
    EXPECT_EQ(desktop.turns, 3) << "also when nothing changed";
    EXPECT_EQ(value->getValue(), 100) << "stored as an integer value stores";
    value->release();
}

// The native bar is asked for by the class name the platform knows; it
// shows the value, and while busy it is stepped by the timer instead and
// does not show the value's changes.
TEST(PlatformProgressBar, TheNativeBarShowsTheValueOrIsSteppedWhileBusy)
{
    // Installed before the root opens, because the bar asks the service for its native control by
    // then.
    FakeBarPlatform platform;
    auto* root = new URootView(Rect(0, 0, 300, 100));
    auto* value = new UIntValue(0, 100);
    value->setValue(40);
    auto* bar = new UPlatformProgressBar(Rect(10, 10, 210, 30), value, 0);
    root->addView(bar);
    root->open();
    FakeNativeControl* native = platform.last;
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(bar->getNativeControl(), native);
    EXPECT_EQ(native->shown, 40);
    EXPECT_FALSE(bar->isBusyTimerRunning());

    value->setValue(60);
    // The change is deferred. Without this delivery the native bar would still show 40.
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_EQ(native->shown, 60);

    bar->setStyleFlags(UPlatformProgressBar::kBusy);
    EXPECT_EQ(native->styleUpdates, 1);
    EXPECT_TRUE(bar->isBusyTimerRunning());
    // Taken after the switch to busy, so calls made by the switch itself are not counted as steps.
    const int before = native->valueCalls;
    value->setValue(70);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_EQ(native->valueCalls, before) << "a busy bar ignores its value";
    // Called directly, so the test does not have to wait for a real timer.
    bar->onTimer(nullptr);
    EXPECT_EQ(native->valueCalls, before + 1) << "each tick steps the native bar";

    bar->setStyleFlags(0);
    EXPECT_EQ(native->styleUpdates, 2);
    EXPECT_FALSE(bar->isBusyTimerRunning());
    // 70 was set while the bar was busy and was not shown then. Leaving busy mode reads the value
    // afresh, with no further change or delivery.
    EXPECT_EQ(native->shown, 70) << "leaving busy mode shows the value again";

    // The root is closed and released while the platform service is still installed. The native
    // control outlives it through the reference the fake holds.
    root->close();
    root->release();
    value->release();
}

TEST(PlatformProgressBar, BusyFromTheStartRunsItsTimerAndACopyHasItsOwn)
{
    // The timer runs although the bar is in no window, and without a value the range ends at 100,
    // unlike the self-painting bar's 1.
    auto* bar = new UPlatformProgressBar(Rect(0, 0, 100, 20), nullptr, UPlatformProgressBar::kBusy);
    EXPECT_TRUE(bar->isBusyTimerRunning());
    EXPECT_EQ(bar->getMax(), 100);
    auto* copy = static_cast<UPlatformProgressBar*>(bar->clone());
    // Releasing the original first shows that the copy does not depend on the original's timer.
    bar->release();
    EXPECT_TRUE(copy->isBusyTimerRunning());
    copy->release();
}

TEST(PlatformProgressBar, TheDescriptionsProgressBarKindMakesTheNativeBar)
{
    class Controller : public FController
    {
    public:
        ~Controller() override { done->release(); }
        // The builder looks values up by the name attribute, so "done" in the description leads to
        // this value and other names to none.
        UValue* findValue(const char* name) override { return std::string(name) == "done" ? done : nullptr; }
        UIntValue* done = new UIntValue(0, 100);
    };
    UIWizard wizard;
    ASSERT_TRUE(
        wizard.loadDescriptionText("<template name=\"t\"><progressbar name=\"done\" size=\"0,0,150,16\" "
                                   "style=\"border animated\"/></template>"))
        << wizard.getErrorText().text8();
    auto* controller = new Controller;
    UIViewBuilder builder(wizard);
    UView* view = builder.buildTemplate("t", controller);
    ASSERT_TRUE(view);
    ASSERT_NE(view->getFirstSubView(), nullptr);
    UView* made = view->getFirstSubView();
    // Guards the static_cast below, which checks nothing itself.
    ASSERT_TRUE(made->isTypeOf("UPlatformProgressBar", true));
    auto* bar = static_cast<UPlatformProgressBar*>(made);
    EXPECT_EQ(bar->getValueObject(), controller->done);
    // The two style words together set bits 0 and 2, which is 1 + 4.
    EXPECT_EQ(bar->getStyleFlags(), 0x5u);
    EXPECT_EQ(bar->getFrame().width(), 150);
    // The view goes first, while the controller and the value it releases are still alive.
    view->release();
    controller->release();
}
