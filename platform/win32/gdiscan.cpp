/*
 * Turns polygons into horizontal spans and lines into single pixels, handing both to a callback.
 * For a fill, the edges are gathered once, then each row sorts its crossings and joins neighbours
 * into spans. Rows are limited to the caller's range but columns are not, so the sink has to clip
 * in x.
 */
#include "platform/win32/gdiscan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace win32::gdi
{
namespace
{

// Division truncates toward zero, which already rounds a negative quotient up: (-3, 2) gives -(3 /
// 2) = -1, while (3, 2) gives 4 / 2 = 2.
std::int64_t ceilDiv(std::int64_t n, std::int64_t d)
{
    // d > 0
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

} // namespace

void scanFigures(const std::vector<Figure>& figures, bool winding, int top, int bottom, const SpanSink& sink)
{
    struct Edge
    {
        double x0, y0, x1, y1;
        int direction;
    };
    std::vector<Edge> edges;
    double minY = 1e300, maxY = -1e300;
    for (const Figure& figure : figures)
    {
        const std::size_t n = figure.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            const PointF& a = figure[i];
            const PointF& b = figure[(i + 1) % n];
            // A horizontal edge would divide by zero in the crossing formula; the edges that meet
            // its ends bound the figure.
            if (a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
            minY = std::min({minY, a.y, b.y});
            maxY = std::max({maxY, a.y, b.y});
        }
    }
    if (edges.empty())
        return;
    const int first = std::max(top, static_cast<int>(std::ceil(minY)));
    const int last = std::min(bottom, static_cast<int>(std::ceil(maxY)));
    std::vector<std::pair<double, int>> crossings;
    for (int y = first; y < last; ++y)
    {
        crossings.clear();
        // The lower end is left out, so a vertex joining two stacked edges yields one crossing,
        // not two, and inside and outside stay in step.
        for (const Edge& e : edges)
            if (y >= e.y0 && y < e.y1)
                crossings.emplace_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction);
        std::sort(crossings.begin(), crossings.end());
        int count = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i)
        {
            count += winding ? crossings[i].second : 1;
            const bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside)
                continue;
            // Rounding both ends up leaves out the right edge: crossings at 1.2 and 4.0 fill
            // pixels 2 and 3.
            const int x0 = static_cast<int>(std::ceil(crossings[i].first));
            const int x1 = static_cast<int>(std::ceil(crossings[i + 1].first));
            if (x0 < x1)
                sink(y, x0, x1);
        }
    }
}

void linePixels(POINT a, POINT b, const std::function<void(int x, int y)>& sink)
{
    const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x, dy = static_cast<std::int64_t>(b.y) - a.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int step = major < 0 ? -1 : 1;
    // From (0, 0) to (4, 2) the offsets are 0, 0, 1, 1: at i = 1 the exact half goes down to 0.
    // Equal points give no steps, so nothing is divided by zero.
    for (std::int64_t i = 0; i < steps; ++i)
    {
        // minor offset = round(i * minor / steps), ties toward the smaller value:
        // ceil((2 * i * minor - steps) / (2 * steps)).
        const std::int64_t offset = ceilDiv(2 * i * minor - steps, 2 * steps);
        const std::int64_t m = i * step;
        if (xMajor)
            sink(static_cast<int>(a.x + m), static_cast<int>(a.y + offset));
        else
            sink(static_cast<int>(a.x + offset), static_cast<int>(a.y + m));
    }
}

} // namespace win32::gdi
