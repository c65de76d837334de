#pragma once

// PNG files for bitmaps: a piece of our own beside the GDI (Windows has no
// such function), for the framework's image import and for tests that look
// at what was drawn. Paths are Windows paths, as everywhere in the layer.
//
// Threads: any thread; a bitmap being saved must not be drawn on meanwhile.

#include "platform/win32/gdi32.h"
#include "platform/win32/gdisurface.h"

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

} // namespace win32
