/*
 * Allocates pixel buffers and reads, writes, fills and blends them at 1, 4, 8, 24 or 32 bits per
 * pixel. The size, depth and row order are fixed in create; the drawing methods find their memory
 * through row(), so top-down and bottom-up buffers share the same code. Colours and raw values are
 * converted by valueOf and colorOf, through the palette up to 8 bits. Coordinates are not checked
 * here, so callers must clip first.
 */
#include "platform/win32/gdisurface.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <limits>

namespace win32::gdi
{

namespace
{

// Fills 32-bit values. The C library's wide fill is its tuned fill of 32-bit
// units (wide characters are 32 bits here), as fast as memset; a plain loop
// is not.
void fill32(std::uint32_t* to, std::size_t count, std::uint32_t value)
{
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(to), static_cast<wchar_t>(value), count);
}

} // namespace

int dibBytesPerRow(int width, int bitsPerPixel)
{
    // Three pixels of 24 bits are 72 bits: (72 + 31) / 32 = 3 whole units of 32 bits, so 12 bytes.
    // The product is taken in 64 bits because width times depth can pass the range of int.
    return static_cast<int>(((static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32) * 4);
}

std::shared_ptr<Surface> Surface::create(int width, int height, int bitsPerPixel, bool topDown)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 &&
        bitsPerPixel != 32)
        return nullptr;
    // Bounded so that row arithmetic stays inside 32 bits and a size read
    // from a file cannot ask for more than 1 GB.
    const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    // The row test has to come first: it keeps the product within 64 bits and makes the later cast
    // of rowBytes to int exact.
    if (rowBytes > std::numeric_limits<int>::max() || rowBytes * height > (std::int64_t{1} << 30))
        return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<Surface> surface(new Surface);
    surface->width_ = width;
    surface->height_ = height;
    surface->bitsPerPixel_ = bitsPerPixel;
    surface->bytesPerRow_ = static_cast<int>(rowBytes);
    surface->topDown_ = topDown;
    const std::size_t size = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height);
    // With nothrow, a failed allocation of the pixels becomes the same null answer as a refused
    // size, not an exception.
    surface->bits_.reset(new (std::nothrow) std::uint8_t[size]);
    if (!surface->bits_)
        return nullptr;
    std::memset(surface->bits_.get(), 0, size);
    // One entry for each value the depth can hold, all black at first; a 1-bit surface gets white
    // as its second entry just below.
    if (bitsPerPixel <= 8)
        surface->palette_.assign(std::size_t{1} << bitsPerPixel, RGBQUAD{0, 0, 0, 0});
    if (bitsPerPixel == 1)
        surface->palette_[1] = RGBQUAD{255, 255, 255, 0};
    return surface;
}

std::uint32_t Surface::pixel(int x, int y)
{
    const std::uint8_t* r = row(y);
    switch (bitsPerPixel_)
    {
    case 32:
    {
        std::uint32_t v;
        std::memcpy(&v, r + x * 4, 4);
        return v;
    }
    case 24:
        // The bytes lie in memory as blue, green, red.
        return r[x * 3] | (r[x * 3 + 1] << 8) | (r[x * 3 + 2] << 16);
    case 8:
        return r[x];
    case 4:
        return (x & 1) ? (r[x / 2] & 0x0F) : (r[x / 2] >> 4);
    default:
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5.
        return (r[x / 8] >> (7 - (x & 7))) & 1;
    }
}

void Surface::setPixel(int x, int y, std::uint32_t value)
{
    std::uint8_t* r = row(y);
    switch (bitsPerPixel_)
    {
    case 32:
        std::memcpy(r + x * 4, &value, 4);
        break;
    case 24:
        r[x * 3] = static_cast<std::uint8_t>(value);
        r[x * 3 + 1] = static_cast<std::uint8_t>(value >> 8);
        r[x * 3 + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    case 8:
        r[x] = static_cast<std::uint8_t>(value);
        break;
    case 4:
    {
        std::uint8_t& b = r[x / 2];
        // Two pixels share the byte, the even x in the high half. The neighbour's half is kept,
        // and the value is masked so that it cannot spill over.
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F))
                    : static_cast<std::uint8_t>((b & 0x0F) | ((value & 0x0F) << 4));
        break;
    }
    default:
    {
        std::uint8_t& b = r[x / 8];
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        b = (value & 1) ? static_cast<std::uint8_t>(b | bit) : static_cast<std::uint8_t>(b & ~bit);
    }
    }
}

std::uint32_t Surface::valueMask() const
{
    switch (bitsPerPixel_)
    {
    case 32:
        return 0xFFFFFFFFu;
    case 24:
        return 0x00FFFFFFu;
    default:
        return (1u << bitsPerPixel_) - 1;
    }
}

// Above 8 bits this only swaps the channel order, since a COLORREF has red in its low byte.
// Otherwise the palette entry with the smallest squared distance wins, the lowest index on a tie.
// With black and white entries, grey 128 is 49152 from black and 48387 from white, so it becomes
// 1.
std::uint32_t Surface::valueOf(COLORREF color) const
{
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (bitsPerPixel_ > 8)
        return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
    std::uint32_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i)
    {
        const int dr = palette_[i].rgbRed - r, dg = palette_[i].rgbGreen - g, db = palette_[i].rgbBlue - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = static_cast<std::uint32_t>(i);
        }
    }
    return best;
}

COLORREF Surface::colorOf(std::uint32_t value) const
{
    if (bitsPerPixel_ > 8)
        return RGB(static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value));
    // The palette can be resized through palette(), so a pixel may hold an index beyond its end;
    // it reads as black.
    if (value >= palette_.size())
        return 0;
    const RGBQUAD& q = palette_[value];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Takes a bulk fill where a pixel is one whole byte or 32-bit unit, and goes pixel by pixel
// otherwise. The length is converted to an unsigned count, so x0 must not exceed x1.
void Surface::fillSpan(int y, int x0, int x1, std::uint32_t value)
{
    std::uint8_t* r = row(y);
    if (bitsPerPixel_ == 32)
    {
        fill32(reinterpret_cast<std::uint32_t*>(r) + x0, static_cast<std::size_t>(x1 - x0), value);
        return;
    }
    if (bitsPerPixel_ == 8)
    {
        std::memset(r + x0, static_cast<int>(value), static_cast<std::size_t>(x1 - x0));
        return;
    }
    for (int x = x0; x < x1; ++x)
        setPixel(x, y, value);
}

// Palette indices cannot be mixed, hence the cut at 128 for them. At higher depths a channel of
// 200 over 100 with coverage 128 gives 100 + 50 = 150. Full coverage stores the value with its
// fourth byte, while a mixed pixel gets 0 there.
void Surface::blendPixel(int x, int y, std::uint32_t value, std::uint32_t coverage)
{
    if (coverage >= 255 || (bitsPerPixel_ <= 8 && coverage >= 128))
        setPixel(x, y, value);
    else if (coverage > 0 && bitsPerPixel_ > 8)
        setPixel(x, y, blendRgb(pixel(x, y), value, coverage));
}

} // namespace win32::gdi
