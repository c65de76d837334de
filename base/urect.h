#pragma once

// URect: a rectangle as a framework object, for values, attributes and views
// that hold rectangles by reference.

#include "base/cmobject.h"
#include "base/rect.h"

class URect : public CmObject, public Rect
{
public:
    DECLARE_CMOBJECT_CLASS(URect, CmObject)

    URect() = default;
    URect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : Rect(left, top, right, bottom)
    {
    }
    URect(const URect& other) = default;

    CmObject* clone() const override { return new URect(*this); }
};
