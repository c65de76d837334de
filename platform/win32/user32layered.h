#pragma once

// Layered windows: a top-level window with WS_EX_LAYERED is shown with a
// constant opacity, a colour key (pixels of that colour let the screen
// through), or both. The layer keeps the attributes with the window and
// tells its presenter; the headless presenter composes the window's
// pixels over the screen with them, the X11 presenter asks the window
// manager for the opacity.
//
// Threads: any thread.

#include "platform/win32/gdi32.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/user32window.h"

inline constexpr DWORD LWA_COLORKEY = 0x00000001;
inline constexpr DWORD LWA_ALPHA = 0x00000002;

inline constexpr DWORD ULW_COLORKEY = 0x00000001;
inline constexpr DWORD ULW_ALPHA = 0x00000002;
inline constexpr DWORD ULW_OPAQUE = 0x00000004;

// AnimateWindow's kinds and directions.
inline constexpr DWORD AW_HOR_POSITIVE = 0x00000001;
inline constexpr DWORD AW_HOR_NEGATIVE = 0x00000002;
inline constexpr DWORD AW_VER_POSITIVE = 0x00000004;
inline constexpr DWORD AW_VER_NEGATIVE = 0x00000008;
inline constexpr DWORD AW_CENTER = 0x00000010;
inline constexpr DWORD AW_HIDE = 0x00010000;
inline constexpr DWORD AW_ACTIVATE = 0x00020000;
inline constexpr DWORD AW_SLIDE = 0x00040000;
inline constexpr DWORD AW_BLEND = 0x00080000;

// Shows (or with AW_HIDE hides) a window over time milliseconds, in frames
// of about 20 ms, returning when done; AW_ACTIVATE also activates it. The
// kinds, first that applies:
// - AW_BLEND fades a top-level window in or out: painted first, then shown
//   with an opacity that grows (or shrinks), after which the window's own
//   layered state comes back.
// - AW_CENTER unfolds the window from its middle outwards (folds it in
//   towards its middle when hiding); the pixels stay in place.
// - A direction (AW_HOR_POSITIVE: to the right, AW_HOR_NEGATIVE, and the
//   vertical ones, down for positive; a horizontal and a vertical one go
//   diagonally) rolls the window: the part shown grows from the edge the
//   motion starts at (shrinks towards the edge it ends at when hiding)
//   over pixels that stay in place. With AW_SLIDE the pixels move with
//   that edge, coming in from behind it and leaving past it.
// These go through the window's region, cut to the part shown at each
// frame (its own region comes back at the end), and what a top-level
// window shows is its client area with its menu bar. Without a kind or
// a direction, or with time 0, the window is shown or hidden at once.
// FALSE for a bad window (ERROR_INVALID_WINDOW_HANDLE), for AW_BLEND on a
// child window (ERROR_INVALID_PARAMETER), and for showing a visible or
// hiding a hidden window (ERROR_SUCCESS: nothing to do).
BOOL AnimateWindow(HWND window, DWORD time, DWORD flags);

// Fails (ERROR_INVALID_PARAMETER) for a window without WS_EX_LAYERED or a
// child window.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
// Moves and sizes a layered window (position and size when given), copies
// its pixels from the source context (at sourcePoint, the window's size)
// and sets the layering: the blend's constant alpha with ULW_ALPHA, the key
// with ULW_COLORKEY, neither with ULW_OPAQUE. The destination context is
// not used: there is one screen.
BOOL UpdateLayeredWindow(HWND window, HDC destination, POINT* position, SIZE* size, HDC source,
                         POINT* sourcePoint, COLORREF key, BLENDFUNCTION* blend, DWORD flags);
