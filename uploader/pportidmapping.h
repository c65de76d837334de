#pragma once

// PPortIDMapping: the saved mapping of one port ID to another. The registry
// keeps the mappings of "Port Setup" from load to save; nothing else reads
// them.

#include "base/cmobject.h"
#include "uploader/pport.h"

class PPortIDMapping : public CmObject
{
public:
    DECLARE_CLASS_NAMES(PPortIDMapping, CmObject)

    PPortIDMapping() = default;
    PPortIDMapping(const PPortIDMapping& other) = default;
    PPortIDMapping& operator=(const PPortIDMapping&) = delete;

    CmObject* clone() const override { return new PPortIDMapping(*this); }

    // "SourceID" and "DestID".
    bool storeAttributes(FAttributes* attributes) override;
    // False when either is missing.
    bool restoreAttributes(FAttributes* attributes) override;

    PPortID sourceID;
    PPortID destinationID;
};
