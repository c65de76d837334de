/*
 * Moves, compares, combines and clips integer rectangles, mostly changing them in place. moveTo,
 * offset and moveInside shift edges through movedEdge, which saturates at the limits of int32. The
 * edge rules differ by purpose: pointInside leaves out right and bottom, while the overlap tests,
 * clampPoint and outCode count them in. clipLine builds on outCode, and subtract builds on bound.
 */
#include "base/rect.h"

#include <algorithm>
#include <limits>

namespace
{
// moveTo and offset: an edge moved beyond the range of int32 stops at the
// range's end, so that a rectangle moved far out (to a stored window
// position of 2^31, say) keeps its side of the plane, losing width or height
// there, rather than wrapping round to the other side.
std::int32_t movedEdge(std::int32_t edge, std::int64_t by)
{
    // The sum is taken in 64 bits, so it cannot overflow before the clamp.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        edge + by, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
} // namespace

void Rect::moveTo(const Point& p)
{
    // Both distances are fixed before an edge changes, and in 64 bits because they can exceed
    // int32. An edge pair 0..100 moved to 2147483600 ends at 2147483647, so its width shrinks to
    // 47.
    const std::int64_t dx = std::int64_t{p.x} - left;
    const std::int64_t dy = std::int64_t{p.y} - top;
    left = movedEdge(left, dx);
    right = movedEdge(right, dx);
    top = movedEdge(top, dy);
    bottom = movedEdge(bottom, dy);
}

void Rect::offset(std::int32_t dx, std::int32_t dy)
{
    left = movedEdge(left, dx);
    right = movedEdge(right, dx);
    top = movedEdge(top, dy);
    bottom = movedEdge(bottom, dy);
}

void Rect::insetEdges(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
{
    left += l;
    top += t;
    right -= r;
    bottom -= b;
}

bool Rect::pointInside(const Point& p) const
{
    // Half-open, so two rectangles that share an edge never both contain a point on it.
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

bool Rect::rectInside(const Rect& r) const
{
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
}

bool Rect::overlapsHorizontally(const Rect& r) const
{
    // Touching counts as overlap: 0..10 and 10..20 give 10 >= 10.
    return std::min(right, r.right) >= std::max(left, r.left);
}

bool Rect::overlapsVertically(const Rect& r) const
{
    return std::min(bottom, r.bottom) >= std::max(top, r.top);
}

bool Rect::bound(const Rect& r)
{
    left = std::max(left, r.left);
    top = std::max(top, r.top);
    right = std::min(right, r.right);
    bottom = std::min(bottom, r.bottom);
    // Disjoint rectangles leave crossed edges, which collapse to zero size: 0..10 bounded by
    // 20..30 gives left 20 and right 10, so right becomes 20.
    if (right < left)
        right = left;
    if (bottom < top)
        bottom = top;
    return !isEmpty();
}

bool Rect::join(const Rect& r)
{
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
    return !isEmpty();
}

bool Rect::intersection(const Rect& r, Rect& out) const
{
    // All edges are read before out is written, so out may be the same object as r.
    const Rect common(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                      std::min(bottom, r.bottom));
    // Rectangles that only touch still succeed, with a common part of zero width or height.
    if (common.right >= common.left && common.bottom >= common.top)
    {
        out = common;
        return true;
    }
    out = Rect();
    return false;
}

bool Rect::subtract(const Rect& r)
{
    // Full cover is handled first, since the band cuts below only work when something is left
    // over.
    if (r.left <= left && r.top <= top && r.right >= right && r.bottom >= bottom)
    {
        *this = Rect();
        return false;
    }
    Rect covered = *this;
    if (covered.bound(r))
    {
        // Only a covered band that spans a whole side can be cut off and still
        // leave a rectangle.
        if (covered.width() >= width())
        {
            // Taking rows 0..30 off a rectangle with rows 0..100 sets top to 30. A band at 40..60
            // keeps only the part above it, 0..40.
            if (top < covered.top)
                bottom = covered.top;
            else if (covered.bottom < bottom)
                top = covered.bottom;
        }
        // height() may already be reduced by the cut above. The covered part then spans the full
        // width, so neither side test below holds.
        if (covered.height() >= height())
        {
            if (left < covered.left)
                right = covered.left;
            else if (covered.right < right)
                left = covered.right;
        }
    }
    return left < right && top < bottom;
}

bool Rect::moveInside(const Rect& r)
{
    if (width() > r.width() || height() > r.height())
        return false;
    // Because the size fits, a shift to one edge cannot push the opposite edge out, so one move
    // per axis is enough.
    if (left < r.left)
        offset(r.left - left, 0);
    else if (right > r.right)
        offset(r.right - right, 0);
    if (top < r.top)
        offset(0, r.top - top);
    else if (bottom > r.bottom)
        offset(0, r.bottom - bottom);
    return true;
}

void Rect::centerHorizontally(const Rect& r)
{
    const std::int32_t w = width();
    // The division truncates towards zero: width 5 in 0..10 gives 2..7, and width 13 gives -1..12.
    left = r.left + (r.width() - w) / 2;
    right = left + w;
}

void Rect::centerVertically(const Rect& r)
{
    const std::int32_t h = height();
    top = r.top + (r.height() - h) / 2;
    bottom = top + h;
}

void Rect::center(const Rect& r)
{
    centerHorizontally(r);
    centerVertically(r);
}

void Rect::clampPoint(Point& p) const
{
    p.x = std::max(left, std::min(p.x, right));
    p.y = std::max(top, std::min(p.y, bottom));
}

std::uint32_t Rect::outCode(const Point& p) const
{
    // Code 0 means within the edges or on them. Opposite sides exclude each other, but a corner
    // region sets one vertical and one horizontal bit.
    std::uint32_t code = 0;
    if (p.y > bottom)
        code |= kBelow;
    else if (p.y < top)
        code |= kAbove;
    if (p.x > right)
        code |= kRightOf;
    else if (p.x < left)
        code |= kLeftOf;
    return code;
}

bool Rect::clipLine(Point& a, Point& b) const
{
    std::uint32_t codeA = outCode(a);
    std::uint32_t codeB = outCode(b);
    if (codeA == 0 && codeB == 0)
        return true;

    // Slope and intercept are taken once from the unclipped line.
    const bool vertical = a.x == b.x;
    const double slope = vertical ? 0.0 : (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
    const double intercept = a.y - a.x * slope;

    // std::clamp requires left <= right and top <= bottom. Clamping keeps a moved end within the
    // edges, so its code becomes 0 after one move and the loop needs at most two moves.
    auto clampX = [this](double x) { return std::clamp(truncateCoordinate(x), left, right); };
    auto clampY = [this](double y) { return std::clamp(truncateCoordinate(y), top, bottom); };
    auto moveOntoEdge = [&](Point& p, std::uint32_t code)
    {
        if (code & (kBelow | kAbove))
        {
            p.y = (code & kBelow) ? bottom : top;
            // A vertical line keeps its x; the slope form has no x for it.
            p.x = vertical ? std::clamp(p.x, left, right) : clampX((p.y - intercept) / slope);
        }
        else
        {
            p.x = (code & kRightOf) ? right : left;
            // With edges 0..10, the line from (-5, 0) to (5, 10) has slope 1 and intercept 5, so
            // its first end moves to (0, 5).
            p.y = clampY(intercept + slope * p.x);
        }
    };

    for (;;)
    {
        // Both ends lie beyond the same edge. Testing this before any move also keeps horizontal
        // lines above or below the rectangle away from the division by slope, which is 0 for them.
        if (codeA & codeB)
            return false;
        if (codeA != 0)
        {
            moveOntoEdge(a, codeA);
            codeA = outCode(a);
        }
        else if (codeB != 0)
        {
            moveOntoEdge(b, codeB);
            codeB = outCode(b);
        }
        if (codeA == 0 && codeB == 0)
            return true;
    }
}
