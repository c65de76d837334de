#pragma once

// UGdiPlusBatch: a scope, made on the stack around drawing on a draw port,
// in which the port's solid lines and plain rectangle fills are collected
// (UGdiPlusPath) instead of drawn with GDI. When the scope closes they are
// rendered on the port's target in one pass, anti-aliased: the lines with
// the target's pen (colour, alpha, width) and the rectangles with its brush
// (colour, alpha), both as they are when the scope closes, within the
// target's clip. Scopes nest: primitives go to the innermost one.
//
// Threads: main thread only.

#include "base/rect.h"

#include <cstdint>
#include <vector>

namespace Gdiplus
{
class GpPath;
}
class UDrawPort;

class UGdiPlusBatch
{
public:
    explicit UGdiPlusBatch(UDrawPort& port);
    // Renders what was collected.
    virtual ~UGdiPlusBatch();
    UGdiPlusBatch(const UGdiPlusBatch&) = delete;
    UGdiPlusBatch& operator=(const UGdiPlusBatch&) = delete;

    static constexpr std::uint32_t kHasLines = 0x1;
    static constexpr std::uint32_t kHasRects = 0x2;

private:
    friend class UGdiPlusPath;
    void addLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void startFigure();
    void addRect(const Rect& rect);
    void render();

    // Owned figures; the last one takes new segments.
    std::vector<Gdiplus::GpPath*> paths;
    std::vector<Rect> rects;
    UDrawPort& port;
    std::uint32_t flags = 0;
};
