#pragma once

// PNG files for bitmaps: a piece of our own beside the GDI (Windows has no
// such function), for the framework's image import and for tests that look
// at what was drawn. Paths are Windows paths, as everywhere in the layer.
//
// Threads: any thread; a bitmap being saved must not be drawn on meanwhile.

#include "platform/win32/gdi32.h"
#include "platform/win32/gdisurface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win32
{

// Writes the bitmap (any depth, through its colour table below 16 bits) as
// an 8-bit RGB file without alpha: drawing leaves the fourth byte of 32-bit
// pixels meaningless. False when the bitmap or the file fails.
[[nodiscard]] bool saveBitmapAsPng(HBITMAP bitmap, LPCWSTR path);
// The same for the pixels of a surface (a window's, for instance).
[[nodiscard]] bool saveSurfaceAsPng(gdi::Surface& surface, LPCWSTR path);

// Reads a PNG file into a new top-down 32-bit DIB section whose pixels are
// premultiplied by their alpha (255 where the file has none), the form
// AlphaBlend takes; null when the file is missing, no PNG or too large.
[[nodiscard]] HBITMAP loadPngAsBitmap(LPCWSTR path);

// Pixels of a PNG held in memory: top-down rows of width 32-bit values
// 0xAARRGGBB with the colour premultiplied by the alpha (255 where the file
// has none).
struct PngPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes PNG bytes. False when they are no PNG or damaged, or when the
// image has a side above maxSide or more than maxPixels pixels: the size is
// checked before the pixels are allocated.
[[nodiscard]] bool decodePng(const void* data, std::size_t size, int maxSide, std::int64_t maxPixels,
                             PngPixels& out);
// Encodes pixels of that form as PNG bytes: RGBA, with the alpha undone
// from the colours, when withAlpha is set, else RGB. False when libpng
// refuses.
[[nodiscard]] bool encodePng(const PngPixels& image, bool withAlpha, std::vector<std::uint8_t>& out);

} // namespace win32
