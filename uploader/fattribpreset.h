#pragma once

// FAttribPreset: the attribute set that holds one device preset, the
// parameter snapshot of a node.

#include "files/fattributes.h"

class FAttribPreset : public FAttributes
{
public:
    DECLARE_CMOBJECT_CLASS(FAttribPreset, FAttributes)

    FAttribPreset() = default;
    FAttribPreset(const FAttribPreset& other) = default;
    // Tells the dependents (message 2) first.
    ~FAttribPreset() override;

    CmObject* clone() const override { return new FAttribPreset(*this); }
};
