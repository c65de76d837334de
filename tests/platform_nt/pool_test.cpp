/*
 * Checks the bookkeeping of the pool allocator: tag layout, usage per tag, the contents of new
 * blocks, reports of bad frees and injected failures. The usage counters are shared by the whole
 * process, so most checks compare with a snapshot taken earlier in the same test.
 */
#include "platform/nt/kernel.h"

#include <gtest/gtest.h>

namespace
{
constexpr ULONG kTag = nt::poolTag("Tst1");
constexpr ULONG kOtherTag = nt::poolTag("Tst2");

// Compares the tag's bytes, not its number: the first character has to lie at the lowest address.
TEST(PoolTest, TagIsStoredInMemoryOrder)
{
    const ULONG tag = nt::poolTag("PcCr");
    EXPECT_EQ(std::memcmp(&tag, "PcCr", 4), 0);
}

TEST(PoolTest, UsageIsCountedPerTagUntilFreed)
{
    const nt::PoolUsage before = nt::poolUsage(kTag);
    const nt::PoolUsage otherBefore = nt::poolUsage(kOtherTag);
    PVOID first = ExAllocatePoolWithTag(NonPagedPool, 100, kTag);
    PVOID second = ExAllocatePoolWithTag(NonPagedPool, 28, kTag);
    PVOID other = ExAllocatePoolWithTag(PagedPool, 7, kOtherTag);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);

    EXPECT_EQ(nt::poolUsage(kTag).blocks, before.blocks + 2);
    // 100 + 28 = 128: the bytes asked for are counted, without rounding or headers.
    EXPECT_EQ(nt::poolUsage(kTag).bytes, before.bytes + 128);
    EXPECT_EQ(nt::poolUsage(kOtherTag).bytes, otherBefore.bytes + 7);

    ExFreePoolWithTag(first, kTag);
    // A free without a tag is still booked on the tag the block was allocated with.
    ExFreePool(second);
    ExFreePool(other);
    EXPECT_EQ(nt::poolUsage(kTag).blocks, before.blocks);
    EXPECT_EQ(nt::poolUsage(kTag).bytes, before.bytes);
    EXPECT_EQ(nt::poolUsage(kOtherTag).blocks, otherBefore.blocks);
}

TEST(PoolTest, NewBlocksAreNotZeroed)
{
    auto* block = static_cast<UCHAR*>(ExAllocatePoolWithTag(NonPagedPool, 16, kTag));
    ASSERT_NE(block, nullptr);
    bool allZero = true;
    for (int i = 0; i < 16; i++)
        allZero = allZero && block[i] == 0;
    EXPECT_FALSE(allZero);
    ExFreePool(block);
}

TEST(PoolTest, BadFreesAreReported)
{
    nt::BugCheckRecorder recorder;
    PVOID block = ExAllocatePoolWithTag(NonPagedPool, 8, kTag);
    const nt::PoolUsage during = nt::poolUsage(kTag);

    // The wrong tag is reported, yet the block is freed all the same. That is why the next free
    // finds no live block and the count ends exactly one below the snapshot.
    ExFreePoolWithTag(block, kOtherTag);
    EXPECT_TRUE(recorder.contains("ExFreePoolWithTag with tag \"Tst2\" of a block tagged \"Tst1\""));
    recorder.clear();

    ExFreePool(block);
    EXPECT_TRUE(recorder.contains("not a live pool block"));
    recorder.clear();

    int onStack = 0;
    ExFreePool(&onStack);
    EXPECT_TRUE(recorder.contains("not a live pool block"));
    ExFreePool(nullptr);
    EXPECT_TRUE(recorder.contains("null"));
    EXPECT_EQ(nt::poolUsage(kTag).blocks, during.blocks - 1);
}

TEST(PoolTest, InjectedFailureHitsTheChosenAllocation)
{
    // The number says how many allocations with this tag succeed first: with 1 the first passes
    // and the second fails. Allocations with another tag don't count.
    nt::failPoolAllocation(kTag, 1);
    PVOID otherTag = ExAllocatePoolWithTag(NonPagedPool, 4, kOtherTag);
    PVOID first = ExAllocatePoolWithTag(NonPagedPool, 4, kTag);
    PVOID second = ExAllocatePoolWithTag(NonPagedPool, 4, kTag);
    PVOID third = ExAllocatePoolWithTag(NonPagedPool, 4, kTag);
    EXPECT_NE(otherTag, nullptr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr); // the failure happens once
    ExFreePool(otherTag);
    ExFreePool(first);
    ExFreePool(third);
    nt::clearPoolFailure();
}

TEST(PoolTest, AllocationCountGrowsWithEveryAllocation)
{
    const std::uint64_t before = nt::poolAllocationCount();
    PVOID block = ExAllocatePool(NonPagedPool, 1);
    ExFreePool(block);
    // Counts allocations made, not blocks alive, so the free does not lower it.
    EXPECT_EQ(nt::poolAllocationCount(), before + 1);
    EXPECT_EQ(nt::poolUsage(nt::poolTag("None")).blocks, 0);
}
} // namespace
