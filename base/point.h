#pragma once

// A plain integer point of the user interface: positions of views, mouse
// locations and the ends of lines. The object form UPoint derives from it.

#include <cstdint>

struct Rect;

struct Point
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Point() = default;
    constexpr Point(std::int32_t x, std::int32_t y) : x(x), y(y) {}

    // Moves the point into r, edges inclusive (a point may end on right or bottom).
    bool constrain(const Rect& r);
    bool isInside(const Rect& r) const;

    double distance(const Point& p) const;
    double length() const;
    // The slope angle of the line from this point to p, in radians between
    // -pi/2 and pi/2. Equal points give NaN.
    double angleTo(const Point& p) const;
    // The projection of this point onto the direction d; a zero direction
    // projects to the origin.
    Point project(const Point& d) const;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A floating-point coordinate truncated towards zero, saturated to the range of
// int32 so that far-away or undefined values (NaN gives 0) still yield a
// defined coordinate.
std::int32_t truncateCoordinate(double value);
