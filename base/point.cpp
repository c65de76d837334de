/*
 * Does the geometry of integer points, mostly in double so that differences and squares cannot
 * overflow int32. Fractional results return to integers through truncateCoordinate.
 */
#include "base/point.h"

#include "base/rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::int32_t truncateCoordinate(double value)
{
    if (std::isnan(value))
        return 0;
    // Both limits are exact in double. Clamping must precede the cast, which is undefined outside
    // int32: 3e9 gives 2147483647, and -2.7 gives -2.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lowest, highest));
}

bool Point::constrain(const Rect& r)
{
    // With edges 0 and 10, x = 15 becomes 10, for which isInside is false.
    x = std::max(r.left, std::min(x, r.right));
    y = std::max(r.top, std::min(y, r.bottom));
    return true;
}

bool Point::isInside(const Rect& r) const
{
    return r.pointInside(*this);
}

double Point::distance(const Point& p) const
{
    const double dx = static_cast<double>(x) - p.x;
    const double dy = static_cast<double>(y) - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

double Point::length() const
{
    const double fx = x;
    const double fy = y;
    return std::sqrt(fx * fx + fy * fy);
}

double Point::angleTo(const Point& p) const
{
    // Division in floating point: a vertical line gives +-infinity and so +-pi/2.
    const double dy = static_cast<double>(p.y) - y;
    const double dx = static_cast<double>(p.x) - x;
    // The quotient loses the direction: from the origin, (1, 1) and (-1, -1) both give pi/4.
    return std::atan(dy / dx);
}

Point Point::project(const Point& d) const
{
    // The dot products are 32-bit integer arithmetic; they wrap like the
    // machine's registers instead of overflowing into undefined behaviour.
    auto mul = [](std::int32_t a, std::int32_t b)
    { return static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b); };
    const auto dot = static_cast<std::int32_t>(mul(x, d.x) + mul(y, d.y));
    auto lengthSquared = static_cast<std::int32_t>(mul(d.x, d.x) + mul(d.y, d.y));
    if (lengthSquared == 0)
        lengthSquared = 1;
    // Projecting (5, 4) onto (10, 0) gives dot 50, squared length 100, t = 0.5 and the result (5,
    // 0).
    const double t = static_cast<double>(dot) / lengthSquared;
    return {truncateCoordinate(t * d.x), truncateCoordinate(t * d.y)};
}
