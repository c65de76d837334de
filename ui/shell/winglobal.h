#pragma once

// Window utilities of the shell on the platform: the application's frame
// window and MDI client, the owner of a system dialog and the scope in
// which such a dialog runs, enabling and restoring the frame window, and
// the MDI client's background.
//
// Threads: main thread only.

#include "platform/win32.h"

#include <vector>

class MsEventHandler;
class UColor;

// The platform's event handler of the running controller; null when there
// is none or the controller runs another handler (a test's).
MsEventHandler* getMsEventHandler();

// The application's frame window; null before the platform started.
HWND getMainFrameWindow();
// The MDI client of a document application (window mode 0), else null.
HWND getMdiClientWindow();

// The top-level windows of the calling thread.
std::vector<HWND> getThreadWindows();

// A given handle stays; otherwise the native window of the first of: the
// open modal dialog, the desktop's front window, the first document
// window, and outside window mode 0 the first child window (window mode 3
// only) or the first panel; else the application's frame window (null
// before it exists).
HWND findOwnerWindowHandle(HWND handle);

// Window mode 0: the frame window becomes the active window.
void activateMainWindowInMdi();
// Enabling also brings the frame window to the foreground; disabling
// makes its caption look inactive.
void enableMainWindow(bool enabled);
// Window mode 0: restores the frame window and brings it to the
// foreground.
void restoreMainWindow();
// Window mode 0 only (else false): the MDI client's background becomes the
// colour (the brush before it is deleted) and the client is painted again.
bool setMdiBackground(const UColor& color);

// While a system dialog runs: the owner is completed as above; unless a
// modal state runs already, the enabled, visible tool windows of the
// thread (other than the frame window) are disabled; the desktop counts one
// more modal window; an owner that a modal state keeps enabled may be
// disabled by the dialog, as any owner is (MsWindow::stopKeepingEnabled).
// The destructor undoes all three.
class SystemDialogScope
{
public:
    explicit SystemDialogScope(HWND owner);
    ~SystemDialogScope();
    SystemDialogScope(const SystemDialogScope&) = delete;
    SystemDialogScope& operator=(const SystemDialogScope&) = delete;

    HWND getOwner() const { return owner; }

private:
    HWND owner;
    std::vector<HWND> disabled;
    HWND keptEnabled = nullptr; // the owner, when a modal state kept it enabled
};
