#pragma once

// Interlocked operations. The 32-bit ones are the same functions user-mode
// code uses (platform/win32/kernel32interlocked.h, without the rest of
// kernel32); kernel code adds the pointer forms.

#include "platform/nt/ntdef.h"
#include "platform/win32/kernel32interlocked.h"

#include <atomic>

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value)
{
    return std::atomic_ref<PVOID>(*const_cast<PVOID*>(target)).exchange(value);
}

// Stores exchange when *destination equals comparand; returns the value
// found either way.
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand)
{
    std::atomic_ref<PVOID>(*const_cast<PVOID*>(destination)).compare_exchange_strong(comparand, exchange);
    return comparand;
}
