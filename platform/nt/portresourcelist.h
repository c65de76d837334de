#pragma once

// The resource list port class hands to a starting adapter. A USB device has
// no hardware resources of its own, so the list is empty.

#include "platform/nt/portbase.h"
#include "platform/nt/portunknown.h"

class CResourceList : public CUnknown, public IResourceList
{
public:
    DECLARE_STD_UNKNOWN()
    DEFINE_STD_CONSTRUCTOR(CResourceList)

    ULONG NumberOfEntries() override;
};
