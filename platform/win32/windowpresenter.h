#pragma once

// The seam between the windows and what shows them. The window layer keeps
// every window, its geometry and its pixels itself; a presenter only shows
// the top-level windows and brings in the outside's events. There are two,
// chosen once, at the first use:
//
// - X11Presenter (x11presenter.h) unless asked for the other: each
//   top-level window is a window on the display DISPLAY names. A display
//   that does not open (DISPLAY not set, no X server there, no such screen,
//   a refused connection) ends the process with status 1, after a line on
//   standard error that names the display and says why: a program whose
//   windows nobody can see would otherwise run on unseen for ever. A
//   program calls windowPresenter() first thing to end so before it starts
//   anything else.
// - HeadlessPresenter (headlesspresenter.h) when QF_HEADLESS is "1", as the
//   test programs ask: the windows live in memory on a screen of 1024 by
//   768; input comes only through user32input.h.
//
// With either, QF_SCREENSHOT_DIR=<folder> makes every top-level window
// write "<title>.png" there each time it is presented after painting (the
// title made safe for a file name, see screenshotFileName).
//
// Threads: the presenter is called by the window layer on the threads that
// own top-level windows; the choice itself is made once under a lock.

#include "platform/win32/gdisurface.h"
#include "platform/win32/user32window.h"

#include <string>
#include <vector>

namespace win32
{

// What a presenter is told of a top-level window.
struct TopLevelState
{
    HWND window = nullptr;
    RECT client{}; // the client area on the screen
    std::u16string title;
    HWND owner = nullptr; // the window it belongs to (dialogs stay above their owner)
    bool visible = false;
    bool iconic = false;
    bool active = false; // the active window of the process: it should have the display's keyboard
    bool popup = false; // WS_POPUP without a caption: no frame from the window manager
    // No sizing frame (WS_THICKFRAME): the user cannot size it, so the
    // window manager is asked to keep its size.
    bool fixedSize = false;
    // The frame the style asks for, which the window manager draws: a title
    // bar (WS_CAPTION), any frame at all (WS_BORDER, WS_DLGFRAME, WS_CAPTION,
    // WS_THICKFRAME or WS_EX_DLGMODALFRAME), the window menu with the close
    // box (WS_SYSMENU), and the minimize and maximize boxes.
    bool caption = false;
    bool framed = false;
    bool systemMenu = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
    // Its owner is disabled, as the owner of a modal dialog or message box is.
    bool modal = false;
    // A layered window's opacity (255: opaque) and colour key (when keyed).
    BYTE opacity = 255;
    bool colorKeyed = false;
    COLORREF colorKey = 0;
    // A window with a region (SetWindowRgn) shows only these rectangles of
    // its client area (client coordinates); the composed pixels outside
    // them are the empty screen.
    bool shaped = false;
    std::vector<RECT> shape;
};

class WindowPresenter
{
public:
    virtual ~WindowPresenter() = default;

    [[nodiscard]] virtual SIZE screenSize() const = 0;
    // A top-level window was made or changed (place, size, title, owner,
    // visibility, frame, its owner's enabling).
    virtual void update(const TopLevelState& state) = 0;
    // The window is gone.
    virtual void forget(HWND window) = 0;
    // Shows the client pixels of a top-level window (its children composed in).
    virtual void present(HWND window, gdi::Surface& pixels) = 0;
    // Turns the outside's waiting events into input and window changes
    // (called by the message loop before it reads and before it sleeps).
    virtual void readEvents() = 0;
    // The presenter's events will wake the calling thread's queue (it owns windows on it).
    virtual void watchForThread(DWORD threadId) = 0;
    // The first top-level window on the screen that the process (another
    // one, as a rule) shows: hidden and shown again, which brings it to the
    // front. Whether there was one. What EnumWindows, GetWindowThreadProcessId
    // and ShowWindow do together for another process's window on Windows.
    [[nodiscard]] virtual bool raiseProcessWindow(DWORD processId) = 0;
};

// The presenter of the process, chosen at the first call (which may end the
// process, above).
WindowPresenter& windowPresenter();

// "<title>.png" with every character other than letters, digits, space,
// '-', '_' and '.' made '_', no leading '.', at most 64 characters before
// the extension; "window.png" for an empty title.
[[nodiscard]] std::u16string screenshotFileName(const std::u16string& title);

} // namespace win32
