#pragma once

// The rectangle drawing of user32 on device contexts.

#include "platform/win32/gdi32.h"

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush); // one pixel inside the rectangle
BOOL InvertRect(HDC dc, const RECT* rect);
// The dotted outline of keyboard focus, drawn by inverting every second pixel.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
