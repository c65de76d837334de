#pragma once

// Atomic operations on a 32-bit integer, safe from any thread. User-mode code
// gets them with the rest of kernel32; the kernel-mode layer (nt/interlocked.h)
// shares this header alone, as kernel code has them too but nothing else of
// kernel32. Increment and Decrement return the value after the change,
// ExchangeAdd and Exchange the value before it.
//
// They are inline because every reference count of the object model goes
// through them: an out-of-line call per count change was a measurable share of
// hot paths such as the undo history's notifications.

#include "platform/win32/wintypes.h"

#include <atomic>

namespace kernel32_detail
{
// The callers' counters are plain LONG fields; atomic_ref gives them the
// interlocked semantics without changing their layout.
inline std::atomic_ref<LONG> atomicAt(volatile LONG* location)
{
    return std::atomic_ref<LONG>(*const_cast<LONG*>(location));
}
} // namespace kernel32_detail

inline LONG InterlockedIncrement(volatile LONG* addend)
{
    return kernel32_detail::atomicAt(addend).fetch_add(1) + 1;
}

inline LONG InterlockedDecrement(volatile LONG* addend)
{
    return kernel32_detail::atomicAt(addend).fetch_sub(1) - 1;
}

inline LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value)
{
    return kernel32_detail::atomicAt(addend).fetch_add(value);
}

inline LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return kernel32_detail::atomicAt(target).exchange(value);
}

// Stores exchange when *destination equals comparand; returns the value found
// either way.
inline LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand)
{
    kernel32_detail::atomicAt(destination).compare_exchange_strong(comparand, exchange);
    return comparand; // holds the value found, whether or not it was replaced
}
