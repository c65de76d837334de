#include "base/ffreelist.h"

#include "allocatorstress.h"
#include "platform/sanitizers.h"

#include <gtest/gtest.h>

#include <vector>

// The sanitizers' heaps answer malloc_usable_size with the size that was
// asked for; the plain heap rounds it up.
#if QF_ADDRESS_SANITIZER || QF_THREAD_SANITIZER
#include <malloc.h>
#define QF_HEAP_SIZES_KNOWN 1
#endif

TEST(FFreeList, KeepsUpToTheMaximumAndReusesTheLastKept)
{
    FFreeList list(2000, 120);
    std::vector<void*> blocks;
    for (int i = 0; i < 2001; ++i)
        blocks.push_back(list.allocate());
    EXPECT_EQ(list.countKept(), 0);
    for (void* block : blocks)
        list.recycle(block);
    EXPECT_EQ(list.countKept(), 2000); // the last one went back to the heap

    EXPECT_EQ(list.allocate(), blocks[1999]);
    EXPECT_EQ(list.allocate(), blocks[1998]);
    EXPECT_EQ(list.countKept(), 1998);
    list.recycle(blocks[1998]);
    list.recycle(blocks[1999]);
    list.recycle(nullptr);
    EXPECT_EQ(list.countKept(), 2000);
} // the destructor returns the kept blocks: the leak checker would see them

TEST(FFreeList, AsksTheHeapForTheBlockSize)
{
#ifdef QF_HEAP_SIZES_KNOWN
    FFreeList list(10, 120);
    void* block = list.allocate();
    EXPECT_EQ(malloc_usable_size(block), 120u);
    list.recycle(block);
    EXPECT_EQ(list.allocate(), block);
    list.recycle(block);

    // A block smaller than a pointer still has room for the link that keeps it.
    FFreeList tiny(10, 2);
    void* small = tiny.allocate();
    EXPECT_EQ(malloc_usable_size(small), sizeof(void*));
    tiny.recycle(small);
#else
    GTEST_SKIP() << "the heap's block sizes are known only under a sanitizer";
#endif
}

TEST(FFreeList, ThreadsAllocateAndRecycle)
{
    FFreeList list(64, 32);
    allocateFromThreads([](int, int) { return std::size_t{32}; },
                        [&](std::size_t) { return list.allocate(); },
                        [&](void* block) { list.recycle(block); });
    // Concurrent recycles may each pass the count test before any of them
    // pushes: at most one block per thread beyond the maximum.
    EXPECT_LE(list.countKept(), 64 + 4);
}
