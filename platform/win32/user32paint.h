#pragma once

// Painting windows. Each window keeps the part of its client area that needs
// painting (its update region); the queue yields WM_PAINT for a window of the
// thread whose region is not empty, parents before children, after posted
// messages, input and the quit request and before timers. BeginPaint hands
// out a context clipped to that region and validates it; after painting,
// the window's top-level window is shown again (see windowpresenter.h).
//
// Every window keeps its own client pixels, so a parent's painting never
// covers its children: children always clip out of their parent.
//
// Threads: the owner thread of the window.

#include "platform/win32/user32window.h"

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase; // TRUE when WM_ERASEBKGND was not answered non-zero
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;

// Sends WM_ERASEBKGND when an erase is pending, answers a context clipped to
// the update region and validates the region. Null for a bad window.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Adds a rectangle of the client area (null: all of it) to the update
// region; erase asks for WM_ERASEBKGND at BeginPaint. A null window
// invalidates every window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;
// Moves the client pixels that lie inside scroll (null: the whole client
// area) by dx and dy, keeping only what lands inside clip (null: the client
// area). The part of scroll inside clip that the moved pixels do not cover
// is what needs painting: it goes into update (a region, may be null) and
// its bounds into updateRect (may be null), and with SW_INVALIDATE into the
// window's update region (with SW_ERASE an erase is asked for). The part of
// the update region already waiting inside scroll moves with the pixels.
// Children do not move (SW_SCROLLCHILDREN is not served). Answers the kind
// of the uncovered part (NULLREGION, SIMPLEREGION, COMPLEXREGION), or
// ERROR for a bad window.
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags);
// Sends WM_PAINT at once when the update region is not empty.
BOOL UpdateWindow(HWND window);
// The bounds of the update region (empty when none); TRUE when it is not
// empty. erase makes BeginPaint's erase happen now.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Invalidates or validates (RDW_INVALIDATE, RDW_VALIDATE, with
// RDW_ALLCHILDREN for the descendants too) and paints at once with
// RDW_UPDATENOW.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
