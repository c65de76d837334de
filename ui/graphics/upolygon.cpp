#include "ui/graphics/upolygon.h"

UPolygon& UPolygon::operator=(const UPolygon& other)
{
    coordinates = other.coordinates;
    return *this;
}

void UPolygon::addPoint(const Point& point)
{
    coordinates.push_back(point.x);
    coordinates.push_back(point.y);
}

Point UPolygon::pointAt(std::int32_t index) const
{
    return Point(coordinates[2 * index], coordinates[2 * index + 1]);
}
