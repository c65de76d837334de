#pragma once

// Reads the pixels of a PNG file that a test wrote (a screenshot), as
// COLORREFs: PngPicture loads the file once for many pixels, pngPixel reads
// one. CLR_INVALID when the file does not load.

#include "platform/win32.h"

#include <filesystem>

class PngPicture
{
public:
    explicit PngPicture(const std::filesystem::path& file)
        : bitmap(win32::loadPngAsBitmap(reinterpret_cast<LPCWSTR>(file.u16string().c_str())))
    {
        if (bitmap)
        {
            dc = CreateCompatibleDC(nullptr);
            old = SelectObject(dc, bitmap);
        }
    }
    ~PngPicture()
    {
        if (!bitmap)
            return;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    PngPicture(const PngPicture&) = delete;
    PngPicture& operator=(const PngPicture&) = delete;

    bool loaded() const { return bitmap != nullptr; }
    COLORREF at(int x, int y) const { return bitmap ? GetPixel(dc, x, y) : CLR_INVALID; }

private:
    HBITMAP bitmap;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

inline COLORREF pngPixel(const std::filesystem::path& file, int x, int y)
{
    return PngPicture(file).at(x, y);
}
