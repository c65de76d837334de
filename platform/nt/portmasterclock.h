#pragma once

// The master clock a DirectMusic port gives its streams. It runs on the same
// time base as user-mode DirectMusic's master clock, so that times stamped on
// captured events mean the same on both sides.

#include "platform/nt/portdmusic.h"
#include "platform/nt/portunknown.h"

class CMasterClock : public CUnknown, public IMasterClock
{
public:
    DECLARE_STD_UNKNOWN()
    DEFINE_STD_CONSTRUCTOR(CMasterClock)

    NTSTATUS GetTime(REFERENCE_TIME* time) override;
};
