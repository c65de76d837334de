#pragma once

// ILocalHostService: the local host's name and IPv4 addresses for
// components, which make the service by its class ID (the interface's ID).

#include "base/funknown.h"

#include <cstdint>

class ILocalHostService : public FUnknown
{
public:
    static constexpr FUID iid{0xBF9D436F, 0xF7924635, 0x89ED1234, 0x829B3E9F};

    // Fills addresses with at most capacity - 1 dotted address texts in the
    // resolver's order and a null after them, and hostName with the host's
    // name: 0. 1 when the sockets library could not be started or the
    // addresses cannot be found (the first slot and hostName are null then,
    // when given). The texts belong to the service and stay valid until its
    // next call or its end. A capacity below 1 fills nothing and answers 1.
    virtual std::int32_t getLocalAddresses(const char** addresses, std::int32_t capacity,
                                           const char** hostName) = 0;
};
