#pragma once

// FFreeList: keeps freed blocks of one size for reuse, up to a maximum
// number, for objects that are created and destroyed at a high rate (the MIDI
// events allocate and free through one). Any thread may allocate and recycle:
// the common case is one pop or push under the list's lock.
//
// The emptiness and count tests run before the lock is taken, so concurrent
// recycles may keep a block or two more than the maximum; allocate tests the
// head again under the lock. Blocks beyond the maximum go back to the heap.

#include "base/flock.h"

#include <atomic>
#include <cstdint>

class FFreeList
{
public:
    FFreeList(std::int32_t maximum, std::int32_t blockSize);
    FFreeList(const FFreeList&) = delete;
    FFreeList& operator=(const FFreeList&) = delete;
    // Returns every kept block to the heap.
    ~FFreeList();

    // A kept block, or a new one of blockSize bytes from the heap; null when
    // the heap has none.
    void* allocate();
    // Keeps the block for reuse, or returns it to the heap when the list is
    // full. Null is ignored.
    void recycle(void* block);

    std::int32_t getMaximum() const { return maximum; }
    std::int32_t getBlockSize() const { return blockSize; }
    std::int32_t countKept() const { return keptCount.load(std::memory_order_relaxed); }

private:
    // A kept block's first bytes link it to the next one.
    struct KeptBlock
    {
        KeptBlock* next;
    };

    std::int32_t maximum;
    std::int32_t blockSize;
    std::atomic<std::int32_t> keptCount{0};
    std::atomic<KeptBlock*> head{nullptr};
    FLock lock{"FLock"};
};
