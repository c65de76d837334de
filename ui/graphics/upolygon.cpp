/*
 * Stores points as one flat run of numbers and tracks a nominal capacity beside the vector's own.
 * moveTo and setRect build on addPoint, so growth and widening of the bounds happen in one place.
 * Loading bypasses that path and swaps in a whole array, so a caller that needs fitting bounds
 * must set them afterwards.
 */
#include "ui/graphics/upolygon.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"

#include <algorithm>

MetaClass UPolygon::metaClassRecord("UPolygon", createObject<UPolygon>, nullptr, &CmObject::metaClassRecord);

// A negative capacity becomes 0; cast to size_t it would ask reserve for an enormous buffer.
UPolygon::UPolygon(std::int16_t initialCapacity) : capacity(std::max<std::int32_t>(initialCapacity, 0))
{
    coordinates.reserve(static_cast<std::size_t>(capacity));
}

UPolygon::UPolygon(const UPolygon& other)
    : CmObject(), coordinates(other.coordinates), capacity(other.capacity), bounds(other.bounds)
{
    coordinates.reserve(static_cast<std::size_t>(capacity));
}

UPolygon& UPolygon::operator=(const UPolygon& other)
{
    coordinates = other.coordinates;
    capacity = other.capacity;
    coordinates.reserve(static_cast<std::size_t>(capacity));
    bounds.assign(other.bounds);
    return *this;
}

void UPolygon::includePoint(const Point& point)
{
    bounds.left = std::min(bounds.left, point.x);
    bounds.right = std::max(bounds.right, point.x);
    bounds.top = std::min(bounds.top, point.y);
    bounds.bottom = std::max(bounds.bottom, point.y);
}

void UPolygon::addPoint(const Point& point)
{
    // Both x and y must fit. With the default 48 values there is room for 24 points; the 25th
    // needs 50 and raises the capacity to 560.
    if (coordinateCount() + 2 > capacity)
    {
        capacity += kGrowth;
        coordinates.reserve(static_cast<std::size_t>(capacity));
    }
    coordinates.push_back(point.x);
    coordinates.push_back(point.y);
    includePoint(point);
}

void UPolygon::moveTo(const Point& point)
{
    coordinates.clear();
    addPoint(point);
}

void UPolygon::offset(std::int32_t dx, std::int32_t dy)
{
    for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2)
    {
        coordinates[i] += dx;
        coordinates[i + 1] += dy;
    }
}

void UPolygon::setRect(const Rect& rect)
{
    moveTo(Point(rect.left, rect.top));
    addPoint(Point(rect.right, rect.top));
    addPoint(Point(rect.right, rect.bottom));
    addPoint(Point(rect.left, rect.bottom));
    addPoint(Point(rect.left, rect.top));
}

// The index is not checked: it must lie between 0 and pointCount() - 1.
Point UPolygon::pointAt(std::int32_t index) const
{
    return Point(coordinates[2 * index], coordinates[2 * index + 1]);
}

bool UPolygon::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t length = 0;
    if (!stream || !stream->readInt32(length) || length < 0 || length % 2 != 0 || length > kMaxStoredValues)
        return false;
    // Read one by one, never reserved ahead by the stored count.
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < length; ++i)
    {
        std::int32_t value = 0;
        if (!stream->readInt32(value))
            return false;
        values.push_back(value);
    }
    // Members change only from here on, once every value has been read. Capacity grows in the same
    // steps as in addPoint: 600 values over a capacity of 48 give 560, then 1072.
    while (capacity < length)
        capacity += kGrowth;
    coordinates = std::move(values);
    coordinates.reserve(static_cast<std::size_t>(capacity));
    return true;
}

bool UPolygon::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !stream->writeInt32(coordinateCount()))
        return false;
    // A failed write stops at once, leaving the count and the earlier values in the stream.
    for (const std::int32_t value : coordinates)
        if (!stream->writeInt32(value))
            return false;
    return true;
}
