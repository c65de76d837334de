#pragma once

// The region of a window: the part of the window rectangle that is the
// window. Outside it the window is neither shown (what lies below shows
// through) nor hit by the pointer. The region is in window coordinates,
// relative to the window rectangle's top-left (not the client area's).
// The composition keeps what lies below outside it (the parent under a
// child, the empty screen under a top-level window, which is what the
// headless picture shows), windowAt passes the point on to the window
// below, and on a display the X11 presenter gives the X window the same
// outline through the shape extension. This header is not behind
// platform/win32.h; it is included where it is used.
//
// Threads: any thread; the window is changed under the window table's lock.

#include "platform/win32/gdi32region.h"
#include "platform/win32/user32window.h"

// Gives the window the region (null: the whole window rectangle again).
// The window takes the region over: on success the handle is deleted and
// must not be used again. With redraw the window repaints and is presented
// again. Fails for a window that does not exist (the region is then left
// with the caller).
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into an existing region; the kind of the
// region (NULLREGION, SIMPLEREGION, COMPLEXREGION), or ERROR when the
// window has none.
int GetWindowRgn(HWND window, HRGN region);
