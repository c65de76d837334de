/*
 * Links free blocks into a last-in, first-out chain through their own first bytes: recycle pushes
 * at the head and allocate pops there, so the block freed last goes out first. With nothing kept,
 * allocate falls back to malloc, while recycle and the destructor give blocks back with free, so a
 * recycled block must have come from allocate or malloc.
 */
#include "base/ffreelist.h"

#include "base/lockscope.h"

#include <algorithm>
#include <cstdlib>

FFreeList::FFreeList(std::int32_t maximum, std::int32_t blockSize) : maximum(maximum), blockSize(blockSize) {}

FFreeList::~FFreeList()
{
    KeptBlock* block = head.load(std::memory_order_relaxed);
    while (block)
    {
        // The link lies inside the block, so it is read before the block is freed.
        KeptBlock* next = block->next;
        std::free(block);
        block = next;
    }
}

void* FFreeList::allocate()
{
    if (head.load(std::memory_order_relaxed))
    {
        LockScope<FLock> scope(lock);
        KeptBlock* block = head.load(std::memory_order_relaxed);
        if (block)
        {
            head.store(block->next, std::memory_order_relaxed);
            keptCount.fetch_sub(1, std::memory_order_relaxed);
            return block;
        }
    }
    // Every block must be able to hold the link that keeps it once recycled.
    const auto size = std::max(static_cast<std::size_t>(std::max(blockSize, 0)), sizeof(KeptBlock));
    // With 8-byte pointers, block sizes of 4 and -1 both give 8 bytes.
    return std::malloc(size);
}

void FFreeList::recycle(void* block)
{
    if (!block)
        return;
    if (keptCount.load(std::memory_order_relaxed) < maximum)
    {
        LockScope<FLock> scope(lock);
        auto* kept = static_cast<KeptBlock*>(block);
        kept->next = head.load(std::memory_order_relaxed);
        head.store(kept, std::memory_order_relaxed);
        keptCount.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::free(block);
}
