#pragma once

// UTransform2D: maps integer coordinates by an integer scale, then a
// translation. A draw port is one (the view's origin in the target and a
// zoom); paths carry one so that they map their own coordinates.

#include "base/cmobject.h"
#include "base/point.h"
#include "base/rect.h"

#include <cstdint>

class UTransform2D : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UTransform2D, CmObject)

    UTransform2D() = default;
    explicit UTransform2D(const Point& offset) : offsetX(offset.x), offsetY(offset.y) {}
    UTransform2D(const UTransform2D& other)
        : CmObject(), offsetX(other.offsetX), offsetY(other.offsetY), scaleX(other.scaleX),
          scaleY(other.scaleY)
    {
    }
    UTransform2D& operator=(const UTransform2D& other);

    CmObject* clone() const override { return new UTransform2D(*this); }

    // Offset (0, 0), scale (1, 1).
    void reset();
    void offsetBy(const Point& point);
    void scaleBy(const Point& point);

    // Each edge: times the scale (unless 1), plus the offset.
    void transformRect(Rect& rect) const;
    // Each edge: minus the offset, divided by the scale (unless 1),
    // truncating toward zero.
    void inverseTransformRect(Rect& rect) const;
    void transformPoint(Point& point) const;
    void inverseTransformPoint(Point& point) const;

    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t scaleX = 1;
    std::int32_t scaleY = 1;
};
