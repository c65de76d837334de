/*
 * Lets a test draw through dc with GDI calls and then read the result straight from the bitmap's
 * memory. The pixel readers at() and ink() take four bytes per pixel, so they fit only the default
 * depth of 32 bits.
 */
#pragma once

// A memory context on a top-down DIB section for drawing tests, filled with
// white (above 8 bits per pixel), with its pixels at hand.

#include "platform/win32.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class Canvas
{
public:
    Canvas(int width, int height, int bits = 32, std::vector<RGBQUAD> palette = {})
        : width_(width), height_(height)
    {
        // Leaves room for 256 colours after the header, the most a palette may bring.
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = width;
        // A negative height puts the top row first, so at() finds row y at y * width_.
        header->biHeight = -height;
        header->biPlanes = 1;
        header->biBitCount = static_cast<WORD>(bits);
        header->biClrUsed = static_cast<DWORD>(palette.size());
        std::copy(palette.begin(), palette.end(),
                  reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER)));
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits_,
                                  nullptr, 0);
        old = SelectObject(dc, bitmap);
        if (bits > 8)
            PatBlt(dc, 0, 0, width, height, WHITENESS);
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::uint32_t at(int x, int y) const
    {
        // The mask drops the unused top byte, leaving 0xRRGGBB.
        return static_cast<const std::uint32_t*>(bits_)[y * width_ + x] & 0xFFFFFF;
    }
    // The pixels that are not white.
    std::set<std::pair<int, int>> ink() const
    {
        std::set<std::pair<int, int>> points;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (at(x, y) != 0xFFFFFF)
                    points.insert({x, y});
        return points;
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;

private:
    int width_, height_;
    void* bits_ = nullptr;
};
