#pragma once

// FIndex: a 32-bit number as a framework object, the value the object
// stream archive keeps for each object and class it wrote.

#include "base/cmobject.h"

#include <cstdint>

class FIndex : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FIndex, CmObject)

    explicit FIndex(std::int32_t index = 0) : index(index) {}
    FIndex(const FIndex& other) : CmObject(other), index(other.index) {}

    CmObject* clone() const override { return new FIndex(*this); }

    std::int32_t index;
};
