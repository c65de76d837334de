#pragma once

// A small white bitmap with an offscreen device on it, for pixel-exact tests
// of drawing: what a device drew is read back with GetPixel.

#include "platform/win32.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/uoffscreen.h"

#include <string>
#include <vector>

class Canvas
{
public:
    Canvas(std::int32_t width, std::int32_t height)
        : width(width), height(height), bitmap(new UBitmap(Point(width, height))),
          device(new UOffscreen(bitmap, nullptr))
    {
        PatBlt(device->getDC(), 0, 0, width, height, WHITENESS);
    }
    ~Canvas()
    {
        device->release();
        bitmap->release();
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // GetPixel answers only inside the clip region; the device's region comes
    // back afterwards.
    COLORREF at(std::int32_t x, std::int32_t y) const
    {
        HDC dc = device->getDC();
        HRGN saved = CreateRectRgn(0, 0, 0, 0);
        const bool clipped = GetClipRgn(dc, saved) == 1;
        SelectClipRgn(dc, nullptr);
        const COLORREF pixel = GetPixel(dc, x, y) & 0xFFFFFF;
        SelectClipRgn(dc, clipped ? saved : nullptr);
        DeleteObject(saved);
        return pixel;
    }
    // One character per pixel: '#' for ink, '.' for white, '?' for others.
    std::string row(std::int32_t y, COLORREF ink = RGB(0, 0, 0)) const
    {
        std::string line;
        for (std::int32_t x = 0; x < width; ++x)
        {
            const COLORREF c = at(x, y);
            line += c == ink ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
        }
        return line;
    }
    std::vector<std::string> rows(COLORREF ink = RGB(0, 0, 0)) const
    {
        std::vector<std::string> lines;
        for (std::int32_t y = 0; y < height; ++y)
            lines.push_back(row(y, ink));
        return lines;
    }
    // The pixels set to ink.
    std::vector<Point> inked(COLORREF ink = RGB(0, 0, 0)) const
    {
        std::vector<Point> points;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                if (at(x, y) == ink)
                    points.push_back(Point(x, y));
        return points;
    }

    const std::int32_t width;
    const std::int32_t height;
    UBitmap* const bitmap;
    UOffscreen* const device;
};
