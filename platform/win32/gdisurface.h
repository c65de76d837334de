#pragma once

// The pixels a device context draws on: a bitmap's or a window's client area.
// Pixels are handled as raw device values: the palette index for 1, 4 and 8
// bits per pixel, 0xAARRGGBB as stored for 32 bits and 0x00RRGGBB for 24.
// Raster operations work on these raw values bit by bit, as GDI's do.
//
// Threads: a surface is used by the thread drawing on it; it has no lock.

#include "platform/win32/gdi32.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace win32::gdi
{

class Surface
{
public:
    // Makes a surface with its own zeroed pixels, rows padded to 4 bytes.
    // Answers null for a size or depth it cannot hold.
    [[nodiscard]] static std::shared_ptr<Surface> create(int width, int height, int bitsPerPixel,
                                                         bool topDown);

    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    // Bytes per row as stored (always positive).
    int bytesPerRow() const { return bytesPerRow_; }
    // The first byte of the buffer (the bottom row of a bottom-up surface).
    std::uint8_t* bits() { return bits_.get(); }
    bool topDown() const { return topDown_; }
    std::uint8_t* row(int y)
    {
        return bits_.get() + static_cast<std::ptrdiff_t>(topDown_ ? y : height_ - 1 - y) * bytesPerRow_;
    }

    // The colour table of 1, 4 and 8 bits per pixel.
    std::vector<RGBQUAD>& palette() { return palette_; }
    const std::vector<RGBQUAD>& palette() const { return palette_; }
    // A monochrome device bitmap: blits from colour take the source context's
    // background colour as white, blits to colour give its 0 bits the text
    // colour and its 1 bits the background colour of the destination context.
    bool isMonochromeDevice() const { return monochromeDevice_; }
    void setMonochromeDevice(bool mono) { monochromeDevice_ = mono; }

    std::uint32_t pixel(int x, int y);
    void setPixel(int x, int y, std::uint32_t value);

    // The mask of the bits a raw value uses.
    std::uint32_t valueMask() const;
    // The raw value nearest to a colour (palette formats pick the nearest entry).
    std::uint32_t valueOf(COLORREF color) const;
    COLORREF colorOf(std::uint32_t value) const;

    // Fills a span of one row with one raw value; x0 < x1, both inside.
    void fillSpan(int y, int x0, int x1, std::uint32_t value);

    // Lays a raw value over a pixel with a coverage of 0 to 255 (antialiased
    // edges, translucent fills): mixed channel by channel at 24 and 32 bits
    // per pixel (see blendRgb), taken whole from half coverage on at fewer.
    void blendPixel(int x, int y, std::uint32_t value, std::uint32_t coverage);

private:
    Surface() = default;

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int bytesPerRow_ = 0;
    bool topDown_ = true;
    bool monochromeDevice_ = false;
    std::unique_ptr<std::uint8_t[]> bits_;
    std::vector<RGBQUAD> palette_;
};

// (a * b) / 255 for bytes, rounded.
inline std::uint32_t scale255(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// The colour of a 0x..RRGGBB value over another by a coverage of 0 to 255.
// The fourth byte becomes 0, as a fill leaves it.
inline std::uint32_t blendRgb(std::uint32_t destination, std::uint32_t value, std::uint32_t coverage)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const std::uint32_t d = (destination >> shift) & 0xFF, v = (value >> shift) & 0xFF;
        out |= (scale255(v, coverage) + scale255(d, 255 - coverage)) << shift;
    }
    return out;
}

// Bytes of one row of a DIB: padded to 4 bytes.
[[nodiscard]] int dibBytesPerRow(int width, int bitsPerPixel);

} // namespace win32::gdi
