#pragma once

// IComponentBase: how a component that the program starts (a device
// detector, a service, a discovery of network services) is handed the host
// context (components/hostcontext.h), through which it reaches the host's
// services, and told to let go of it again.
//
// Threads: the caller's, once each; terminate comes after initialize.

#include "base/funknown.h"

#include <cstdint>

class IComponentBase : public FUnknown
{
public:
    // 0 on success; a component that fails is not used.
    virtual std::int32_t initialize(FUnknown* context) = 0;
    // 0 on success.
    virtual std::int32_t terminate() = 0;

    static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
};
