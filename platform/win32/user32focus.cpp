/*
 * Keeps track of the active window, the keyboard focus and the mouse capture, and tells windows
 * when these change. The state sits in the WindowTable and is touched only under a WindowLock;
 * messages go out after the lock's scope has closed, because a window procedure may call straight
 * back into these functions. SetFocus activates the top-level window first, activateWindow drops a
 * focus left outside the new active window, and windowLeaving gives up capture, focus and
 * activation in that order. Key states and the pointer position are read from the same table.
 */
#include "platform/win32/user32focus.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <vector>

using namespace win32;

namespace
{

// Whether window is target or one of target's descendants.
bool isWithin(WindowTable& table, HWND window, HWND target)
{
    // Follows parents, not owners, so a popup is not within the window that owns it. An unknown
    // handle is within nothing.
    for (Window* w = table.find(window); w; w = table.find(w->parent))
        if (w->handle == target)
            return true;
    return false;
}

// The window that takes the activation when the active window leaves: the
// next top-level window of the same thread below it in z-order that can be
// active (visible, enabled, not minimized, not one that never activates and
// not owned by the leaving window; tool windows such as panels can take it);
// null when there is none.
HWND nextToActivate(WindowTable& table, HWND leaving, DWORD threadId)
{
    for (HWND top : table.topLevels())
    {
        const Window* w = table.find(top);
        if (!w || top == leaving || w->threadId != threadId || w->destroying || w->messageOnly ||
            !w->visible() || !w->enabled() || w->iconic || w->owner == leaving ||
            (w->exStyle & WS_EX_NOACTIVATE))
            continue;
        return top;
    }
    return nullptr;
}

// The condition for taking the focus, the capture or the activation through the calls below: the
// window exists, belongs to the calling thread and is not being destroyed.
bool ownWindow(HWND handle)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    return window && window->threadId == GetCurrentThreadId() && !window->destroying;
}

} // namespace

namespace win32
{

// A null window deactivates the application; how is the WA_ code that the new window gets. The
// table changes before any message is sent, so a handler calling GetActiveWindow already sees the
// new window, and a nested call for the same window returns at once.
void activateWindow(HWND topLevel, WORD how)
{
    HWND previous = nullptr;
    bool previousIconic = false, iconic = false, applicationWasActive = false;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        if (topLevel)
        {
            // A child stands for its top-level window, so activating a child of the active window
            // ends at the comparison below.
            Window* window = table.topLevelOf(topLevel);
            if (!window || window->messageOnly)
                return;
            topLevel = window->handle;
            iconic = window->iconic;
        }
        previous = table.active;
        if (previous == topLevel)
            return;
        // It and each of its owners have it as their last active popup.
        for (Window* w = table.find(topLevel); w; w = table.find(w->owner))
            w->lastActivePopup = topLevel;
        // A window being destroyed is told nothing, but the application stays active.
        applicationWasActive = previous != nullptr;
        if (Window* old = table.find(previous); old && !old->destroying)
            previousIconic = old->iconic;
        else
            previous = nullptr;
        table.active = topLevel;
    }
    // The display hears of the change, so that the keyboard goes where the activation went.
    if (previous)
        updatePresenter(previous);
    if (topLevel)
        updatePresenter(topLevel);
    if (previous)
    {
        SendMessageW(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, previousIconic ? 1 : 0),
                     reinterpret_cast<LPARAM>(topLevel));
        // WM_ACTIVATEAPP marks the application as a whole leaving, not a change between its
        // windows; its counterpart below is sent only when no window was active before.
        if (!topLevel)
            SendMessageW(previous, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (!topLevel)
    {
        // A null focus activates nothing, so this does not lead back here.
        SetFocus(nullptr);
        return;
    }
    if (!applicationWasActive)
        SendMessageW(topLevel, WM_ACTIVATEAPP, TRUE, 0);
    BringWindowToTop(topLevel);
    SendMessageW(topLevel, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(topLevel, WM_ACTIVATE, MAKEWPARAM(how, iconic ? 1 : 0), reinterpret_cast<LPARAM>(previous));
    // The focus never stays in a window that is no longer active.
    bool focusOutside = false;
    {
        // The handlers may have activated yet another window by now. The focus is then left to
        // that later call, hence the check that topLevel is still the active one.
        WindowLock lock;
        WindowTable& table = lock.table();
        focusOutside = table.focus && table.active == topLevel && !isWithin(table, table.focus, topLevel);
    }
    if (focusOutside)
        SetFocus(nullptr);
}

// Takes from a window, and from its descendants, what it may no longer hold. A disabled window
// loses the capture and the focus but stays active.
void windowLeaving(HWND window, Leaving how)
{
    bool hadFocus = false, hadCapture = false, wasActive = false;
    HWND owner = nullptr, next = nullptr;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        // All of this is worked out under one lock before the first message, because the handlers
        // called later may change the focus, the capture and the windows themselves.
        hadFocus = table.focus && isWithin(table, table.focus, window);
        hadCapture = table.capture && isWithin(table, table.capture, window);
        wasActive = how != Leaving::Disabled && table.active == window;
        if (Window* w = table.find(window))
        {
            owner = w->owner;
            if (wasActive)
                next = nextToActivate(table, window, w->threadId);
        }
        // A destroyed window must not stay behind as the one under the pointer or as the first
        // half of a double click.
        if (how == Leaving::Destroyed)
        {
            if (table.underPointer && isWithin(table, table.underPointer, window))
                table.underPointer = nullptr;
            if (table.lastClick.window && isWithin(table, table.lastClick.window, window))
                table.lastClick = {};
        }
    }
    if (hadCapture)
        ReleaseCapture();
    if (hadFocus)
        SetFocus(nullptr);
    // A disabled owner is passed over, so a modal dialog has to enable its owner again before it
    // leaves; otherwise the activation goes to the next window.
    if (wasActive)
    {
        // Activation goes back to the owner when it can take it (the window a
        // dialog belonged to), else to the thread's next window in z-order;
        // the application becomes inactive only when none is left.
        if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner))
            activateWindow(owner, WA_ACTIVE);
        else
            activateWindow(next, next ? WA_ACTIVE : WA_INACTIVE);
    }
}

} // namespace win32

HWND SetFocus(HWND window)
{
    if (window)
    {
        // Only a window of the calling thread can take the focus. The null answered here also
        // means that no window had it before; the last error tells the two apart.
        if (!ownWindow(window))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        HWND root = GetAncestor(window, GA_ROOT);
        if (GetActiveWindow() != root)
            activateWindow(root, WA_ACTIVE);
    }
    HWND previous = nullptr;
    {
        WindowLock lock;
        // Read only after the activation, whose handlers may themselves have moved the focus.
        previous = lock.table().focus;
        if (previous == window)
            return previous;
    }
    // The table still names the old window while it is told, so GetFocus in its WM_KILLFOCUS
    // handler answers that window.
    if (previous && ownWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    {
        WindowLock lock;
        // A window destroyed while it was told cannot take the focus any more.
        lock.table().focus = window && lock.table().find(window) ? window : nullptr;
    }
    // Looked up once more, as the window must still be there to be told.
    if (window && ownWindow(window))
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    WindowLock lock;
    return lock.table().focus;
}

HWND SetCapture(HWND window)
{
    // Null is refused as well: giving the capture up is left to ReleaseCapture.
    if (!ownWindow(window))
        return nullptr;
    HWND previous = nullptr;
    {
        WindowLock lock;
        previous = lock.table().capture;
        lock.table().capture = window;
    }
    // The table already names the new holder when the old one is told. Taking the capture again
    // for the same window sends nothing.
    if (previous && previous != window && IsWindow(previous))
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous = nullptr;
    {
        WindowLock lock;
        previous = lock.table().capture;
        // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder
        // and the message is not repeated.
        lock.table().capture = nullptr;
    }
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    WindowLock lock;
    return lock.table().capture;
}

HWND SetActiveWindow(HWND window)
{
    if (!ownWindow(window))
        return nullptr;
    HWND previous = GetActiveWindow();
    activateWindow(window, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow()
{
    WindowLock lock;
    return lock.table().active;
}

HWND GetLastActivePopup(HWND window)
{
    WindowLock lock;
    WindowTable& table = lock.table();
    const Window* found = table.find(window);
    if (!found)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const Window* popup = table.find(found->lastActivePopup);
    // A popup that is gone or going is not answered; the window then stands for itself.
    return popup && !popup->destroying ? popup->handle : window;
}

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    activateWindow(window, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow()
{
    // No separate foreground state is kept: the foreground window is the active one, and null
    // while the application is inactive.
    return GetActiveWindow();
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    WindowLock lock;
    const BYTE state = lock.table().keys[virtualKey];
    // In the table 0x80 means held down and 0x01 toggled. A held key sets the top bit, which makes
    // the answer negative: 0x81 becomes 0x8001.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    // Reads the same table as GetKeyState and keeps only the held bit.
    return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000);
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    WindowLock lock;
    *point = lock.table().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    WindowLock lock;
    lock.table().cursor = POINT{x, y};
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return 500;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(track->dwFlags & TME_LEAVE))
        return TRUE;
    bool leftAlready = false;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(track->hwndTrack);
        if (!window)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (track->dwFlags & TME_CANCEL)
        {
            // Cancelling only withdraws the request; no WM_MOUSELEAVE follows from it.
            window->trackingLeave = false;
            return TRUE;
        }
        const POINT origin = table.clientOrigin(*window);
        const SIZE size = table.clientSize(*window);
        const POINT at = table.cursor;
        // The right and bottom edges lie outside: a client area at 100 that is 50 wide covers 100
        // to 149.
        leftAlready = table.underPointer != track->hwndTrack || at.x < origin.x || at.y < origin.y ||
                      at.x >= origin.x + size.cx || at.y >= origin.y + size.cy;
        window->trackingLeave = !leftAlready;
    }
    // With the pointer already elsewhere there is no later leaving to wait for, so the message is
    // due now. It is posted, so it arrives through the queue and not inside this call.
    if (leftAlready)
        PostMessageW(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
}
