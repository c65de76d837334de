#pragma once

// Pool memory. Every block carries its tag, size and pool type in a hidden
// header, and the layer keeps a count of live blocks and bytes per tag, so a
// test can check that a driver gave back everything it took
// (nt::poolUsage). Freeing a block twice, freeing a pointer the pool did not
// hand out, freeing with the wrong tag and taking paged pool above APC level
// are faults. New blocks are filled with a pattern, not zeroed, as on a real
// system.

#include "platform/nt/ntdef.h"

#include <cstdint>

enum POOL_TYPE
{
    NonPagedPool = 0,
    PagedPool = 1,
    NonPagedPoolMustSucceed = 2,
    NonPagedPoolCacheAligned = 4,
    PagedPoolCacheAligned = 5,
    NonPagedPoolNx = 512,
};

PVOID ExAllocatePoolWithTag(POOL_TYPE poolType, SIZE_T numberOfBytes, ULONG tag);
// Uses the tag "None".
PVOID ExAllocatePool(POOL_TYPE poolType, SIZE_T numberOfBytes);
void ExFreePoolWithTag(PVOID block, ULONG tag);
void ExFreePool(PVOID block);

namespace nt
{
// A tag as the kernel stores it: the four characters in memory order, so
// poolTag("PcCr") shows as "PcCr" in a dump of the block header.
constexpr ULONG poolTag(const char (&text)[5])
{
    return static_cast<ULONG>(static_cast<UCHAR>(text[0])) |
           static_cast<ULONG>(static_cast<UCHAR>(text[1])) << 8 |
           static_cast<ULONG>(static_cast<UCHAR>(text[2])) << 16 |
           static_cast<ULONG>(static_cast<UCHAR>(text[3])) << 24;
}

struct PoolUsage
{
    std::int64_t blocks = 0; // live blocks
    std::int64_t bytes = 0;  // bytes the callers asked for, live blocks only
};

// Live blocks with the tag, and of all tags together.
PoolUsage poolUsage(ULONG tag);
PoolUsage poolUsageTotal();

// Allocations ever made (successful ones), for checks that a path allocates
// nothing: take the count before and after.
std::uint64_t poolAllocationCount();

// Makes one allocation fail: the one after `skip` further successful
// allocations with the tag (0 matches every tag). For tests of a driver's
// failure paths; nt::clearPoolFailure cancels it.
void failPoolAllocation(ULONG tag, int skip = 0);
void clearPoolFailure();
} // namespace nt
