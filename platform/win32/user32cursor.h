#pragma once

// Mouse cursors: the system's standard cursors, cursors made from masks or
// from bitmaps, and the current cursor with its show counter. There are no
// windows yet, so nothing is drawn: a cursor is an object behind a handle
// whose arguments were checked, and the current cursor is a state that
// SetCursor changes and GetCursor reads.
//
// Handles are never reused, so a stale handle fails. Standard cursors are
// shared and never destroyed.
//
// Threads: any thread; the cursor table and the current cursor have one
// lock.

#include "platform/win32/gdi32.h"
#include "platform/win32/kernel32resource.h"

using HICON = struct HICON__*;
using HCURSOR = HICON;

struct ICONINFO
{
    BOOL fIcon; // FALSE for a cursor, which has a hotspot
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask; // 1 bit per pixel: 1 leaves the screen, 0 takes the colour
    HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDC_IBEAM = MAKEINTRESOURCEW(32513);
inline const LPCWSTR IDC_WAIT = MAKEINTRESOURCEW(32514);
inline const LPCWSTR IDC_CROSS = MAKEINTRESOURCEW(32515);
inline const LPCWSTR IDC_SIZENWSE = MAKEINTRESOURCEW(32642);
inline const LPCWSTR IDC_SIZENESW = MAKEINTRESOURCEW(32643);
inline const LPCWSTR IDC_SIZEWE = MAKEINTRESOURCEW(32644);
inline const LPCWSTR IDC_SIZENS = MAKEINTRESOURCEW(32645);
inline const LPCWSTR IDC_SIZEALL = MAKEINTRESOURCEW(32646);
inline const LPCWSTR IDC_NO = MAKEINTRESOURCEW(32648);
inline const LPCWSTR IDC_HAND = MAKEINTRESOURCEW(32649);
inline const LPCWSTR IDC_HELP = MAKEINTRESOURCEW(32651);

// A standard cursor (instance null, one of the IDC_ names); the same handle
// every time. Null with ERROR_RESOURCE_NAME_NOT_FOUND for other names;
// resources of modules hold no cursors here.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// A cursor of width by height pixels from two planes of 1 bit per pixel,
// rows of whole 16-bit words, top row first. Null with
// ERROR_INVALID_PARAMETER for missing planes, a size outside 1..256 or a
// hotspot outside the cursor.
HCURSOR CreateCursor(HINSTANCE instance, int xHotspot, int yHotspot, int width, int height,
                     const void* andPlane, const void* xorPlane);
// An icon or cursor from a mask and an optional colour bitmap. Null with ERROR_INVALID_PARAMETER when the
// bitmaps are missing or invalid. The bitmaps stay the caller's.
HICON CreateIconIndirect(PICONINFO info);
// FALSE for a standard cursor or a stale handle. A destroyed current cursor
// stops being current.
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
// Makes the cursor current (null: none) and answers the previous one. A
// stale handle changes nothing and answers null.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Adds 1 (show) or takes 1 (hide) from the show counter, which starts at 0,
// and answers it; the pointer shows while it is 0 or more.
int ShowCursor(BOOL show);
