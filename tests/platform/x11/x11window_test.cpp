// Windows on a real X display (a private Xvfb, see with-xvfb.sh), driven
// from outside with xdotool as a user would.

#include "platform/win32.h"
#include "platform/win32/user32windowregion.h"
#include "platform/win32/utf16.h"
#include "platform/win32/windowpresenter.h"
#include "platform/win32/x11presenter.h"
#include "tests/platform/pngpixel.h"
#include "tests/platform/x11/messagepump.h"
#include "tests/platform/x11/xdotool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/x11/displayrecord.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace
{

constexpr COLORREF kBackground = RGB(200, 200, 200);
constexpr COLORREF kIdle = RGB(0, 0, 160);
constexpr COLORREF kPressed = RGB(230, 40, 40);
const std::u16string kTitle = u"Quellflash \u2013 Gr\u00f6\u00dfe";

struct ButtonState
{
    std::vector<UINT> mouse;
    std::u16string typed;
    POINT at{};
    bool pressed = false;
} button;

LRESULT procedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool isButton = GetDlgCtrlID(w) == 1;
    switch (message)
    {
    case WM_PAINT:
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(w, &paint);
        HBRUSH brush = CreateSolidBrush(isButton ? (button.pressed ? kPressed : kIdle) : kBackground);
        RECT client{};
        GetClientRect(w, &client);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(w, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (!isButton)
            break;
        button.mouse.push_back(message);
        button.at = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (message == WM_LBUTTONDOWN)
            SetFocus(w);
        else
        {
            button.pressed = true;
            InvalidateRect(w, nullptr, FALSE);
        }
        return 0;
    case WM_CHAR:
        if (isButton)
            button.typed.push_back(static_cast<char16_t>(wParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

using x11test::DisplayRecord;
using x11test::pumpUntil;

bool shows(win32::X11Presenter& display, HWND w, int x, int y, COLORREF expected)
{
    COLORREF c = 0;
    return display.displayedPixel(w, x, y, c) && c == expected;
}

std::string titleOnDisplay(unsigned long native)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, native, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return title;
}

// The opacity the window asks the window manager for; -1 without one.
long long opacityOnDisplay(unsigned long native)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -2;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long long opacity = -1;
    if (XGetWindowProperty(display, native, XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
        opacity = static_cast<long long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return opacity;
}

COLORREF screenshotPixel(int x, int y)
{
    const char* folder = std::getenv("QF_SCREENSHOT_DIR");
    if (!folder)
        return CLR_INVALID;
    const std::u16string name = win32::screenshotFileName(kTitle);
    return pngPixel(std::filesystem::path(folder) / std::filesystem::path(name), x, y);
}

// Each test runs on the display the presenter opened (a private Xvfb).
class X11Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("QF_NO_XVFB"))
            GTEST_SKIP() << "Xvfb is not installed";
        display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
        ASSERT_NE(display, nullptr) << "the display did not open";
    }

    win32::X11Presenter* display = nullptr;
};

// A window class of one test, registered for as long as the test runs.
struct WindowClass
{
    WindowClass(const char16_t* name, WNDPROC procedure) : name(name)
    {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = procedure;
        info.lpszClassName = name;
        registered = RegisterClassExW(&info) != 0;
    }
    ~WindowClass() { UnregisterClassW(name, nullptr); }
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;

    const char16_t* name;
    bool registered = false;
};

TEST_F(X11Window, AClickAndTypingReachAChildWindowAndTheDisplayShowsWhatItPaints)
{
    const WindowClass windowClass(u"X11 Test", procedure);
    ASSERT_TRUE(windowClass.registered);
    HWND top = CreateWindowExW(0, u"X11 Test", kTitle.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"X11 Test", u"", WS_CHILD | WS_VISIBLE, 40, 50, 120, 40, top,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ASSERT_TRUE(top && child);
    const unsigned long native = display->nativeWindow(top);
    ASSERT_NE(native, 0u);
    EXPECT_EQ(titleOnDisplay(native), "Quellflash \xe2\x80\x93 Gr\xc3\xb6\xc3\x9f"
                                      "e");

    // The child is at (40, 50) of the client area; its middle is (100, 70).
    ASSERT_TRUE(pumpUntil(
        [&] { return shows(*display, top, 100, 70, kIdle) && shows(*display, top, 5, 5, kBackground); }));

    const std::string window = std::to_string(native);
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    // The click once the pointer rests on the child's place of the window;
    // the typing once the click has reached the child (it takes the keyboard).
    ASSERT_TRUE(pumpUntil([&] { return record.shown(native) && record.focus() == native; }));
    ASSERT_TRUE(x11test::run({"xdotool", "mousemove", "--window", window, "100", "70"}));
    POINT middle{100, 70};
    ClientToScreen(top, &middle);
    ASSERT_TRUE(pumpUntil([&] { return record.pointerRestsOn(native, middle); }));
    ASSERT_TRUE(x11test::run({"xdotool", "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return button.mouse.size() >= 2; }));
    ASSERT_TRUE(x11test::run({"xdotool", "type", "Hi"}));
    ASSERT_TRUE(pumpUntil([&] { return button.typed.size() >= 2; }));
    EXPECT_EQ(button.mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(button.at.x, 60);
    EXPECT_EQ(button.at.y, 20);
    EXPECT_EQ(button.typed, u"Hi");

    // What the click made the child paint reaches the display and the screenshot.
    ASSERT_TRUE(pumpUntil([&] { return shows(*display, top, 100, 70, kPressed); }));
    EXPECT_EQ(screenshotPixel(100, 70), kPressed);
    EXPECT_EQ(screenshotPixel(5, 5), kBackground);

    // The display sizing the window tells it, with WM_SIZE, and it paints the new part.
    ASSERT_TRUE(x11test::run({"xdotool", "windowsize", window, "360", "240"}));
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            RECT client{};
            GetClientRect(top, &client);
            return client.right == 360 && client.bottom == 240;
        }));
    ASSERT_TRUE(pumpUntil([&] { return shows(*display, top, 350, 230, kBackground); }));

    DestroyWindow(top);
    EXPECT_EQ(display->nativeWindow(top), 0u);
}

// A window manager that was killed leaves its mark on the root window (the
// root names the manager's window, which is gone). The program takes the
// keyboard for its window itself then, as it does with no manager.
TEST_F(X11Window, AWindowManagerThatEndedLeavesTheKeyboardToTheProgram)
{
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    if (record.windowManagerRuns())
        GTEST_SKIP() << "a window manager runs on this display";
    Display* manager = XOpenDisplay(nullptr);
    ASSERT_NE(manager, nullptr);
    const Atom mark = XInternAtom(manager, "_NET_SUPPORTING_WM_CHECK", False);
    ::Window check = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
    auto* named = reinterpret_cast<unsigned char*>(&check);
    XChangeProperty(manager, check, mark, XA_WINDOW, 32, PropModeReplace, named, 1);
    XChangeProperty(manager, DefaultRootWindow(manager), mark, XA_WINDOW, 32, PropModeReplace, named, 1);
    // The manager ends: its window goes with its connection, the root keeps the mark.
    XCloseDisplay(manager);
    struct MarkRemoved
    {
        ~MarkRemoved()
        {
            if (Display* cleaner = XOpenDisplay(nullptr))
            {
                XDeleteProperty(cleaner, DefaultRootWindow(cleaner),
                                XInternAtom(cleaner, "_NET_SUPPORTING_WM_CHECK", False));
                XCloseDisplay(cleaner);
            }
        }
    } removed;

    const WindowClass windowClass(u"X11 Stale Manager", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND top = CreateWindowExW(0, u"X11 Stale Manager", u"Stale manager", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60,
                               60, 200, 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    const unsigned long native = display->nativeWindow(top);
    ASSERT_NE(native, 0u);
    EXPECT_TRUE(pumpUntil([&] { return record.viewable(native) && record.focus() == native; }))
        << "the keyboard is with window " << record.focus();
    DestroyWindow(top);
}

TEST_F(X11Window, ALayeredWindowAsksTheWindowManagerForItsOpacity)
{
    const WindowClass windowClass(u"X11 Layered", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND top = CreateWindowExW(WS_EX_LAYERED, u"X11 Layered", u"Layered", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               100, 100, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top);
    const unsigned long native = display->nativeWindow(top);
    ASSERT_NE(native, 0u);
    EXPECT_EQ(opacityOnDisplay(native), -1);
    ASSERT_TRUE(SetLayeredWindowAttributes(top, 0, 127, LWA_ALPHA));
    EXPECT_EQ(opacityOnDisplay(native), 127LL * 0x01010101LL);
    // The colour key alone has no hint: the window is opaque to the window manager.
    ASSERT_TRUE(SetLayeredWindowAttributes(top, RGB(255, 0, 0), 0, LWA_COLORKEY));
    EXPECT_EQ(opacityOnDisplay(native), -1);
    ASSERT_TRUE(SetLayeredWindowAttributes(top, 0, 64, LWA_ALPHA));
    SetWindowLongW(top, GWL_EXSTYLE, GetWindowLongW(top, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    EXPECT_EQ(opacityOnDisplay(native), -1);
    DestroyWindow(top);
}

// The size of a native window as the display has it.
SIZE sizeOnDisplay(unsigned long native)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return SIZE{};
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, native, &root, &x, &y, &width, &height, &border, &depth);
    XCloseDisplay(display);
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

// The window's outer rectangle and client size as the window has them, and
// the size the display shows, for a failure's message.
std::string sizesOf(HWND w, unsigned long native)
{
    RECT outer{};
    GetWindowRect(w, &outer);
    RECT client{};
    GetClientRect(w, &client);
    const SIZE shown = sizeOnDisplay(native);
    return "outer " + std::to_string(outer.right - outer.left) + "x" + std::to_string(outer.bottom - outer.top) +
           " at " + std::to_string(outer.left) + "," + std::to_string(outer.top) + ", client " +
           std::to_string(client.right) + "x" + std::to_string(client.bottom) + ", shown " +
           std::to_string(shown.cx) + "x" + std::to_string(shown.cy);
}

// Sizes a native window from outside, as a window manager or xdotool does.
void resizeOnDisplay(unsigned long native, unsigned int width, unsigned int height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XResizeWindow(display, native, width, height);
    XSync(display, False);
    XCloseDisplay(display);
}

LRESULT limitedProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO)
    {
        DefWindowProcW(w, message, wParam, lParam);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{250, 150};
        return 0;
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

// A window the user cannot size keeps its size whatever the display does
// (and asks the window manager for it); a sizable one follows the display
// within its limits.
TEST_F(X11Window, TheDisplaySizesAWindowOnlyAsTheUserCould)
{
    const WindowClass windowClass(u"X11 Sized", limitedProcedure);
    ASSERT_TRUE(windowClass.registered);
    HWND fixed = CreateWindowExW(0, u"X11 Sized", u"Fixed", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 50, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
    HWND sizable = CreateWindowExW(0, u"X11 Sized", u"Sizable", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 50, 300,
                                   200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(fixed);
    ASSERT_TRUE(sizable);
    auto clientOf = [](HWND w)
    {
        RECT client{};
        GetClientRect(w, &client);
        return SIZE{client.right, client.bottom};
    };
    const SIZE fixedClient = clientOf(fixed);
    const unsigned long fixedNative = display->nativeWindow(fixed);
    const unsigned long sizableNative = display->nativeWindow(sizable);

    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    const XSizeHints hints = record.normalHints(fixedNative);
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, fixedClient.cx);
    EXPECT_EQ(hints.max_height, fixedClient.cy);

    // The user sizes a window that is on the screen: a window manager that
    // had not taken it yet would undo a size given before with the size the
    // window asked for.
    ASSERT_TRUE(pumpUntil([&] { return record.shown(fixedNative) && record.shown(sizableNative); }));
    resizeOnDisplay(fixedNative, 120, 90);
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const SIZE shown = sizeOnDisplay(fixedNative);
            return shown.cx == fixedClient.cx && shown.cy == fixedClient.cy;
        }))
        << "the display is given the window's size back: " << sizesOf(fixed, fixedNative);
    EXPECT_EQ(clientOf(fixed).cx, fixedClient.cx);
    EXPECT_EQ(clientOf(fixed).cy, fixedClient.cy);

    // Larger is taken; smaller than its limit (an outer 250 by 150) is not.
    resizeOnDisplay(sizableNative, 500, 300);
    EXPECT_TRUE(pumpUntil([&] { return clientOf(sizable).cx == 500 && clientOf(sizable).cy == 300; }))
        << sizesOf(sizable, sizableNative);
    resizeOnDisplay(sizableNative, 60, 40);
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            RECT outer{};
            GetWindowRect(sizable, &outer);
            const SIZE shown = sizeOnDisplay(sizableNative);
            return outer.right - outer.left == 250 && outer.bottom - outer.top == 150 &&
                   shown.cx == clientOf(sizable).cx && shown.cy == clientOf(sizable).cy;
        }))
        << sizesOf(sizable, sizableNative);
    DestroyWindow(fixed);
    DestroyWindow(sizable);
}

// A window is shown where it is put, under a window manager too: the frame
// goes around the client area instead of taking its place. Else a dialog
// that opens where it was left (its window rectangle read back and set
// again) would walk down by the frame's title each time.
TEST_F(X11Window, AWindowIsShownWhereItIsPut)
{
    const WindowClass windowClass(u"X11 Placed", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND top = CreateWindowExW(0, u"X11 Placed", u"Placed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 90, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top);
    const unsigned long native = display->nativeWindow(top);
    ASSERT_NE(native, 0u);
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    for (const POINT place : {POINT{260, 190}, POINT{140, 120}})
    {
        SetWindowPos(top, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                RECT outer{};
                GetWindowRect(top, &outer);
                POINT client{0, 0};
                ClientToScreen(top, &client);
                const POINT shown = record.place(native);
                return outer.left == place.x && outer.top == place.y && shown.x == client.x &&
                       shown.y == client.y;
            }))
            << "put at " << place.x << "," << place.y;
    }
    DestroyWindow(top);
}

// Runs the message loop until the display's keyboard and the window
// manager's active window (when one runs) name the window, and still do once
// the window manager has answered a question asked after that. A window
// manager may still be working through the activations the program asked for
// while the focus already shows the window; one answered late would take the
// focus elsewhere.
bool pumpUntilFocusSettlesOn(const DisplayRecord& record, unsigned long native)
{
    const bool managed = record.windowManagerRuns();
    unsigned long question = 0;
    return pumpUntil(
        [&]
        {
            // The answer first: the focus read after it is the focus once the
            // window manager has handled everything before the question.
            const bool answered = question && record.windowManagerAnswered(question);
            if (record.focus() != native || (managed && record.managerActive() != native))
            {
                question = 0;
                return false;
            }
            if (!managed || answered)
                return true;
            if (!question)
                question = record.askWindowManager();
            return false;
        });
}

// The display sizes a window and gives the keyboard to another window at
// once (the user sizes one window and clicks into the next), and the program
// reads both together. The activation handled first changes the sized window
// too (it is no longer the active one), with the size the window still has:
// that size must not go back to the display, which keeps the size it gave,
// and the window takes it.
TEST_F(X11Window, ASizeFromTheDisplayHoldsWhenAnActivationIsReadWithIt)
{
    const WindowClass windowClass(u"X11 Resized", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND sized = CreateWindowExW(0, u"X11 Resized", u"Sized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND other = CreateWindowExW(0, u"X11 Resized", u"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 60, 200,
                                 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(sized && other);
    const unsigned long sizedNative = display->nativeWindow(sized);
    const unsigned long otherNative = display->nativeWindow(other);
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    ASSERT_TRUE(pumpUntil([&] { return record.shown(sizedNative) && record.shown(otherNative); }));
    SetActiveWindow(sized);
    ASSERT_TRUE(pumpUntilFocusSettlesOn(record, sizedNative))
        << "the keyboard with " << record.focus() << ", the window manager's active window "
        << record.managerActive() << "; sized " << sizedNative << ", other " << otherNative
        << ", active in the program: "
        << (GetActiveWindow() == sized ? "sized" : GetActiveWindow() == other ? "other" : "neither");

    // Both from outside in one go, before the program reads again: the
    // keyboard first, then the size.
    Display* outside = XOpenDisplay(nullptr);
    ASSERT_NE(outside, nullptr);
    XSetInputFocus(outside, otherNative, RevertToPointerRoot, CurrentTime);
    XResizeWindow(outside, sizedNative, 360, 250);
    XSync(outside, False);
    XCloseDisplay(outside);
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            RECT client{};
            GetClientRect(sized, &client);
            const SIZE shown = sizeOnDisplay(sizedNative);
            return client.right == 360 && client.bottom == 250 && shown.cx == 360 && shown.cy == 250;
        }))
        << sizesOf(sized, sizedNative);
    DestroyWindow(other);
    DestroyWindow(sized);
}

// Asks a native window to close as a window manager's close box does.
void closeOnDisplay(unsigned long native)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = native;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, native, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}

// Holds the display's window manager still while it lives: what the program
// asks of the manager waits, as it does when the manager lags behind.
class PausedWindowManager
{
public:
    PausedWindowManager()
    {
        const char* named = std::getenv("QF_WINDOW_MANAGER_PID");
        process = named ? static_cast<pid_t>(std::atol(named)) : 0;
        if (process > 0 && kill(process, SIGSTOP) != 0)
            process = 0;
    }
    ~PausedWindowManager() { resume(); }
    PausedWindowManager(const PausedWindowManager&) = delete;
    PausedWindowManager& operator=(const PausedWindowManager&) = delete;

    [[nodiscard]] bool paused() const { return process > 0; }
    void resume()
    {
        if (process > 0)
            kill(process, SIGCONT);
        process = 0;
    }

private:
    pid_t process = 0;
};

// The window manager answers the program's requests for the keyboard late,
// and the focus it gives for earlier requests reaches the program after a
// later one: the program must not take that for the user's choice. Had it
// followed, the window it then activates would count as active already and
// never ask, and the manager's answers would leave the keyboard elsewhere.
// The focus the manager gives for an earlier request may go to the window
// the program asked for last, too, and the focus for the requests in between
// comes after it. The manager is held still here for the few requests in
// between; the program waits for a manager that has answered before for a
// few seconds, and the test does not hold the program up meanwhile.
TEST_F(X11Window, AWindowManagersLateFocusDoesNotOutrunTheProgramsLaterActivations)
{
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    if (!record.windowManagerRuns())
        GTEST_SKIP() << "only a window manager answers late";
    const WindowClass windowClass(u"X11 Late Focus", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND first = CreateWindowExW(0, u"X11 Late Focus", u"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExW(0, u"X11 Late Focus", u"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 60,
                                  200, 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(first && second);
    const unsigned long firstNative = display->nativeWindow(first);
    const unsigned long secondNative = display->nativeWindow(second);
    ASSERT_TRUE(pumpUntil([&] { return record.shown(firstNative) && record.shown(secondNative); }));
    const auto nativeOf = [&](HWND window) { return window == first ? firstNative : secondNative; };

    struct Case
    {
        const char* what;
        std::vector<HWND> activated;  // by the program, while the manager is held still
        std::vector<HWND> lateFocus;  // the manager's late answers to the first requests
    };
    const Case cases[] = {
        {"the focus for the first request after the last", {first, second}, {first}},
        {"the focus for the first request on the window asked for last, then for the second",
         {first, second, first},
         {first, second}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Closed from outside after the focus moved: once it is gone the
        // program has read the focus events before it.
        HWND marker = CreateWindowExW(0, u"X11 Late Focus", u"Marker", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420,
                                      300, 120, 80, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(marker);
        const unsigned long markerNative = display->nativeWindow(marker);
        ASSERT_TRUE(pumpUntil([&] { return record.shown(markerNative); }));
        SetActiveWindow(second);
        ASSERT_TRUE(pumpUntilFocusSettlesOn(record, secondNative))
            << "the keyboard with " << record.focus() << ", the window manager's active window "
            << record.managerActive() << "; first " << firstNative << ", second " << secondNative
            << ", marker " << markerNative;

        PausedWindowManager manager;
        ASSERT_TRUE(manager.paused()) << "the window manager's process is not known";
        for (HWND window : c.activated)
            SetActiveWindow(window);
        const HWND last = c.activated.back();
        Display* outside = XOpenDisplay(nullptr);
        ASSERT_NE(outside, nullptr);
        for (HWND window : c.lateFocus)
            XSetInputFocus(outside, nativeOf(window), RevertToPointerRoot, CurrentTime);
        XSync(outside, False);
        XCloseDisplay(outside);
        closeOnDisplay(markerNative);
        ASSERT_TRUE(pumpUntil([&] { return !IsWindow(marker); }));
        EXPECT_EQ(GetActiveWindow(), last) << "the program followed a focus the manager gave before its answer";

        // The user's next choice in the program goes to the display as well.
        const HWND next = last == first ? second : first;
        SetActiveWindow(next);
        manager.resume();
        EXPECT_TRUE(pumpUntilFocusSettlesOn(record, nativeOf(next)))
            << "the keyboard with " << record.focus() << ", the window manager's active window "
            << record.managerActive() << "; first " << firstNative << ", second " << secondNative;
        EXPECT_EQ(GetActiveWindow(), next);
    }
    DestroyWindow(second);
    DestroyWindow(first);
}

// The window manager stand_in_window_manager (standinwindowmanager.cpp),
// running while this lives with the options given: it lists
// _NET_REQUEST_FRAME_EXTENTS and leaves it unanswered, or answers it when
// told (--answers-when-signalled).
class StandInWindowManager
{
public:
    explicit StandInWindowManager(std::vector<std::string> options)
        : process(
              [&]
              {
                  options.insert(options.begin(), QF_STAND_IN_WINDOW_MANAGER_PATH);
                  return x11test::start(options);
              }())
    {
    }
    // Ends it; once it has ended the display is as without a window manager.
    ~StandInWindowManager()
    {
        if (process <= 0)
            return;
        kill(process, SIGTERM);
        int status = 0;
        if (!pumpUntil([&] { return x11test::ended(process, status); }))
        {
            ADD_FAILURE() << "the stand-in window manager did not end";
            kill(process, SIGKILL);
            waitpid(process, &status, 0);
        }
    }
    StandInWindowManager(const StandInWindowManager&) = delete;
    StandInWindowManager& operator=(const StandInWindowManager&) = delete;

    // Whether it has come up: it names itself on the root once it takes
    // requests. False when it ended first. The wait reads the thread's
    // messages, or, with readingMessages false, none: the program then hears
    // nothing of the display meanwhile.
    [[nodiscard]] bool comesUp(const DisplayRecord& record, bool readingMessages = true)
    {
        if (process <= 0)
            return false;
        int status = 0;
        bool ended = false;
        const auto upOrEnded = [&]
        {
            ended = x11test::ended(process, status);
            return ended || record.windowManagerRuns();
        };
        const bool reached =
            readingMessages ? pumpUntil(upOrEnded) : x11test::waitWithoutReadingUntil(upOrEnded);
        if (ended)
            process = 0;
        return reached && !ended;
    }

    // Asks it to end, and does not wait: its end is waited for when this goes.
    void askToEnd() const
    {
        if (process > 0)
            kill(process, SIGTERM);
    }

    // Asks it to end and waits, without reading the thread's messages (the
    // program hears nothing of the end meanwhile), until it has ended and the
    // display has let it go (its window is gone); whether it got there.
    [[nodiscard]] bool endsUnread(const DisplayRecord& record)
    {
        const std::vector<unsigned long> named = record.longs(record.root(), "_NET_SUPPORTING_WM_CHECK");
        if (process <= 0 || named.size() != 1)
            return false;
        askToEnd();
        int status = 0;
        bool ended = false;
        const bool gone = x11test::waitWithoutReadingUntil(
            [&]
            {
                ended = ended || x11test::ended(process, status);
                return ended && !record.childOfRoot(named[0]);
            });
        if (ended)
            process = 0;
        return gone;
    }

    // With --answers-when-signalled: it answers the questions heard so far
    // and those to come, or leaves those to come unanswered; whether it
    // does so once it does.
    [[nodiscard]] bool answerQuestions(const DisplayRecord& record, bool answering) const
    {
        if (process <= 0)
            return false;
        kill(process, answering ? SIGUSR1 : SIGUSR2);
        const std::vector<unsigned long> answers{answering ? 1ul : 0ul};
        return pumpUntil([&] { return record.longs(record.root(), "QF_STAND_IN_ANSWERS") == answers; });
    }

private:
    pid_t process;
};

// The windows that were activated, in order.
std::vector<HWND> activatedWindows;

LRESULT recordActivation(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
    {
        activatedWindows.push_back(w);
        // The message loop looks at the test's condition once it has a message.
        PostMessageW(w, WM_NULL, 0, 0);
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

// A window manager may list _NET_REQUEST_FRAME_EXTENTS and never answer it.
// The program holds the display's focus events back while it waits for the
// answer, but not for good: the keyboard the display gives to one of its
// windows activates that window, whether the manager gives the keyboard as
// the program asks or not. Only the time the program waits ends the wait,
// and no event of the display may come then to wake the program: the loop
// here has no timer of its own.
TEST_F(X11Window, AWindowManagerThatNeverAnswersKeepsNoFocusFromTheProgram)
{
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    if (record.windowManagerRuns())
        GTEST_SKIP() << "a window manager runs on this display";
    const WindowClass windowClass(u"X11 Silent Manager", recordActivation);
    ASSERT_TRUE(windowClass.registered);
    for (const bool givesKeyboard : {false, true})
    {
        SCOPED_TRACE(givesKeyboard ? "the manager gives the keyboard it is asked for"
                                   : "the manager never gives the keyboard");
        StandInWindowManager manager(givesKeyboard ? std::vector<std::string>{"--gives-keyboard"}
                                                   : std::vector<std::string>{});
        ASSERT_TRUE(manager.comesUp(record)) << "the stand-in window manager did not come up";
        HWND first = CreateWindowExW(0, u"X11 Silent Manager", u"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60,
                                     60, 300, 200, nullptr, nullptr, nullptr, nullptr);
        HWND second = CreateWindowExW(0, u"X11 Silent Manager", u"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      420, 60, 200, 120, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(first && second);
        const unsigned long firstNative = display->nativeWindow(first);
        const unsigned long secondNative = display->nativeWindow(second);
        ASSERT_TRUE(pumpUntil([&] { return record.shown(firstNative) && record.shown(secondNative); }));
        // Requests for the keyboard once both are shown: the program waits
        // for the manager's answer from here.
        SetActiveWindow(first);
        SetActiveWindow(second);
        ASSERT_EQ(GetActiveWindow(), second);
        // Else the manager's focus for the program's requests could come
        // after the user's below. The keyboard being with the second window
        // does not tell that the manager has handled them: the program asked
        // for the second window as it showed it, before them. The manager
        // handles what it is asked in order, so once it has moved the window
        // as the program asked after them, it has handled them too.
        if (givesKeyboard)
        {
            RECT frame{};
            GetWindowRect(second, &frame);
            SetWindowPos(second, nullptr, frame.left + 10, frame.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            POINT client{0, 0};
            ClientToScreen(second, &client);
            ASSERT_TRUE(pumpUntil(
                [&]
                {
                    const POINT shown = record.place(secondNative);
                    return shown.x == client.x && shown.y == client.y && record.focus() == secondNative;
                }));
        }

        // The user's choice, as a click that focuses the window.
        activatedWindows.clear();
        Display* outside = XOpenDisplay(nullptr);
        ASSERT_NE(outside, nullptr);
        XSetInputFocus(outside, firstNative, RevertToPointerRoot, CurrentTime);
        XSync(outside, False);
        XCloseDisplay(outside);
        EXPECT_TRUE(x11test::pumpWithoutTimerUntil(
            [&]
            {
                return GetActiveWindow() == first &&
                       std::find(activatedWindows.begin(), activatedWindows.end(), first) !=
                           activatedWindows.end();
            }))
            << "the keyboard with " << record.focus() << "; first " << firstNative << ", second "
            << secondNative << ", active in the program: "
            << (GetActiveWindow() == first    ? "first"
                : GetActiveWindow() == second ? "second"
                                              : "neither");
        DestroyWindow(second);
        DestroyWindow(first);
    }
}

// The clock the presenter counts its waits for the window manager by in the
// test below: it moves only when the test moves it.
std::atomic<std::chrono::steady_clock::rep> testClockTicks{0};

std::chrono::steady_clock::time_point testClock()
{
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(testClockTicks.load()));
}

void setTestClock(std::chrono::steady_clock::time_point now)
{
    testClockTicks = now.time_since_epoch().count();
}

// The closes asked of the marker window below, from outside: once the
// program has one, it has read what the display sent it before.
int markerCloses = 0;

LRESULT countCloses(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CLOSE)
        return DefWindowProcW(w, message, wParam, lParam);
    ++markerCloses;
    return 0;
}

void focusFromOutside(unsigned long native)
{
    Display* outside = XOpenDisplay(nullptr);
    if (!outside)
        return;
    XSetInputFocus(outside, native, RevertToPointerRoot, CurrentTime);
    XSync(outside, False);
    XCloseDisplay(outside);
}

// Three windows of a test's class (the first, the second and a marker) on a
// test clock: the presenter counts its waits by testClock() for as long as
// they live. readToNow() closes the marker from outside and waits until the
// program has the close, so that it has read what the display sent before.
struct WindowsOnATestClock
{
    WindowsOnATestClock(win32::X11Presenter& display, const DisplayRecord& record, const char16_t* className)
        : display(display)
    {
        first = CreateWindowExW(0, className, u"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        second = CreateWindowExW(0, className, u"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 60, 200, 120,
                                 nullptr, nullptr, nullptr, nullptr);
        marker = CreateWindowExW(0, className, u"Marker", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 300, 120, 80,
                                 nullptr, nullptr, nullptr, nullptr);
        if (!first || !second || !marker)
            return;
        firstNative = display.nativeWindow(first);
        secondNative = display.nativeWindow(second);
        markerNative = display.nativeWindow(marker);
        shown = pumpUntil(
            [&] { return record.shown(firstNative) && record.shown(secondNative) && record.shown(markerNative); });
        setTestClock(std::chrono::steady_clock::now());
        display.setClock(testClock);
    }
    ~WindowsOnATestClock()
    {
        display.setClock(nullptr);
        for (HWND w : {marker, second, first})
            if (w)
                DestroyWindow(w);
    }
    WindowsOnATestClock(const WindowsOnATestClock&) = delete;
    WindowsOnATestClock& operator=(const WindowsOnATestClock&) = delete;

    [[nodiscard]] bool readToNow() const
    {
        const int before = markerCloses;
        closeOnDisplay(markerNative);
        return pumpUntil([&] { return markerCloses > before; });
    }

    // The keyboard with the marker, and no wait left over.
    [[nodiscard]] bool keyboardWithTheMarker() const
    {
        setTestClock(testClock() + std::chrono::seconds(10));
        if (!readToNow())
            return false;
        focusFromOutside(markerNative);
        if (!pumpUntil([&] { return GetActiveWindow() == marker; }))
            return false;
        setTestClock(testClock() + std::chrono::seconds(10));
        return readToNow();
    }

    win32::X11Presenter& display;
    HWND first = nullptr;
    HWND second = nullptr;
    HWND marker = nullptr;
    unsigned long firstNative = 0;
    unsigned long secondNative = 0;
    unsigned long markerNative = 0;
    bool shown = false;
};

// The program waits for a window manager's answer to its question, holding
// the display's focus events back, for half a second while the manager has
// answered no question yet, and for five seconds once it has. The manager
// here answers late, when the test tells it; it came after one that ended
// with a question unanswered, whose question its answers are not taken
// for. The waits are counted by a clock the test sets
// (X11Presenter::setClock), which stands still unless the test moves it:
// each wait must hold at its bound less a millisecond and end at its bound,
// however slowly the machine runs the test.
TEST_F(X11Window, TheWaitForTheWindowManagersAnswerEndsAtItsBound)
{
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    if (record.windowManagerRuns())
        GTEST_SKIP() << "a window manager runs on this display";
    const WindowClass windowClass(u"X11 Late Manager", countCloses);
    ASSERT_TRUE(windowClass.registered);
    {
        StandInWindowManager gone({});
        ASSERT_TRUE(gone.comesUp(record)) << "the stand-in window manager did not come up";
        HWND asking = CreateWindowExW(0, u"X11 Late Manager", u"Asking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60,
                                      60, 200, 120, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(asking);
        ASSERT_TRUE(pumpUntil([&] { return record.shown(display->nativeWindow(asking)); }));
        DestroyWindow(asking);
    }
    StandInWindowManager manager({"--answers-when-signalled"});
    ASSERT_TRUE(manager.comesUp(record)) << "the stand-in window manager did not come up";
    const WindowsOnATestClock windows(*display, record, u"X11 Late Manager");
    ASSERT_TRUE(windows.shown);
    HWND first = windows.first;
    HWND second = windows.second;
    // The keyboard with the marker, and no wait left over; then the program
    // asks for the keyboard for the first window, and the user gives it to
    // the second meanwhile. When the program asked, by the test's clock.
    const auto askWhileTheUserChooses = [&]
    {
        EXPECT_TRUE(windows.keyboardWithTheMarker());
        const auto asked = testClock();
        SetActiveWindow(first);
        focusFromOutside(windows.secondNative);
        EXPECT_TRUE(windows.readToNow());
        EXPECT_EQ(GetActiveWindow(), first) << "the program followed the user's focus before its wait ended";
        return asked;
    };

    struct Case
    {
        const char* what;
        bool managerHasAnswered;
        std::chrono::milliseconds bound;
    };
    const Case cases[] = {
        {"before the manager has answered a question", false, std::chrono::milliseconds(500)},
        {"once the manager has answered one, late", true, std::chrono::milliseconds(5000)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.managerHasAnswered)
        {
            // The manager's late answer ends the wait it comes in, with the
            // test's clock standing still; then it lags behind again.
            static_cast<void>(askWhileTheUserChooses());
            ASSERT_TRUE(manager.answerQuestions(record, true));
            ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == second; }))
                << "the window manager's answer did not end the wait";
            ASSERT_TRUE(manager.answerQuestions(record, false));
        }
        const auto asked = askWhileTheUserChooses();
        setTestClock(asked + c.bound - std::chrono::milliseconds(1));
        EXPECT_TRUE(windows.readToNow());
        EXPECT_EQ(GetActiveWindow(), first) << "the wait ended before its bound";
        setTestClock(asked + c.bound);
        EXPECT_TRUE(pumpUntil([&] { return GetActiveWindow() == second; }))
            << "the wait did not end at its bound";
    }
}

// A window manager that came after one which ended with a question
// unanswered is asked before the program reads of that end: its answers are
// counted from its first question, not taken for the old one's, and until it
// has answered one the program waits for it as for a manager not known to
// answer (half a second), whether its window has another number or the old
// one's (the display gives a client that connects after one has gone the
// numbers that one had; the old one's end is then not the new one's). A
// manager that ends while the program waits for its answer ends the wait at
// once. The waits end by following the focus the user gave meanwhile. The
// test's clock (X11Presenter::setClock) stands still unless the test moves
// it, so that no wait here ends at its bound unless the test says so.
TEST_F(X11Window, AReplacedWindowManagersQuestionsAreNotWaitedForAndAnEndingOneEndsTheWait)
{
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    if (record.windowManagerRuns())
        GTEST_SKIP() << "a window manager runs on this display";
    const WindowClass windowClass(u"X11 Ending Manager", countCloses);
    ASSERT_TRUE(windowClass.registered);
    const WindowsOnATestClock windows(*display, record, u"X11 Ending Manager");
    ASSERT_TRUE(windows.shown);
    HWND first = windows.first;
    HWND second = windows.second;
    const auto keyboardWithTheMarker = [&] { ASSERT_TRUE(windows.keyboardWithTheMarker()); };
    // The program asks for the second window, the user gives the keyboard
    // to the first meanwhile: the program waits for the manager's answer.
    const auto askWhileTheUserChoosesTheFirst = [&]
    {
        SetActiveWindow(second);
        focusFromOutside(windows.firstNative);
        ASSERT_TRUE(windows.readToNow());
        EXPECT_EQ(GetActiveWindow(), second) << "the program followed the user's focus before its wait ended";
    };

    const struct
    {
        const char* what;
        bool sameNumber;
    } cases[] = {
        {"replaced by a manager whose window has another number", false},
        {"replaced by a manager whose window has the number of the one before", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A manager known to answer: it has answered a question.
        StandInWindowManager before({"--answers-when-signalled"});
        ASSERT_TRUE(before.comesUp(record)) << "the stand-in window manager did not come up";
        const std::vector<unsigned long> beforeWindow =
            record.longs(record.root(), "_NET_SUPPORTING_WM_CHECK");
        keyboardWithTheMarker();
        askWhileTheUserChoosesTheFirst();
        ASSERT_TRUE(before.answerQuestions(record, true));
        ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == first; }));
        // It is asked, leaves the question unanswered and ends; the one
        // after it is asked before the program reads of that end.
        ASSERT_TRUE(before.answerQuestions(record, false));
        keyboardWithTheMarker();
        SetActiveWindow(first);
        ASSERT_TRUE(before.endsUnread(record)) << "the window manager did not end";
        // A client between them takes the numbers the one before had.
        Display* between = c.sameNumber ? nullptr : XOpenDisplay(nullptr);
        struct Closed
        {
            Display* display;
            ~Closed()
            {
                if (display)
                    XCloseDisplay(display);
            }
        } closed{between};
        StandInWindowManager after({"--answers-when-signalled"});
        ASSERT_TRUE(after.comesUp(record, false)) << "the window manager after it did not come up";
        ASSERT_EQ(record.longs(record.root(), "_NET_SUPPORTING_WM_CHECK") == beforeWindow, c.sameNumber);
        const auto asked = testClock();
        askWhileTheUserChoosesTheFirst();
        setTestClock(asked + std::chrono::milliseconds(499));
        ASSERT_TRUE(windows.readToNow());
        EXPECT_EQ(GetActiveWindow(), second) << "the wait ended before its bound";
        setTestClock(asked + std::chrono::milliseconds(500));
        EXPECT_TRUE(pumpUntil([&] { return GetActiveWindow() == first; }))
            << "the wait for a manager not known to answer did not end at its bound";

        // Its answer ends the wait.
        keyboardWithTheMarker();
        askWhileTheUserChoosesTheFirst();
        ASSERT_TRUE(after.answerQuestions(record, true));
        EXPECT_TRUE(pumpUntil([&] { return GetActiveWindow() == first; }))
            << "the answer of the window manager after it did not end the wait";

        // It leaves its question unanswered and ends.
        ASSERT_TRUE(after.answerQuestions(record, false));
        keyboardWithTheMarker();
        askWhileTheUserChoosesTheFirst();
        after.askToEnd();
        EXPECT_TRUE(pumpUntil([&] { return GetActiveWindow() == first; }))
            << "the window manager's end did not end the wait";
    }
}

// What the styles and owners of windows say reaches the window manager: who
// the program is, whom a dialog belongs to and that it is one, which
// functions and frame parts a window has, that a window without a sizing
// frame keeps its size (the size it has now), and that a dialog over a
// disabled owner is modal. A framed window has a border of the display's own
// where no window manager frames it; a window manager's frame replaces it.
TEST_F(X11Window, TheWindowManagerHearsWhatTheStylesSay)
{
    const WindowClass windowClass(u"X11 Hints", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND top = CreateWindowExW(0, u"X11 Hints", u"Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    HWND dialog =
        CreateWindowExW(WS_EX_DLGMODALFRAME, u"X11 Hints", u"Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 150,
                        120, 260, 140, top, nullptr, nullptr, nullptr);
    // A popup list: override-redirect, it draws its own frame.
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, u"X11 Hints", u"", WS_POPUP | WS_BORDER | WS_VISIBLE, 500,
                                 60, 100, 80, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top && dialog && popup);
    // As a message box does: the owner is disabled, then the dialog shown.
    EnableWindow(top, FALSE);
    ShowWindow(dialog, SW_SHOW);
    DisplayRecord record;
    ASSERT_TRUE(record.opened());
    const bool managed = record.windowManagerRuns();
    const unsigned long topNative = display->nativeWindow(top);
    const unsigned long dialogNative = display->nativeWindow(dialog);
    const unsigned long popupNative = display->nativeWindow(popup);

    // _MOTIF_WM_HINTS: functions and decorations.
    constexpr unsigned long resize = 2, move = 4, minimize = 8, maximize = 16, close = 32;
    constexpr unsigned long frame = 2, handles = 4, title = 8, menu = 16, minimizeButton = 32,
                            maximizeButton = 64;
    struct Expected
    {
        const char* what;
        unsigned long native;
        unsigned long transientFor;
        const char* type;
        bool fixedSize;
        unsigned long functions, decorations;
        bool modal;
    };
    const Expected table[] = {
        {"a sizable top-level window", topNative, 0, "_NET_WM_WINDOW_TYPE_NORMAL", false,
         move | resize | minimize | maximize | close,
         frame | handles | title | menu | minimizeButton | maximizeButton, false},
        {"a fixed dialog over its disabled owner", dialogNative, topNative, "_NET_WM_WINDOW_TYPE_DIALOG",
         true, move | close, frame | title | menu, true},
    };
    for (const Expected& e : table)
    {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(record.classHint(e.native), "platform_x11_tests/Platform_x11_tests");
        EXPECT_EQ(record.transientFor(e.native), e.transientFor);
        EXPECT_EQ(record.atomNames(e.native, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{e.type});
        const XSizeHints hints = record.normalHints(e.native);
        EXPECT_EQ((hints.flags & PMinSize) && (hints.flags & PMaxSize), e.fixedSize);
        EXPECT_EQ(record.longs(e.native, "_MOTIF_WM_HINTS"),
                  (std::vector<unsigned long>{3, e.functions, e.decorations, 0, 0}));
        EXPECT_EQ(record.hasAtom(e.native, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"), e.modal);
        // The window manager takes the border away once it frames the window.
        EXPECT_TRUE(pumpUntil([&] { return record.border(e.native) == (managed ? 0u : 1u); }))
            << "border " << record.border(e.native);
    }
    EXPECT_EQ(record.border(popupNative), 0u);

    // The fixed size follows the program's sizing.
    SetWindowPos(dialog, nullptr, 0, 0, 300, 170, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const XSizeHints hints = record.normalHints(dialogNative);
            return hints.min_width == client.right && hints.max_width == client.right &&
                   hints.min_height == client.bottom && hints.max_height == client.bottom;
        }));

    // The owner enabled again, the dialog is no longer modal; a maximize box
    // taken away is no longer offered.
    EnableWindow(top, TRUE);
    EXPECT_TRUE(
        pumpUntil([&] { return !record.hasAtom(dialogNative, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"); }));
    SetWindowLongW(top, GWL_STYLE, GetWindowLongW(top, GWL_STYLE) & ~static_cast<LONG>(WS_MAXIMIZEBOX));
    const std::vector<unsigned long> withoutMaximize{3, move | resize | minimize | close,
                                                     frame | handles | title | menu | minimizeButton, 0, 0};
    EXPECT_TRUE(pumpUntil([&] { return record.longs(topNative, "_MOTIF_WM_HINTS") == withoutMaximize; }));
    DestroyWindow(popup);
    DestroyWindow(dialog);
    DestroyWindow(top);
}

// The windows that were asked to close (WM_CLOSE), in order.
std::vector<HWND> closeAsked;

LRESULT closingProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CLOSE)
        return DefWindowProcW(w, message, wParam, lParam);
    closeAsked.push_back(w);
    return 0;
}

// A window manager that offers every window a minimize button, whatever the
// hints say (openbox does), minimizes a window without a minimize box too.
// A window the user sees as the program (the main window of a dialog
// application, a modal dialog over a frame window that is never shown)
// stays minimized and comes back as a task bar brings it back: the button
// does what it shows. A dialog without a minimize box over an owner the
// program shows is shown again at once, as on Windows, where the user could
// not minimize it away from the owner it keeps disabled. A window with a
// minimize box stays minimized.
TEST_F(X11Window, AWindowStaysMinimizedUnlessItIsADialogOverItsShownOwner)
{
    DisplayRecord record;
    ASSERT_TRUE(record.opened());
    if (!record.windowManagerRuns())
        GTEST_SKIP() << "only a window manager minimizes windows";
    // The close request that tells when the program has read what came before it.
    const WindowClass windowClass(u"X11 Minimized", closingProcedure);
    ASSERT_TRUE(windowClass.registered);
    // Minimized and left so: the program has read what the minimizing told
    // it once it has read a close request sent after that (the display's
    // events come in order), and the window manager has handled whatever
    // the program asked then once it answers a question asked after that.
    auto staysMinimized = [&](unsigned long native)
    {
        closeAsked.clear();
        closeOnDisplay(native);
        if (!pumpUntil([] { return !closeAsked.empty(); }))
            return false;
        const unsigned long question = record.askWindowManager();
        return pumpUntil([&] { return record.windowManagerAnswered(question); }) &&
               record.wmState(native) == IconicState && !record.viewable(native);
    };
    // One window at a time, each with the keyboard, so that the window
    // manager gives the keyboard to no other window of the program when it
    // minimizes one (the program's activation of that other window would
    // bring it back).
    {
        SCOPED_TRACE("a window with a minimize box");
        HWND minimizable = CreateWindowExW(0, u"X11 Minimized", u"Minimizable",
                                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 50, 300, 200, nullptr, nullptr,
                                           nullptr, nullptr);
        ASSERT_TRUE(minimizable);
        const unsigned long native = display->nativeWindow(minimizable);
        SetActiveWindow(minimizable);
        ASSERT_TRUE(pumpUntilFocusSettlesOn(record, native));
        record.iconify(native);
        ASSERT_TRUE(
            pumpUntil([&] { return record.wmState(native) == IconicState && !record.viewable(native); }));
        EXPECT_TRUE(staysMinimized(native));
        // The program has it minimized too, and brings it back by restoring it.
        EXPECT_TRUE(IsIconic(minimizable));
        ShowWindow(minimizable, SW_RESTORE);
        EXPECT_TRUE(
            pumpUntil([&] { return record.wmState(native) == NormalState && record.viewable(native); }));
        EXPECT_FALSE(IsIconic(minimizable));
        DestroyWindow(minimizable);
    }
    {
        SCOPED_TRACE("the main window of a dialog application");
        HWND frame = CreateWindowExW(0, u"X11 Minimized", u"Frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                     nullptr, nullptr, nullptr);
        HWND main = CreateWindowExW(WS_EX_DLGMODALFRAME, u"X11 Minimized", u"Main",
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 80, 300, 200, frame, nullptr,
                                    nullptr, nullptr);
        ASSERT_TRUE(frame && main);
        EnableWindow(frame, FALSE);
        ShowWindow(main, SW_SHOW);
        const unsigned long native = display->nativeWindow(main);
        ASSERT_TRUE(pumpUntilFocusSettlesOn(record, native));
        // The window manager offers minimizing, and no maximizing of a window that keeps its size.
        EXPECT_TRUE(record.hasAtom(native, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MINIMIZE"));
        EXPECT_FALSE(record.hasAtom(native, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MAXIMIZE_HORZ"));
        EXPECT_FALSE(record.hasAtom(native, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MAXIMIZE_VERT"));
        record.iconify(native);
        ASSERT_TRUE(
            pumpUntil([&] { return record.wmState(native) == IconicState && !record.viewable(native); }));
        EXPECT_TRUE(staysMinimized(native));
        EXPECT_TRUE(IsIconic(main));
        // Brought back as a task bar does: shown, with the keyboard, and no
        // longer minimized for the program.
        record.activate(native);
        EXPECT_TRUE(
            pumpUntil([&] { return record.shown(native) && record.focus() == native && !IsIconic(main); }))
            << "state " << record.wmState(native) << ", keyboard with " << record.focus()
            << ", minimized for the program " << IsIconic(main);
        DestroyWindow(main);
        DestroyWindow(frame);
    }
    {
        SCOPED_TRACE("a dialog over its shown owner");
        HWND owner = CreateWindowExW(0, u"X11 Minimized", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                     500, 350, nullptr, nullptr, nullptr, nullptr);
        HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, u"X11 Minimized", u"Dialog",
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU, 150, 120, 260, 140, owner, nullptr,
                                      nullptr, nullptr);
        ASSERT_TRUE(owner && dialog);
        ShowWindow(dialog, SW_SHOW);
        const unsigned long native = display->nativeWindow(dialog);
        ASSERT_TRUE(pumpUntilFocusSettlesOn(record, native));
        // Minimized and shown again may come faster than a look at the window
        // sees: the display's events say it was unmapped and mapped again.
        record.watchMapping(native);
        record.iconify(native);
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                return record.unmappedAndMappedAgain() && record.wmState(native) == NormalState &&
                       record.viewable(native);
            }));
        EXPECT_FALSE(IsIconic(dialog));
        DestroyWindow(dialog);
        DestroyWindow(owner);
    }
}

// The close box of a disabled window (the owner of a modal dialog) does
// nothing, as on Windows: else the owner would go while its dialog runs.
TEST_F(X11Window, TheCloseBoxClosesOnlyAnEnabledWindow)
{
    const WindowClass windowClass(u"X11 Closing", closingProcedure);
    ASSERT_TRUE(windowClass.registered);
    HWND disabled = CreateWindowExW(0, u"X11 Closing", u"Disabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60,
                                    200, 120, nullptr, nullptr, nullptr, nullptr);
    HWND enabled = CreateWindowExW(0, u"X11 Closing", u"Enabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 60, 200,
                                   120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(disabled && enabled);
    EnableWindow(disabled, FALSE);
    closeAsked.clear();
    // The display's events come in order: once the second request arrived,
    // the first one has been handled.
    closeOnDisplay(display->nativeWindow(disabled));
    closeOnDisplay(display->nativeWindow(enabled));
    ASSERT_TRUE(pumpUntil([] { return !closeAsked.empty(); }));
    EXPECT_EQ(closeAsked, std::vector<HWND>{enabled});
    DestroyWindow(disabled);
    DestroyWindow(enabled);
}

// The rectangles of the window's outline on the display; empty when the
// display has none for it.
std::vector<XRectangle> outlineOnDisplay(unsigned long native)
{
    std::vector<XRectangle> rects;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return rects;
    int count = 0, ordering = 0;
    if (XRectangle* got = XShapeGetRectangles(display, native, ShapeBounding, &count, &ordering))
    {
        rects.assign(got, got + count);
        XFree(got);
    }
    XCloseDisplay(display);
    return rects;
}

// A window with a region has that outline on the display, moved to its
// client area; without one it is its whole rectangle again.
TEST_F(X11Window, AWindowRegionIsTheOutlineOnTheDisplay)
{
    const WindowClass windowClass(u"X11 Shaped", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND top = CreateWindowExW(0, u"X11 Shaped", u"Shaped", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(top);
    const unsigned long native = display->nativeWindow(top);
    ASSERT_NE(native, 0u);
    ASSERT_TRUE(SetWindowRgn(top, CreateRectRgn(10, 20, 60, 70), TRUE));
    std::vector<XRectangle> outline = outlineOnDisplay(native);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].x, 10);
    EXPECT_EQ(outline[0].y, 20);
    EXPECT_EQ(outline[0].width, 50);
    EXPECT_EQ(outline[0].height, 50);

    ASSERT_TRUE(SetWindowRgn(top, nullptr, TRUE));
    outline = outlineOnDisplay(native);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].width, 200);
    EXPECT_EQ(outline[0].height, 100);
    DestroyWindow(top);
}

// A popup menu on the display: keys typed on the display move through it
// and choose, and the menu's own window is on the display while it is up.
// The keys go once the menu is shown on the display, from a timer of the
// menu's loop, to the owner's window, which has the keyboard.
struct MenuOnDisplay
{
    static inline win32::X11Presenter* display = nullptr;
    static inline const DisplayRecord* record = nullptr;
    static inline unsigned long owner = 0;
    static inline bool shown = false;
    static inline pid_t keys = 0;
    static void look(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND menu = win32::trackedMenuWindow(0);
        const unsigned long native = menu ? display->nativeWindow(menu) : 0;
        shown = shown || (native != 0 && record->viewable(native));
        if (shown && keys == 0 && record->focus() == owner)
            keys = x11test::start({"xdotool", "key", "Down", "key", "Down", "key", "Return"});
    }
};

TEST_F(X11Window, APopupMenuIsDrivenByTheDisplaysKeys)
{
    const WindowClass windowClass(u"X11 Menu Owner", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND owner = CreateWindowExW(0, u"X11 Menu Owner", u"Menu Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    SetFocus(owner);
    const unsigned long native = display->nativeWindow(owner);
    ASSERT_NE(native, 0u);
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    ASSERT_TRUE(pumpUntil([&] { return record.shown(native); }));

    HMENU menu = CreatePopupMenu();
    const char16_t* titles[] = {u"&Open", u"&Save", u"&Close"};
    for (UINT i = 0; i < 3; ++i)
    {
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_STRING;
        item.wID = 10 + i;
        item.dwTypeData = const_cast<LPWSTR>(titles[i]);
        ASSERT_TRUE(InsertMenuItemW(menu, i, TRUE, &item));
    }
    // The pointer rests on the owner, away from the menu.
    POINT away{20, 150};
    ClientToScreen(owner, &away);
    ASSERT_TRUE(x11test::run({"xdotool", "mousemove", std::to_string(away.x), std::to_string(away.y)}));
    ASSERT_TRUE(pumpUntil([&] { return record.pointerRestsOn(native, away); }));
    MenuOnDisplay::display = display;
    MenuOnDisplay::record = &record;
    MenuOnDisplay::owner = native;
    MenuOnDisplay::shown = false;
    MenuOnDisplay::keys = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &MenuOnDisplay::look);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 250, 110, 0, owner, nullptr));
    KillTimer(nullptr, timer);
    ASSERT_GT(MenuOnDisplay::keys, 0) << "the keys were not sent";
    int status = 0;
    waitpid(MenuOnDisplay::keys, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(chosen, 11u);
    EXPECT_TRUE(MenuOnDisplay::shown);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

// The display's focus on an owner (a click on its frame, say) activates the
// owner while a window it owns is active, as long as that window has had the
// keyboard it asked for: only a window manager's focus given back to the
// owner before the owned window had it leaves the owned window active.
TEST_F(X11Window, TheDisplaysFocusOnAnOwnerActivatesIt)
{
    const WindowClass windowClass(u"X11 Focus Owner", DefWindowProcW);
    ASSERT_TRUE(windowClass.registered);
    HWND owner = CreateWindowExW(0, u"X11 Focus Owner", u"Focus Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    HWND owned = CreateWindowExW(0, u"X11 Focus Owner", u"Owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 350, 150,
                                 200, 120, owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner && owned);
    SetActiveWindow(owned);
    DisplayRecord record;
    ASSERT_TRUE(record.opened());
    // Else a late answer to the program's activations would take the focus back from the owner below.
    ASSERT_TRUE(pumpUntilFocusSettlesOn(record, display->nativeWindow(owned)));

    const pid_t xdotool = x11test::start({"xdotool", "windowfocus", std::to_string(display->nativeWindow(owner))});
    ASSERT_GT(xdotool, 0) << "xdotool did not start";
    int status = 0;
    bool ended = false;
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            ended = ended || x11test::ended(xdotool, status);
            return ended && GetActiveWindow() == owner;
        }))
        << "the owner was not activated";

    DestroyWindow(owned);
    DestroyWindow(owner);
}
} // namespace

namespace
{
// What a window heard of the system: the display's changes and the commands of media keys.
struct SystemNews
{
    std::vector<LPARAM> displayChanges;
    std::vector<WPARAM> displayDepths;
    std::vector<LPARAM> commands;
} news;

LRESULT newsProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DISPLAYCHANGE)
    {
        news.displayChanges.push_back(lParam);
        news.displayDepths.push_back(wParam);
        return 0;
    }
    if (message == WM_APPCOMMAND && !GetParent(w))
    {
        news.commands.push_back(lParam);
        return 1;
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

// The root window's ConfigureNotify that the X server makes when its screen
// changes size (RandR); Xvfb keeps its screen size, so the test makes it.
void announceScreenSize(int width, int height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const ::Window root = DefaultRootWindow(display);
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = root;
    event.xconfigure.window = root;
    event.xconfigure.width = width;
    event.xconfigure.height = height;
    XSendEvent(display, root, False, StructureNotifyMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}
} // namespace

// A new size of the display's screen is told to every top-level window, the
// hidden ones too, and becomes the screen's size.
TEST_F(X11Window, ANewScreenSizeIsToldToEveryWindow)
{
    const WindowClass windowClass(u"X11 News", newsProcedure);
    ASSERT_TRUE(windowClass.registered);
    HWND shown = CreateWindowExW(0, u"X11 News", u"Shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND hidden = CreateWindowExW(0, u"X11 News", u"Hidden", WS_OVERLAPPEDWINDOW, 50, 50, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(shown && hidden);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    news = SystemNews{};

    announceScreenSize(800, 600);
    ASSERT_TRUE(pumpUntil([] { return news.displayChanges.size() >= 2; }));
    EXPECT_EQ(news.displayChanges, (std::vector<LPARAM>{MAKELPARAM(800, 600), MAKELPARAM(800, 600)}));
    EXPECT_EQ(news.displayDepths, (std::vector<WPARAM>{32, 32}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);

    // The same size again is no change.
    announceScreenSize(800, 600);
    announceScreenSize(width, height);
    ASSERT_TRUE(pumpUntil([] { return news.displayChanges.size() >= 4; }));
    EXPECT_EQ(news.displayChanges.size(), 4u);
    EXPECT_EQ(news.displayChanges.back(), MAKELPARAM(width, height));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
    DestroyWindow(shown);
    DestroyWindow(hidden);
}

// The media keys of the display's keyboard reach the window as application
// commands, with the Control key held.
TEST_F(X11Window, TheDisplaysMediaKeysBecomeApplicationCommands)
{
    const WindowClass windowClass(u"X11 Media", newsProcedure);
    ASSERT_TRUE(windowClass.registered);
    HWND top = CreateWindowExW(0, u"X11 Media", u"Media", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"X11 Media", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(top && child);
    SetFocus(child);
    news = SystemNews{};
    const unsigned long native = display->nativeWindow(top);
    const DisplayRecord record;
    ASSERT_TRUE(record.opened());
    // The keys go to the window with the display's keyboard.
    ASSERT_TRUE(pumpUntil([&] { return record.shown(native) && record.focus() == native; }));
    ASSERT_TRUE(
        x11test::run({"xdotool", "key", "XF86AudioPlay", "ctrl+XF86AudioNext", "XF86AudioLowerVolume"}));
    ASSERT_TRUE(pumpUntil([] { return news.commands.size() >= 3; }));
    EXPECT_EQ(news.commands, (std::vector<LPARAM>{MAKELPARAM(0, APPCOMMAND_MEDIA_PLAY_PAUSE),
                                                  MAKELPARAM(MK_CONTROL, APPCOMMAND_MEDIA_NEXTTRACK),
                                                  MAKELPARAM(0, APPCOMMAND_VOLUME_DOWN)}));
    DestroyWindow(top);
}
