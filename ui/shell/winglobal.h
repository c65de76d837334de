#pragma once

// Window utilities of the shell on the platform: the owner of a system
// dialog, and the scope in which such a dialog runs.
//
// Threads: main thread only.

#include "platform/win32.h"

#include <vector>

// A given handle stays; otherwise the native window of the first of: the
// open modal dialog, the desktop's active window, the first document window;
// else the application's frame window (null before it exists).
HWND findOwnerWindowHandle(HWND handle);

// While a system dialog runs: the owner is completed as above; unless a
// modal state runs already, the enabled, visible tool windows of the
// thread (other than the frame window) are disabled; the desktop counts one
// more modal window. The destructor undoes both.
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
};
