/*
 * Keeps a drag outline on a view by inverting pixels. Each change follows the same order: hide
 * with the old shape, alter the rectangle, show again. The shown flag records whether an inversion
 * is outstanding, so repeated calls to show or hide do not draw twice.
 */
#include "editing/trees/urubberband.h"

#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/values/uview.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();
// The pen: standard colour 0, dotted, inverting.
constexpr std::int32_t kBandColor = 0;
constexpr std::int16_t kDotted = 2;
} // namespace

URubberBand::URubberBand(UView* view, const Rect& rect, const Point& point, std::uint16_t mode)
    : view(view), rect(rect), limits(-kFar, -kFar, kFar, kFar), mode(mode)
{
    // Grabbing at x 130 a rectangle whose left is 100 stores 30; a mouse at 150 then puts the left
    // at 120.
    if (mode & kMove)
        grabOffset = Point(point.x - rect.left, point.y - rect.top);
}

void URubberBand::set(const Rect& newRect, const Point& point, bool redraw)
{
    if (redraw)
        hide();
    rect = newRect;
    if (mode & kMove)
        grabOffset = Point(point.x - rect.left, point.y - rect.top);
    if (redraw)
        show();
}

void URubberBand::track(const Point& point)
{
    if (point == lastPoint)
    {
        // The mouse has not moved, but the band may have been hidden in between.
        if (!shown)
            show();
        return;
    }
    lastPoint = point;
    hide();
    if (mode & kLine)
    {
        rect.right = point.x;
        rect.bottom = point.y;
    }
    else if (mode & kMove)
    {
        std::int32_t x = std::max(point.x - grabOffset.x, limits.left);
        // Applied after the left limit, so the right one wins if the rectangle is too wide. With
        // limits 0 to 100 and width 30, x 90 becomes 70.
        x = std::min(x, limits.right - rect.width());
        std::int32_t y = std::max(point.y - grabOffset.y, limits.top);
        y = std::min(y, limits.bottom - rect.height());
        rect.offset(x - rect.left, y - rect.top);
    }
    else
    {
        if (mode & kLeftEdge)
            rect.left = point.x;
        if (mode & kRightEdge)
            rect.right = point.x;
        if (mode & kTopEdge)
            rect.top = point.y;
        if (mode & kBottomEdge)
            rect.bottom = point.y;
        if (rect.left > rect.right)
        {
            if (mode & kMayCross)
            {
                std::swap(rect.left, rect.right);
                // The mouse now holds the opposite edge. Pulling left from 50 to 120 past a right
                // of 100 gives 100 to 120, and the right edge follows from then on.
                if (mode & (kLeftEdge | kRightEdge))
                    mode ^= kLeftEdge | kRightEdge;
            }
            else if (mode & kLeftEdge)
                rect.left = rect.right;
            else
                rect.right = rect.left;
        }
        if (rect.top > rect.bottom)
        {
            if (mode & kMayCross)
            {
                std::swap(rect.top, rect.bottom);
                if (mode & (kTopEdge | kBottomEdge))
                    mode ^= kTopEdge | kBottomEdge;
            }
            else if (mode & kTopEdge)
                rect.top = rect.bottom;
            else
                rect.bottom = rect.top;
        }
        rect.bound(limits);
    }
    show();
}

void URubberBand::show()
{
    // An empty band is not marked as shown, so hide will not invert anything for it.
    if (shown || (rect.width() == 0 && rect.height() == 0))
        return;
    draw();
    shown = true;
}

void URubberBand::hide()
{
    if (!shown)
        return;
    // Erases by drawing again, which works only while the rectangle is the one last shown.
    draw();
    shown = false;
}

void URubberBand::draw()
{
    if (!view)
        return;
    UDrawPort port(view);
    UPen pen(kBandColor);
    pen.style = kDotted;
    pen.mode = UPen::kNotXor;
    pen.width = 1;
    port.setPen(pen);
    if (mode & kLine)
    {
        port.moveTo(Point(rect.left, rect.top));
        port.lineTo(Point(rect.right, rect.bottom));
    }
    else
        port.frameRect(rect);
}
