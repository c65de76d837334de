#pragma once

// A strip of frames one below the other, each filled with a red level of
// its own (frame k: 20 k + 5), and the frame such a strip shows at a pixel
// of the test window.

#include "tests/ui_values/viewtesthost.h"
#include "ui/graphics/udibitmap.h"

inline UDIBitmap* frameStrip(std::int32_t width, std::int32_t frameHeight, std::int32_t frames)
{
    auto* strip = new UDIBitmap(Point(width, frameHeight * frames), 24, nullptr);
    for (std::int32_t y = 0; y < frameHeight * frames; ++y)
    {
        std::uint8_t* row = strip->getRow(y);
        for (std::int32_t x = 0; x < width; ++x)
        {
            row[x * 3] = 0;
            row[x * 3 + 1] = 0;
            row[x * 3 + 2] = static_cast<std::uint8_t>(20 * (y / frameHeight) + 5);
        }
    }
    return strip;
}

inline std::int32_t frameShown(ViewTestHost& host, std::int32_t x, std::int32_t y)
{
    return (static_cast<std::int32_t>(host.pixel(x, y) & 0xFF) - 5) / 20;
}
