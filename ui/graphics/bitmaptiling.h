#pragma once

// Filling areas of any size from bitmaps of fixed size on a draw device:
// repeating a bitmap across, down or both ways, fitting it with its aspect
// ratio kept, and three sliced forms whose edges and centre repeat (never
// stretch): tiled margins (nine parts), tiled border (no centre) and a
// horizontal three-slice. Everything goes through the device's drawBitmap,
// so a port's mapping and clip apply and the bitmap decides how it is drawn.
// Tiles outside the clip are not drawn.
//
// A bitmap of no width (or height, for the forms that repeat downward) and
// margins that leave no middle draw nothing: their tiles would never advance.

#include "base/rect.h"
#include "ui/graphics/bitmapdrawmode.h"

class UBitmap;
class UDrawDevice;

// Tiles of the bitmap's width, each as high as destination; the last one cut.
void drawBitmapRepeatX(UDrawDevice& device, UBitmap& bitmap, const Rect& destination, const Rect& clip);
void drawBitmapRepeatY(UDrawDevice& device, UBitmap& bitmap, const Rect& destination, const Rect& clip);
void drawBitmapRepeatXY(UDrawDevice& device, UBitmap& bitmap, const Rect& destination, const Rect& clip);
// Scaled into destination with its aspect kept when force is set or it does
// not fit; else centred at its natural size, keyed.
void drawBitmapFitted(UDrawDevice& device, UBitmap& bitmap, const Rect& destination, bool force);
// margins: the widths of the bitmap's left, top, right and bottom borders.
// clip may be null. The parts are drawn keyed unless another mode is given.
void drawTiledMargins(UDrawDevice& device, const Rect& destination, const Rect* clip, UBitmap& bitmap,
                      const Rect& margins, BitmapDrawMode mode = kBitmapTransparent);
void drawTiledBorder(UDrawDevice& device, const Rect& destination, const Rect* clip, UBitmap& bitmap,
                     const Rect& margins, BitmapDrawMode mode = kBitmapTransparent);
// Only the left and right margins are used; the bitmap's height is kept.
void drawTiledHorizontal(UDrawDevice& device, const Rect& destination, const Rect& clip, UBitmap& bitmap,
                         const Rect& margins);
