/*
 * Puts a size header before each pool block, so that freeing takes from a running total exactly
 * what allocating added, and puts threads to sleep for a given time.
 */
#include "driver/drvtools.h"

namespace
{
constexpr ULONG BLOCK_MARKER = 0xDEADBEEF;

struct BlockHeader
{
    ULONG size;
    ULONG marker;
};
static_assert(sizeof(BlockHeader) == 8);

volatile LONG allocatedBytes = 0;
} // namespace

void* exAllocatePool(POOL_TYPE poolType, SIZE_T size)
{
    // Keeps size plus header within a LONG, as the total is signed; 100 bytes take a 108-byte
    // block and add 100.
    if (size > SIZE_T(0x7FFFFFFF) - sizeof(BlockHeader))
        return nullptr;
    auto* header =
        static_cast<BlockHeader*>(ExAllocatePoolWithTag(poolType, size + sizeof(BlockHeader), POOLTAG_WDM));
    if (!header)
        return nullptr;
    header->size = ULONG(size);
    header->marker = BLOCK_MARKER;
    InterlockedExchangeAdd(&allocatedBytes, LONG(size));
    return header + 1;
}

void exFreePool(void* block)
{
    if (!block)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    InterlockedExchangeAdd(&allocatedBytes, -LONG(header->size));
    header->marker = 0;
    ExFreePoolWithTag(header, POOLTAG_WDM);
}

LONG exAllocatedBytes()
{
    return interlockedRead(&allocatedBytes);
}

void waitMilliseconds(LONG milliseconds)
{
    LARGE_INTEGER interval;
    // Negative means relative, in units of 100 ns: 5 ms gives -50000.
    interval.QuadPart = -10000LL * milliseconds;
    KeDelayExecutionThread(KernelMode, FALSE, &interval);
}
