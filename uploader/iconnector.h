#pragma once

// IConnector: lets another object connect one of its ports to a device. A
// source port is joined to the device's first input, any other port to its
// first output.
//
// Threads: main thread.

#include "base/funknown.h"

#include <cstdint>

class IConnector : public FUnknown
{
public:
    // Null disconnects every port of the device (0). E_INVALIDARG for an
    // object that is no port or a port of another type, E_FAIL when the
    // device has no port of the needed direction; the device's connections
    // stay as they were then.
    virtual std::int32_t connect(FUnknown* port) = 0;
    // False for null, for objects that are no ports, and when the device has
    // no port of the needed direction.
    virtual bool isConnected(FUnknown* port) = 0;

    static constexpr FUID iid{0x52F474D9, 0xA7284CA5, 0xA9CC0C30, 0x7B17127A};
};
