#pragma once

// Mouse cursors and icons: the system's standard cursors, cursors made from
// masks or from bitmaps, and the current cursor with its show counter; icons
// made from a mask and a colour bitmap, the system's standard icons, icons
// drawn on contexts. There are no windows yet, so cursors are not drawn: a
// cursor is an object behind a handle whose arguments were checked, and the
// current cursor is a state that SetCursor changes and GetCursor reads.
//
// An icon or cursor made from bitmaps keeps copies of them. Programs here
// carry no resources, so no icon is extracted from a file.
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
// A new icon of the same bitmaps; null for a stale handle.
HICON CopyIcon(HICON icon);
// The icon's hotspot and copies of its bitmaps, which the caller deletes.
// FALSE for a stale handle or an icon without bitmaps (standard cursors).
BOOL GetIconInfo(HICON icon, PICONINFO info);

inline const LPCWSTR IDI_APPLICATION = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDI_HAND = MAKEINTRESOURCEW(32513);
inline const LPCWSTR IDI_QUESTION = MAKEINTRESOURCEW(32514);
inline const LPCWSTR IDI_EXCLAMATION = MAKEINTRESOURCEW(32515);
inline const LPCWSTR IDI_ASTERISK = MAKEINTRESOURCEW(32516);

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTSIZE = 0x40;
constexpr UINT LR_LOADFROMFILE = 0x10;
constexpr UINT LR_SHARED = 0x8000;

// The standard icons (instance null, one of the IDI_ names, IMAGE_ICON): a
// picture of the layer's own of width by height pixels (0 with
// LR_DEFAULTSIZE: 32), at most 256. With LR_SHARED the same handle for the
// same name and size every time, which DestroyIcon does not destroy. Null
// with ERROR_RESOURCE_NAME_NOT_FOUND for other names or types.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
// Icons of a file: none here, where files carry no resources; 0.
UINT ExtractIconExW(LPCWSTR file, int index, HICON* large, HICON* small, UINT count);

constexpr UINT DI_MASK = 0x1;
constexpr UINT DI_IMAGE = 0x2;
constexpr UINT DI_NORMAL = 0x3;
// Draws the icon stretched to width by height (0: its own size): the mask
// ANDed onto the context (DI_MASK), then the colour bitmap combined by
// exclusive-or (DI_IMAGE). FALSE for a stale handle or an icon without
// bitmaps. The step and the brush are not used.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH brush, UINT flags);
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
