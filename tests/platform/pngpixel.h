#pragma once

// Reads the pixels of a PNG file that a test wrote (a screenshot), as
// COLORREFs. pngPixel reads one; PngPicture loads the file once for a test
// that looks at many (a row of text, the colour behind a selection).

#include "platform/win32.h"

#include <filesystem>

class PngPicture
{
public:
    explicit PngPicture(const std::filesystem::path& file)
        : bitmap(win32::loadPngAsBitmap(reinterpret_cast<LPCWSTR>(file.u16string().c_str()))),
          dc(CreateCompatibleDC(nullptr))
    {
        if (!bitmap)
            return;
        old = SelectObject(dc, bitmap);
        BITMAP info{};
        GetObjectW(bitmap, sizeof(info), &info);
        size = {info.bmWidth, info.bmHeight};
    }
    ~PngPicture()
    {
        if (bitmap)
        {
            SelectObject(dc, old);
            DeleteObject(bitmap);
        }
        DeleteDC(dc);
    }
    PngPicture(const PngPicture&) = delete;
    PngPicture& operator=(const PngPicture&) = delete;

    // False when the file did not load.
    bool loaded() const { return bitmap != nullptr; }
    int width() const { return size.x; }
    int height() const { return size.y; }
    // CLR_INVALID outside the picture or when it did not load.
    COLORREF at(int x, int y) const { return bitmap ? GetPixel(dc, x, y) : CLR_INVALID; }
    // The pixels of the area (a RECT or Rect: left and top inside, right
    // and bottom not) for which test(colour) holds.
    template <class Area, class Test> int count(const Area& area, Test test) const
    {
        int found = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                found += test(at(x, y)) ? 1 : 0;
        return found;
    }
    template <class Area> int countColour(const Area& area, COLORREF colour) const
    {
        return count(area, [colour](COLORREF c) { return c == colour; });
    }

private:
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old = nullptr;
    POINT size{0, 0};
};

inline COLORREF pngPixel(const std::filesystem::path& file, int x, int y)
{
    return PngPicture(file).at(x, y);
}
