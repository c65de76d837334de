#pragma once

// UPoint: a point as a framework object, for values, attributes and views
// that hold points by reference.

#include "base/cmobject.h"
#include "base/point.h"

class UPoint : public CmObject, public Point
{
public:
    DECLARE_CMOBJECT_CLASS(UPoint, CmObject)

    explicit UPoint(std::int32_t x = 0, std::int32_t y = 0) : Point(x, y) {}
    UPoint(const UPoint& other) = default;

    CmObject* clone() const override { return new UPoint(*this); }
};
