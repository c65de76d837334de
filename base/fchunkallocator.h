#pragma once

// FChunkAllocator: hands out elements of one size carved from chunks of a
// fixed number of elements. Freed elements are kept for reuse; chunks go back
// to the heap only with the allocator. Any thread may allocate and free.
// Under the address sanitizer a free element is poisoned, so a use after
// free is reported as it is for heap blocks.

#include "base/flock.h"
#include "base/tarray.h"

#include <cstddef>
#include <cstdint>

class FChunkAllocator
{
public:
    // The element size is rounded up to a multiple of the pointer size, so
    // that a free element holds its link and every element stays aligned.
    FChunkAllocator(std::int32_t elementsPerChunk, std::int32_t elementSize);
    FChunkAllocator(const FChunkAllocator&) = delete;
    FChunkAllocator& operator=(const FChunkAllocator&) = delete;
    // Frees every chunk, and with them every element handed out.
    ~FChunkAllocator();

    // A free element; a new chunk is carved when there is none. Null when
    // the heap refuses the chunk.
    void* allocate();
    // Keeps an element of this allocator for reuse. Null is ignored.
    void free(void* element);

    std::size_t getElementSize() const { return elementSize; }
    std::int32_t countChunks() const { return chunks.count(); }

private:
    struct FreeElement
    {
        FreeElement* next;
    };

    std::int32_t elementsPerChunk;
    std::size_t elementSize;
    FreeElement* freeList = nullptr;
    TArray<void*> chunks{0, 10};
    FLock lock{"FLock"};
};
