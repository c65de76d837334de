#pragma once

// The blend of a bitmap onto a device with a constant opacity, for when the
// imaging library offers no AlphaBlend. It reads the device's pixels into a
// cached 32-bit buffer, mixes the bitmap's (premultiplied for 32 bits) into
// it and copies the result back. The buffers are kept while large enough in
// both dimensions and replaced by ones of exactly the needed size otherwise;
// the exit procedure "UAlphaBlend" releases them.
//
// Threads: main thread only (the buffers are shared).

#include "base/rect.h"
#include "ui/graphics/bitmapdrawmode.h"

#include <cstdint>

class UBitmap;
class UPhysicalDrawDevice;

// False, drawing nothing, for a target of no width or height.
bool softwareAlphaBlend(UPhysicalDrawDevice& device, const Rect& target, UBitmap& bitmap, const Rect& source,
                        std::uint8_t alpha, BitmapDrawMode mode);
// Drops the cached buffers.
void releaseAlphaBlendBuffers();
