#pragma once

// Lines, figures and paths. Lines leave out their last pixel; figures keep
// inside their bounding rectangle, whose right and bottom edges they leave
// out. Pens of width 1 draw single pixels (dotted pens every second one);
// wider pens draw the line's outline of that width with flat ends. Pens and
// brush fills of figures mix by the context's SetROP2 mode.

#include "platform/win32/gdi32.h"

inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
// Counterclockwise (on the screen) from the start radial to the end radial;
// equal radials give the whole ellipse.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);

// Paths record lines, polylines, polygons and rectangles drawn between
// BeginPath and EndPath instead of drawing them.
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL CloseFigure(HDC dc);
BOOL AbortPath(HDC dc);
BOOL StrokePath(HDC dc);
BOOL FillPath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
HRGN PathToRegion(HDC dc);
