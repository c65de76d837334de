#pragma once

// Regions and the clip region of a device context. Regions are sets of
// device pixels; a rectangle holds left..right-1 by top..bottom-1.

#include "platform/win32/gdi32.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// destination = source1 op source2 (RGN_COPY takes source1); answers the
// kind of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN region, LPRECT box); // an empty region gives (0, 0, 0, 0)
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

// The clip region is kept as a copy; a null region removes it.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The bounds of what can be drawn, in logical coordinates.
int GetClipBox(HDC dc, LPRECT box);
// Copies the clip region into an existing region: 1 when there is one, 0 when not.
int GetClipRgn(HDC dc, HRGN region);
