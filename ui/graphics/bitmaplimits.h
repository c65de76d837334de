#pragma once

// The largest bitmaps the graphics layer makes. Sizes come from files,
// descriptions and callers; they are checked against these before any
// allocation, so that no size overflows a row or buffer computation.

#include <cstdint>

inline constexpr std::int32_t kMaxBitmapDimension = 32768;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

// A width and height of at least 1 within the limits.
inline bool bitmapSizeAllowed(std::int32_t width, std::int32_t height)
{
    return width > 0 && height > 0 && width <= kMaxBitmapDimension && height <= kMaxBitmapDimension &&
           std::int64_t{width} * height <= kMaxBitmapPixels;
}
