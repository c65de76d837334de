/*
 * Checks an allocator that cuts fixed-size elements out of chunks and gives freed ones out again.
 * Each test sets the elements per chunk and the element size, then judges by returned addresses
 * and chunk counts. The threaded test hands allocate and free to a shared stress helper. With the
 * address sanitizer on, a further test checks that elements not handed out are poisoned.
 */
#include "base/fchunkallocator.h"

#include "allocatorstress.h"
#include "platform/sanitizers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

std::ptrdiff_t distance(void* from, void* to)
{
    return static_cast<std::uint8_t*>(to) - static_cast<std::uint8_t*>(from);
}

} // namespace

TEST(FChunkAllocator, CarvesChunksInAddressOrderAndReusesFreedElements)
{
    FChunkAllocator allocator(4, 16);
    EXPECT_EQ(allocator.countChunks(), 0);
    void* first = allocator.allocate();
    ASSERT_NE(first, nullptr);
    void* elements[3];
    for (int i = 0; i < 3; ++i)
    {
        elements[i] = allocator.allocate();
        EXPECT_EQ(distance(first, elements[i]), 16 * (i + 1));
    }
    EXPECT_EQ(allocator.countChunks(), 1);
    void* fifth = allocator.allocate(); // the chunk is used up: a second one
    EXPECT_EQ(allocator.countChunks(), 2);
    EXPECT_NE(fifth, nullptr);

    // The second chunk still has room here, so getting these two addresses back shows that freed
    // elements go out before uncarved ones. The null free in between must not disturb their order.
    allocator.free(elements[1]);
    allocator.free(first);
    allocator.free(nullptr);
    EXPECT_EQ(allocator.allocate(), first); // the last freed comes back first
    EXPECT_EQ(allocator.allocate(), elements[1]);
    EXPECT_EQ(allocator.countChunks(), 2);
}

TEST(FChunkAllocator, ElementsHoldALinkAndStayAligned)
{
    struct Case
    {
        std::int32_t asked;
        std::size_t spacing;
    };
    // Sizes of 1 and 4 grow to a pointer so the link fits; beyond that they round up, 12 to 16 and
    // 17 to 24.
    const Case cases[] = {{1, sizeof(void*)}, {4, sizeof(void*)}, {12, 16}, {16, 16}, {17, 24}};
    for (const Case& c : cases)
    {
        FChunkAllocator allocator(3, c.asked);
        void* a = allocator.allocate();
        void* b = allocator.allocate();
        EXPECT_EQ(allocator.getElementSize(), c.spacing) << c.asked;
        EXPECT_EQ(static_cast<std::size_t>(distance(a, b)), c.spacing) << c.asked;
    }

    FChunkAllocator empty(0, 16); // chunks of no elements give nothing
    EXPECT_EQ(empty.allocate(), nullptr);
}

TEST(FChunkAllocator, ThreadsAllocateAndFree)
{
    // With 32 elements per chunk, 200 elements need 7 chunks, as 6 hold only 192.
    FChunkAllocator allocator(32, 24);
    allocateFromThreads([](int, int) { return std::size_t{24}; },
                        [&](std::size_t) { return allocator.allocate(); },
                        [&](void* element) { allocator.free(element); });
    // Four threads never hold more than 200 elements at once.
    EXPECT_LE(allocator.countChunks(), 7);
}

#if QF_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>

// A use of a freed element must be reported as a freed heap block's is.
TEST(FChunkAllocator, FreeElementsArePoisonedForTheAddressSanitizer)
{
    FChunkAllocator allocator(4, 16);
    void* element = allocator.allocate();
    void* untouched = static_cast<std::uint8_t*>(element) + 16;
    EXPECT_FALSE(__asan_region_is_poisoned(element, 16));
    EXPECT_TRUE(__asan_address_is_poisoned(untouched)); // carved, not handed out
    allocator.free(element);
    // The region call returns the first poisoned byte it finds, which would not prove that all 16
    // are poisoned, so both ends are tested.
    EXPECT_TRUE(__asan_address_is_poisoned(element));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<std::uint8_t*>(element) + 15));
    EXPECT_EQ(allocator.allocate(), element);
    EXPECT_FALSE(__asan_region_is_poisoned(element, 16));
}
#endif
