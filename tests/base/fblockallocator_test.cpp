#include "base/fblockallocator.h"

#include "allocatorstress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

std::uint8_t* at(void* data)
{
    return static_cast<std::uint8_t*>(data);
}

} // namespace

TEST(FBlockAllocator, SplitsAFreeSegmentOfMoreThanTwiceTheRequest)
{
    FBlockAllocator allocator(1024);
    EXPECT_EQ(allocator.countBlocks(), 0);
    void* segment = allocator.allocate(600);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(allocator.countBlocks(), 1);
    EXPECT_EQ(allocator.getBlockSize(), 2048u); // doubled until half of it holds 600

    allocator.free(segment);
    EXPECT_EQ(allocator.allocate(100), segment); // 600 splits into 100 and 492
    // 493 bytes do not fit in the 492 left: they go behind the old 600.
    EXPECT_EQ(allocator.allocate(493), at(segment) + 608);
    // 492 bytes take the rest of the split whole.
    EXPECT_EQ(allocator.allocate(492), at(segment) + 108);
    EXPECT_EQ(allocator.countBlocks(), 1);
}

TEST(FBlockAllocator, AFreeSegmentAbsorbsItsFreeSuccessor)
{
    FBlockAllocator allocator(1024);
    void* forty = allocator.allocate(40);
    void* thirty = allocator.allocate(30);
    void* inUse = allocator.allocate(10);
    EXPECT_EQ(thirty, at(forty) + 48);
    allocator.free(forty);
    allocator.free(thirty);

    EXPECT_EQ(allocator.allocate(70), forty); // 40 + 8 + 30 = 78
    allocator.free(forty);
    // The merged 78 bytes now split like any free segment: 30, then 40.
    EXPECT_EQ(allocator.allocate(30), forty);
    EXPECT_EQ(allocator.allocate(40), at(forty) + 38);
    EXPECT_EQ(allocator.allocate(1), at(inUse) + 18); // nothing free before the untouched rest
}

TEST(FBlockAllocator, NewBlockWhenNoneHasRoom)
{
    FBlockAllocator allocator(64);
    void* a = allocator.allocate(20);
    void* b = allocator.allocate(20);
    EXPECT_EQ(b, at(a) + 28);
    EXPECT_EQ(allocator.countBlocks(), 1);
    allocator.allocate(20); // 8 bytes left in the first block
    EXPECT_EQ(allocator.countBlocks(), 2);
    EXPECT_EQ(allocator.getBlockSize(), 64u);

    allocator.free(a);
    EXPECT_EQ(allocator.allocate(20), a); // the first block's freed segment
    allocator.free(nullptr);
}

TEST(FBlockAllocator, DegenerateSizesStillGetTheirOwnBytes)
{
    // A request of 0 is served as 1 byte, so no segment looks like the
    // untouched rest of its block.
    FBlockAllocator allocator(64);
    void* none = allocator.allocate(0);
    void* next = allocator.allocate(0);
    EXPECT_EQ(next, at(none) + 9);
    allocator.free(none);
    EXPECT_EQ(allocator.allocate(1), none);

    // Blocks smaller than a header, even of size 0, grow to hold the request.
    for (std::uint32_t initial : {0u, 1u, 8u})
    {
        FBlockAllocator small(initial);
        void* data = small.allocate(4);
        ASSERT_NE(data, nullptr) << initial;
        std::memset(data, 0xAB, 4); // within its block: the address checker agrees
        EXPECT_GE(small.getBlockSize(), 12u) << initial;
    }

    // A split never leaves a free segment of 0 bytes behind: 12 bytes freed
    // and asked for 4 go out whole.
    FBlockAllocator tight(256);
    void* twelve = tight.allocate(12);
    void* after = tight.allocate(4);
    tight.free(twelve);
    EXPECT_EQ(tight.allocate(4), twelve);
    EXPECT_EQ(tight.allocate(4), at(after) + 12);
}

TEST(FBlockAllocator, ThreadsAllocateAndFree)
{
    FBlockAllocator allocator(4096);
    allocateFromThreads(
        [](int thread, int index) { return std::size_t(1 + (thread * 37 + index * 13) % 200); },
        [&](std::size_t size) { return allocator.allocate(static_cast<std::uint32_t>(size)); },
        [&](void* data) { allocator.free(data); });
}
