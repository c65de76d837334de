#pragma once

// A plain integer rectangle of the user interface: view frames and bounds,
// invalid areas, clipping and hit tests. right and bottom are exclusive for
// containment: a rectangle from 0 to 10 holds x = 0 to 9. The object form
// URect derives from it.

#include "base/point.h"

#include <cstdint>

struct Rect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    // The two ends of a line, handed to clipLine as one record.
    struct Line
    {
        Point a;
        Point b;
    };

    // Outcode bits of a point relative to the rectangle, edges inclusive.
    static constexpr std::uint32_t kBelow = 1;
    static constexpr std::uint32_t kAbove = 2;
    static constexpr std::uint32_t kRightOf = 4;
    static constexpr std::uint32_t kLeftOf = 8;

    constexpr Rect() = default;
    constexpr Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }

    void moveTo(const Point& p);
    void offset(std::int32_t dx, std::int32_t dy);
    void offsetByPoint(const Point& p) { offset(p.x, p.y); }
    // Positive amounts move the edges inwards, negative ones widen.
    void inset(std::int32_t d) { insetEdges(d, d, d, d); }
    void insetXY(std::int32_t dx, std::int32_t dy) { insetEdges(dx, dy, dx, dy); }
    void insetEdges(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b);

    bool pointInside(const Point& p) const;
    bool rectInside(const Rect& r) const;
    bool containsLine(const Point& a, const Point& b) const { return pointInside(a) && pointInside(b); }
    // Rectangles that only touch count as overlapping.
    bool overlaps(const Rect& r) const { return overlapsHorizontally(r) && overlapsVertically(r); }
    bool overlapsHorizontally(const Rect& r) const;
    bool overlapsVertically(const Rect& r) const;
    bool isEmpty() const { return left >= right || top >= bottom; }

    // Clips to r; an empty result keeps zero width or height at the clipped
    // position. True when the result is not empty.
    bool bound(const Rect& r);
    // Grows to include r (an empty r counts by its edges). True when the
    // result is not empty.
    bool join(const Rect& r);
    // The common part of both rectangles in out, leaving this one unchanged.
    // Touching rectangles give a zero-width or zero-height part and true;
    // disjoint ones give all zeros and false.
    bool intersection(const Rect& r, Rect& out) const;
    // Removes the part covered by r where what remains is a rectangle.
    bool subtract(const Rect& r);
    // Moves the rectangle, size kept, so that it lies within r; false when it
    // does not fit.
    bool moveInside(const Rect& r);
    void centerHorizontally(const Rect& r);
    void centerVertically(const Rect& r);
    void center(const Rect& r);
    // Moves p into the rectangle with all edges inclusive.
    void clampPoint(Point& p) const;

    std::uint32_t outCode(const Point& p) const;
    // Clips the line from a to b to the rectangle (edges inclusive); false
    // when it lies outside.
    bool clipLine(Point& a, Point& b) const;
    bool clipLine(Line line) const { return clipLine(line.a, line.b); }

    void copyTo(Rect& out) const { out = *this; }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};
