// The whole program on a real X display (a private Xvfb, see
// tests/platform/x11/with-xvfb.sh), driven from outside with xdotool as a
// user would: the same upload as the headless test. At the success alert
// the test keeps a screenshot of the display, and checks that the display
// shows the alert with the very pixels the window drew (what a headless run
// shows).

#include "platform/win32.h"
#include "platform/win32/pngfile.h"
#include "platform/win32/utf16.h"
#include "platform/win32/windowpresenter.h"
#include "platform/win32/x11presenter.h"
#include "tests/app/programrun.h"
#include "tests/app/uploadscript.h"
#include "ui/shell/uwindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/platform/x11/xdotool.h"

// Xlib's macros last.
#include "tests/platform/x11/displayrecord.h"

namespace
{

// Runs xdotool with the arguments and waits for it: it only talks to the
// display, which hands the input to the program in order.
void xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    EXPECT_TRUE(x11test::run(arguments)) << "xdotool " << arguments.at(1) << " failed";
}

// The display's windows of the program's windows.
unsigned long nativeOf(HWND window)
{
    auto* display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
    return display && window ? display->nativeWindow(window) : 0;
}

class XdotoolInput : public UserInput
{
public:
    // The window the program shows at the point is on the display there
    // (shown and, under a window manager, managed), and the pointer rests
    // on it.
    bool readyToClick(POINT screen) override
    {
        HWND top = GetAncestor(WindowFromPoint(screen), GA_ROOT);
        const unsigned long native = nativeOf(top);
        POINT client{0, 0};
        ClientToScreen(top, &client);
        const POINT shown = record.place(native);
        if (!native || !record.shown(native) || shown.x != client.x || shown.y != client.y)
            return false;
        const x11test::PointerPlace pointer = record.pointer();
        if (pointer.at.x != screen.x || pointer.at.y != screen.y)
            xdotool({"mousemove", std::to_string(screen.x), std::to_string(screen.y)});
        return record.pointerRestsOn(native, screen);
    }
    void click(POINT) override { xdotool({"click", "1"}); }
    bool handedOn() override { return record.pointerFree(); }
    // The display's keyboard is with a window of the program, which hands
    // the keys to its own focus (a popup menu's window, which the window
    // manager does not give the keyboard, included).
    bool readyForKeys() override
    {
        const std::vector<unsigned long> process = record.longs(record.focus(), "_NET_WM_PID");
        return process.size() == 1 && process[0] == static_cast<unsigned long>(getpid());
    }
    void type(const std::u16string& text) override
    {
        std::string utf8;
        ASSERT_TRUE(win32::utf16ToUtf8(reinterpret_cast<LPCWSTR>(text.c_str()), utf8));
        xdotool({"type", "--delay", "5", utf8});
    }
    void key(int virtualKey) override
    {
        const char* name = virtualKey == VK_RETURN   ? "Return"
                           : virtualKey == VK_DOWN   ? "Down"
                           : virtualKey == VK_ESCAPE ? "Escape"
                                                     : nullptr;
        ASSERT_NE(name, nullptr) << "no X key name for virtual key " << virtualKey;
        xdotool({"key", name});
    }

private:
    const x11test::DisplayRecord record;
};

// The whole display as the user sees it, written as a PNG.
bool saveDisplay(const std::string& path)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    bool saved = false;
    if (image)
    {
        win32::PngPixels pixels;
        pixels.width = attributes.width;
        pixels.height = attributes.height;
        pixels.pixels.reserve(static_cast<std::size_t>(pixels.width) *
                              static_cast<std::size_t>(pixels.height));
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                pixels.pixels.push_back(0xFF000000u |
                                        (static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu));
        std::vector<std::uint8_t> bytes;
        if (win32::encodePng(pixels, false, bytes))
        {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            saved = true;
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return saved;
}

// Client points of the window (not of its child windows) whose drawn pixel
// differs from what the display shows there (every fourth pixel in both
// directions).
int pointsShownDifferently(HWND window, win32::X11Presenter& display)
{
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    int differing = 0;
    for (int y = 0; y < client.bottom; y += 4)
        for (int x = 0; x < client.right; x += 4)
        {
            COLORREF shown = 0;
            // The native buttons are windows of their own, drawn apart.
            if (ChildWindowFromPoint(window, POINT{x, y}) != window)
                continue;
            if (!display.displayedPixel(window, x, y, shown) || shown != GetPixel(dc, x, y))
                ++differing;
        }
    ReleaseDC(window, dc);
    return differing;
}

TEST(QuellflashOnX, UploadsTheChosenFirmwareDrivenByXdotool)
{
    if (std::getenv("QF_NO_XVFB"))
        GTEST_SKIP() << "no Xvfb here";
    ProgramRun program;
    ASSERT_EQ(program.kernelFailure(), "");
    XdotoolInput user;
    UploadScript upload(program, user);
    int differing = -1;
    bool screenshot = false;
    upload.atAlert = [&]
    {
        UWindow* alert = findAlertWindow();
        auto* display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
        if (!alert || !display)
            return true;
        // The display catches up with what the window drew last.
        differing = pointsShownDifferently(alert->getPlatformHandle(), *display);
        if (differing != 0)
            return false;
        screenshot = saveDisplay(QF_ARTEFACT_DIR "/quellflash-success-alert.png");
        return true;
    };
    // What the user sees once the alert is closed: the setup window with
    // the chosen ports.
    int differingAfter = -1;
    bool screenshotAfter = false;
    upload.afterAlert = [&]
    {
        UWindow* setup = findSetupWindow();
        auto* display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
        if (!setup || !display)
            return true;
        differingAfter = pointsShownDifferently(setup->getPlatformHandle(), *display);
        if (differingAfter != 0)
            return false;
        screenshotAfter = saveDisplay(QF_ARTEFACT_DIR "/quellflash-after-upload.png");
        return true;
    };
    program.run(upload.steps());
    EXPECT_TRUE(program.scriptFinished());

    EXPECT_EQ(upload.alert, "Firmware Upload was successful.");
    EXPECT_EQ(differingAfter, 0);
    EXPECT_TRUE(screenshotAfter) << "no screenshot at " QF_ARTEFACT_DIR;
    EXPECT_EQ(upload.portsAfter, upload.portsChosen);
    EXPECT_TRUE(upload.progressAdvanced()) << upload.describeProgress();
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(screenshot) << "no screenshot at " QF_ARTEFACT_DIR;
    EXPECT_EQ(program.device().softwareImage(), program.firmware().software);
    EXPECT_EQ(program.device().hardwareImage(), program.firmware().hardware);
}

} // namespace
