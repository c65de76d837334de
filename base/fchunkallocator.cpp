/*
 * Free elements form one linked list threaded through their own first bytes, and a lock guards it
 * in both allocate and free. allocate pops the head and carves a new chunk only when the list is
 * empty; free pushes the element back, so the one freed last goes out first. No chunk is released
 * before the destructor.
 */
#include "base/fchunkallocator.h"

#include "base/lockscope.h"

#include <cstdlib>

#include <sanitizer/asan_interface.h>

namespace
{
std::size_t roundedElementSize(std::int32_t elementSize)
{
    constexpr std::size_t link = sizeof(void*);
    // Compared while still signed: zero and negative sizes end here too, instead of turning huge
    // in the cast below.
    if (elementSize <= static_cast<std::int32_t>(link))
        return link;
    // With 8-byte links, 20 becomes (20 + 7) / 8 * 8 = 24.
    return (static_cast<std::size_t>(elementSize) + link - 1) / link * link;
}
} // namespace

FChunkAllocator::FChunkAllocator(std::int32_t elementsPerChunk, std::int32_t elementSize)
    : elementsPerChunk(elementsPerChunk), elementSize(roundedElementSize(elementSize))
{
}

FChunkAllocator::~FChunkAllocator()
{
    for (std::int32_t i = 0; i < chunks.count(); ++i)
        std::free(*chunks.at(i));
}

void* FChunkAllocator::allocate()
{
    LockScope<FLock> scope(lock);
    if (!freeList)
    {
        if (elementsPerChunk <= 0)
            return nullptr;
        auto* chunk =
            static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(elementsPerChunk) * elementSize));
        if (!chunk)
            return nullptr;
        if (!chunks.add(chunk))
        {
            std::free(chunk);
            return nullptr;
        }
        // Linked in address order, so the chunk is handed out front to back.
        for (std::int32_t i = elementsPerChunk - 1; i >= 0; --i)
        {
            auto* element = reinterpret_cast<FreeElement*>(chunk + static_cast<std::size_t>(i) * elementSize);
            element->next = freeList;
            freeList = element;
        }
        // Free elements belong to nobody: the address sanitizer reports any
        // use of them, as it would of a freed heap block.
        ASAN_POISON_MEMORY_REGION(chunk, static_cast<std::size_t>(elementsPerChunk) * elementSize);
    }
    FreeElement* element = freeList;
    // The link to the next element lies inside the poisoned memory, so it can be read only after
    // this.
    ASAN_UNPOISON_MEMORY_REGION(element, elementSize);
    freeList = element->next;
    return element;
}

void FChunkAllocator::free(void* element)
{
    if (!element)
        return;
    LockScope<FLock> scope(lock);
    auto* freed = static_cast<FreeElement*>(element);
    freed->next = freeList;
    freeList = freed;
    // Comes last, because the link is written into the element first.
    ASAN_POISON_MEMORY_REGION(freed, elementSize);
}
