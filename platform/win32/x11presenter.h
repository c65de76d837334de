#pragma once

// The presenter on an X display: each top-level window is a window of the
// display at its client rectangle, titled with its text (UTF-8 in
// _NET_WM_NAME), and showing the window's composed pixels (XPutImage).
// The window manager draws the frame, and is told what the window's style
// and owner say:
// - WM_CLASS: the program's name (argv[0] without its folder) and the same
//   with a capital first letter;
// - an owned window is transient for its owner (WM_TRANSIENT_FOR: it stays
//   above the window it belongs to), and a dialog (_NET_WM_WINDOW_TYPE_DIALOG)
//   when it has a caption; others are normal windows;
// - _MOTIF_WM_HINTS: moving always; sizing with WS_THICKFRAME; minimizing
//   with WS_MINIMIZEBOX; maximizing with WS_MAXIMIZEBOX and a sizing frame;
//   closing with WS_SYSMENU; a frame, title bar and window menu as the style
//   has them, the boxes only in a title bar with the window menu;
// - a window without WS_THICKFRAME keeps its size (WM_NORMAL_HINTS: minimum
//   and maximum are its size, following the program's sizing);
// - a window whose owner is disabled, as a modal dialog's is, is modal
//   (_NET_WM_STATE_MODAL);
// - a window manager may minimize a window without a minimize box (some
//   offer it on every window, whatever the hints say, and minimize its
//   owners along with it). Over an owner the program shows, such a window
//   (a dialog) is shown again at once: the user cannot minimize it on
//   Windows either. A window with no owner shown (a dialog application's
//   main window over its hidden frame window) stays minimized until the
//   desktop brings it back: it is the program as the user sees it.
// What the window manager minimizes and does not show again is minimized
// for the program too (IsIconic, WM_SIZE with SIZE_MINIMIZED), and restored
// when the manager brings it back; a window the program restores (as it
// does when it activates a minimized one) is mapped, which brings it back.
// A top-level window with a frame (WS_BORDER, WS_DLGFRAME, WS_CAPTION,
// WS_THICKFRAME or WS_EX_DLGMODALFRAME) has a black border of one pixel
// around its client area, so that without a window manager a dialog stands
// out from the window behind it; a window manager that frames the window
// takes the border away while it manages it. Popups (WS_POPUP without a
// caption) are override-redirect: the window manager leaves them alone, and
// they draw their own frame.
//
// The display's events come in through the message loop: a watcher thread
// waits on the connection and wakes the queues of the threads owning
// windows; the reading thread then takes the events (readEvents) and turns
// them into what Windows would make of them:
// - buttons, moves and the wheel (buttons 4 and 5) into user32input's
//   mouse input at the matching screen point; keys into virtual keys with
//   the text the input method (or the keyboard map) makes of them;
// - Expose into invalidating the exposed part (WM_PAINT follows);
// - ConfigureNotify into the window following the display's place and size
//   (WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE);
// - WM_DELETE_WINDOW into WM_CLOSE (none for a disabled window, as the
//   owner of a modal dialog is); gaining the focus into activation;
// - the root window's ConfigureNotify with a new size (the display's
//   configuration changed, as RandR resizes the screen) into the new
//   screen size and WM_DISPLAYCHANGE sent to every top-level window;
// - the media and volume keys into their virtual keys (VK_MEDIA_*,
//   VK_VOLUME_*), of which the default window procedure makes WM_APPCOMMAND;
// - the desktop's settings (xsettings.h): the presenter follows the window
//   of the screen's settings manager (the owner of _XSETTINGS_S<screen>; a
//   new one announces itself with a MANAGER message on the root) and its
//   _XSETTINGS_SETTINGS property, and a change of a setting becomes
//   WM_SYSCOLORCHANGE, WM_FONTCHANGE or WM_SETTINGCHANGE to every top-level
//   window. The settings found when the display opens are where changes
//   start from; a blob larger than 1 MiB or malformed changes nothing.
//
// When SESSION_MANAGER names the desktop's session manager, the presenter
// joins it when the display opens (sessionmanagerclient.h): the watcher
// waits on its connection too, and the manager's messages are read, and the
// end of the session asked of the windows, where the display's events are.
//
// The other way, the window the program activates gets the display's
// keyboard, as on Windows, wherever the pointer is: the window manager is
// asked for it (_NET_ACTIVE_WINDOW) when one runs, else the window takes it
// (XSetInputFocus). Focus events the display made before that request are
// stale and change nothing; the focus a window manager gives back to an owner
// after one of our windows went away keeps the owner's active dialog active.
// A window manager may answer an earlier request after the display passed on
// a later one: when it lists _NET_REQUEST_FRAME_EXTENTS in _NET_SUPPORTED,
// each request is followed by that question on a window never shown, and the
// focus events are held back until the last question is answered; the
// program then follows the window that has the keyboard. A focus event for
// the window asked for last does not end the wait: the manager may give that
// window the keyboard for an earlier request, or on its own as it shows it,
// and then go on to the requests in between. The wait is bounded, for a
// manager may list the question and never answer it: half a second from the
// request while the running manager has answered no question yet, five
// seconds once it has. A manager that has answered is known to answer, and a
// late answer means only that it lags (a loaded machine): its focus for an
// earlier request, followed, would leave the keyboard with the wrong window.
// Half a second still reads as a prompt answer to the user's click while a
// manager that never answers runs; a manager that lags further behind than
// the bound may have a late focus followed, as without the question. A
// manager's questions are not waited for once it has ended (its
// _NET_SUPPORTING_WM_CHECK window went) or another one runs: a successor's
// answers are counted from its own first question, and it is known to
// answer only once it has.
//
// Threads: the presenter locks itself; the events are read and turned into
// messages on the thread that owns the windows (one thread showing windows
// is what the framework does). The watcher thread wakes that thread when
// events come and when the wait for the window manager runs out, which no
// event may tell.

#include "platform/win32/windowpresenter.h"

#include <chrono>
#include <memory>
#include <string>

namespace win32
{

class X11Presenter final : public WindowPresenter
{
public:
    // Opens the display named by DISPLAY; null when it does not open, with
    // `failure` saying which display and why ("cannot open the display
    // \":9.7\": Connection refused").
    [[nodiscard]] static std::unique_ptr<WindowPresenter> open(std::string& failure);
    ~X11Presenter() override;

    [[nodiscard]] SIZE screenSize() const override;
    void update(const TopLevelState& state) override;
    void forget(HWND window) override;
    void present(HWND window, gdi::Surface& pixels) override;
    void readEvents() override;
    void watchForThread(DWORD threadId) override;
    // Top-level windows name their process in _NET_WM_PID (with the host in
    // WM_CLIENT_MACHINE), ours too; they are listed by the window manager
    // (_NET_CLIENT_LIST) when one runs, else they are the root's children.
    [[nodiscard]] bool raiseProcessWindow(DWORD processId) override;

    // What the waits for the window manager's answer are counted by: the
    // steady clock, or a clock a test sets to see a wait end at its bound
    // without waiting it out (null: the steady clock again). Read under the
    // presenter's lock, on the windows' thread and the watcher thread.
    using Clock = std::chrono::steady_clock::time_point (*)();
    void setClock(Clock clock);

    // The display's window showing a top-level window; 0 when it has none.
    [[nodiscard]] unsigned long nativeWindow(HWND window) const;
    // The colour the display shows at a client point of a top-level window.
    [[nodiscard]] bool displayedPixel(HWND window, int x, int y, COLORREF& out) const;

private:
    struct Impl;
    explicit X11Presenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace win32
