#pragma once

// Device contexts of windows. There are no windows yet: the screen's context
// (GetDC of no window) is a display context, which measures text and serves
// as the reference of compatible bitmaps but has no pixels of its own.

#include "platform/win32/gdi32.h"

// The screen's context for a null window; null for a window.
HDC GetDC(HWND window);
// Gives back a context from GetDC; 1 when it was released.
int ReleaseDC(HWND window, HDC dc);
