#pragma once

// Device contexts of windows. A window's context draws on the window's
// client pixels (each window keeps its own, see user32paint.h); the
// screen's context (GetDC of no window) is a display context, which
// measures text and serves as the reference of compatible bitmaps but has
// no pixels of its own.
//
// Threads: the thread owning the window.

#include "platform/win32/gdi32.h"

// A context for the window's client area (null window: the screen); null for a bad window.
HDC GetDC(HWND window);
// Gives back a context from GetDC; 1 when it was released. What was drawn
// on a window is presented when the thread next reads its queue.
int ReleaseDC(HWND window, HDC dc);
