#pragma once

// PPortDescriptor: the persistent description of a port: its ID and, when
// known, its type, sub-type, system name, user name and role. Only a valid
// port ID is stored.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "uploader/pport.h"

class PPortDescriptor : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(PPortDescriptor, CmObject)

    PPortDescriptor() = default;
    PPortDescriptor(const PPortDescriptor& other) = default;
    PPortDescriptor& operator=(const PPortDescriptor&) = delete;

    CmObject* clone() const override { return new PPortDescriptor(*this); }

    // False, storing nothing, unless the ID is a port ID; then "ID" and the
    // texts that are not empty.
    bool storeAttributes(FAttributes* attributes) override;
    // False when "ID" is missing.
    bool restoreAttributes(FAttributes* attributes) override;

    PPortID id;
    FString type;
    FString subType;
    FString sysName;
    FString userName;
    FString role;
};
