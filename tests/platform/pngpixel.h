#pragma once

// Reads one pixel of a PNG file that a test wrote (a screenshot), as a
// COLORREF; CLR_INVALID when the file does not load.

#include "platform/win32.h"

#include <filesystem>

inline COLORREF pngPixel(const std::filesystem::path& file, int x, int y)
{
    HBITMAP bitmap = win32::loadPngAsBitmap(reinterpret_cast<LPCWSTR>(file.u16string().c_str()));
    if (!bitmap)
        return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return c;
}
