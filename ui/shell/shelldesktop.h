#pragma once

// ShellDesktop: what the controller needs of the desktop, the keeper of the
// application's windows, which is built on the shell: its idle turn, closing
// every window when the application quits, the modal state, the wait cursor
// and the application's activation. Until a desktop installs itself the
// controller has no windows to ask: nothing refuses to close and nothing is
// modal.
//
// Threads: main thread only.

#include <cstdint>

struct UKeyCode;

class ShellDesktop
{
public:
    // Called at the start of every idle turn with the turn's tick count.
    virtual void onIdle(std::uint32_t now) = 0;
    // Asks every window to close; false when one refused (it stays open).
    virtual bool closeAllWindows() = 0;
    // True while at least one modal window is open.
    virtual bool isInModalLoop() = 0;
    virtual void setWaitCursor(bool on) = 0;
    virtual bool isWaitCursorShown() = 0;
    virtual void showCursor(bool show) = 0;
    virtual void setActive(bool active) = 0;
    // The desktop's part of the key dispatch, after the focus view: keyboard
    // navigation, then its front windows. True when taken.
    virtual bool onKeyDown(const UKeyCode& key) = 0;
    virtual bool onKeyUp(const UKeyCode& key) = 0;

protected:
    ~ShellDesktop() = default;
};
