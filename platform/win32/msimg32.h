#pragma once

// Blending and colour-keyed transfers. Both stretch to the nearest pixel.

#include "platform/win32/gdi32.h"

inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION
{
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

// With AC_SRC_ALPHA the 32-bit source is premultiplied by its alpha; the
// constant alpha scales the whole source pixel first.
BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, BLENDFUNCTION blend);
// Copies the source pixels whose colour is not the key.
BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                    int sh, UINT key);
