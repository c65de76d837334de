#pragma once

// PPortOwner: what a port needs of the device that owns it, the device's
// input (sink) and output (source) ports, so that a flush request reaching
// one port passes on through the device to the ports on its other side.
// Devices implement it beside their node base; a port whose owner does not
// passes no flush on.

#include <cstdint>

class PPort;

class PPortOwner
{
public:
    virtual ~PPortOwner() = default;

    // inputs: the device's sink ports; else its source ports.
    virtual std::int32_t countOwnedPorts(bool inputs) const = 0;
    // Null outside the list.
    virtual PPort* getOwnedPort(bool inputs, std::int32_t index) const = 0;
};
