#pragma once

// FNodeID: an opaque binary identifier of a node, held as the bytes of a
// memory stream. Copies copy the bytes; two IDs match when they hold the
// same bytes.

#include "files/fmemorystream.h"

class FNodeID : public FMemoryStream
{
public:
    DECLARE_CMOBJECT_CLASS(FNodeID, FMemoryStream)

    FNodeID() = default;
    FNodeID(const FNodeID& other) = default;
    FNodeID& operator=(const FNodeID& other) = default;

    // True for another FNodeID with the same size and bytes.
    bool isEqual(const CmObject* other) const override;
    CmObject* clone() const override { return new FNodeID(*this); }
};
