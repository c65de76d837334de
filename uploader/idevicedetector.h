#pragma once

// What device detection asks of a component of the category "Device
// Detection": the component base (IComponentBase: initialise with the host
// context, terminate) and the detector (its description and the run).
//
// Threads: main thread.

#include "base/funknown.h"
#include "base/icomponentbase.h"

#include <cstdint>

struct DeviceDetectorInfo
{
    const char* kind = nullptr;
    std::uint32_t flags = 0;
    const char* method = nullptr;
};

class IDeviceDetector : public FUnknown
{
public:
    virtual std::int32_t detect() = 0;
    // 0 on success.
    virtual std::int32_t getDescription(DeviceDetectorInfo* info) = 0;

    static constexpr FUID iid{0xCD115F16, 0xAD8243A5, 0xA355A7CB, 0xAFBD5D0C};
};
