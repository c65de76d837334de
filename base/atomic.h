#pragma once

// Atomic operations on a 32-bit counter in memory, safe from any thread. They
// are the only primitives the reference counts of the object model use.

#include "platform/win32.h"

#include <cstdint>

// Adds `addend` and returns the value after the addition.
inline std::int32_t interlockedAdd(volatile std::int32_t* location, std::int32_t addend)
{
    const auto before = static_cast<std::uint32_t>(InterlockedExchangeAdd(location, addend));
    return static_cast<std::int32_t>(before + static_cast<std::uint32_t>(addend));
}

// Adds `addend` and returns the value before the addition.
inline std::int32_t atomicExchangeAdd(volatile std::int32_t* location, std::int32_t addend)
{
    return InterlockedExchangeAdd(location, addend);
}

// Add 1 or -1 and return the value before the change.
inline std::int32_t atomicIncrement(volatile std::int32_t* location)
{
    return atomicExchangeAdd(location, 1);
}
inline std::int32_t atomicDecrement(volatile std::int32_t* location)
{
    return atomicExchangeAdd(location, -1);
}

// Stores `newValue` only when the location holds `expected`; true when it did.
inline bool atomicCompareAndSwap(volatile std::int32_t* location, std::int32_t expected,
                                 std::int32_t newValue)
{
    return InterlockedCompareExchange(location, newValue, expected) == expected;
}
