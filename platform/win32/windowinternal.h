#pragma once

// What the parts of the window layer ask of each other: the message queue
// asks for the procedures that answer sent messages, the windows waiting to
// be painted, presenting what was painted and reading the display's events;
// windows, focus, painting and the presenters share activation, invalidation
// and the display's geometry.
//
// Threads: each function runs on the thread owning the windows concerned,
// without the window table's or a queue's lock held.

#include "platform/win32/gdi32.h"
#include "platform/win32/messagequeue.h"

#include <pixman.h>

namespace win32
{

// Calls the window's procedure on the calling (owner) thread; 0 for a
// window that is gone or being destroyed past WM_NCDESTROY.
LRESULT deliverToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A window of the thread with something to paint that the filter admits,
// parents before children.
[[nodiscard]] bool nextWindowToPaint(DWORD threadId, const MessageFilter& filter, HWND& out);
// Presents the thread's top-level windows whose pixels changed.
void presentPendingWindows(DWORD threadId);
// Turns the display's waiting events into input and window changes.
void readDisplayEvents();

// Makes a top-level window the active one (null: none), with WM_NCACTIVATE,
// WM_ACTIVATE (how: WA_ACTIVE or WA_CLICKACTIVE) and WM_ACTIVATEAPP, and
// brings it to the top.
void activateWindow(HWND topLevel, WORD how);
// A window is being hidden, disabled or destroyed: the focus and the
// capture leave it and its descendants; activation leaves a hidden or
// destroyed window (for its owner when that can take it, else for the
// thread's next top-level window in z-order that can), but stays with a
// disabled one, as a window behind a modal dialog disables it while active.
enum class Leaving
{
    Hidden,
    Disabled,
    Destroyed
};
void windowLeaving(HWND window, Leaving how);
// Adds a client rectangle (null: all) to a window's update region.
void invalidateWindow(HWND window, const RECT* rect, bool erase);
// A context drawing on a window's client pixels, limited to visible
// (client coordinates; null: the whole client area); null for a bad window.
// Closing it deletes it and has the window's top-level window presented.
[[nodiscard]] HDC openWindowContext(HWND window, const pixman_region32_t* visible);
[[nodiscard]] bool closeWindowContext(HDC dc);
// Tells the presenter the state of a top-level window (after a change of
// place, size, title, owner or visibility), or that it is gone.
void updatePresenter(HWND topLevel);
void forgetPresenterWindow(HWND topLevel);
// The display moved or sized a top-level window (client rectangle on the
// screen): the window follows without telling the display again. A size
// the window does not take (no sizing frame, or outside its
// WM_GETMINMAXINFO limits) is corrected and the display told of it.
void followDisplayGeometry(HWND topLevel, const RECT& client);

} // namespace win32
