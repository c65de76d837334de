#pragma once

// How a bitmap draws itself (UBitmap::draw). Values other than these draw
// as kBitmapNormal.

#include <cstdint>

enum BitmapDrawMode : std::int16_t
{
    // Colour-keyed: the bitmap's key colour, or the scheme's.
    kBitmapTransparent = 3,
    // A plain copy or stretch; keyed only when the bitmap has a key or mask.
    kBitmapNormal = 4,
    // The disabled look, keyed only with the bitmap's own key colour.
    kBitmapDisabled = 5,
    // Handed on with constant-alpha drawing; otherwise like kBitmapNormal.
    kBitmapBlend = 6,
    // The disabled look, keyed with the bitmap's or else the scheme's key.
    kBitmapDisabledKeyed = 8,
};
