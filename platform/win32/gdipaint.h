#pragma once

// Painting helpers of the drawing functions: what a pen or brush puts on a
// pixel (Paint), and a Painter that writes pixels, spans and rectangles of
// one context, clipped and mixed by its raster operation. Coordinates here
// are device pixels.

#include "platform/win32/devicecontext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace win32::gdi
{

// The raw value of a solid colour, or a pattern tiled from the brush origin.
struct Paint
{
    bool none = false;
    std::uint32_t solid = 0;
    std::shared_ptr<Surface> pattern; // already in the destination's format
    POINT origin{0, 0};

    std::uint32_t at(int x, int y) const
    {
        if (!pattern)
            return solid;
        const int w = pattern->width(), h = pattern->height();
        const int px = ((x - origin.x) % w + w) % w, py = ((y - origin.y) % h + h) % h;
        return pattern->pixel(px, py);
    }
};

// The result of a binary raster operation (R2_*) on raw values.
inline std::uint32_t mix2(int rop2, std::uint32_t pen, std::uint32_t destination, std::uint32_t mask)
{
    const unsigned table = static_cast<unsigned>(rop2 - 1);
    if (table == 12)
        return pen;
    std::uint32_t result = 0;
    if (table & 1)
        result |= ~pen & ~destination;
    if (table & 2)
        result |= ~pen & destination;
    if (table & 4)
        result |= pen & ~destination;
    if (table & 8)
        result |= pen & destination;
    return result & mask;
}

// The result of a ternary raster operation (the high word's low byte is the
// truth table indexed by pattern, source and destination bits).
inline std::uint32_t mix3(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination)
{
    const unsigned table = (rop >> 16) & 0xFF;
    std::uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i)
    {
        if (!(table & (1u << i)))
            continue;
        result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) &
                  ((i & 1) ? destination : ~destination);
    }
    return result;
}

// A ternary operation that reads no source, as a binary one (0 when it reads the source).
[[nodiscard]] int rop3ToRop2(DWORD rop);
[[nodiscard]] bool rop3UsesSource(DWORD rop);
[[nodiscard]] bool rop3UsesPattern(DWORD rop);

class Painter
{
public:
    explicit Painter(DeviceContext& context);

    bool canDraw() const { return surface_ && !rects_.empty(); }
    Surface& surface() { return *surface_; }
    const std::vector<RECT>& rects() const { return rects_; }
    DeviceContext& context() { return context_; }

    Paint solidPaint(COLORREF color) const;
    Paint brushPaint(const BrushObject& brush) const;
    Paint penPaint() const;

    bool visible(int x, int y) const;
    void plot(int x, int y, std::uint32_t value, int rop2);
    void span(int y, int x0, int x1, const Paint& paint, int rop2);
    void fillRect(const RECT& rect, const Paint& paint, int rop2);

private:
    void spanUnclipped(int y, int x0, int x1, const Paint& paint, int rop2);

    DeviceContext& context_;
    Surface* surface_;
    std::vector<RECT> rects_;
};

} // namespace win32::gdi
