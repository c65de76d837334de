#pragma once

// FObjectAllocator: hands out elements of one size from FObjectBlocks of
// 65,535 slots each. Each block keeps a stack of its freed slot numbers, so
// the slot freed last is reused first; blocks go back to the heap only with
// the allocator. Any thread may allocate and free.

#include "base/flock.h"
#include "base/tarray.h"

#include <cstdint>

// One block of slots: the memory of 65,535 elements and the stack of the slot
// numbers freed since they were handed out.
class FObjectBlock
{
public:
    static constexpr std::uint16_t kSlots = 0xFFFF;
    // The next never-used slot once every slot was handed out.
    static constexpr std::uint16_t kAllUsed = 0xFFFF;

    // Check isValid: the stack or the memory may have been refused.
    explicit FObjectBlock(std::uint16_t elementSize);
    FObjectBlock(const FObjectBlock&) = delete;
    FObjectBlock& operator=(const FObjectBlock&) = delete;
    ~FObjectBlock();

    bool isValid() const { return freeSlots && memory; }
    // A freed slot, else the next never-used one; null when the block is full.
    void* allocate();
    bool holds(const void* element) const;
    // Puts the slot of an element this block holds on the stack.
    void free(void* element);

private:
    std::uint16_t* freeSlots;
    std::uint8_t* memory;
    std::uint16_t freeCount = 0;
    std::uint16_t nextUnused = 0;
    std::uint16_t elementSize;
};

class FObjectAllocator
{
public:
    // Makes the first block at once. An element size of 0 is taken as 1.
    explicit FObjectAllocator(std::uint16_t elementSize);
    FObjectAllocator(const FObjectAllocator&) = delete;
    FObjectAllocator& operator=(const FObjectAllocator&) = delete;
    // Frees every block, and with them every element handed out.
    ~FObjectAllocator();

    // From the first block with room; a new block when none has any. Null
    // when the heap refuses a new block.
    void* allocate();
    // Gives the element back to the block that holds it; elements of no block
    // of this allocator, and null, are ignored.
    void free(void* element);

    std::uint16_t getElementSize() const { return elementSize; }
    std::int32_t countBlocks() const { return blocks.count(); }

private:
    FObjectBlock* addBlock();

    FLock lock{"FLock"};
    std::uint16_t elementSize;
    TArray<FObjectBlock*> blocks{0, 10};
};
