// The native side of the framework's windows: the native window a window
// type gets, the bounds it reports, the size limits it applies, closing,
// and the modal state without a loop.

#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "ui/graphics/ucolor.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/uchildwindow.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upanel.h"
#include "ui/shell/upopupwindow.h"
#include "ui/shell/winglobal.h"
#include "windowtest.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// No display for these windows, also where one is set.
const bool headless = []
{
    // The lambda runs while the program's statics are initialised, ahead of the tests, so the
    // variable is in place before a window is made. The final 1 overwrites a value inherited from
    // the environment.
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// Runs each test with createMsPlatformWindow as the window factory, so that showing a framework
// window makes a real native one. The factory is a program-wide setting, so it has to be put back
// for tests outside this fixture.
class NativeWindows : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the factory replaced afterwards; TearDown undoes
        // the two in reverse order.
        WindowTest::SetUp();
        previous = setPlatformWindowFactory(createMsPlatformWindow);
    }
    void TearDown() override
    {
        setPlatformWindowFactory(previous);
        WindowTest::TearDown();
    }
    // The factory that was in force before SetUp, as returned by the call that replaced it. It is
    // what TearDown installs again.
    PlatformWindowFactory previous = nullptr;
};

// Shows the window before reading its handle, so callers get a window that is already on the
// screen. The order of the calls is therefore the order of showing, on which several tests base
// what they expect to be active or in front. Closing is left to the caller.
HWND handleOf(UWindow* window)
{
    window->show();
    return window->getPlatformHandle();
}

DWORD exStyleOf(HWND hwnd)
{
    // GetWindowLongW returns a signed LONG; the cast gives the unsigned type of the WS_EX_ masks.
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
}

std::u16string classOf(HWND hwnd)
{
    // The zeroed buffer turns a failed call into an empty string. A name longer than 63 characters
    // would be cut, as the last place holds the terminator.
    WCHAR name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return std::u16string(name);
}

} // namespace

// Works from a table: each row pairs a window with the bits it must have and the bits it must not
// have. All three windows are constructed with the table, but each is shown, checked and closed
// before the next is shown.
TEST_F(NativeWindows, EachTypeGetsTheNativeStylesOfItsKind)
{
    struct Case
    {
        const char* what;
        UWindow* window;
        // Bits in style must all be set, and bits in noStyle must all be clear. A bit named in
        // neither is not checked, so a row lists just what sets its kind apart. The extended
        // styles below work the same way.
        DWORD style, noStyle;
        DWORD exStyle, noExStyle;
    };
    const std::uint32_t titled = UWindow::kTitle | UWindow::kCloseButton;
    const Case cases[] = {
        {"a sizable document", new UDocWindow(Rect(10, 10, 210, 110), titled | UWindow::kSizable, u"Doc"),
         WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_POPUP, WS_MAXIMIZEBOX,
         WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW},
        {"a panel", new UPanel(Rect(10, 10, 210, 110), titled | UWindow::kSizable, u"Panel"),
         WS_CAPTION | WS_THICKFRAME | WS_POPUP, WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, WS_EX_WINDOWEDGE},
        {"a dialog", new UModalDialog(Rect(10, 10, 210, 110), titled, u"Dialog"), WS_CAPTION | WS_POPUP,
         WS_THICKFRAME, WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW},
    };
    for (const Case& test : cases)
    {
        HWND hwnd = handleOf(test.window);
        ASSERT_TRUE(hwnd) << test.what;
        const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
        // Comparing with the whole mask matters because WS_CAPTION is made of two bits, WS_BORDER
        // and WS_DLGFRAME. A test for non-zero would accept a window that has just one of them.
        EXPECT_EQ(style & test.style, test.style) << test.what;
        EXPECT_EQ(style & test.noStyle, 0u) << test.what;
        EXPECT_EQ(exStyle & test.exStyle, test.exStyle) << test.what;
        EXPECT_EQ(exStyle & test.noExStyle, 0u) << test.what;
        // The client area is the window's frame.
        RECT client{};
        // A client rectangle starts at 0,0, so right and bottom are its width and height: 210 - 10
        // = 200 and 110 - 10 = 100. The title and borders are added outside that size.
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, 200) << test.what;
        EXPECT_EQ(client.bottom, 100) << test.what;
        // The frame's top-left is where the outer window begins; the window then
        // takes the client area's place as its frame.
        RECT outer{};
        GetWindowRect(hwnd, &outer);
        EXPECT_EQ(outer.left, 10) << test.what;
        // Mapping the client's 0,0 to the screen gives the place of the content. The frame's left
        // was 10 when the window was constructed and has since moved right by the width of the
        // native border.
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        EXPECT_EQ(test.window->getFrame().left, origin.x) << test.what;
        EXPECT_EQ(MsWindow::fromPlatformWindow(test.window->getPlatformWindow())->getHandle(), hwnd);
        // Closing releases the window's hold on itself, which the creator handed over when showing it.
        test.window->closeNow();
        // After closeNow the test goes by the handle's value alone. It took no reference of its
        // own, so it must not touch the window object any more.
        EXPECT_FALSE(IsWindow(hwnd)) << test.what;
    }
}

// Follows a size in both directions: a native move changes the framework's frame, and a framework
// size changes the native client area. After that it checks the limits given to the system and the
// way a native close reaches the framework.
TEST_F(NativeWindows, NativeMovesReachTheWindowAndItsLimitsBoundTheNativeSize)
{
    auto* window = new UDocWindow(Rect(20, 30, 220, 130), UWindow::kTitle | UWindow::kSizable, u"Moved");
    window->addRef(); // kept after closing
    HWND hwnd = handleOf(window);
    ASSERT_TRUE(hwnd);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // Moves the outer window by 40 and 5 and makes it 30 wider at the same height. SWP_NOZORDER
    // makes the null insert-after handle meaningless, so the stacking order is kept.
    SetWindowPos(hwnd, nullptr, outer.left + 40, outer.top + 5, outer.right - outer.left + 30,
                 outer.bottom - outer.top, SWP_NOZORDER);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The borders do not change with the size, so the 30 pixels all go to the client area: 200 +
    // 30 = 230 wide, and still 100 high.
    EXPECT_EQ(window->getFrame(), Rect(origin.x, origin.y, origin.x + 230, origin.y + 100));
    window->setSize(Point(150, 80));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 80);

    // The default maximum (10000) is more than twice the screen: the screen bounds it.
    MINMAXINFO info{};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    // The width of the borders alone. The framework's limits are for the client area and the
    // native track sizes for the outer window, so the two differ by this amount.
    const int extraWidth = (outer.right - outer.left) - client.right;
    // Used as four numbers, not as an area: left is the smallest width and right the largest.
    Rect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits.right, 10000);
    EXPECT_EQ(info.ptMaxTrackSize.x, GetSystemMetrics(SM_CXSCREEN) + extraWidth);
    EXPECT_EQ(info.ptMinTrackSize.x, limits.left + extraWidth);

    // Closing the native window closes the framework window.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(desktop().containsWindow(window));
    EXPECT_FALSE(IsWindow(hwnd));
    // Gives back the reference taken with addRef. It was needed because containsWindow is asked
    // about the window after it has closed.
    window->release();
}

TEST_F(NativeWindows, AModalStateDisablesTheOtherWindowsUntilItEnds)
{
    auto* document = new UDocWindow(Rect(0, 0, 200, 100), UWindow::kTitle, u"Behind");
    auto* dialog = new UModalDialog(Rect(50, 50, 250, 150), UWindow::kTitle, u"In front");
    HWND behind = handleOf(document);
    HWND front = handleOf(dialog);
    ASSERT_TRUE(behind && front);
    IPlatformWindow* platform = dialog->getPlatformWindow();
    // Read after both windows are shown, so the difference measured below comes from setModalState
    // alone.
    const std::int32_t depth = desktop().getModalDepth();
    // kModalNoLoop enters the modal state and returns at once, which lets the test look at the
    // windows while the state lasts.
    platform->setModalState(IPlatformWindow::kModalNoLoop);
    EXPECT_FALSE(IsWindowEnabled(behind));
    EXPECT_TRUE(IsWindowEnabled(front));
    EXPECT_EQ(desktop().getModalDepth(), depth + 1);
    // The modal window itself cannot be disabled meanwhile.
    EnableWindow(front, FALSE);
    EXPECT_TRUE(IsWindowEnabled(front));
    // Ending the state enables the document again and takes back the one level of depth. The test
    // does this before closing the dialog, while its platform window still exists.
    platform->setModalState(IPlatformWindow::kNotModal);
    EXPECT_TRUE(IsWindowEnabled(behind));
    EXPECT_EQ(desktop().getModalDepth(), depth);
    dialog->closeNow();
    document->closeNow();
}

// Stacks two modal states and takes them down in reverse order. All three windows are shown first,
// so the outer state finds the inner dialog among the windows it has to disable.
TEST_F(NativeWindows, NestedModalStatesDisableTheWindowBelowThroughTheFramework)
{
    auto* document = new UDocWindow(Rect(0, 0, 200, 100), UWindow::kTitle, u"Behind");
    auto* outer = new UModalDialog(Rect(50, 50, 250, 150), UWindow::kTitle, u"Outer");
    auto* inner = new UModalDialog(Rect(80, 80, 280, 180), UWindow::kTitle, u"Inner");
    HWND behind = handleOf(document);
    HWND outerHandle = handleOf(outer);
    HWND innerHandle = handleOf(inner);
    ASSERT_TRUE(behind && outerHandle && innerHandle);
    outer->getPlatformWindow()->setModalState(IPlatformWindow::kModalNoLoop);
    EXPECT_FALSE(IsWindowEnabled(innerHandle)); // shown before, so disabled with the rest
    // The outer state has disabled the inner dialog, so the test enables it before giving it a
    // modal state of its own.
    inner->setEnabled(true);
    inner->getPlatformWindow()->setModalState(IPlatformWindow::kModalNoLoop);
    // The outer dialog is disabled although its own modal state is still on. The test before this
    // one shows that a plain EnableWindow call does not achieve that on a modal window; entering a
    // nested state does.
    EXPECT_FALSE(IsWindowEnabled(outerHandle));
    EXPECT_FALSE(IsWindowEnabled(behind));

    // Leaving the inner state gives the outer dialog back; what the outer
    // state disabled stays so until it ends.
    inner->getPlatformWindow()->setModalState(IPlatformWindow::kNotModal);
    EXPECT_TRUE(IsWindowEnabled(outerHandle));
    EXPECT_FALSE(IsWindowEnabled(behind));
    outer->getPlatformWindow()->setModalState(IPlatformWindow::kNotModal);
    EXPECT_TRUE(IsWindowEnabled(behind));
    inner->closeNow();
    outer->closeNow();
    document->closeNow();
}

// Asks windows how they would answer a click, before and after a modal dialog is shown.
// setModalState is not called here: showing the dialog is enough to make the document and the
// panel refuse.
TEST_F(NativeWindows, BehindAModalDialogOnlyPopupsTakeAClickAndPanelsAlwaysLookActive)
{
    auto* document = new UDocWindow(Rect(0, 0, 200, 100), UWindow::kTitle, u"Behind");
    auto* popup = new UPopupWindow(Rect(300, 0, 400, 50), 0, u"Popup");
    auto* panel = new UPanel(Rect(0, 300, 100, 400), UWindow::kTitle, u"Panel");
    HWND behind = handleOf(document);
    HWND popupHandle = handleOf(popup);
    HWND panelHandle = handleOf(panel);
    // WM_MOUSEACTIVATE is the question Windows puts to a window before a click activates it.
    // Sending it directly returns the answer without a mouse, and HTCLIENT in the low word says
    // the click is in the client area.
    auto activation = [](HWND hwnd) { return SendMessageW(hwnd, WM_MOUSEACTIVATE, 0, HTCLIENT); };
    // The answer with no dialog about, so that the refusal below can be put down to the dialog.
    EXPECT_EQ(activation(behind), MA_ACTIVATE);
    auto* dialog = new UModalDialog(Rect(50, 50, 250, 150), UWindow::kTitle, u"In front");
    HWND front = handleOf(dialog);
    // MA_NOACTIVATEANDEAT both leaves the window inactive and drops the click, so the content
    // behind the dialog does not see it either.
    EXPECT_EQ(activation(behind), MA_NOACTIVATEANDEAT);
    EXPECT_EQ(activation(panelHandle), MA_NOACTIVATEANDEAT);
    // The popup and the dialog are checked just for not refusing; which of the accepting answers
    // they give is left open.
    EXPECT_NE(activation(popupHandle), MA_NOACTIVATEANDEAT);
    EXPECT_NE(activation(front), MA_NOACTIVATEANDEAT);

    // FALSE asks the panel to draw its title bar as inactive. The result 1 lets the change of
    // activation go on.
    EXPECT_EQ(SendMessageW(panelHandle, WM_NCACTIVATE, FALSE, 0), 1);
    dialog->closeNow();
    panel->closeNow();
    popup->closeNow();
    document->closeNow();
}

// Takes one window through a series of opacities and then through a transparent colour. The window
// keeps its state from step to step, so the checks also cover the way back from layered to plain.
TEST_F(NativeWindows, OpacityAndColourKeyMakeTheWindowLayered)
{
    auto* window = new UDocWindow(Rect(0, 0, 200, 100), UWindow::kTitle, u"Layered");
    HWND hwnd = handleOf(window);
    ASSERT_TRUE(hwnd);
    IPlatformWindow* platform = window->getPlatformWindow();
    struct Case
    {
        float opacity;
        bool layered;
        // Compared just for the rows that expect a layered window; in the others the value is a
        // filler.
        BYTE alpha;
    };
    // The alpha is the opacity times 255 with the fraction cut off: 0.5 gives 127.5 and so 127,
    // and 0.999 gives 254.745 and so 254. Rounding would give 128 and 255. An opacity of 0 is
    // still a layered window, while 1 and above need no layering and drop the style.
    for (const Case& test : {Case{0.5f, true, 127}, Case{0.0f, true, 0}, Case{0.999f, true, 254},
                             Case{1.0f, false, 0}, Case{1.5f, false, 0}})
    {
        platform->setOpacity(test.opacity);
        EXPECT_EQ((exStyleOf(hwnd) & WS_EX_LAYERED) != 0, test.layered) << test.opacity;
        BYTE alpha = 0;
        DWORD flags = 0;
        // The attributes can be read just from a layered window, so the rows without the style do
        // not ask for them.
        if (test.layered && GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags))
        {
            EXPECT_EQ(alpha, test.alpha) << test.opacity;
            EXPECT_EQ(flags, LWA_ALPHA) << test.opacity;
        }
    }
    // UColor channels have 16 bits and those of a COLORREF 8, so 0xFFFF has to arrive as 255.
    const UColor red(0xFFFF, 0, 0);
    platform->setTransparentColor(red);
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, nullptr, &flags));
    EXPECT_EQ(key, RGB(255, 0, 0));
    // The colour key is the sole flag because the last opacity set, 1.5, left no alpha behind.
    EXPECT_EQ(flags, LWA_COLORKEY);
    // White as the transparent colour means that there is none: with no opacity in force either,
    // the layered style goes.
    platform->setTransparentColor(UColor::standard(UColor::kWhite));
    EXPECT_FALSE(exStyleOf(hwnd) & WS_EX_LAYERED);
    window->closeNow();
}

// Covers the grip's presence, its place after a resize, the limits during a drag, and its absence
// while the window is maximized.
TEST_F(NativeWindows, TheSizeGripSitsInTheCornerAndSizingKeepsTheLimits)
{
    const std::uint32_t style = UWindow::kTitle | UWindow::kSizable;
    auto* plain = new UDocWindow(Rect(0, 0, 200, 100), style, u"No grip");
    // GW_CHILD gives the first child window. Being sizable alone does not make a grip; it takes
    // the kSizeGrip style used below.
    EXPECT_EQ(GetWindow(handleOf(plain), GW_CHILD), nullptr);
    plain->closeNow();

    auto* window = new UDocWindow(Rect(0, 0, 200, 100), style | UWindow::kSizeGrip, u"Grip");
    // The four numbers are the smallest width and height, 100 by 50, and the largest, 300 by 250,
    // all for the client area.
    window->setSizeLimits(Rect(100, 50, 300, 250));
    HWND hwnd = handleOf(window);
    HWND grip = GetWindow(hwnd, GW_CHILD);
    ASSERT_TRUE(grip);
    EXPECT_EQ(classOf(grip), u"SCROLLBAR");
    // Gives the grip's bottom-right corner in the window's client coordinates. It is worked out
    // anew on each call, as the window is resized between calls. When the grip sits in the corner,
    // the result equals the client's size.
    auto gripCorner = [&]
    {
        RECT r{};
        GetWindowRect(grip, &r);
        POINT corner{r.right, r.bottom};
        ScreenToClient(hwnd, &corner);
        return corner;
    };
    EXPECT_EQ(gripCorner().x, 200);
    EXPECT_EQ(gripCorner().y, 100);
    window->setSize(Point(250, 150));
    EXPECT_EQ(gripCorner().x, 250);
    EXPECT_EQ(gripCorner().y, 150);

    // A drag proposing more than the limits is held to them, at the edge dragged.
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // Stands for a drag of the bottom-left corner by 200 to the left and 10 down. The client would
    // become 250 + 200 = 450 wide, over the limit of 300, and 150 + 10 = 160 high, under the limit
    // of 250.
    RECT proposed{outer.left - 200, outer.top, outer.right, outer.bottom + 10};
    EXPECT_EQ(SendMessageW(hwnd, WM_SIZING, WMSZ_BOTTOMLEFT, reinterpret_cast<LPARAM>(&proposed)), 1);
    RECT client{};
    GetClientRect(hwnd, &client);
    const int extraWidth = (outer.right - outer.left) - client.right;
    // The right edge is not the one dragged, so it must stay; the left edge is moved back until
    // the client is 300 wide. Correcting the right edge instead would make the window slide under
    // the mouse. The height passes unchanged.
    EXPECT_EQ(proposed.right, outer.right);
    EXPECT_EQ(proposed.right - proposed.left, 300 + extraWidth);
    EXPECT_EQ(proposed.bottom - proposed.top, (outer.bottom - outer.top) + 10);
    // Within the limits the proposal stands.
    RECT within{outer.left, outer.top, outer.right + 10, outer.bottom};
    // The message handler edits the rectangle in place, so a copy is needed to compare with. The
    // width asked for is 250 + 10 = 260, under 300.
    const RECT asked = within;
    SendMessageW(hwnd, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&within));
    EXPECT_EQ(within.right, asked.right);
    EXPECT_EQ(within.left, asked.left);

    // A maximized window has no corner to drag, so the grip is hidden, not destroyed.
    window->getPlatformWindow()->setState(IPlatformWindow::kMaximized);
    EXPECT_FALSE(IsWindowVisible(grip));
    window->closeNow();
}

TEST_F(NativeWindows, ShowingADisabledWindowDoesNotActivateIt)
{
    auto* first = new UDocWindow(Rect(0, 0, 200, 100), UWindow::kTitle, u"First");
    HWND active = handleOf(first);
    // Makes sure the first window holds the activation; otherwise the check at the end could not
    // show that it kept it.
    ASSERT_EQ(GetActiveWindow(), active);
    // A panel: a document brings itself to the front after showing.
    auto* second = new UPanel(Rect(20, 20, 220, 120), UWindow::kTitle, u"Second");
    // The native window is made by hand and not left to show(), because it has to exist, and be
    // disabled, before it is shown for the first time.
    IPlatformWindow* native = createMsPlatformWindow(second, nullptr);
    ASSERT_NE(native, nullptr);
    second->setPlatformWindow(native);
    // Gives up the reference the factory returned. The framework window holds the native one from
    // here on, so native can still be used on the next line.
    native->release();
    HWND disabled = native->getHandle();
    EnableWindow(disabled, FALSE);
    second->show();
    EXPECT_TRUE(IsWindowVisible(disabled));
    EXPECT_EQ(GetActiveWindow(), active);
    second->closeNow();
    first->closeNow();
}

// A window brought to the front while a modal window it owns runs (an
// alert of the framework, a system dialog) stays behind it: the modal
// window comes to the front with the activation, and the keyboard stays in
// it. The window behind runs a modal state of its own, as the main window
// of a dialog application does: a system dialog disables it all the same
// while it runs, and it is kept enabled again afterwards. A minimized window
// comes back first, restored.
TEST_F(NativeWindows, AWindowBroughtToTheFrontBehindAModalWindowLeavesItTheActivationAndTheKeyboard)
{
    auto* main = new UModalDialog(Rect(0, 0, 300, 200), UWindow::kTitle, u"Main");
    auto* field = new UView(Rect(10, 10, 60, 30));
    field->setWantsFocus(true);
    main->addView(field);
    HWND behind = handleOf(main);
    ASSERT_TRUE(behind);
    // Main has to be in its modal state before the alert appears, since the test is about one
    // modal window over another. The focus is given to the field afterwards and is looked for
    // again at the very end.
    main->getPlatformWindow()->setModalState(IPlatformWindow::kModalNoLoop);
    field->takeFocus();

    {
        SCOPED_TRACE("an alert of the framework");
        auto* alert = new UModalDialog(Rect(50, 50, 250, 150), UWindow::kTitle, u"Alert");
        auto* ok = new UView(Rect(10, 60, 60, 80));
        ok->setWantsFocus(true);
        alert->addView(ok);
        HWND front = handleOf(alert);
        // The ownership is the link that matters here: it is how the alert counts as a modal
        // window belonging to main.
        ASSERT_EQ(GetWindow(front, GW_OWNER), behind);
        alert->getPlatformWindow()->setModalState(IPlatformWindow::kModalNoLoop);
        ok->takeFocus();
        ASSERT_EQ(GetActiveWindow(), front);
        main->toFront();
        // Activation, keyboard focus and the desktop's window order are kept separately, so each
        // is checked for having stayed with the alert.
        EXPECT_EQ(GetActiveWindow(), front);
        EXPECT_EQ(desktop().getFocusView(), ok);
        EXPECT_EQ(desktop().getWindows().front(), alert);
        alert->getPlatformWindow()->setModalState(IPlatformWindow::kNotModal);
        alert->closeNow();
    }
    {
        SCOPED_TRACE("a system dialog");
        // With no owner given, the scope picks the modal dialog, main. The scope lasts until the
        // closing brace, so it covers the whole life of the window created next.
        SystemDialogScope scope(nullptr);
        ASSERT_EQ(scope.getOwner(), behind);
        // A plain STATIC window plays the system dialog. For a WS_POPUP window the parent argument
        // sets the owner, and WS_VISIBLE shows and activates it as it is created.
        HWND dialog =
            CreateWindowExW(WS_EX_DLGMODALFRAME, u"STATIC", u"Open", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40,
                            40, 200, 120, behind, nullptr, nullptr, nullptr);
        ASSERT_TRUE(dialog);
        // As a system dialog does while it runs.
        EnableWindow(behind, FALSE);
        EXPECT_FALSE(IsWindowEnabled(behind));
        ASSERT_EQ(GetActiveWindow(), dialog);
        main->toFront();
        EXPECT_EQ(GetActiveWindow(), dialog);
        // The owner is enabled before the dialog is destroyed. Windows cannot pass the activation
        // to a disabled owner and would choose another window instead.
        EnableWindow(behind, TRUE);
        DestroyWindow(dialog);
    }
    // The same call as inside the scope above, but the scope has ended, so main's modal state
    // undoes it again.
    EnableWindow(behind, FALSE);
    EXPECT_TRUE(IsWindowEnabled(behind)) << "the modal state no longer keeps its window enabled";
    {
        SCOPED_TRACE("a minimized window without a modal window over it");
        ShowWindow(behind, SW_MINIMIZE);
        // The window was minimized through the native call, so this also shows that the framework
        // learns of it.
        ASSERT_EQ(main->getState(), UWindow::kMinimized);
        main->toFront();
        EXPECT_FALSE(IsIconic(behind));
        EXPECT_EQ(main->getState(), UWindow::kNormal);
        EXPECT_EQ(GetActiveWindow(), behind);
        EXPECT_EQ(desktop().getFocusView(), field);
    }
    main->getPlatformWindow()->setModalState(IPlatformWindow::kNotModal);
    main->closeNow();
}

// Goes through the order of choice for an owner: a handle that is given, then a modal dialog, then
// the desktop's front window.
TEST_F(NativeWindows, TheOwnerOfASystemDialogIsTheModalDialogEvenBehindADocument)
{
    auto* document = new UDocWindow(Rect(0, 0, 200, 100), UWindow::kTitle, u"Document");
    HWND documentHandle = handleOf(document);
    EXPECT_EQ(findOwnerWindowHandle(nullptr), documentHandle);
    auto* dialog = new UModalDialog(Rect(50, 50, 250, 150), UWindow::kTitle, u"Dialog");
    HWND dialogHandle = handleOf(dialog);
    // Puts the document in front of the dialog in the desktop's order, so that being modal and
    // being in front point to different windows.
    desktop().moveToFront(document);
    EXPECT_EQ(findOwnerWindowHandle(nullptr), dialogHandle);
    EXPECT_EQ(findOwnerWindowHandle(documentHandle), documentHandle); // a given owner stays
    dialog->closeNow();
    // Without a modal dialog, the desktop's front window, also when another one is active.
    auto* panel = new UPanel(Rect(80, 80, 200, 160), UWindow::kTitle, u"Panel");
    HWND panelHandle = handleOf(panel);
    desktop().moveToFront(document);
    // The panel was shown last and is still the active one, so an owner taken from GetActiveWindow
    // would fail the next line.
    EXPECT_NE(GetActiveWindow(), documentHandle);
    EXPECT_EQ(findOwnerWindowHandle(nullptr), documentHandle);
    desktop().moveToFront(panel);
    EXPECT_EQ(findOwnerWindowHandle(nullptr), panelHandle);
    panel->closeNow();
    document->closeNow();
    // Outside a document application there is no MDI client to paint.
    EXPECT_FALSE(setMdiBackground(UColor(0, 0, 0xFFFF)));
}

// Opens one scope inside another, with a panel created between the two. That panel tells a nested
// scope that leaves windows alone from one that disables them a second time.
TEST_F(NativeWindows, ANestedSystemDialogScopeDisablesAndEnablesNothingMore)
{
    auto* first = new UPanel(Rect(0, 0, 100, 100), UWindow::kTitle, u"First tool");
    HWND firstTool = handleOf(first);
    auto* document = new UDocWindow(Rect(200, 0, 400, 100), UWindow::kTitle, u"Document");
    HWND documentHandle = handleOf(document);
    const std::int32_t depth = desktop().getModalDepth();
    {
        SystemDialogScope outer(nullptr);
        EXPECT_FALSE(IsWindowEnabled(firstTool));
        EXPECT_TRUE(IsWindowEnabled(documentHandle)); // only tool windows
        // Created after the outer scope did its disabling, so it starts enabled.
        auto* second = new UPanel(Rect(0, 200, 100, 300), UWindow::kTitle, u"Second tool");
        HWND secondTool = handleOf(second);
        {
            SystemDialogScope inner(nullptr);
            EXPECT_TRUE(IsWindowEnabled(secondTool));
            // Each scope adds one to the modal depth, the nested one too, although it disables
            // nothing.
            EXPECT_EQ(desktop().getModalDepth(), depth + 2);
        }
        // The end of the inner scope must not enable what the outer one disabled; that is left to
        // the end of the outer scope.
        EXPECT_FALSE(IsWindowEnabled(firstTool));
        second->closeNow();
    }
    EXPECT_TRUE(IsWindowEnabled(firstTool));
    EXPECT_EQ(desktop().getModalDepth(), depth);
    first->closeNow();
    document->closeNow();
}

TEST_F(NativeWindows, AChildWindowLivesInsideTheHandleItIsGiven)
{
    auto* host = new UDocWindow(Rect(0, 0, 300, 200), UWindow::kTitle, u"Host");
    HWND hostHandle = handleOf(host);
    ASSERT_TRUE(hostHandle);
    auto* child = new UChildWindow(hostHandle, Rect(10, 20, 110, 70), 0, u"Child");
    EXPECT_TRUE(desktop().containsWindow(child)); // listed from the start
    HWND childHandle = handleOf(child);
    ASSERT_TRUE(childHandle);
    EXPECT_EQ(GetParent(childHandle), hostHandle);
    EXPECT_TRUE(GetWindowLongW(childHandle, GWL_STYLE) & WS_CHILD);
    // A top-level window's frame follows its client area on the screen. A child's frame stays in
    // the coordinates of its host, so it is still the rectangle given.
    EXPECT_EQ(child->getFrame(), Rect(10, 20, 110, 70));

    // The top-left corner stays while the size changes: 10 + 150 = 160 and 20 + 60 = 80.
    EXPECT_TRUE(child->setSize(150, 60));
    EXPECT_EQ(child->getFrame(), Rect(10, 20, 160, 80));
    RECT client{};
    GetClientRect(childHandle, &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(child->getRequestedSize(), Point(150, 60));

    // The child goes first, because destroying the host's native window would destroy the child's
    // along with it.
    child->closeNow();
    host->closeNow();
}

// A window of the animated style fades in and is as opaque as before.
TEST_F(NativeWindows, AnAnimatedWindowFadesIn)
{
    // The setting is static and shared by all windows, so it outlasts the panel; the last line
    // sets 800 for the tests that follow. The 60 keeps the fade short.
    MsWindow::setShowAnimation(AW_BLEND, 60);
    auto* panel = new UPanel(Rect(0, 0, 200, 100), UWindow::kTitle | UWindow::kAnimated, u"Fading");
    HWND faded = handleOf(panel);
    ASSERT_TRUE(faded);
    EXPECT_TRUE(IsWindowVisible(faded));
    // The fade is over when show() returns, and no layered style is left from it.
    EXPECT_FALSE(exStyleOf(faded) & WS_EX_LAYERED);
    panel->closeNow();
    MsWindow::setShowAnimation(AW_BLEND, 800);
}

// Scrolling a rectangle moves its pixels: only the strip they left is
// painted again.
TEST_F(NativeWindows, ScrollingARectangleRepaintsOnlyWhatItUncovered)
{
    auto* panel = new UPanel(Rect(0, 0, 200, 100), UWindow::kTitle, u"Scrolled");
    HWND hwnd = handleOf(panel);
    ASSERT_TRUE(hwnd);
    MSG message{};
    // Handles what showing the panel left in the queue, its first painting included. The update
    // region must be empty before the scroll, or the strip could not be told from older damage.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    RECT waiting{};
    ASSERT_FALSE(GetUpdateRect(hwnd, &waiting, FALSE));

    panel->getPlatformWindow()->scrollRect(Rect(10, 20, 110, 70), Point(0, -15));
    ASSERT_TRUE(GetUpdateRect(hwnd, &waiting, FALSE));
    // The content moves up by 15, so the bottom 15 rows of the rectangle have nothing to show: 70
    // - 15 = 55, which gives the strip from 55 to 70 over the full width.
    EXPECT_EQ(Rect(waiting.left, waiting.top, waiting.right, waiting.bottom), Rect(10, 55, 110, 70));
    panel->closeNow();
}

namespace
{

// A document application (window mode 0) on the platform: the frame window
// with its MDI client, made by the platform's own event handler.
class DocumentApplication : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment and the window factory have to be in place before the controller is
        // constructed, since that is what makes the frame window and the MDI client read below.
        useScratchEnvironment();
        previous = setPlatformWindowFactory(createMsPlatformWindow);
        controller.emplace(0);
        frame = getMainFrameWindow();
        client = getMdiClientWindow();
        ASSERT_TRUE(frame && client);
        // A child window counts as visible just when its ancestors are, so the frame is shown
        // before a test looks at a document.
        ShowWindow(frame, SW_SHOW);
    }
    void TearDown() override
    {
        // The application goes first, while the platform's factory is still the current one.
        controller.reset();
        setPlatformWindowFactory(previous);
    }
    HWND activeDocument() { return reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, 0)); }
    UDesktop& desktop() { return *UDesktop::get(); }

    // Declared before the controller, so it exists before the application does and outlives it.
    OneTimeProcedure::IsolatedLists procedures;
    PlatformWindowFactory previous = nullptr;
    // Optional so that SetUp can construct it after its preparations and TearDown can end it at a
    // fixed point, ahead of the factory.
    std::optional<UController> controller;
    HWND frame = nullptr;
    HWND client = nullptr;
};

} // namespace

// Checks what a document window becomes in the MDI client, then switches between two documents by
// a click and by closing. The native active document and the desktop's front window must agree at
// each stage.
TEST_F(DocumentApplication, DocumentWindowsLiveInTheMdiClientAndTakeTurnsBeingActive)
{
    auto* first = new UDocWindow(Rect(10, 10, 210, 110), UWindow::kTitle, u"First");
    auto* second = new UDocWindow(Rect(250, 10, 450, 110), UWindow::kTitle, u"Second");
    HWND firstHandle = handleOf(first);
    HWND secondHandle = handleOf(second);
    ASSERT_TRUE(firstHandle && secondHandle);
    EXPECT_EQ(GetParent(firstHandle), client);
    EXPECT_TRUE(exStyleOf(firstHandle) & WS_EX_MDICHILD);
    EXPECT_EQ(classOf(firstHandle), u"VelmorantMDIWindowClass");
    // The frame is in the client's coordinates: the outer top-left where the frame said.
    RECT outer{};
    GetWindowRect(firstHandle, &outer);
    POINT outerInClient{outer.left, outer.top};
    ScreenToClient(client, &outerInClient);
    EXPECT_EQ(outerInClient.x, 10);
    EXPECT_EQ(outerInClient.y, 10);
    POINT origin{0, 0};
    ClientToScreen(firstHandle, &origin);
    ScreenToClient(client, &origin);
    // As with a top-level window, the frame moves to the client area once the window is shown,
    // here in the MDI client's coordinates and not the screen's.
    EXPECT_EQ(first->getFrame().left, origin.x);
    EXPECT_EQ(first->getFrame().top, origin.y);
    EXPECT_EQ(activeDocument(), secondHandle);
    EXPECT_EQ(desktop().getWindows().front(), second);

    // A click in the first makes it the active document and the desktop's front window.
    SetActiveWindow(frame);
    // A point just inside the first document's client area, turned into the screen position that
    // the click needs. The second document starts at 250, so it does not cover the point.
    POINT inFirst{5, 5};
    ClientToScreen(firstHandle, &inFirst);
    win32::injectClick(inFirst);
    MSG message{};
    // The click is merely queued; the activation changes when the messages are dispatched.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(activeDocument(), firstHandle);
    EXPECT_EQ(desktop().getWindows().front(), first);

    // Closing the active document hands activation to the other.
    first->closeNow();
    EXPECT_FALSE(IsWindow(firstHandle));
    EXPECT_EQ(activeDocument(), secondHandle);
    second->closeNow();
}

// A document of a document application is a child window, which cannot
// fade: with the animated style it is shown all the same.
TEST_F(DocumentApplication, AnAnimatedDocumentIsShownThoughItCannotFade)
{
    MsWindow::setShowAnimation(AW_BLEND, 60);
    auto* document = new UDocWindow(Rect(10, 10, 210, 110), UWindow::kTitle | UWindow::kAnimated, u"Document");
    HWND handle = handleOf(document);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(IsWindowVisible(handle));
    document->closeNow();
    MsWindow::setShowAnimation(AW_BLEND, 800);
}

TEST_F(DocumentApplication, PositionsOfWindowsAreTakenInTheMdiClient)
{
    auto* document = new UDocWindow(Rect(30, 40, 230, 140), UWindow::kTitle, u"Document");
    auto* panel = new UPanel(Rect(5, 5, 105, 55), UWindow::kTitle, u"Panel");
    HWND documentHandle = handleOf(document);
    HWND panelHandle = handleOf(panel);
    ASSERT_TRUE(documentHandle && panelHandle);
    RECT clientOnScreen{};
    GetWindowRect(client, &clientOnScreen);
    POINT clientOrigin{0, 0};
    ClientToScreen(client, &clientOrigin);

    // A document's frame position is its outer top-left on the screen.
    Point position(-1, -1);
    // The position starts at -1,-1, so a call that writes nothing can be told from one that does.
    document->getPlatformWindow()->getFramePosition(false, position);
    RECT outer{};
    GetWindowRect(documentHandle, &outer);
    EXPECT_EQ(position, Point(outer.left, outer.top));
    // Another window's is mapped into the client, never negative; kept on the screen when asked.
    SetWindowPos(panelHandle, nullptr, clientOrigin.x + 20, clientOrigin.y - 30, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    position = Point(-1, -1);
    panel->getPlatformWindow()->getFramePosition(false, position);
    // The panel lies 20 right of the client's origin and 30 above it. The 20 is kept and the -30
    // is raised to 0.
    EXPECT_EQ(position, Point(20, 0));
    position = Point(-1, -1);
    panel->getPlatformWindow()->getFramePosition(true, position);
    // With true as the first argument the call leaves the panel's position unwritten, so the -1,-1
    // put in comes back.
    EXPECT_EQ(position, Point(-1, -1));

    // A document centres in the client.
    document->getPlatformWindow()->centerOnScreen();
    RECT area{};
    GetClientRect(client, &area);
    GetWindowRect(documentHandle, &outer);
    POINT topLeft{outer.left, outer.top};
    ScreenToClient(client, &topLeft);
    // Centring goes by the outer size, borders included: half of the room left over on each side,
    // cut to a whole pixel.
    EXPECT_EQ(topLeft.x, (area.right - (outer.right - outer.left)) / 2);
    EXPECT_EQ(topLeft.y, (area.bottom - (outer.bottom - outer.top)) / 2);

    panel->closeNow();
    document->closeNow();
}

TEST_F(DocumentApplication, TheMdiClientTakesANewBackground)
{
    EXPECT_TRUE(setMdiBackground(UColor(0, 0, 0xFFFF)));
    MSG message{};
    // The new background reaches the screen when the paint messages are dispatched, so the queue
    // is emptied before a pixel is read.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    HDC dc = GetDC(client);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 255));
    ReleaseDC(client, dc);
    // A second colour replaces the first (whose brush goes).
    EXPECT_TRUE(setMdiBackground(UColor(0xFFFF, 0, 0)));
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    dc = GetDC(client);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 0, 0));
    ReleaseDC(client, dc);
}

// Outside a document application the framework's windows tell the
// application when it becomes active or inactive.
TEST(NativeWindowsOfAnApplication, TheApplicationHearsOfItsActivation)
{
    useScratchEnvironment();
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    {
        // The inner block ends the application before the factory is put back and while the
        // handler still exists.
        UApplication application(1, u"ActivationTest", &handler);
        auto* panel = new UPanel(Rect(0, 0, 100, 100), UWindow::kTitle, u"Panel");
        HWND hwnd = handleOf(panel);
        ASSERT_TRUE(hwnd);
        // The last false follows a true, so it must bring about a real change and cannot pass on a
        // state left from the start.
        for (const bool active : {false, true, false})
        {
            SendMessageW(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
            EXPECT_EQ(application.isActive(), active);
        }
        panel->closeNow();
    }
    setPlatformWindowFactory(previous);
}

// Panels are tool windows of the active application: they hide while it is
// inactive and come back with its activation; a panel that follows its
// parent's activation comes back only while its parent is the active
// window. A panel hidden before, and other windows, are left as they are.
TEST(NativeWindowsOfAnApplication, PanelsHideWhileTheApplicationIsInactive)
{
    useScratchEnvironment();
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    {
        UApplication application(1, u"PanelTest", &handler);
        UDesktop* desktop = UDesktop::get();
        auto* document = new UDocWindow(Rect(0, 0, 300, 200), UWindow::kTitle, u"Document");
        auto* panel = new UPanel(Rect(310, 0, 410, 100), UWindow::kTitle, u"Panel");
        auto* hidden = new UPanel(Rect(310, 110, 410, 210), UWindow::kTitle, u"Hidden");
        auto* follower = new UPanel(Rect(420, 0, 520, 100),
                                    UWindow::kTitle | UWindow::kFollowsParentActivation, u"Follower");
        // The casts give the list a single element type; the pointers are of different classes.
        for (UWindow* window : {static_cast<UWindow*>(document), static_cast<UWindow*>(panel),
                                static_cast<UWindow*>(hidden), static_cast<UWindow*>(follower)})
            ASSERT_TRUE(handleOf(window));
        // The follower is attached after showing, and the hidden panel is hidden before the first
        // deactivation, so each is in its special state when the application turns inactive.
        document->addChildWindow(follower);
        hidden->hide();
        HWND hwnd = panel->getPlatformHandle();
        // The message goes to one panel's window, yet the effect is on the whole application, so
        // the other windows are expected to follow.
        const auto activate = [&](bool active)
        {
            SendMessageW(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
            EXPECT_EQ(application.isActive(), active);
        };

        struct Case
        {
            const char* what;
            bool documentActive;
            bool followerBack;
        };
        const Case cases[] = {
            {"the parent is the active window", true, true},
            {"the parent is not the active window", false, false},
        };
        for (const Case& c : cases)
        {
            activate(false);
            EXPECT_FALSE(panel->isVisible()) << c.what;
            EXPECT_FALSE(follower->isVisible()) << c.what;
            EXPECT_TRUE(document->isVisible()) << c.what;
            // Sets the parent's state while the application is inactive, because the follower's
            // return is decided at the moment of activation.
            desktop->onWindowActivated(document, c.documentActive);
            activate(true);
            EXPECT_TRUE(panel->isVisible()) << c.what;
            EXPECT_EQ(follower->isVisible(), c.followerBack) << c.what;
            EXPECT_FALSE(hidden->isVisible()) << c.what;
            EXPECT_TRUE(document->isVisible()) << c.what;
            // In this case the follower stayed hidden. It is shown again so that a further row
            // would start with a visible follower, whose hiding can be observed.
            if (!c.followerBack)
                follower->show();
        }
        // The follower is closed ahead of the document it was attached to.
        for (UWindow* window : {static_cast<UWindow*>(follower), static_cast<UWindow*>(hidden),
                                static_cast<UWindow*>(panel), static_cast<UWindow*>(document)})
            window->closeNow();
    }
    setPlatformWindowFactory(previous);
}

// Closing the active one of two panels leaves the other visible and active:
// the activation passes to it, and the application stays active.
TEST(NativeWindowsOfAnApplication, ClosingOneOfTwoPanelsLeavesTheOtherShownAndActive)
{
    useScratchEnvironment();
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    {
        UApplication application(1, u"TwoPanels", &handler);
        auto* first = new UPanel(Rect(0, 0, 100, 100), UWindow::kTitle, u"First");
        auto* second = new UPanel(Rect(200, 0, 300, 100), UWindow::kTitle, u"Second");
        HWND firstHandle = handleOf(first);
        HWND secondHandle = handleOf(second);
        ASSERT_TRUE(firstHandle && secondHandle);
        // Makes the second panel the active one, so that closing it really has an activation to
        // pass on.
        second->toFront();
        ASSERT_EQ(GetActiveWindow(), secondHandle);
        ASSERT_TRUE(application.isActive());

        second->close();
        // If the application had become inactive on the way, the first panel would have been
        // hidden with it. Both the framework's state and the native one are checked.
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(IsWindowVisible(firstHandle));
        EXPECT_EQ(GetActiveWindow(), firstHandle);
        EXPECT_TRUE(application.isActive());
        first->closeNow();
    }
    setPlatformWindowFactory(previous);
}
