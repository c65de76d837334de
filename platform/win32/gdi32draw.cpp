/*
 * Draws lines, polygons, rectangles and ellipse shapes into a device context. While a path is
 * open, lines, polygons and rectangles are recorded in it instead. Points are mapped to device
 * pixels first; then segments go to strokeSegment, fills of figures to scanFigures, and shapes
 * given by a bounding box to drawShape, which tests pixel by pixel. EndPath turns an open path
 * into a closed one, which finishPath or PathToRegion then uses up. The current position stays in
 * logical coordinates.
 */
#include "platform/win32/gdi32draw.h"

#include "platform/win32/gdi32region.h"
#include "platform/win32/gdipaint.h"
#include "platform/win32/gdiscan.h"

#include <cmath>
#include <numbers>

using namespace win32::gdi;

namespace
{

struct Limits
{
    int top;
    int bottom;
};

// Relies on the rectangles being sorted from top to bottom, so that the first has the smallest top
// and the last the largest bottom. No rectangles give an empty range.
Limits rowsOf(const Painter& painter)
{
    if (painter.rects().empty())
        return {0, 0};
    return {static_cast<int>(painter.rects().front().top), static_cast<int>(painter.rects().back().bottom)};
}

// One line with the selected pen, device coordinates, last pixel left out.
void strokeSegment(Painter& painter, POINT a, POINT b)
{
    const PenObject* pen = painter.context().state.pen.get();
    const Paint paint = painter.penPaint();
    if (paint.none)
        return;
    const int rop2 = painter.context().state.rop2;
    // Dotted pens of every width take this branch, so their dots are single pixels; only solid
    // wide pens get an outline.
    if (pen->width <= 1 || pen->isDotted())
    {
        // The pattern starts afresh with each segment: pixels 0, 2 and 4 are drawn, 1 and 3
        // skipped.
        bool on = true;
        linePixels(a, b,
                   [&](int x, int y)
                   {
                       if (on)
                           painter.plot(x, y, paint.solid, rop2);
                       if (pen->isDotted())
                           on = !on;
                   });
        return;
    }
    // A wide line: its outline with flat ends.
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length == 0)
        return;
    // (nx, ny) is the line's normal scaled to half the pen width. For width 4 from (0, 0) to (10,
    // 0), half is 2 and the normal is (0, 2), so the corners are (0, 2), (10, 2), (10, -2) and (0,
    // -2).
    const double half = pen->width / 2.0, nx = -dy / length * half, ny = dx / length * half;
    const Figure outline{
        {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    const Limits rows = rowsOf(painter);
    scanFigures({outline}, true, rows.top, rows.bottom,
                [&](int y, int x0, int x1) { painter.span(y, x0, x1, paint, rop2); });
}

// As each segment leaves out its last pixel, a thin pen gives a shared corner to the segment that
// starts there. The closing segment needs three points, since with two it would only run back over
// the first.
void strokeFigure(Painter& painter, const std::vector<POINT>& points, bool closed)
{
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        strokeSegment(painter, points[i], points[i + 1]);
    if (closed && points.size() > 2)
        strokeSegment(painter, points.back(), points.front());
}

// All figures are scanned together, so the fill mode decides what happens where they overlap: with
// ALTERNATE, a figure inside another one cuts a hole into it.
void fillFigures(Painter& painter, const std::vector<Figure>& figures)
{
    DeviceContext& context = painter.context();
    const Paint paint = painter.brushPaint(*context.state.brush.get());
    if (paint.none)
        return;
    const Limits rows = rowsOf(painter);
    const int rop2 = context.state.rop2;
    scanFigures(figures, context.state.polyFillMode == WINDING, rows.top, rows.bottom,
                [&](int y, int x0, int x1) { painter.span(y, x0, x1, paint, rop2); });
}

Figure toFigure(const std::vector<POINT>& points)
{
    Figure figure;
    figure.reserve(points.size());
    for (const POINT& p : points)
        figure.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    return figure;
}

std::vector<POINT> devicePoints(const DeviceContext& context, const POINT* points, int count)
{
    std::vector<POINT> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(context.toDevice(points[i]));
    return out;
}

// Adds a figure to the open path; answers false when no path is open.
bool recordFigure(DeviceContext& context, std::vector<POINT> points, bool closed)
{
    // Both lists must grow together, since finishPath pairs a figure with its closed flag by
    // index.
    if (!context.path.open)
        return false;
    context.path.figures.push_back(std::move(points));
    context.path.figureClosed.push_back(closed);
    return true;
}

// The shapes inside a rectangle: an ellipse (radii of the whole rectangle) or
// a rounded rectangle (corner radii rx, ry), tested at pixel centres.
struct Shape
{
    double left, top, right, bottom, rx, ry;

    // Clamps the point to the box of corner centres and tests what remains against the corner's
    // ellipse. With left 0, right 10 and rx 2, x = 1 gives cx = 2 and u = -0.5, while x = 5 gives
    // u = 0. Radii of half the size bring all corner centres together, which makes an ellipse.
    bool contains(double x, double y) const
    {
        if (x < left || x > right || y < top || y > bottom)
            return false;
        const double cx = x < left + rx ? left + rx : x > right - rx ? right - rx : x;
        const double cy = y < top + ry ? top + ry : y > bottom - ry ? bottom - ry : y;
        // Square corners need no further test, and the divisions below would be by zero.
        if (rx <= 0 || ry <= 0)
            return true;
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    }
    // When by exceeds half the width, left passes right and contains refuses every point, which
    // leaves the whole shape to the pen: 6 pixels shrunk by 4 on each side give left 4 and right
    // 2.
    Shape shrunk(double by) const
    {
        return {left + by, top + by, right - by, bottom - by, std::max(0.0, rx - by), std::max(0.0, ry - by)};
    }
};

// Screen angle (counterclockwise, y upward) of a point seen from a centre, 0..2 pi.
double angleOf(double x, double y, double cx, double cy)
{
    // Device y grows downward, so it is negated: a point straight above the centre gives pi / 2.
    double a = std::atan2(-(y - cy), x - cx);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

struct AngleRange
{
    bool whole = true;
    double start = 0;
    double sweep = 0;
    bool contains(double a) const
    {
        if (whole)
            return true;
        // Measures from start in the direction of the sweep, so a range may cross zero. In
        // degrees, start 350 and sweep 20 take in 5, since 5 - 350 + 360 is 15.
        double d = a - start;
        while (d < 0)
            d += 2 * std::numbers::pi;
        return d <= sweep;
    }
};

// Draws a shape of a rectangle: the fill (when asked) and the outline of the pen's width.
void drawShape(DeviceContext& context, RECT r, double rx, double ry, bool fill, const AngleRange& range,
               bool pieEdges, POINT startRadial, POINT endRadial)
{
    Painter painter(context);
    if (!painter.canDraw())
        return;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    const PenObject* pen = context.state.pen.get();
    // A null pen takes one column and one row off the shape. Between edges 0 and 10, a pen of
    // width 1 draws columns 0 and 9 and leaves 1 to 8 to the brush; without a pen the right edge
    // is 9, so column 9 with its centre at 9.5 is left out.
    const bool nullPen = pen->isNull();
    // Pixel centres x + 0.5 against the rectangle (left, top)..(right - 1, bottom - 1) grown by half a pixel.
    const Shape outer{static_cast<double>(r.left),
                      static_cast<double>(r.top),
                      static_cast<double>(r.right - (nullPen ? 1 : 0)),
                      static_cast<double>(r.bottom - (nullPen ? 1 : 0)),
                      rx,
                      ry};
    const double width = nullPen ? 0 : pen->width;
    const Shape inner = outer.shrunk(width);
    Paint brush;
    brush.none = true;
    if (fill)
        brush = painter.brushPaint(*context.state.brush.get());
    const Paint penPaint = painter.penPaint();
    const int rop2 = context.state.rop2;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const Limits rows = rowsOf(painter);
    const int y0 = std::max(static_cast<int>(r.top), rows.top),
              y1 = std::min(static_cast<int>(r.bottom), rows.bottom);
    for (int y = y0; y < y1; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            const double px = x + 0.5, py = y + 0.5;
            if (!outer.contains(px, py) || !range.contains(angleOf(px, py, cx, cy)))
                continue;
            // Inside outer but outside inner lies the ring of the pen. It is drawn instead of the
            // fill, not over it, so this loop mixes a pixel only once.
            if (!nullPen && !inner.contains(px, py))
            {
                painter.plot(x, y, penPaint.solid, rop2);
                continue;
            }
            if (!brush.none)
                painter.plot(x, y, brush.at(x, y), rop2);
        }
    // The straight edges go on last, over the fill; a whole ellipse has no ends to join.
    if (pieEdges && !nullPen && !range.whole)
    {
        const POINT centre{static_cast<LONG>(std::lround(cx)), static_cast<LONG>(std::lround(cy))};
        const auto onEllipse = [&](POINT radial)
        {
            const double a = std::atan2(radial.y - cy, radial.x - cx);
            return POINT{static_cast<LONG>(std::lround(cx + (r.right - r.left) / 2.0 * std::cos(a))),
                         static_cast<LONG>(std::lround(cy + (r.bottom - r.top) / 2.0 * std::sin(a)))};
        };
        strokeSegment(painter, centre, onEllipse(startRadial));
        strokeSegment(painter, centre, onEllipse(endRadial));
    }
}

AngleRange rangeOf(const RECT& r, int x1, int y1, int x2, int y2)
{
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    AngleRange range;
    const double a = angleOf(x1, y1, cx, cy), b = angleOf(x2, y2, cx, cy);
    // Radials in the same direction, whatever their lengths, leave the default range, which is the
    // whole ellipse.
    if (a == b)
        return range;
    range.whole = false;
    range.start = a;
    // An end below the start means the sweep passes zero: in degrees, 270 to 90 is 90 - 270 + 360
    // = 180.
    range.sweep = b > a ? b - a : b - a + 2 * std::numbers::pi;
    return range;
}

std::vector<Figure> pathFigures(const DcPath& path)
{
    std::vector<Figure> figures;
    for (const auto& points : path.figures)
        figures.push_back(toFigure(points));
    return figures;
}

} // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    if (previous)
        *previous = context->state.position;
    context->state.position = POINT{x, y};
    // In an open path a move starts a new figure, which LineTo then extends. A figure left with
    // one point strokes nothing.
    if (context->path.open)
    {
        context->path.figures.push_back({context->toDevice(POINT{x, y})});
        context->path.figureClosed.push_back(false);
    }
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    // The start has to be mapped before the next line overwrites the position.
    const POINT from = context->toDevice(context->state.position), to = context->toDevice(POINT{x, y});
    context->state.position = POINT{x, y};
    if (context->path.open)
    {
        // Without a MoveToEx since BeginPath there may be no figure yet, so the line's own start
        // becomes the first point.
        if (context->path.figures.empty())
        {
            context->path.figures.push_back({from});
            context->path.figureClosed.push_back(false);
        }
        context->path.figures.back().push_back(to);
        return TRUE;
    }
    Painter painter(*context);
    if (painter.canDraw())
        strokeSegment(painter, from, to);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || count < 2 || !points)
        return FALSE;
    std::vector<POINT> device = devicePoints(*context, points, count);
    if (recordFigure(*context, device, false))
        return TRUE;
    Painter painter(*context);
    if (painter.canDraw())
        strokeFigure(painter, device, false);
    return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines)
{
    if (!points || !counts)
        return FALSE;
    for (DWORD i = 0; i < polylines; ++i)
    {
        // A count above the int range turns negative in the cast and is refused by Polyline's own
        // check.
        if (counts[i] < 2 || !Polyline(dc, points, static_cast<int>(counts[i])))
            return FALSE;
        points += counts[i];
    }
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || count < 2 || !points)
        return FALSE;
    std::vector<POINT> device = devicePoints(*context, points, count);
    if (recordFigure(*context, device, true))
        return TRUE;
    Painter painter(*context);
    if (!painter.canDraw())
        return TRUE;
    // The fill comes first, so that the outline lies on top of it.
    fillFigures(painter, {toFigure(device)});
    strokeFigure(painter, device, true);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    // The edges are ordered before recording, so a rectangle runs the same way round in a path
    // even under a flipping mapping.
    RECT r = context->toDevice(RECT{left, top, right, bottom});
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    if (recordFigure(*context, {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}},
                     true))
        return TRUE;
    drawShape(*context, r, 0, 0, true, AngleRange{}, false, {}, {});
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    const RECT r = context->toDevice(RECT{left, top, right, bottom});
    drawShape(*context, r, std::abs(r.right - r.left) / 2.0, std::abs(r.bottom - r.top) / 2.0, true,
              AngleRange{}, false, {}, {});
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    const RECT r = context->toDevice(RECT{left, top, right, bottom});
    // width and height are diameters of the corner ellipse, limited to the rectangle's size: a
    // width of 30 on a rectangle 20 wide gives rx = 10.
    const double rx = std::min(std::abs(width), std::abs(r.right - r.left)) / 2.0;
    const double ry = std::min(std::abs(height), std::abs(r.bottom - r.top)) / 2.0;
    drawShape(*context, r, rx, ry, true, AngleRange{}, false, {}, {});
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    const RECT r = context->toDevice(RECT{left, top, right, bottom});
    const POINT a = context->toDevice(POINT{x1, y1}), b = context->toDevice(POINT{x2, y2});
    drawShape(*context, r, std::abs(r.right - r.left) / 2.0, std::abs(r.bottom - r.top) / 2.0, false,
              rangeOf(r, a.x, a.y, b.x, b.y), false, a, b);
    return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    const RECT r = context->toDevice(RECT{left, top, right, bottom});
    const POINT a = context->toDevice(POINT{x1, y1}), b = context->toDevice(POINT{x2, y2});
    drawShape(*context, r, std::abs(r.right - r.left) / 2.0, std::abs(r.bottom - r.top) / 2.0, true,
              rangeOf(r, a.x, a.y, b.x, b.y), true, a, b);
    return TRUE;
}

int SetPolyFillMode(HDC dc, int mode)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    // 0 can stand for failure because neither mode has that value.
    if (!context || (mode != ALTERNATE && mode != WINDING))
        return 0;
    const int previous = context->state.polyFillMode;
    context->state.polyFillMode = mode;
    return previous;
}

int GetPolyFillMode(HDC dc)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    return context ? context->state.polyFillMode : 0;
}

BOOL BeginPath(HDC dc)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    context->path = DcPath{};
    context->path.open = true;
    return TRUE;
}

BOOL EndPath(HDC dc)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !context->path.open)
        return FALSE;
    context->path.open = false;
    context->path.closed = true;
    return TRUE;
}

BOOL CloseFigure(HDC dc)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    // back() needs at least one figure. The flag set below makes strokeFigure add the segment from
    // the last point to the first.
    if (!context || !context->path.open || context->path.figures.empty())
        return FALSE;
    context->path.figureClosed.back() = true;
    return TRUE;
}

BOOL AbortPath(HDC dc)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    context->path = DcPath{};
    return TRUE;
}

namespace
{
// The values are bits, so FillAndStroke passes both tests in finishPath.
enum class PathUse
{
    Fill = 1,
    Stroke = 2,
    FillAndStroke = 3,
};

// Draws the closed path as asked (the fill first, as GDI does) and ends it.
BOOL finishPath(HDC dc, PathUse use)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !context->path.closed)
        return FALSE;
    Painter painter(*context);
    if (painter.canDraw())
    {
        if (static_cast<int>(use) & static_cast<int>(PathUse::Fill))
            fillFigures(painter, pathFigures(context->path));
        if (static_cast<int>(use) & static_cast<int>(PathUse::Stroke))
            for (std::size_t i = 0; i < context->path.figures.size(); ++i)
                strokeFigure(painter, context->path.figures[i], context->path.figureClosed[i]);
    }
    // The path is used up even when nothing could be drawn, so filling and then stroking it takes
    // StrokeAndFillPath.
    context->path = DcPath{};
    return TRUE;
}
} // namespace

BOOL StrokeAndFillPath(HDC dc)
{
    return finishPath(dc, PathUse::FillAndStroke);
}

BOOL StrokePath(HDC dc)
{
    return finishPath(dc, PathUse::Stroke);
}

BOOL FillPath(HDC dc)
{
    return finishPath(dc, PathUse::Fill);
}

// Each span of the path's fill becomes a box one pixel high. The recorded points are device pixels
// already, so the region is in device coordinates and is not limited to the drawable area.
HRGN PathToRegion(HDC dc)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !context->path.closed)
        return nullptr;
    std::vector<pixman_box32_t> boxes;
    int top = 0, bottom = 0;
    for (const auto& figure : context->path.figures)
        for (const POINT& p : figure)
        {
            top = std::min(top, static_cast<int>(p.y));
            bottom = std::max(bottom, static_cast<int>(p.y) + 1);
        }
    scanFigures(pathFigures(context->path), context->state.polyFillMode == WINDING, top, bottom,
                [&](int y, int x0, int x1) {
                    boxes.push_back(pixman_box32_t{x0, y, x1, y + 1});
                });
    context->path = DcPath{};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    auto object = findObjectOf<RegionObject>(region, OBJ_REGION);
    if (!object)
        return nullptr;
    // The empty region made above must be released before it is initialised anew; pixman then
    // merges the row boxes where it can.
    pixman_region32_fini(&object->region);
    pixman_region32_init_rects(&object->region, boxes.data(), static_cast<int>(boxes.size()));
    return region;
}
