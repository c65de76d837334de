/*
 * Exercises the desktop object of the UI shell: window order and activation, focus and keyboard
 * navigation, mouse capture, cursors, message broadcast and window lookup. The tests create
 * windows and views with new, show them, drive them through the desktop, the windows, the views or
 * the controller's key handlers, and read the state back from the desktop. The same state is
 * reachable as ViewDesktop, which views use, and as UDesktop, and several tests check that the two
 * agree. Showing a window puts it in front, so the order of the show calls is part of each setup
 * that depends on window order. Controllers often live on the stack, so they must be detached, or
 * their windows closed, before the test ends.
 */
#include "base/classfactory.h"
#include "base/cmlinkedlist.h"
#include "base/istring.h"
#include "base/ivalue.h"
#include "base/sharedref.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/ucursor.h"
#include "ui/shell/idesktop.h"
#include "ui/shell/ifocusnavigation.h"
#include "ui/shell/iwindow.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upanel.h"
#include "ui/shell/waitcursor.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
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

// Sets no character, so the navigation code sees only the virtual key; key(UKeyCode::kTab) is
// plain Tab and a second argument of UKeyCode::kShift makes it run backwards.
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
    // An assertion rather than an expectation, because the rest of the test uses the desktop and
    // cannot go on without it.
    ASSERT_NE(UDesktop::get(), nullptr);
    EXPECT_NE(controller->getDesktop(), nullptr);
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* view = new FocusControl(Rect(10, 10, 30, 30));
    window->addView(view);
    window->show();
    view->takeFocus();
    // One takeFocus on the view must show up in three places: the desktop as views see it, the
    // desktop itself and the window that holds the view.
    EXPECT_EQ(ViewDesktop::get().getFocusView(), view);
    EXPECT_EQ(desktop().getFocusView(), view);
    EXPECT_EQ(window->getFocusView(), view);
    // Views clear the focus with null.
    ViewDesktop::get().takeFocusView(nullptr);
    // Clearing through ViewDesktop must also clear what the window remembers, not just the
    // desktop's own focus.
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
    // The document was shown last and is in front of both panels, yet the front panel is active
    // too, because activity is judged per window type. The back panel loses only to the other
    // panel.
    EXPECT_TRUE(front->isActiveWindow());
    EXPECT_FALSE(back->isActiveWindow());
    EXPECT_TRUE(document->isActiveWindow());

    desktop().moveToFront(back);
    EXPECT_TRUE(back->isActiveWindow());
    // The list runs from front to back, so a window moved to the back is its last element. The
    // other panel is then the first one found by type.
    desktop().moveToBack(back);
    EXPECT_EQ(desktop().getWindows().back(), back);
    EXPECT_EQ(desktop().findWindowByType(UWindow::kPanel), front);

    EXPECT_TRUE(desktop().closeAll());
    EXPECT_EQ(desktop().getWindowCount(), 0);
}

TEST_F(DesktopTest, ARefusedCloseAllLeavesEveryWindowOpen)
{
    RecordingController refusing;
    // The answer -1 to a close request is a refusal; the Escape test below uses it in the same
    // way.
    refusing.answers["MsgCloseRequest"] = -1;
    auto* agreeing = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* refused = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    agreeing->show();
    refused->show();
    refused->setController(&refusing);
    agreeing->asInterface()->attachToDesktop();
    refused->asInterface()->attachToDesktop();

    EXPECT_FALSE(desktop().closeAll());
    // A refusal does not bring back a window that has already agreed and closed, so of the two
    // windows one remains.
    EXPECT_EQ(desktop().getWindowCount(), 2 - 1) << "the agreeing child was asked first and closed";
    EXPECT_TRUE(desktop().containsWindow(refused));
    // The flag that marks a running closeAll has to be cleared on the refused path as well, or the
    // desktop would go on reporting that it is closing.
    EXPECT_FALSE(desktop().getWindowFlags() & UDesktop::kClosingAll);

    // Without the controller nothing answers -1 any more, so the second closeAll goes through. It
    // also ends the window's link to a controller that lives on this test's stack.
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
            // Records first, so that got("Ping") holds for the front window whatever the closing
            // below does.
            RecordingController::receiveMessage(message);
            // The name check keeps other messages from closing the victim. The pointer is not
            // cleared afterwards, so the test may send just one Ping.
            if (victim && message->isNamed("Ping"))
                victim->closeNow();
            return 0;
        }
        // Borrowed, and null until both windows are shown, so that nothing is closed during the
        // setup.
        UWindow* victim = nullptr;
    };
    ClosingController frontController;
    RecordingController backController;
    auto* back = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* front = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    back->setController(&backController);
    front->setController(&frontController);
    // Shown first and so behind: the broadcast has to reach the closing window before its victim
    // for the test to mean anything.
    back->show();
    front->show();
    frontController.victim = back;

    FMessage ping("Ping");
    // The victim is closed while the broadcast is still running, so the desktop must notice that
    // it is gone before it delivers to the next window. Delivering anyway would reach a closed
    // window.
    EXPECT_EQ(desktop().receiveMessage(&ping), 1);
    EXPECT_TRUE(frontController.got("Ping"));
    EXPECT_FALSE(backController.got("Ping"));
    // Only the front window is left to close; the back one was closed by the message.
    front->closeNow();
}

// The keyboard of a dialog starts on its default button while that can be
// pressed, else on its first control from the top left; Tab passes over a
// control whose value is disabled.
TEST_F(DesktopTest, ADialogStartsOnItsDefaultButtonOnlyWhileItCanBePressed)
{
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "default enabled" : "default disabled");
        auto* dialog = new UModalDialog(Rect(0, 0, 300, 200), 0, nullptr);
        auto* first = new FocusControl(Rect(10, 10, 80, 40));
        auto* greyed = new FocusControl(Rect(100, 10, 170, 40));
        auto* last = new FocusControl(Rect(190, 10, 260, 40));
        // Sits between the first and the last control in the top row, at x 100 against 10 and 190,
        // so a Tab that ignored the disabled value would stop here.
        greyed->setValueEnabled(false);
        auto* button = new FocusControl(Rect(200, 160, 280, 184));
        button->setValueEnabled(enabled);
        // The casts give the braced list a single element type, which a range-based for over such
        // a list needs.
        for (UView* view : {static_cast<UView*>(first), static_cast<UView*>(greyed), static_cast<UView*>(last),
                            static_cast<UView*>(button)})
            dialog->addView(view);
        // Set before show, because the starting focus is checked right after the dialog appears.
        dialog->setDefaultButton(button);
        dialog->show();
        EXPECT_EQ(dialog->getFocusView(), enabled ? static_cast<UView*>(button) : static_cast<UView*>(first));
        // Puts both rounds in the same state, since the dialog started on the button in one and on
        // this control in the other.
        first->takeFocus();
        EXPECT_TRUE(desktop().handleNavigationKey(key(UKeyCode::kTab)));
        EXPECT_EQ(desktop().getFocusView(), last) << "the greyed control is passed over";
        dialog->closeNow();
    }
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
        // Starts at the dialog's origin, so positions inside the row are the same numbers as
        // positions in the dialog.
        auto* row = new UView(Rect(0, 0, 300, 60));
        dialog->addView(row);
        for (int i = 0; i < 3; ++i)
        {
            // Gives x ranges 10 to 80, 110 to 180 and 210 to 280, all at y 10 to 40, which leaves
            // gaps of 30 between neighbours.
            controls[i] = new FocusControl(Rect(10 + 100 * i, 10, 80 + 100 * i, 40));
            row->addView(controls[i]);
        }
        // A child of the dialog and not of the row, which is what separates Tab, which reaches it,
        // from Left and Right, which stay inside the row. Its x range of 120 to 190 puts it nearly
        // under the second control.
        controls[3] = new FocusControl(Rect(120, 100, 190, 130));
        dialog->addView(controls[3]);
        dialog->show();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the dialog goes while the base fixture is still intact.
        dialog->closeNow();
        WindowTest::TearDown();
    }

    UModalDialog* dialog = nullptr;
    // Borrowed pointers, valid only until TearDown closes the dialog. Indexes 0 to 3 are also the
    // tab order that the tests below count on.
    FocusControl* controls[4] = {};
};

TEST_F(NavigationTest, WithoutAFocusTabFocusesTheFirstViewOfTheFrontModalDialog)
{
    auto* document = new UDocWindow(Rect(0, 0, 100, 100), 0, nullptr);
    auto* documentView = new FocusControl(Rect(10, 10, 30, 30));
    document->addView(documentView);
    // Shown after the dialog and therefore in front of it, so the test proves that the modal
    // dialog is chosen for being modal and not for being the front window.
    document->show();
    // Showing windows may already have set a focus, and this test needs the case where there is
    // none.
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
    // Tab goes on from the last control of the row to the one below it (2 to 3) and from there
    // wraps to the start (3 to 0). With Shift the same ring runs backwards, so 0 leads to 3.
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
    // The false result means that the key was not used for navigation and is still free for other
    // handlers.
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
    // Right from control 2 wraps to 0 and not on to 3, because 3 belongs to the dialog and not to
    // the row. Left from 0 wraps to 2 for the same reason.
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
        // With 1 the search runs sideways and with 2 up and down; forward then selects right or
        // below, and its opposite left or above.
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
    // Unlike the arrow keys, a move by direction does not wrap: with no candidate on that side it
    // reports false.
    EXPECT_FALSE(desktop().moveFocus(false, false, 1)) << "nothing left of the first control";
}

// A row that leads the focus from its first control to its last and leaves
// every other move to the desktop.
class LeadingRow : public UView
{
public:
    // The member only stores the reference here, so handing out the row while it is still being
    // constructed does no harm as long as the Navigation constructor does nothing more.
    explicit LeadingRow(const Rect& frame) : UView(frame), navigation(*this) {}
    // Hands out the navigation member for its own ID and leaves all other IDs to UView.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IFocusNavigation::iid)
        {
            // The caller receives a counted reference and will release it. The count is taken on
            // the row, because the navigation object has none of its own.
            addRef();
            *obj = &navigation;
            return S_OK;
        }
        return UView::queryInterface(iid, obj);
    }

    class Navigation : public IFocusNavigation
    {
    public:
        explicit Navigation(LeadingRow& row) : row(row) {}
        // These three calls go to the row, so a reference held through this interface keeps the
        // row alive, and with it this member.
        std::int32_t queryInterface(const FUID& iid, void** obj) override { return row.queryInterface(iid, obj); }
        std::uint32_t addRef() override { return row.addRef(); }
        std::uint32_t release() override { return row.release(); }
        // A null result means that the row has no opinion, and the desktop then goes on with its
        // own tab order.
        UView* nextFocusView(UView* focus, bool forward, bool, std::int32_t) override
        {
            asked.push_back(focus);
            // Leads only forward and only from the first child. With three controls, Tab on 0
            // yields 2, while Tab on 1 yields null.
            return forward && focus == row.getFirstSubView() ? row.getLastSubView() : nullptr;
        }
        LeadingRow& row;
        // The focus views it was asked about, in order, including those for which it gave no
        // answer.
        std::vector<UView*> asked;
    };
    Navigation navigation;
};

TEST_F(NavigationTest, AnAncestorOfferingNavigationLeadsTheFocusFirst)
{
    // A separate dialog, shown on top of the one from the fixture, so that the leading row is the
    // only ancestor offering navigation here.
    auto* outer = new UModalDialog(Rect(0, 0, 300, 200), 0, nullptr);
    auto* row = new LeadingRow(Rect(0, 0, 300, 60));
    outer->addView(row);
    FocusControl* rowControls[3];
    for (int i = 0; i < 3; ++i)
    {
        rowControls[i] = new FocusControl(Rect(10 + 100 * i, 10, 80 + 100 * i, 40));
        row->addView(rowControls[i]);
    }
    outer->show();

    rowControls[0]->takeFocus();
    EXPECT_TRUE(desktop().handleNavigationKey(key(UKeyCode::kTab)));
    EXPECT_EQ(desktop().getFocusView(), rowControls[2]) << "the row leads past its middle control";
    // Where the row leads nowhere the desktop's tab order decides.
    rowControls[1]->takeFocus();
    // The row returns null for its middle control, and the next in tab order happens to be the
    // last one, the same target as before. The list of asked views below is what tells the two
    // paths apart.
    EXPECT_TRUE(desktop().handleNavigationKey(key(UKeyCode::kTab)));
    EXPECT_EQ(desktop().getFocusView(), rowControls[2]);
    // Asked once per Tab, each time with the view that had the focus before the move. This has to
    // be read before the dialog closes, since the row is one of its views.
    EXPECT_EQ(row->navigation.asked, (std::vector<UView*>{rowControls[0], rowControls[1]}));
    outer->closeNow();
}

TEST_F(NavigationTest, KeysNoFocusViewTakesReachTheFrontModalDialogThroughTheController)
{
    RecordingController dialogController;
    // Refusing the request keeps the dialog open after Escape, so that TearDown still has a dialog
    // to close.
    dialogController.answers["MsgCloseRequest"] = -1;
    dialog->setController(&dialogController);
    // Goes in at the controller rather than at handleNavigationKey, to cover the whole way a key
    // takes when no focus view uses it.
    EXPECT_TRUE(controller->onKeyDown(key(UKeyCode::kEscape)));
    EXPECT_TRUE(dialogController.got("MsgCloseRequest")) << "Escape asks to close the dialog";
    // The recorder dies at the end of this test, but the dialog is closed only later in TearDown
    // and must not reach it then.
    dialog->setController(nullptr);
}

// When its edit ends, a control gives up the focus: in a window that
// navigates by keyboard the focus goes to an enclosing view that takes it
// (not in a modal dialog), else to the next view in tab order; in other
// windows, and from a control that keeps its place, it goes nowhere.
TEST_F(DesktopTest, AControlLeavingTheFocusPassesItOnInAWindowThatNavigates)
{
    // Names the expected receiver of the focus, because the views do not exist yet when the table
    // is built; each round turns it into a pointer.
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
    // The rows vary one condition at a time. The last two differ only in the kind of window: the
    // same willing container takes the focus in a panel and is passed over in a modal dialog.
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
        // One branch is cast to the common base, since the conditional operator cannot unite two
        // unrelated derived pointer types by itself.
        UWindow* window =
            c.modal ? static_cast<UWindow*>(new UModalDialog(Rect(0, 0, 300, 200), c.windowStyle, nullptr))
                    : new UPanel(Rect(0, 0, 300, 200), c.windowStyle, u"Fields");
        auto* container = new UView(Rect(0, 0, 300, 60));
        container->setWantsFocus(c.containerWantsFocus);
        window->addView(container);
        // Built as a plain UControl, because FocusControl fixes its style at 0 and this test has
        // to vary it.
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
        // Giving up the focus must not cost the control its wish for it, or it could not be
        // reached by keyboard again.
        EXPECT_TRUE(edited->wantsFocus());
        window->closeNow();
    }
}

TEST_F(DesktopTest, TakingTheCaptureTellsTheWindowUnderTheMouseThatTheMouseLeft)
{
    // Accepts enter and move so that it counts as the view under the mouse, and counts how often
    // it is told that the mouse left.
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
    // Without this move no view would be under the mouse, and the capture would have nobody to
    // tell. The point (10, 10) lies inside the view's 50 by 50 area.
    under->dispatchMouseEvent(move);

    desktop().setCaptureWindow(capturing);
    // Exactly one notice: neither none nor a repeated one.
    EXPECT_EQ(view->leaves, 1);
    EXPECT_TRUE(TestPlatformWindow::of(capturing)->captured);
    // Releases the capture before the windows close and checks that the platform window hears of
    // it too.
    desktop().setCaptureWindow(nullptr);
    EXPECT_FALSE(TestPlatformWindow::of(capturing)->captured);
    under->closeNow();
    capturing->closeNow();
}

// Views see the active window and activate windows through the desktop;
// a window that is not (or no longer) in the list is not activated.
TEST_F(DesktopTest, ViewsActivateWindowsThroughTheDesktop)
{
    auto* first = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    auto* second = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    first->show();
    second->show();
    // Reports the activation as the platform would; the desktop takes its active window from such
    // reports.
    first->onActivate(true);
    ViewDesktop& views = ViewDesktop::get();
    EXPECT_EQ(views.getActiveWindow(), first);
    // Drops the entries left from showing the window, so that the comparison sees only what
    // activateWindow caused.
    TestPlatformWindow::of(second)->log.clear();
    views.activateWindow(second);
    EXPECT_EQ(TestPlatformWindow::of(second)->log, std::vector<std::string>({"activate"}));
    TestPlatformWindow::of(first)->log.clear();
    views.activateWindow(first);
    // The request for the second window only reached its platform window and no activation was
    // reported back, so the first still counts as active and nothing has to be done.
    EXPECT_TRUE(TestPlatformWindow::of(first)->log.empty()) << "active already";
    // A root view that was never shown as a window, so it is not in the desktop's list. The
    // SharedRef releases it at the end of the test.
    SharedRef<URootView> stranger(new URootView(Rect(0, 0, 10, 10)));
    views.activateWindow(stranger);
    views.activateWindow(nullptr);
    second->closeNow();
    first->closeNow();
}

TEST_F(DesktopTest, AWindowGoingAwayIsForgottenAsMouseAndActiveWindow)
{
    auto* window = new UPanel(Rect(0, 0, 100, 100), 0, nullptr);
    window->show();
    window->onActivate(true);
    WindowMouseEvent move;
    move.point = Point(10, 10);
    // Makes the window the mouse window, as the activation above made it the active one.
    window->dispatchMouseEvent(move);
    EXPECT_EQ(desktop().getActiveWindow(), window);
    EXPECT_EQ(desktop().getMouseWindow(), window);
    window->closeNow();
    // The desktop keeps plain pointers to both, so each must be reset when its window closes or it
    // would point at a window that is gone.
    EXPECT_EQ(desktop().getActiveWindow(), nullptr);
    EXPECT_EQ(desktop().getMouseWindow(), nullptr);
}
} // namespace

namespace
{
// Keeps the text it is handed.
class NameReceiver : public IStringResult
{
public:
    // Lives on the stack of its user and is not counted: the constant counts keep a release from
    // ever deleting it.
    std::int32_t queryInterface(const FUID&, void**) override { return E_NOINTERFACE; }
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    // Copies the text, so it can be read after the call, and turns null into an empty string,
    // because std::string must not be assigned a null pointer.
    void setText(const char* newText) override { text = newText ? newText : ""; }
    std::string text;
};
} // namespace

// Components reach the desktop by any of its three IDs, asked of it or made
// by the class factory; before there is a desktop the factory makes nothing.
TEST_F(DesktopTest, EachOfTheDesktopsIDsReachesItsInterface)
{
    // Comes with a reference that the test gives back after the loop.
    IDesktop* service = getDesktopInterface();
    ASSERT_NE(service, nullptr);
    const struct
    {
        const char* name;
        const FUID& id;
        const char* text;
    } cases[] = {
        {"first", IDesktop::iid, "{207C074C-5324-41C3-8979-A6F76DA5024D}"},
        {"second", IDesktop::iid2, "{50D9A9D9-A590-4D19-A15F-7CC869D6FCF0}"},
        {"third", IDesktop::iid3, "{5EE0477C-E17D-4CEB-BB19-AEF5E66954B8}"},
    };
    for (const auto& c : cases)
    {
        char text[FUID::kRegistryStringSize];
        c.id.toRegistryString(text);
        EXPECT_STREQ(text, c.text) << c.name;
        void* asked = nullptr;
        ASSERT_EQ(desktop().queryInterface(c.id, &asked), S_OK) << c.name;
        // All three IDs must lead to the very same interface pointer, not just to some working
        // object, hence the comparison of raw addresses.
        EXPECT_EQ(asked, static_cast<void*>(service)) << c.name;
        // Balances the reference that the successful queryInterface added.
        static_cast<IDesktop*>(asked)->release();
        FUnknown* made = ClassFactory::instance()->createByClassID(c.id);
        EXPECT_EQ(made, static_cast<FUnknown*>(service)) << c.name;
        if (made)
            made->release();
    }
    service->release();

    // The desktop goes away with its controller, so from here on desktop() must not be used; the
    // service reference was released just before for the same reason.
    controller.reset();
    for (const auto& c : cases)
        EXPECT_EQ(ClassFactory::instance()->createByClassID(c.id), nullptr) << c.name;
}

// Other parts reach the desktop through IDesktop: the value of the control
// under the mouse comes through a proxy that follows it, with its name, and
// the front document window and panel come as IWindow.
TEST_F(DesktopTest, TheDesktopServiceAnswersTheValueUnderTheMouseAndTheFrontWindows)
{
    IDesktop* service = getDesktopInterface();
    ASSERT_NE(service, nullptr);
    auto* document = new UDocWindow(Rect(0, 0, 100, 100), 0, u"Document");
    auto* panel = new UPanel(Rect(100, 100, 300, 200), 0, u"Panel");
    // The test keeps its own reference and releases it only after the panel that shows the value
    // is closed.
    auto* value = new UIntValue(0, 10);
    value->setValue(3);
    panel->addView(new UControl(Rect(10, 10, 60, 30), u"Gain", value, 0));
    document->show();
    panel->show();

    struct Case
    {
        const char* what;
        // Panel coordinates, although the panel itself sits at (100, 100). The control covers x 10
        // to 60 and y 10 to 30, so (20, 20) hits it and (150, 60) misses.
        Point mouse; // in the panel
        // 0 means that a value was found and 1 that there is none; the pointer must be set in the
        // first case only.
        std::int32_t answer;
        const char* name;
    };
    const Case cases[] = {
        {"over the control", Point(20, 20), 0, "Gain"},
        {"beside it", Point(150, 60), 1, ""},
    };
    for (const Case& c : cases)
    {
        WindowMouseEvent move;
        move.point = c.mouse;
        panel->dispatchMouseEvent(move);
        IValue2* found = nullptr;
        NameReceiver name;
        EXPECT_EQ(service->getValueAtMouse2(found, &name), c.answer) << c.what;
        EXPECT_EQ(name.text, c.name) << c.what;
        ASSERT_EQ(found != nullptr, c.answer == 0) << c.what;
        if (!found)
            continue;
        EXPECT_EQ(found->getIntValue(), 3) << c.what;
        // Changed through the original after the proxy was handed out: reading 7 shows that the
        // proxy follows the value instead of holding the 3 it started with.
        value->setValue(7);
        EXPECT_EQ(found->getIntValue(), 7) << c.what;
        value->setValue(3);
        found->release();
    }

    // The front windows come with a reference as well, so each is released after its title is
    // read.
    IWindow* front = service->getFrontDocumentWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(std::u16string(front->getTitle()), u"Document");
    front->release();
    front = service->getFrontPanel();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(std::u16string(front->getTitle()), u"Panel");
    front->release();

    panel->closeNow();
    document->closeNow();
    value->release();
    service->release();
}

namespace
{
// A panel that shows one model and says so when asked.
class ModelPanel : public UPanel
{
public:
    ModelPanel(const Rect& frame, CmObject* model) : UPanel(frame, 0, nullptr), model(model) {}
    // Answers 1 when it shows the model asked about and 0 when it does not; all other messages go
    // on to UPanel.
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("ModelCompare"))
            return UPanel::receiveMessage(message);
        // A single model decides at once, and the list is looked at only when there is none.
        if (CmObject* asked = message->getObject("Model"))
            return asked == model ? 1 : 0;
        // Null when the message has no list or something that is not a container; the loop then
        // does not run and the answer is 0.
        auto* models = dynamic_cast<CmContainer*>(message->getObject("Models"));
        for (std::int32_t index = 0; models && index < models->count(); ++index)
            if (models->at(index) == model)
                return 1;
        return 0;
    }
    // Borrowed; in the test below the models live on the stack and outlast the panels.
    CmObject* model;
};
} // namespace

// The finders take the windows front first: by class (of the window or its
// first view), by controller class, by settings name, and by the model a
// window says it shows; closing by class closes them all.
TEST_F(DesktopTest, WindowsAreFoundByClassControllerSettingsNameAndModel)
{
    CmObject first, second, other;
    auto* document = new UDocWindow(Rect(0, 0, 100, 100), 0, u"Document");
    auto* firstPanel = new ModelPanel(Rect(0, 0, 100, 100), &first);
    auto* secondPanel = new ModelPanel(Rect(0, 0, 100, 100), &second);
    RecordingController recorder;
    firstPanel->setController(&recorder);
    firstPanel->setSettingsName("Mixer");
    secondPanel->setSettingsName("Mixer");
    // This order leaves secondPanel in front, then firstPanel, then the document, which decides
    // the expected results wherever several windows match.
    document->show();
    firstPanel->show();
    secondPanel->show();
    CmLinkedList firstOnly;
    firstOnly.add(&first);

    struct Case
    {
        const char* what;
        // The lookups run while the table is being built, so all of them see the same windows
        // before the loop compares the results.
        UWindow* found;
        UWindow* expected;
    };
    // A null class or model leaves that condition out: "UPanel" without a model gives the
    // frontmost panel, secondPanel, while adding the first model skips it for firstPanel.
    const Case cases[] = {
        {"a panel", desktop().findWindowByClassAndModel("UPanel", nullptr), secondPanel},
        {"the panel of a model", desktop().findWindowByClassAndModel("UPanel", &first), firstPanel},
        {"the panel of one of the models", desktop().findWindowByClassAndModels("UPanel", &firstOnly),
         firstPanel},
        {"a model no window shows", desktop().findWindowByClassAndModel(nullptr, &other), nullptr},
        {"a window of the view class", desktop().findWindowByClassAndModel("UDocWindow", nullptr), document},
        {"a controller class", desktop().findWindowByControllerClass("FController"), firstPanel},
        {"the settings name and model", desktop().findWindowBySettingsNameAndModel("Mixer", &second),
         secondPanel},
        {"another settings name", desktop().findWindowBySettingsNameAndModel("Ports", nullptr), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;

    std::vector<UWindow*> list;
    EXPECT_TRUE(desktop().collectWindowsByClass("UPanel", list));
    EXPECT_EQ(list, (std::vector<UWindow*>{secondPanel, firstPanel}));
    list.clear();
    EXPECT_TRUE(desktop().collectWindowsByClassAndModel(nullptr, &second, list));
    EXPECT_EQ(list, std::vector<UWindow*>{secondPanel});
    list.clear();
    EXPECT_FALSE(desktop().collectWindowsByControllerClass("UAlertController", list));
    EXPECT_TRUE(list.empty());

    EXPECT_TRUE(desktop().closeAllOfClass("UPanel"));
    EXPECT_EQ(desktop().getWindows(), std::vector<UWindow*>{document});
    // The first call closed both panels and left the document alone; with no match remaining the
    // same call now reports false.
    EXPECT_FALSE(desktop().closeAllOfClass("UPanel"));
    document->closeNow();
}

// Pushed cursors come back in the reverse order, with their owners; a pop
// with nothing pushed changes nothing.
TEST_F(DesktopTest, PushedCursorsComeBackInReverseOrder)
{
    UCursor* wait = UCursor::getCursor("wait");
    UCursor* cross = UCursor::getCursor("cross");
    ASSERT_TRUE(wait && cross);
    UView owner(Rect(0, 0, 10, 10));
    // Set and not pushed, so it is the ground state that the last pop returns to and that an extra
    // pop must leave alone.
    desktop().setCursor(wait, &owner);
    desktop().pushCursor(cross, nullptr);
    // A null cursor is an entry like any other. The stack runs wait, cross, null, so the pops give
    // cross and then wait.
    desktop().pushCursor(nullptr, nullptr);
    EXPECT_EQ(desktop().getCursor(), nullptr);
    EXPECT_TRUE(desktop().popCursor());
    EXPECT_EQ(desktop().getCursor(), cross);
    EXPECT_TRUE(desktop().popCursor());
    EXPECT_EQ(desktop().getCursor(), wait);
    EXPECT_EQ(desktop().getCursorOwner(), &owner);
    EXPECT_FALSE(desktop().popCursor());
    EXPECT_EQ(desktop().getCursor(), wait);
    // The owner is a local view, so the desktop must let go of it before it is destroyed.
    desktop().setCursor(nullptr, nullptr);
}

// A WaitCursor scope shows or hides the wait cursor as it wants and puts
// back what was there before.
TEST_F(DesktopTest, AWaitCursorScopeRestoresTheCursorItFound)
{
    for (const bool before : {false, true})
    {
        for (const bool wanted : {false, true})
        {
            desktop().setWaitCursor(before);
            {
                // Needs a name: an unnamed temporary would be destroyed at the end of this
                // statement and restore the cursor before the check.
                const WaitCursor scope(wanted);
                EXPECT_EQ(desktop().isWaitCursorShown(), wanted) << before << wanted;
            }
            EXPECT_EQ(desktop().isWaitCursorShown(), before) << before << wanted;
        }
    }
    // The last round leaves the wait cursor shown, and the desktop should not be left in that
    // state.
    desktop().setWaitCursor(false);
}

namespace
{
// Takes the keys it is told to and counts what it hears.
class KeyView : public UView
{
public:
    explicit KeyView(const Rect& frame) : UView(frame) {}
    // Counts before answering, so a key that the view passes on is still seen in the counters.
    bool onKeyDown(UKeyCode&) override
    {
        ++downs;
        return takes;
    }
    bool onKeyUp(UKeyCode&) override
    {
        ++ups;
        return takes;
    }
    bool takes = false;
    int downs = 0;
    int ups = 0;
};
} // namespace

// A modifier key pressed alone goes to the view under the mouse and then
// its parents, before the focus view; other keys do not.
TEST_F(DesktopTest, AModifierKeyAloneGoesToTheViewsUnderTheMouseFirst)
{
    auto* window = new UPanel(Rect(100, 100, 400, 300), 0, u"Keys");
    auto* outer = new KeyView(Rect(0, 0, 300, 200));
    auto* inner = new KeyView(Rect(10, 10, 110, 110));
    outer->addView(inner);
    window->addView(outer);
    ASSERT_TRUE(window->show());
    // Set by hand, because no mouse event is dispatched in this test.
    desktop().setMouseWindow(window);
    Point where(50, 50);
    // Converts the point in place to screen coordinates, the form in which the handler reports the
    // mouse. It is (60, 60) in the outer view, well inside both views.
    inner->localToScreen(where);
    handler.mousePosition = where;

    UKeyCode shift;
    shift.virtualKey = 54;
    // Only the parent takes keys, so the key must pass the inner view unused and then stop at the
    // outer one.
    outer->takes = true;
    EXPECT_TRUE(controller->onKeyDown(shift));
    EXPECT_EQ(inner->downs, 1) << "the deepest first";
    EXPECT_EQ(outer->downs, 1) << "then its parent, which takes it";
    EXPECT_TRUE(controller->onKeyUp(shift));
    EXPECT_EQ(inner->ups, 1);

    UKeyCode letter;
    letter.virtualKey = 145;
    letter.character = u'a';
    controller->onKeyDown(letter);
    // Still 1 from the shift key: the letter did not go to the view under the mouse.
    EXPECT_EQ(inner->downs, 1) << "not a modifier key";
    desktop().setMouseWindow(nullptr);
    window->closeNow();
}
