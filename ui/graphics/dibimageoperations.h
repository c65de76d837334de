#pragma once

// Operations on the pixels of UDIBitmaps through their rows (getRow, row 0
// first): quarter and half turns, mirrors, rotation by any angle, the
// bounding box of the visible pixels, tinting towards a colour while keeping
// brightness, and bilinear scaling. The destination must exist; one that is
// too small or of another pixel size than the operation needs is left
// unchanged.

#include "base/rect.h"
#include "ui/graphics/rgbcolor.h"

#include <cstdint>

class UDIBitmap;

// 32-bit bitmaps. A quarter turn needs a destination as wide as the source
// is high and as high as it is wide.
void rotateQuarterLeft(UDIBitmap& destination, UDIBitmap& source);
void rotateQuarterRight(UDIBitmap& destination, UDIBitmap& source);
void rotateHalf(UDIBitmap& destination, UDIBitmap& source);
void mirrorInto(UDIBitmap& destination, UDIBitmap& source);
void flipInto(UDIBitmap& destination, UDIBitmap& source);
void flipInPlace(UDIBitmap& bitmap, bool mirror, bool flip);
// Each destination pixel takes the source pixel under it, turned by angle
// (radians) about both centres; pixels outside the source keep their value.
// 8, 24 or 32 bits, the same in both.
void rotateByAngle(UDIBitmap& destination, UDIBitmap& source, float angle);
// Shrinks rect to the pixels inside it whose alpha is above 255 / divisor;
// unchanged when there are none.
void findOpaqueBounds(UDIBitmap& bitmap, Rect& rect, float divisor);
// Gives every pixel the colour's hue and saturation at the pixel's own
// luminance, mixed with the previous colour by amount percent (modulo 101).
void colourise(UDIBitmap& bitmap, const RgbColor& color, std::int32_t amount);
// Bilinear scaling of the source area (null: all) into the destination,
// aspect kept and centred. 24 or 32 bits, the same in both.
void resampleInto(UDIBitmap& destination, const Rect* sourceRect, UDIBitmap& source);
// resampleInto onto a transparent destination; stepwise halves the source
// first while half of it still covers the destination.
void scaleInto(UDIBitmap& destination, UDIBitmap& source, bool stepwise, const Rect* sourceRect);
