#pragma once

// ChunkPooled<T>: gives a class an operator new and delete that take its
// objects from an FChunkAllocator of its own. Objects made one after another
// then lie side by side in the order they were made, apart from the other
// blocks their owners allocate in between: a walk over many of them (an undo
// history, say) reads consecutive memory instead of one scattered heap block
// per object.
//
// Only objects of exactly T's size come from the pool; a larger subclass
// gets a plain heap block (delete tells them apart by the size, which needs a
// virtual destructor wherever T is deleted through a base). Freed objects are
// kept for reuse; the pool's memory is never given back, so it stays at the
// most objects of T that lived at once. The pool is made on first use and
// never destroyed, so objects may still be freed while the program ends.
//
// Under the address sanitizer every object gets a heap block of its own:
// the sanitizer finds leaks and uses after free per heap block, and would
// see a pool's chunk only, never the object leaked inside it.
//
// Threads: any thread may make and delete the objects.

#include "base/fchunkallocator.h"
#include "platform/sanitizers.h"

#include <cstddef>
#include <new>

template <class T, int kObjectsPerChunk = 1024> class ChunkPooled
{
public:
#if QF_ADDRESS_SANITIZER
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif

    static void* operator new(std::size_t size)
    {
        if (!kPooled || size != sizeof(T))
            return ::operator new(size);
        if (void* object = pool().allocate())
            return object;
        throw std::bad_alloc();
    }
    static void operator delete(void* object, std::size_t size)
    {
        if (!kPooled || size != sizeof(T))
            ::operator delete(object, size);
        else
            pool().free(object);
    }

    // The pool itself, for tests and figures.
    static FChunkAllocator& pool()
    {
        static FChunkAllocator& objects = *new FChunkAllocator(kObjectsPerChunk, static_cast<std::int32_t>(sizeof(T)));
        return objects;
    }

protected:
    ChunkPooled() = default;
};
