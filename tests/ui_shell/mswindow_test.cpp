// The native side of the framework's windows: the native window a window
// type gets, the bounds it reports, the size limits it applies, closing,
// and the modal state without a loop.

#include "platform/win32.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upanel.h"
#include "windowtest.h"

#include <cstdlib>

namespace
{

// No display for these windows, also where one is set.
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

class NativeWindows : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        previous = setPlatformWindowFactory(createMsPlatformWindow);
    }
    void TearDown() override
    {
        setPlatformWindowFactory(previous);
        WindowTest::TearDown();
    }
    PlatformWindowFactory previous = nullptr;
};

HWND handleOf(UWindow* window)
{
    window->show();
    return window->getPlatformHandle();
}

} // namespace

TEST_F(NativeWindows, EachTypeGetsTheNativeStylesOfItsKind)
{
    struct Case
    {
        const char* what;
        UWindow* window;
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
        EXPECT_EQ(style & test.style, test.style) << test.what;
        EXPECT_EQ(style & test.noStyle, 0u) << test.what;
        EXPECT_EQ(exStyle & test.exStyle, test.exStyle) << test.what;
        EXPECT_EQ(exStyle & test.noExStyle, 0u) << test.what;
        // The client area is the window's frame.
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, 200) << test.what;
        EXPECT_EQ(client.bottom, 100) << test.what;
        // The frame's top-left is where the outer window begins; the window then
        // takes the client area's place as its frame.
        RECT outer{};
        GetWindowRect(hwnd, &outer);
        EXPECT_EQ(outer.left, 10) << test.what;
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        EXPECT_EQ(test.window->getFrame().left, origin.x) << test.what;
        EXPECT_EQ(MsWindow::fromPlatformWindow(test.window->getPlatformWindow())->getHandle(), hwnd);
        // Closing releases the window's hold on itself, which the creator handed over when showing it.
        test.window->closeNow();
        EXPECT_FALSE(IsWindow(hwnd)) << test.what;
    }
}

TEST_F(NativeWindows, NativeMovesReachTheWindowAndItsLimitsBoundTheNativeSize)
{
    auto* window = new UDocWindow(Rect(20, 30, 220, 130), UWindow::kTitle | UWindow::kSizable, u"Moved");
    window->addRef(); // kept after closing
    HWND hwnd = handleOf(window);
    ASSERT_TRUE(hwnd);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    SetWindowPos(hwnd, nullptr, outer.left + 40, outer.top + 5, outer.right - outer.left + 30,
                 outer.bottom - outer.top, SWP_NOZORDER);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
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
    const int extraWidth = (outer.right - outer.left) - client.right;
    Rect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits.right, 10000);
    EXPECT_EQ(info.ptMaxTrackSize.x, GetSystemMetrics(SM_CXSCREEN) + extraWidth);
    EXPECT_EQ(info.ptMinTrackSize.x, limits.left + extraWidth);

    // Closing the native window closes the framework window.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(desktop().containsWindow(window));
    EXPECT_FALSE(IsWindow(hwnd));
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
    const std::int32_t depth = desktop().getModalDepth();
    platform->setModalState(IPlatformWindow::kModalNoLoop);
    EXPECT_FALSE(IsWindowEnabled(behind));
    EXPECT_TRUE(IsWindowEnabled(front));
    EXPECT_EQ(desktop().getModalDepth(), depth + 1);
    // The modal window itself cannot be disabled meanwhile.
    EnableWindow(front, FALSE);
    EXPECT_TRUE(IsWindowEnabled(front));
    platform->setModalState(IPlatformWindow::kNotModal);
    EXPECT_TRUE(IsWindowEnabled(behind));
    EXPECT_EQ(desktop().getModalDepth(), depth);
    dialog->closeNow();
    document->closeNow();
}
