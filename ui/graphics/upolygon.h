#pragma once

// UPolygon: a list of points for the polygon and polyline operations of the
// draw devices, kept as 32-bit coordinates with x and y alternating.

#include "base/cmobject.h"
#include "base/point.h"

#include <cstdint>
#include <vector>

class UPolygon : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UPolygon, CmObject)

    UPolygon() = default;
    UPolygon(const UPolygon& other) : CmObject(), coordinates(other.coordinates) {}
    UPolygon& operator=(const UPolygon& other);

    CmObject* clone() const override { return new UPolygon(*this); }

    void addPoint(const Point& point);
    Point pointAt(std::int32_t index) const;
    std::int32_t pointCount() const { return static_cast<std::int32_t>(coordinates.size() / 2); }
    // Twice the number of points.
    std::int32_t coordinateCount() const { return static_cast<std::int32_t>(coordinates.size()); }
    std::int32_t* data() { return coordinates.data(); }
    const std::int32_t* data() const { return coordinates.data(); }

private:
    std::vector<std::int32_t> coordinates;
};
