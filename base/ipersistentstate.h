#pragma once

// IPersistentState: offered by objects that are not framework objects (such
// as plug-in components) to name their class by class ID and to save and
// restore their state as attributes. Each operation returns 0 on success.

#include "base/funknown.h"

class IAttributes;

class IPersistentState : public FUnknown
{
public:
    virtual std::int32_t getClassID(FUID& classID) = 0;
    virtual std::int32_t saveState(IAttributes* attributes) = 0;
    virtual std::int32_t restoreState(IAttributes* attributes) = 0;

    static constexpr FUID iid{0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829};
};
