#pragma once

// PPortFilter: the criteria by which PPortRegistry::findPorts picks ports
// (direction, visibility, connection state, type, sub-types, owner,
// excluded ports). The tests run in that order; the first that fails
// rejects the port.

#include "base/cmarray.h"
#include "base/fstring.h"

#include <cstdint>

class CmObject;
class PPort;

class PPortFilter
{
public:
    static constexpr std::int16_t kSourcePorts = 0;
    static constexpr std::int16_t kSinkPorts = 1;
    static constexpr std::int16_t kBothDirections = 2;

    static constexpr std::int16_t kVisibleOnly = 0;
    static constexpr std::int16_t kHiddenOnly = 1;
    static constexpr std::int16_t kAnyVisibility = 2;

    static constexpr std::int16_t kConnectedOnly = 0;
    static constexpr std::int16_t kUnconnectedOnly = 1;
    static constexpr std::int16_t kNotExclusivelyConnected = 2;
    static constexpr std::int16_t kAnyConnectionState = 3;

    // type: an 8-bit type text, or null for any type.
    PPortFilter(std::int16_t direction, const char* type);

    [[nodiscard]] bool accepts(const PPort* port) const;

    std::int16_t direction;
    std::int16_t visibility = kVisibleOnly;
    std::int16_t connectionState = kAnyConnectionState;
    FString type;
    // "|"-separated sub-type names; empty: no condition.
    FString requiredSubTypes;
    FString excludedSubTypes;
    // When set, only ports of that owner pass.
    CmObject* owner = nullptr;
    // Ports that never pass (not counted).
    CmArray excludedPorts{0, 10};

private:
    // Whether the port's sub-type is one of the "|"-separated names.
    static bool hasOneOfSubTypes(const PPort* port, const FString& names);
};
