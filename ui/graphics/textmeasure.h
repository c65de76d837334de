#pragma once

// Measuring text without a device of one's own: a shared offscreen on a
// 500 by 100 bitmap, made on first use or by the start-up procedure
// "UDrawDevice" and released by the exit procedure of that name. Each
// function sets the font on it and measures.
//
// Threads: main thread only.

#include "base/rect.h"

#include <cstdint>

class UFont;
struct UFontMetrics;

void measureString(const UFont& font, const char16_t* text, Rect& out);
void measureFontMetrics(const UFont& font, UFontMetrics& out);
// 0 for a null text.
std::int32_t measureStringWidth(const UFont& font, const char16_t* text);
// Releases the shared device (the offscreen, then its bitmap).
void releaseMeasuringDevice();
