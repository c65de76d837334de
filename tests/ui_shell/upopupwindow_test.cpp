/*
 * Checks the popup window's life: its fallback frame, its own event loop, nesting, timed closing
 * and text popups. Where a loop runs, the fake handler's step is called from inside it and both
 * records the state and causes the closing, so results are copied into locals and checked once
 * runPopup has returned. The closing time is tested by handing tick values to the desktop
 * directly. Tests that look at a popup after it has closed take an extra reference first and
 * release that one at the end.
 */
#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/controls/ulabel.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upopupwindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
// The controller points to the handler, so the handler is declared first and destroyed later.
// Schemes are not made here; the text popup test makes its own.
class PopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
        controller.emplace(1, &handler);
    }
    void TearDown() override
    {
        controller.reset();
        TestPlatformWindow::uninstall();
    }

    // Reads the flag from the window itself, so the window must still be alive: hold a reference
    // before closing it.
    static bool isClosed(UWindow* window) { return (window->getWindowFlags() & UWindow::kClosed) != 0; }

    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UController> controller;
};
} // namespace

// One frame has no width and the other no height; either is enough for the fallback. Rect takes
// edges, so 50 to 100 is a size of 50.
TEST_F(PopupTest, AnEmptyFrameBecomesFiftyByFiftyAtFiftyFifty)
{
    for (const Rect& given : {Rect(10, 10, 10, 80), Rect(10, 10, 80, 10)})
    {
        auto* popup = new UPopupWindow(given, 0, nullptr);
        EXPECT_EQ(popup->getFrame(), Rect(50, 50, 100, 100));
        EXPECT_EQ(popup->getWindowType(), UWindow::kPopup);
        popup->release();
    }
}

TEST_F(PopupTest, RunsUntilItLosesTheActivationAndRestoresMenuTracking)
{
    auto* popup = new UPopupWindow(Rect(10, 10, 110, 60), 0, nullptr);
    popup->show();
    popup->addRef(); // the test looks at it after it closed
    controller->setMenuTracking(true);
    bool runningDuringLoop = false;
    bool trackingDuringLoop = true;
    std::vector<bool> modalDuringLoop;
    // Called from inside the popup's loop with the count of passes. The initial values above are
    // the opposite of what is expected, so a step that never ran would fail the test.
    handler.step = [&](int count)
    {
        runningDuringLoop = UPopupWindow::getRunningPopup() == popup;
        trackingDuringLoop = controller->isMenuTracking();
        modalDuringLoop = handler.modalStates;
        // Losing the activation on the third pass ends the loop at once, which is why exactly 3
        // passes are counted below.
        if (count == 3)
            popup->onActivate(false);
    };
    EXPECT_TRUE(UPopupWindow::runPopup(popup));
    EXPECT_EQ(handler.processed, 3);
    EXPECT_TRUE(runningDuringLoop);
    EXPECT_FALSE(trackingDuringLoop);
    EXPECT_TRUE(controller->isMenuTracking());
    // The platform is in its modal state while the popup's loop runs.
    EXPECT_EQ(modalDuringLoop, std::vector<bool>{true});
    EXPECT_EQ(handler.modalStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(isClosed(popup));
    EXPECT_EQ(UPopupWindow::getRunningPopup(), nullptr);
    EXPECT_FALSE(UPopupWindow::closeRunningPopup());
    popup->release();
}

TEST_F(PopupTest, ASecondPopupWhileOneRunsClosesBoth)
{
    auto* first = new UPopupWindow(Rect(10, 10, 110, 60), 0, nullptr);
    auto* second = new UPopupWindow(Rect(20, 20, 120, 70), 0, nullptr);
    first->show();
    second->show();
    first->addRef();
    second->addRef();
    bool secondRan = true;
    // Runs inside the first popup's loop, so this call is nested. It returns false without running
    // the second popup, and the outer call then returns as well.
    handler.step = [&](int) { secondRan = UPopupWindow::runPopup(second); };
    EXPECT_TRUE(UPopupWindow::runPopup(first));
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(isClosed(first));
    EXPECT_TRUE(isClosed(second));
    first->release();
    second->release();
}

TEST_F(PopupTest, AnAutoClosingPopupClosesAfterItsTimeOrOnAPressOutside)
{
    auto* popup = new UPopupWindow(Rect(10, 10, 110, 60), 0, nullptr);
    popup->show();
    popup->addRef();
    popup->setAutoClose(2000);
    // The time counts from the popup's own open tick, so the test adds to that and needs no
    // waiting. At 1999 it is still open; at exactly 2000 it closes.
    const std::uint32_t opened = popup->getOpenTick();
    UDesktop::get()->onIdle(opened + 1999);
    EXPECT_FALSE(isClosed(popup));
    UDesktop::get()->onIdle(opened + 2000);
    EXPECT_TRUE(isClosed(popup));
    popup->release();

    auto* clicked = new UPopupWindow(Rect(10, 10, 110, 60), 0, nullptr);
    clicked->show();
    clicked->addRef();
    // Marks the popup as running without starting a loop, so the presses can be sent to it
    // directly.
    clicked->setRunningAsPopup(true);
    clicked->setAutoClose(2000);
    // Points are relative to the popup, which is 100 by 50: (5, 5) is inside, while an x of -5 is
    // left of its edge.
    Point inside(5, 5);
    clicked->onMouseDown(inside);
    EXPECT_FALSE(isClosed(clicked));
    Point outside(-5, 20);
    EXPECT_TRUE(clicked->onMouseDown(outside));
    EXPECT_TRUE(isClosed(clicked));
    clicked->release();
}

TEST_F(PopupTest, ATextPopupReplacesTheOpenOnesAndFitsItsText)
{
    UScheme::createApplicationSchemes();
    // A time of 0 means no automatic closing, so the flag stays clear. The 2000 given to the
    // second popup sets it.
    UPopupWindow* first = UPopupWindow::showTextPopup(u"Upload complete", 0);
    ASSERT_NE(first, nullptr);
    first->addRef();
    EXPECT_TRUE(first->isRunningAsPopup());
    EXPECT_EQ(first->getWindowFlags() & UPopupWindow::kAutoClose, 0u);
    UPopupWindow* second = UPopupWindow::showTextPopup(u"Checking the device", 2000);
    EXPECT_TRUE(isClosed(first));
    EXPECT_FALSE(isClosed(second));
    EXPECT_NE(second->getWindowFlags() & UPopupWindow::kAutoClose, 0u);
    ASSERT_EQ(second->countSubViews(), 1);
    auto* label = static_cast<ULabel*>(second->getFirstSubView());
    EXPECT_EQ(label->getFrame().left, 5);
    EXPECT_EQ(label->getFrame().top, 5);
    // The label starts at 5, 5 and leaves the same 5 on the far side, hence 10 more than the label
    // in both directions.
    EXPECT_EQ(second->getFrame().width(), label->getFrame().width() + 10);
    EXPECT_EQ(second->getFrame().height(), label->getFrame().height() + 10);
    // The second popup has no extra reference, so it is not touched after this.
    second->closeNow();
    first->release();
    UScheme::releaseApplicationSchemes();
}
