// Tool tips: the collection that follows the mouse over the active window,
// the display that offers the tip as a value, and the native tip of a real
// window.

#include "base/sharedref.h"
#include "platform/win32.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32input.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/itooltiplistener.h"
#include "ui/shell/upanel.h"
#include "ui/shell/winglobal.h"
#include "ui/shell/utooltipcollection.h"
#include "ui/shell/utooltipdisplay.h"
#include "ui/values/ustringvalue.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
WindowMouseEvent mouseAt(std::int32_t kind, Point point)
{
    WindowMouseEvent event;
    event.kind = kind;
    event.point = point;
    return event;
}

// Keeps what it is told.
class RecordingListener : public IToolTipListener
{
public:
    void tipChanged(UView*, const Point& point, UView* tipView) override
    {
        String text;
        if (tipView)
            tipView->getTooltip(text, nullptr);
        changes.push_back({tipView, text.text16()});
        lastPoint = point;
    }
    void detach(UView* view) override { detached.push_back(view); }

    struct Change
    {
        UView* view;
        std::u16string text;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;
    std::vector<UView*> detached;
    Point lastPoint;
};

// A view whose tip names the quarter of it the point lies in.
class QuarterView : public UView
{
public:
    using UView::UView;
    void getTooltip(String& out, Point* where) override
    {
        out.assign16(where && where->x >= getWidth() / 2 ? u"right" : u"left");
    }
    std::int32_t hasTooltip() override { return 1; }
};

UView* viewWithTip(const Rect& frame, const char16_t* tip)
{
    auto* view = new UView(frame);
    if (tip)
        view->setTooltip(tip);
    return view;
}

class ToolTipTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = new UPanel(Rect(100, 100, 400, 300), 0, u"Tips");
        // (10, 10)-(110, 60) "Port\nChannel" holds (20, 20)-(60, 40) without a tip;
        // (150, 10)-(250, 60) "Port\nChannel" too; (10, 100)-(110, 150) no tip.
        outer = viewWithTip(Rect(10, 10, 110, 60), u"Port\nChannel");
        inner = viewWithTip(Rect(10, 10, 50, 30), nullptr);
        outer->addView(inner);
        twin = viewWithTip(Rect(150, 10, 250, 60), u"Port\nChannel");
        plain = viewWithTip(Rect(10, 100, 110, 150), nullptr);
        window->addView(outer);
        window->addView(twin);
        window->addView(plain);
        window->show();
        platform = TestPlatformWindow::of(window);
        ASSERT_NE(platform, nullptr);
        UToolTipCollection::get().addListener(&listener);
    }
    void TearDown() override
    {
        UToolTipCollection::get().removeListener(&listener);
        UToolTipCollection::get().hide();
        setToolTipsEnabled(true);
        window->closeNow();
        WindowTest::TearDown();
    }
    void move(Point point) { window->dispatchMouseEvent(mouseAt(WindowMouseEvent::kMove, point)); }

    UPanel* window = nullptr;
    UView* outer = nullptr;
    UView* inner = nullptr;
    UView* twin = nullptr;
    UView* plain = nullptr;
    TestPlatformWindow* platform = nullptr;
    RecordingListener listener;
};
} // namespace

TEST_F(ToolTipTest, TheTipViewIsTheFrontMostViewWithATipUnderThePoint)
{
    auto* front = viewWithTip(Rect(60, 20, 100, 50), u"Front");
    outer->addView(front);
    window->setTooltip(u"The window's own");
    struct Case
    {
        Point point;
        UView* expected;
    };
    const Case cases[] = {
        {Point(30, 25), outer},    // over a view without a tip inside one with a tip
        {Point(80, 40), front},    // the front-most, deepest one wins
        {Point(20, 120), nullptr}, // no view with a tip: the window's own does not count
        {Point(290, 190), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findTipView(window, c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST_F(ToolTipTest, TheNativeTipIsOneLineWhileListenersGetTheViewAndItsTextUnchanged)
{
    move(Point(30, 25));
    move(Point(90, 50)); // the same view and text: nothing new
    move(Point(200, 30)); // another view with the same text gets a tip of its own
    move(Point(30, 120)); // a view without a tip takes the tip away

    const std::vector<TestPlatformWindow::Tip> expectedTips{
        {outer, u"Port,Channel"}, {outer, u"(removed)"}, {twin, u"Port,Channel"}, {twin, u"(removed)"}};
    EXPECT_EQ(platform->tips, expectedTips);
    const std::vector<RecordingListener::Change> expectedChanges{{outer, u"Port\nChannel"},
                                                                 {twin, u"Port\nChannel"}};
    EXPECT_EQ(listener.changes, expectedChanges);
    EXPECT_EQ(UToolTipCollection::get().getCurrentView(), nullptr);
}

TEST_F(ToolTipTest, ALineBreakOfEitherKindBecomesOneComma)
{
    plain->setTooltip(u"In\r\nOut\rThru");
    move(Point(30, 120));
    ASSERT_EQ(platform->tips.size(), 1u);
    EXPECT_EQ(platform->tips[0].text, u"In,Out,Thru");
}

TEST_F(ToolTipTest, SwitchedOffTipsStopFollowingTheMouseAndAShownTipStaysUntilTheMouseLeaves)
{
    move(Point(30, 25));
    setToolTipsEnabled(false);
    EXPECT_FALSE(areToolTipsEnabled());
    move(Point(200, 30));
    move(Point(30, 120));
    EXPECT_EQ(UToolTipCollection::get().getCurrentView(), outer);
    EXPECT_EQ(platform->tips.size(), 1u);

    window->dispatchMouseEvent(mouseAt(WindowMouseEvent::kLeave, Point(30, 120)));
    EXPECT_EQ(UToolTipCollection::get().getCurrentView(), nullptr);
    ASSERT_EQ(platform->tips.size(), 2u);
    EXPECT_EQ(platform->tips[1], (TestPlatformWindow::Tip{outer, u"(removed)"}));
}

TEST_F(ToolTipTest, OnlyTheActiveEnabledWindowShowsTips)
{
    auto* front = new UPanel(Rect(500, 100, 700, 300), 0, u"Front");
    front->show();
    move(Point(30, 25)); // the window is behind another panel
    EXPECT_TRUE(platform->tips.empty());
    front->closeNow();

    window->setEnabled(false);
    move(Point(30, 25));
    EXPECT_TRUE(platform->tips.empty());
    window->setEnabled(true);
    move(Point(30, 25));
    EXPECT_EQ(platform->tips.size(), 1u);
}

TEST_F(ToolTipTest, ATipGoesWithItsViewWhenTheViewIsHiddenOrDestroyed)
{
    // Hidden.
    move(Point(30, 25));
    outer->hide();
    EXPECT_EQ(UToolTipCollection::get().getCurrentView(), nullptr);
    ASSERT_EQ(platform->tips.size(), 2u);
    EXPECT_EQ(platform->tips[1], (TestPlatformWindow::Tip{outer, u"(removed)"}));

    // Destroyed: the native tip is taken away in the window it was shown in.
    move(Point(200, 30));
    UView* gone = twin;
    ASSERT_TRUE(window->removeView(twin));
    twin->release();
    twin = nullptr;
    EXPECT_EQ(UToolTipCollection::get().getCurrentView(), nullptr);
    ASSERT_EQ(platform->tips.size(), 4u);
    EXPECT_EQ(platform->tips[3], (TestPlatformWindow::Tip{gone, u"(removed)"}));
    EXPECT_NE(std::find(listener.detached.begin(), listener.detached.end(), gone), listener.detached.end());
}

TEST_F(ToolTipTest, TheDisplayOffersTheTipAsAValueAndLetsGoOfAViewThatGoes)
{
    SharedRef<UToolTipDisplay> display(new UToolTipDisplay);
    UValue* tip = display->findValue("tipValue");
    ASSERT_EQ(tip, display->getTipValue());
    auto text = [tip]
    {
        String out;
        tip->toString(out);
        return std::u16string(out.text16());
    };

    move(Point(30, 25));
    EXPECT_EQ(text(), u"Port\nChannel");
    EXPECT_EQ(display->getTipView(), outer);

    ASSERT_TRUE(window->removeView(outer));
    outer->release();
    outer = nullptr;
    EXPECT_EQ(display->getTipView(), nullptr);
    EXPECT_EQ(text(), u"");
}

TEST_F(ToolTipTest, TheDisplayFollowsTheMouseInsideAViewWhoseTipDependsOnThePosition)
{
    auto* quarters = new QuarterView(Rect(10, 200, 110, 250));
    window->addView(quarters);
    SharedRef<UToolTipDisplay> display(new UToolTipDisplay);
    UValue* tip = display->getTipValue();
    auto text = [tip]
    {
        String out;
        tip->toString(out);
        return std::u16string(out.text16());
    };

    move(Point(20, 220));
    EXPECT_EQ(text(), u"left");
    // The collection no longer hears the mouse; the display reads the tip
    // where the mouse is at its idle turn.
    setToolTipsEnabled(false);
    move(Point(100, 220));
    EXPECT_EQ(text(), u"left");
    idle();
    EXPECT_EQ(text(), u"right");
}

namespace
{
// The tool-tip window of the thread that is showing, or null.
HWND shownToolTip()
{
    struct Search
    {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL
        {
            char16_t name[64] = {};
            GetClassNameW(window, reinterpret_cast<LPWSTR>(name), 64);
            if (std::u16string(name) == u"tooltips_class32" && IsWindowVisible(window))
            {
                reinterpret_cast<Search*>(data)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Pumps until the tip shows; the platform shows it after its delay. Gives
// up after many turns so that a fault ends the test.
HWND waitForToolTip()
{
    for (int turn = 0; turn < 2000; ++turn)
    {
        pump();
        if (HWND tip = shownToolTip())
            return tip;
        Sleep(5);
    }
    return nullptr;
}

POINT screenPoint(UWindow* window, Point local)
{
    POINT p{local.x, local.y};
    ClientToScreen(window->getPlatformHandle(), &p);
    return p;
}

class NativeToolTip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        controller.emplace(1);
        UScheme::createApplicationSchemes();
    }
    void TearDown() override
    {
        UToolTipCollection::get().hide();
        UScheme::setActive(nullptr);
        UScheme::releaseApplicationSchemes();
        controller.reset();
    }

    OneTimeProcedure::IsolatedLists procedures;
    std::optional<UController> controller;
};
} // namespace

// The tip's picture, "MIDI input port.png", is left in the test's working
// folder (the build folder).
TEST_F(NativeToolTip, AHoveredViewShowsItsTipAfterTheDelayAndAClickOrLeavingHidesIt)
{
    auto* panel = new UPanel(Rect(300, 300, 600, 420), 0, u"Hover");
    panel->addView(viewWithTip(Rect(10, 10, 110, 60), u"MIDI input port"));
    panel->show();
    pump();

    struct Case
    {
        const char* what;
        std::function<void()> away;
    };
    const Case cases[] = {
        {"a click", [&] { win32::injectClick(screenPoint(panel, Point(50, 30))); }},
        {"leaving the window", [&] { win32::injectMouseMove(POINT{900, 700}); }},
    };
    for (const Case& c : cases)
    {
        win32::injectMouseMove(screenPoint(panel, Point(20, 20)));
        win32::injectMouseMove(screenPoint(panel, Point(30, 25)));
        if (&c == &cases[0])
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        HWND tip = waitForToolTip();
        unsetenv("QF_SCREENSHOT_DIR");
        ASSERT_NE(tip, nullptr) << c.what;
        char16_t shown[64] = {};
        GetWindowTextW(tip, reinterpret_cast<LPWSTR>(shown), 64);
        EXPECT_EQ(std::u16string(shown), u"MIDI input port") << c.what;

        c.away();
        pump();
        // The frame window's timer gives the idle turn that tells a window
        // the mouse left.
        SendMessageW(getMainFrameWindow(), WM_TIMER, 1, 0);
        pump();
        EXPECT_EQ(shownToolTip(), nullptr) << c.what;
    }
    panel->closeNow();
}
