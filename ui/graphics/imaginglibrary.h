#pragma once

// The optional imaging library (MSIMG32): AlphaBlend and TransparentBlt,
// taken at start-up when the library is there. Bitmaps read the pointers at
// every draw and fall back to the software blend and to mask blits when a
// function is missing.
//
// Threads: loaded and unloaded by the start-up and exit procedures "UBitmap"
// on the main thread; read there while drawing.

#include "platform/win32/msimg32.h"

namespace ImagingLibrary
{
using AlphaBlendFunction = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
using TransparentBltFunction = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

// Clears the pointers, loads the library and takes both functions; either
// may stay null. True whether or not the library was found.
bool load();
// Frees the library and clears the pointers. True.
bool unload();

AlphaBlendFunction alphaBlend();
TransparentBltFunction transparentBlt();
} // namespace ImagingLibrary
