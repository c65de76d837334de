#pragma once

// UPolygon: a growable list of integer points with a bounding rectangle,
// for hit areas, outlines and the polygon and polyline operations of the
// draw devices. Coordinates are kept as 32-bit values with x and y
// alternating; the buffer grows by kGrowth values when full.
//
// The bounds only ever widen: they start empty (left and top 32000, right
// and bottom -32000) and each added point widens them; clear, offset and
// reading the stored form leave them as they are, setBounds replaces them.
//
// The stored form is the number of values, then the values. It is outside
// input: a count that is negative, odd or above kMaxStoredValues is
// refused, and a cut stream leaves the polygon as it was.
//
// Threads: a plain value; one thread at a time.

#include "base/cmobject.h"
#include "base/point.h"
#include "base/urect.h"

#include <cstdint>
#include <vector>

class UPolygon : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UPolygon, CmObject)

    static constexpr std::int32_t kDefaultCapacity = 48;
    static constexpr std::int32_t kGrowth = 512;
    static constexpr std::int32_t kMaxStoredValues = 1 << 20;

    // Capacity in int32 values (twice the points), taken as a 16-bit count.
    explicit UPolygon(std::int16_t capacity = kDefaultCapacity);
    UPolygon(const UPolygon& other);
    UPolygon& operator=(const UPolygon& other);

    CmObject* clone() const override { return new UPolygon(*this); }
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;

    // No points; the bounds stay.
    void clear() { coordinates.clear(); }
    // Restarts with the one point, which widens the bounds.
    void moveTo(const Point& point);
    // Appends the point (growing the buffer when full) and widens the bounds.
    void addPoint(const Point& point);
    // Widens the bounds only.
    void includePoint(const Point& point);
    const URect& getBounds() const { return bounds; }
    void setBounds(const Rect& rect) { bounds.assign(rect); }
    // Every point moves; the bounds stay.
    void offset(std::int32_t dx, std::int32_t dy);
    void offset(const Point& delta) { offset(delta.x, delta.y); }
    // The closed outline of the rectangle: five points from the top-left
    // round to it again.
    void setRect(const Rect& rect);

    Point pointAt(std::int32_t index) const;
    std::int32_t pointCount() const { return static_cast<std::int32_t>(coordinates.size() / 2); }
    // Twice the number of points.
    std::int32_t coordinateCount() const { return static_cast<std::int32_t>(coordinates.size()); }
    std::int32_t getCapacity() const { return capacity; }
    std::int32_t* data() { return coordinates.data(); }
    const std::int32_t* data() const { return coordinates.data(); }

private:
    std::vector<std::int32_t> coordinates;
    std::int32_t capacity;
    URect bounds{32000, 32000, -32000, -32000};
};
