/*
 * Checks a slot allocator that carves equal elements out of blocks, by predicting the exact
 * address each call returns. The tests take and free slots in a chosen order, so they fix both the
 * reuse order inside a block and the choice between blocks. The last test drives one shared
 * allocator through allocateFromThreads instead.
 */
#include "base/fobjectallocator.h"

#include "allocatorstress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

// Lets the tests add byte offsets, which a void pointer does not allow.
std::uint8_t* at(void* element)
{
    return static_cast<std::uint8_t*>(element);
}

} // namespace

TEST(FObjectAllocator, ReusesTheMostRecentlyFreedSlot)
{
    FObjectAllocator allocator(16);
    EXPECT_EQ(allocator.countBlocks(), 1); // made with the allocator
    void* a = allocator.allocate();
    void* b = allocator.allocate();
    void* c = allocator.allocate();
    EXPECT_EQ(b, at(a) + 16);
    EXPECT_EQ(c, at(a) + 32);
    // Freed slots come back last in, first out: c was freed last, so it is handed out before a.
    allocator.free(a);
    allocator.free(c);
    EXPECT_EQ(allocator.allocate(), c);
    EXPECT_EQ(allocator.allocate(), a);
    EXPECT_EQ(allocator.allocate(), at(a) + 48); // then the next slot never used

    int foreign = 0;
    allocator.free(&foreign); // held by no block: ignored
    allocator.free(nullptr);
    EXPECT_EQ(allocator.allocate(), at(a) + 64);
}

TEST(FObjectAllocator, TakesTheFirstBlockWithRoom)
{
    FObjectAllocator allocator(1);
    std::vector<void*> first;
    for (int i = 0; i < FObjectBlock::kSlots; ++i)
        first.push_back(allocator.allocate());
    EXPECT_EQ(first.back(), at(first.front()) + FObjectBlock::kSlots - 1);
    EXPECT_EQ(allocator.countBlocks(), 1);

    void* x = allocator.allocate(); // the first block is full: slot 0 of a new one
    void* y = allocator.allocate();
    EXPECT_EQ(allocator.countBlocks(), 2);
    EXPECT_EQ(y, at(x) + 1);
    allocator.free(x);
    EXPECT_EQ(allocator.allocate(), x); // the first block has no room yet
    allocator.free(first[7]);
    // y is the slot freed last, yet first[7] must come back before it: the order of the blocks
    // outranks the order of freeing.
    allocator.free(y);
    EXPECT_EQ(allocator.allocate(), first[7]); // the first block again has room
    EXPECT_EQ(allocator.allocate(), y);
}

TEST(FObjectAllocator, ElementSizeZeroIsOneByte)
{
    FObjectAllocator allocator(0);
    EXPECT_EQ(allocator.getElementSize(), 1);
    void* a = allocator.allocate();
    EXPECT_EQ(allocator.allocate(), at(a) + 1);
    allocator.free(a);
    EXPECT_EQ(allocator.allocate(), a);
}

TEST(FObjectAllocator, ThreadsAllocateAndFree)
{
    FObjectAllocator allocator(24);
    allocateFromThreads([](int, int) { return std::size_t{24}; },
                        [&](std::size_t) { return allocator.allocate(); },
                        [&](void* element) { allocator.free(element); });
    // One block is enough only if the elements alive at the same time fit into its slots, so freed
    // slots must become usable again.
    EXPECT_EQ(allocator.countBlocks(), 1);
}
