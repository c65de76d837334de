#pragma once

// UPoint: a point as a framework object, for values, attributes and views
// that hold points by reference. Objects compare by identity (CmObject).
// Stored as attributes "H" and "V"; in binary as x, then y, 32 bits each.

#include "base/cmobject.h"
#include "base/point.h"

class UPoint : public CmObject, public Point
{
public:
    DECLARE_CMOBJECT_CLASS(UPoint, CmObject)

    explicit UPoint(std::int32_t x = 0, std::int32_t y = 0) : Point(x, y) {}
    UPoint(const UPoint& other) = default;

    CmObject* clone() const override { return new UPoint(*this); }
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // A missing name leaves that coordinate as it is. True.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
};
