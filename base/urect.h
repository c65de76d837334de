#pragma once

// URect: a rectangle as a framework object, for values, attributes and views
// that hold rectangles by reference. Objects compare by identity (CmObject);
// code that compares areas compares the Rect parts. Stored as attributes
// "L", "T", "R", "B"; in binary as four 32-bit integers in the order top,
// left, bottom, right.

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
    explicit URect(const Rect& r) : Rect(r) {}
    URect& operator=(const URect& other)
    {
        assign(other);
        return *this;
    }
    void assign(const Rect& r) { static_cast<Rect&>(*this) = r; }

    CmObject* clone() const override { return new URect(*this); }
    // True when the archive reports no error.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // A missing name leaves that edge as it is. True.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
};
