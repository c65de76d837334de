#pragma once

// Scan conversion of filled figures. A pixel (x, y) is inside when the point
// (x, y) is: left and top edges belong to a figure, right and bottom edges
// do not, so a rectangle (l, t, r, b) fills l..r-1 by t..b-1.

#include "platform/win32/wintypes.h"

#include <functional>
#include <vector>

namespace win32::gdi
{

struct PointF
{
    double x;
    double y;
};

using Figure = std::vector<PointF>;
using SpanSink = std::function<void(int y, int x0, int x1)>;

// Fills closed figures, rows top..bottom-1 only; winding or alternate (even-odd).
void scanFigures(const std::vector<Figure>& figures, bool winding, int top, int bottom, const SpanSink& sink);

// The pixels of a line from a to b without b: one per step of the major axis,
// the minor coordinate rounded to nearest with ties toward the smaller value,
// so that a line and its reverse cover the same pixels.
void linePixels(POINT a, POINT b, const std::function<void(int x, int y)>& sink);

} // namespace win32::gdi
