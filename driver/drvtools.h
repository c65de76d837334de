#pragma once

// Pool helpers of the driver. Every block carries a small header with its size
// and a marker, so the driver can keep a running total of the bytes it holds
// and a stop can be checked for leaks.

#include "platform/nt/kernel.h"

constexpr ULONG POOLTAG_CREATE = nt::poolTag("PcCr"); // device and miniport objects
constexpr ULONG POOLTAG_NEW = nt::poolTag("PcNw");    // streams, pipes and rings
constexpr ULONG POOLTAG_WDM = nt::poolTag("Wdm ");    // blocks of exAllocatePool

// Allocates size bytes behind an 8-byte header (size, marker 0xDEADBEEF).
// Returns null when the pool has no memory.
void* exAllocatePool(POOL_TYPE poolType, SIZE_T size);

// Frees a block of exAllocatePool; null is ignored.
void exFreePool(void* block);

// Bytes currently held through exAllocatePool.
LONG exAllocatedBytes();

// Reads a value that other processors change with interlocked operations.
inline LONG interlockedRead(const volatile LONG* value)
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(value), 0, 0);
}

// Sleeps the calling thread (below dispatch level only).
void waitMilliseconds(LONG milliseconds);
