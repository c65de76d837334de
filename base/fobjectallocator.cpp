/*
 * Serves elements of one size from a growing list of blocks, each a plain heap array divided into
 * slots. The allocator asks its blocks in order and adds one when all are full; a returned element
 * is matched to its block by address range, then to its slot by division. Both searches walk the
 * block list under the lock, while the blocks themselves do no locking.
 */
#include "base/fobjectallocator.h"

#include "base/lockscope.h"

#include <cstdlib>
#include <new>

FObjectBlock::FObjectBlock(std::uint16_t elementSize)
    : freeSlots(static_cast<std::uint16_t*>(std::malloc(kSlots * sizeof(std::uint16_t)))),
      memory(static_cast<std::uint8_t*>(std::malloc(std::size_t{kSlots} * elementSize))),
      elementSize(elementSize)
{
}

FObjectBlock::~FObjectBlock()
{
    std::free(freeSlots);
    std::free(memory);
}

void* FObjectBlock::allocate()
{
    std::uint16_t slot;
    // Fresh slots go out in order from 0 to 65,534; nextUnused then equals kAllUsed and stays
    // there, so it never wraps.
    if (freeCount > 0)
        slot = freeSlots[--freeCount];
    else if (nextUnused != kAllUsed)
        slot = nextUnused++;
    else
        return nullptr;
    return memory + std::size_t{slot} * elementSize;
}

bool FObjectBlock::holds(const void* element) const
{
    const auto address = reinterpret_cast<std::uintptr_t>(element);
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    return address >= start && address - start < std::uintptr_t{kSlots} * elementSize;
}

void FObjectBlock::free(void* element)
{
    const auto offset = static_cast<std::size_t>(static_cast<std::uint8_t*>(element) - memory);
    // With elements of 16 bytes, offset 40 gives slot 2, so a pointer into the middle of an
    // element frees that element.
    freeSlots[freeCount++] = static_cast<std::uint16_t>(offset / elementSize);
}

FObjectAllocator::FObjectAllocator(std::uint16_t elementSize) : elementSize(elementSize ? elementSize : 1)
{
    addBlock();
}

FObjectAllocator::~FObjectAllocator()
{
    for (std::int32_t i = 0; i < blocks.count(); ++i)
        delete *blocks.at(i);
}

FObjectBlock* FObjectAllocator::addBlock()
{
    auto* block = new (std::nothrow) FObjectBlock(elementSize);
    if (block && block->isValid() && blocks.add(block))
        return block;
    // A block that the list did not take has no other owner; delete accepts null as well.
    delete block;
    return nullptr;
}

void* FObjectAllocator::allocate()
{
    LockScope<FLock> scope(lock);
    for (std::int32_t i = 0; i < blocks.count(); ++i)
        if (void* element = (*blocks.at(i))->allocate())
            return element;
    FObjectBlock* block = addBlock();
    return block ? block->allocate() : nullptr;
}

void FObjectAllocator::free(void* element)
{
    if (!element)
        return;
    LockScope<FLock> scope(lock);
    for (std::int32_t i = 0; i < blocks.count(); ++i)
    {
        FObjectBlock* block = *blocks.at(i);
        if (block->holds(element))
        {
            block->free(element);
            return;
        }
    }
}
