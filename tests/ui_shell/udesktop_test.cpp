#include "ui/controls/ucontrol.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upanel.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"
#include "windowtest.h"

namespace
{
// A control that wants the focus.
class FocusControl : public UControl
{
public:
    explicit FocusControl(const Rect& frame) : UControl(frame, nullptr, nullptr, 0) { setWantsFocus(true); }
};

UKeyCode key(std::uint8_t code, std::uint8_t modifiers = 0)
{
    UKeyCode k;
    k.virtualKey = code;
    k.modifiers = modifiers;
    return k;
}

using DesktopTest = WindowTest;

TEST_F(DesktopTest, TheControllerMakesTheDesktopAndItIsTheViewsDesktop)
{
    ASSERT_NE(UDesktop::get(), nullptr);
    EXPECT_NE(controller->getDesktop(), nullptr);
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* view = new FocusControl(Rect(10, 10, 30, 30));
    window->addView(view);
    window->show();
    view->takeFocus();
    EXPECT_EQ(ViewDesktop::get().getFocusView(), view);
    EXPECT_EQ(desktop().getFocusView(), view);
    EXPECT_EQ(window->getFocusView(), view);
    // Views clear the focus with null.
    ViewDesktop::get().takeFocusView(nullptr);
    EXPECT_EQ(desktop().getFocusView(), nullptr);
    EXPECT_EQ(window->getFocusView(), nullptr);
    window->closeNow();
}

TEST_F(DesktopTest, WindowsAreListedFrontFirstAndTheFrontOneOfEachTypeIsActive)
{
    auto* back = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* front = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* document = new UDocWindow(Rect(0, 0, 100, 100), 0, nullptr);
    back->show();
    front->show();
    document->show();
    EXPECT_TRUE(front->isActiveWindow());
    EXPECT_FALSE(back->isActiveWindow());
    EXPECT_TRUE(document->isActiveWindow());

    desktop().moveToFront(back);
    EXPECT_TRUE(back->isActiveWindow());
    desktop().moveToBack(back);
    EXPECT_EQ(desktop().getWindows().back(), back);
    EXPECT_EQ(desktop().findWindowByType(UWindow::kPanel), front);

    EXPECT_TRUE(desktop().closeAll());
    EXPECT_EQ(desktop().getWindowCount(), 0);
}

TEST_F(DesktopTest, ARefusedCloseAllLeavesEveryWindowOpen)
{
    RecordingController refusing;
    refusing.answers["MsgCloseRequest"] = -1;
    auto* agreeing = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* refused = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    agreeing->show();
    refused->show();
    refused->setController(&refusing);
    agreeing->asInterface()->attachToDesktop();
    refused->asInterface()->attachToDesktop();

    EXPECT_FALSE(desktop().closeAll());
    EXPECT_EQ(desktop().getWindowCount(), 2 - 1) << "the agreeing child was asked first and closed";
    EXPECT_TRUE(desktop().containsWindow(refused));
    EXPECT_FALSE(desktop().getWindowFlags() & UDesktop::kClosingAll);

    refused->setController(nullptr);
    EXPECT_TRUE(desktop().closeAll());
    EXPECT_EQ(desktop().getWindowCount(), 0);
}

TEST_F(DesktopTest, ABroadcastSkipsAWindowClosedDuringIt)
{
    // The front window closes the one behind it when it hears the message.
    class ClosingController : public RecordingController
    {
    public:
        std::int32_t receiveMessage(FMessage* message) override
        {
            RecordingController::receiveMessage(message);
            if (victim && message->isNamed("Ping"))
                victim->closeNow();
            return 0;
        }
        UWindow* victim = nullptr;
    };
    ClosingController frontController;
    RecordingController backController;
    auto* back = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* front = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    back->setController(&backController);
    front->setController(&frontController);
    back->show();
    front->show();
    frontController.victim = back;

    FMessage ping("Ping");
    EXPECT_EQ(desktop().receiveMessage(&ping), 1);
    EXPECT_TRUE(frontController.got("Ping"));
    EXPECT_FALSE(backController.got("Ping"));
    front->closeNow();
}

class NavigationTest : public WindowTest
{
protected:
    // A dialog with a row of three controls in a container, and a fourth
    // control below the row.
    void SetUp() override
    {
        WindowTest::SetUp();
        dialog = new UModalDialog(Rect(0, 0, 300, 200), 0, nullptr);
        auto* row = new UView(Rect(0, 0, 300, 60));
        dialog->addView(row);
        for (int i = 0; i < 3; ++i)
        {
            controls[i] = new FocusControl(Rect(10 + 100 * i, 10, 80 + 100 * i, 40));
            row->addView(controls[i]);
        }
        controls[3] = new FocusControl(Rect(120, 100, 190, 130));
        dialog->addView(controls[3]);
        dialog->show();
    }
    void TearDown() override
    {
        dialog->closeNow();
        WindowTest::TearDown();
    }

    UModalDialog* dialog = nullptr;
    FocusControl* controls[4] = {};
};

TEST_F(NavigationTest, WithoutAFocusTabFocusesTheFirstViewOfTheFrontModalDialog)
{
    auto* document = new UDocWindow(Rect(0, 0, 100, 100), 0, nullptr);
    auto* documentView = new FocusControl(Rect(10, 10, 30, 30));
    document->addView(documentView);
    document->show();
    ViewDesktop::get().takeFocusView(nullptr);

    EXPECT_TRUE(desktop().handleNavigationKey(key(UKeyCode::kTab)));
    EXPECT_EQ(desktop().getFocusView(), controls[0]);
    document->closeNow();
}

TEST_F(NavigationTest, TabAndShiftTabRunThroughTheTabOrderAndWrap)
{
    struct Case
    {
        int from;
        std::uint8_t modifiers;
        int to;
    };
    const Case cases[] = {
        {0, 0, 1}, {2, 0, 3}, {3, 0, 0}, {0, UKeyCode::kShift, 3}, {3, UKeyCode::kShift, 2},
    };
    for (const Case& c : cases)
    {
        controls[c.from]->takeFocus();
        EXPECT_TRUE(desktop().handleNavigationKey(key(UKeyCode::kTab, c.modifiers)));
        EXPECT_EQ(desktop().getFocusView(), controls[c.to])
            << "from " << c.from << " modifiers " << int(c.modifiers);
    }
    controls[0]->takeFocus();
    EXPECT_FALSE(desktop().handleNavigationKey(key(UKeyCode::kTab, UKeyCode::kControl)))
        << "Control+Tab is not navigation";
}

TEST_F(NavigationTest, LeftAndRightMoveAmongTheControlsOfTheirContainerAndWrapInside)
{
    struct Case
    {
        int from;
        std::uint8_t code;
        int to;
    };
    const Case cases[] = {
        {0, UKeyCode::kRight, 1},
        {2, UKeyCode::kRight, 0},
        {0, UKeyCode::kLeft, 2},
    };
    for (const Case& c : cases)
    {
        controls[c.from]->takeFocus();
        desktop().handleNavigationKey(key(c.code));
        EXPECT_EQ(desktop().getFocusView(), controls[c.to]) << "from " << c.from << " key " << int(c.code);
    }
}

TEST_F(NavigationTest, MovingByDirectionTakesTheNearestViewOnThatSide)
{
    struct Case
    {
        int from;
        bool forward;
        std::int32_t direction;
        int to;
    };
    const Case cases[] = {
        // Right of the first control: the second is nearer than the third.
        {0, true, 1, 1},
        // Below the second control: only the fourth.
        {1, true, 2, 3},
        // Above the fourth control: the second's corner is the nearest.
        {3, false, 2, 1},
    };
    for (const Case& c : cases)
    {
        controls[c.from]->takeFocus();
        EXPECT_TRUE(desktop().moveFocus(c.forward, false, c.direction));
        EXPECT_EQ(desktop().getFocusView(), controls[c.to]) << "from " << c.from;
    }
    controls[0]->takeFocus();
    EXPECT_FALSE(desktop().moveFocus(false, false, 1)) << "nothing left of the first control";
}

TEST_F(NavigationTest, KeysNoFocusViewTakesReachTheFrontModalDialogThroughTheController)
{
    RecordingController dialogController;
    dialogController.answers["MsgCloseRequest"] = -1;
    dialog->setController(&dialogController);
    EXPECT_TRUE(controller->onKeyDown(key(UKeyCode::kEscape)));
    EXPECT_TRUE(dialogController.got("MsgCloseRequest")) << "Escape asks to close the dialog";
    dialog->setController(nullptr);
}

// When its edit ends, a control gives up the focus: in a window that
// navigates by keyboard the focus goes to an enclosing view that takes it
// (not in a modal dialog), else to the next view in tab order; in other
// windows, and from a control that keeps its place, it goes nowhere.
TEST_F(DesktopTest, AControlLeavingTheFocusPassesItOnInAWindowThatNavigates)
{
    enum Taker
    {
        Nobody,
        Next,
        Container
    };
    struct Case
    {
        const char* what;
        bool modal;
        std::uint32_t windowStyle;
        std::uint32_t controlStyle;
        bool containerWantsFocus;
        Taker taker;
    };
    const Case cases[] = {
        {"navigating panel", false, UWindow::kKeyboardNavigation, 0, false, Next},
        {"panel without navigation", false, 0, 0, false, Nobody},
        {"control that keeps its place", false, UWindow::kKeyboardNavigation, UControl::kNoNavigation, false,
         Nobody},
        {"container that takes the focus", false, UWindow::kKeyboardNavigation, 0, true, Container},
        {"modal dialog passes over the container", true, UWindow::kKeyboardNavigation, 0, true, Next},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UWindow* window =
            c.modal ? static_cast<UWindow*>(new UModalDialog(Rect(0, 0, 300, 200), c.windowStyle, nullptr))
                    : new UPanel(Rect(0, 0, 300, 200), c.windowStyle, u"Fields");
        auto* container = new UView(Rect(0, 0, 300, 60));
        container->setWantsFocus(c.containerWantsFocus);
        window->addView(container);
        auto* edited = new UControl(Rect(10, 10, 80, 40), nullptr, nullptr, c.controlStyle);
        edited->setWantsFocus(true);
        container->addView(edited);
        auto* next = new FocusControl(Rect(10, 100, 80, 130));
        window->addView(next);
        window->show();

        edited->takeFocus();
        ASSERT_EQ(desktop().getFocusView(), edited);
        edited->leaveFocus();
        UView* expected = c.taker == Next ? next : c.taker == Container ? container : nullptr;
        EXPECT_EQ(desktop().getFocusView(), expected);
        EXPECT_TRUE(edited->wantsFocus());
        window->closeNow();
    }
}

TEST_F(DesktopTest, TakingTheCaptureTellsTheWindowUnderTheMouseThatTheMouseLeft)
{
    class LeaveCounter : public UView
    {
    public:
        using UView::UView;
        bool onMouseEnter(Point&) override { return true; }
        bool onMouseMove(Point&) override { return true; }
        bool onMouseLeave(Point&) override
        {
            ++leaves;
            return true;
        }
        int leaves = 0;
    };
    auto* under = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* capturing = new UPanel(Rect(200, 0, 300, 100), 0, nullptr);
    auto* view = new LeaveCounter(Rect(0, 0, 50, 50));
    under->addView(view);
    under->show();
    capturing->show();
    WindowMouseEvent move;
    move.point = Point(10, 10);
    under->dispatchMouseEvent(move);

    desktop().setCaptureWindow(capturing);
    EXPECT_EQ(view->leaves, 1);
    EXPECT_TRUE(TestPlatformWindow::of(capturing)->captured);
    desktop().setCaptureWindow(nullptr);
    EXPECT_FALSE(TestPlatformWindow::of(capturing)->captured);
    under->closeNow();
    capturing->closeNow();
}

TEST_F(DesktopTest, AWindowGoingAwayIsForgottenAsMouseAndActiveWindow)
{
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    window->show();
    window->onActivate(true);
    WindowMouseEvent move;
    move.point = Point(10, 10);
    window->dispatchMouseEvent(move);
    EXPECT_EQ(desktop().getActiveWindow(), window);
    EXPECT_EQ(desktop().getMouseWindow(), window);
    window->closeNow();
    EXPECT_EQ(desktop().getActiveWindow(), nullptr);
    EXPECT_EQ(desktop().getMouseWindow(), nullptr);
}
} // namespace
