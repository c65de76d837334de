#pragma once

// FPointer: an address as a framework object, so that a container of objects
// can be keyed by the identity of something (the object stream archive keys
// the objects and classes it wrote by their addresses). The address is
// never followed.

#include "base/cmobject.h"

class FPointer : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FPointer, CmObject)

    explicit FPointer(const void* pointer = nullptr) : pointer(pointer) {}
    FPointer(const FPointer& other) : CmObject(other), pointer(other.pointer) {}

    // Orders by the address as an unsigned value: 0 for the same address,
    // 1 when the other's is lower, -1 otherwise (also for other classes).
    std::int32_t compare(const CmObject* other) const override;
    CmObject* clone() const override { return new FPointer(*this); }

    const void* pointer;
};
