#pragma once

// The presenter on an X display: each top-level window is a window of the
// display at its client rectangle, titled with its text (UTF-8 in
// _NET_WM_NAME), transient for its owner (dialogs stay above the window
// they belong to), and showing the window's composed pixels (XPutImage).
// The window manager draws the frame.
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
//
// Threads: the presenter locks itself; the events are read and turned into
// messages on the thread that owns the windows (one thread showing windows
// is what the framework does).

#include "platform/win32/windowpresenter.h"

#include <memory>

namespace win32
{

class X11Presenter final : public WindowPresenter
{
public:
    // Opens the display named by DISPLAY; null when it does not open.
    [[nodiscard]] static std::unique_ptr<WindowPresenter> open();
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
