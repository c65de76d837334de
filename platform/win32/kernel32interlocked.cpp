#include "platform/win32/kernel32interlocked.h"

#include <atomic>

namespace
{
std::atomic_ref<LONG> atomicAt(volatile LONG* location)
{
    // The callers' counters are plain LONG fields; atomic_ref gives them the
    // interlocked semantics without changing their layout.
    return std::atomic_ref<LONG>(*const_cast<LONG*>(location));
}
} // namespace

LONG InterlockedIncrement(volatile LONG* addend)
{
    return atomicAt(addend).fetch_add(1) + 1;
}

LONG InterlockedDecrement(volatile LONG* addend)
{
    return atomicAt(addend).fetch_sub(1) - 1;
}

LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value)
{
    return atomicAt(addend).fetch_add(value);
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return atomicAt(target).exchange(value);
}

LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand)
{
    atomicAt(destination).compare_exchange_strong(comparand, exchange);
    return comparand; // holds the value found, whether or not it was replaced
}
