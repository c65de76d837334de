/*
 * Checks how bit sets search, grow, shrink, compare and combine, and how an ID allocator from the
 * same header hands out numbers. Each test builds its own sets, so no state passes from one test
 * to the next. Within a test the steps depend on each other: the size and bits left by one call
 * are the starting point of the next expectation. WatchedBitSet adds a counter behind the
 * changed() hook, so notifications can be checked along with the bits.
 */
#include "base/bitset.h"

#include <gtest/gtest.h>

namespace
{
// Counts the change notifications.
class WatchedBitSet : public BitSet
{
public:
    using BitSet::BitSet;
    int changes = 0;

protected:
    void changed() override { ++changes; }
};
} // namespace

TEST(BitSet, SearchesAnswerForEmptyFullAndMixedSets)
{
    struct Case
    {
        const char* what;
        std::uint32_t size;
        std::vector<std::uint32_t> bits;
        // firstClear has two ways to find nothing: kNone for a set of size 0, and kAllSet for a
        // set that has bits but no clear one.
        std::int32_t firstSet, firstClear, lastSet, count;
        bool empty;
    };
    const Case cases[] = {
        {"size 0", 0, {}, BitSet::kNone, BitSet::kNone, BitSet::kNone, 0, true},
        {"empty of 10", 10, {}, BitSet::kNone, 0, BitSet::kNone, 0, true},
        {"full of 3", 3, {0, 1, 2}, 0, BitSet::kAllSet, 2, 3, false},
        {"mixed across words", 70, {0, 1, 33, 69}, 0, 2, 69, 4, false},
        {"full first word",
         40,
         {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
         0,
         32,
         31,
         32,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BitSet set(c.size);
        for (std::uint32_t bit : c.bits)
            set.set(bit);
        EXPECT_EQ(set.getSize(), c.size);
        EXPECT_EQ(set.firstSet(), c.firstSet);
        EXPECT_EQ(set.firstClear(), c.firstClear);
        EXPECT_EQ(set.lastSet(), c.lastSet);
        EXPECT_EQ(set.countSet(), c.count);
        EXPECT_EQ(set.isEmpty(), c.empty);
    }
}

TEST(BitSet, SettingBeyondTheSizeGrowsTheSet)
{
    WatchedBitSet set(8);
    set.set(40);
    EXPECT_EQ(set.getSize(), 41u);
    EXPECT_TRUE(set.test(40));
    // Words hold 32 bits, so bit 40 is bit 40 - 32 = 8 of the second word.
    EXPECT_EQ(set.getWord(1), 1u << 8);
    EXPECT_FALSE(set.test(41));
    set.clear(50); // clearing grows as well
    EXPECT_EQ(set.getSize(), 51u);
    set.toggle(3);
    set.toggle(3);
    EXPECT_FALSE(set.test(3));
    // Two growing writes and two toggles make four notifications: growth adds none of its own, and
    // neither do the reads.
    EXPECT_EQ(set.changes, 4);

    set.set(0xFFFFFFFFu); // no set of that size exists
    EXPECT_EQ(set.getSize(), 51u);
}

TEST(BitSet, DroppedBitsStayClearWhenTheSetGrowsAgain)
{
    BitSet set(96);
    set.set(50);
    set.set(35);
    set.setSize(40);
    EXPECT_EQ(set.countSet(), 1);
    // Bits 35 and 50 share the second word, which survives the cut to 40 bits. Bit 50 has to be
    // cleared inside that word, or growing to 64 would bring it back.
    set.setSize(64);
    EXPECT_FALSE(set.test(50));
    EXPECT_TRUE(set.test(35));

    set.setSize(36); // the same word count: the bits are cut within the word
    set.setSize(40);
    EXPECT_TRUE(set.test(35));
    // A size of 35 keeps bits 0 to 34, so bit 35 is the first one lost.
    set.setSize(35);
    set.setSize(40);
    EXPECT_FALSE(set.test(35));
    set.setSize(0);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.getWord(0), 0u);
}

TEST(BitSet, SetAllCoversTheSizeOnly)
{
    BitSet set(10);
    set.setAll();
    EXPECT_EQ(set.countSet(), 10);
    EXPECT_EQ(set.lastSet(), 9);
    EXPECT_EQ(set.firstClear(), BitSet::kAllSet);
    BitSet oneByOne(10);
    for (std::uint32_t bit = 0; bit < 10; ++bit)
        oneByOne.set(bit);
    EXPECT_EQ(set, oneByOne);

    set.setSize(20);
    EXPECT_EQ(set.firstClear(), 10);
    EXPECT_EQ(set.countSet(4), 4);
    set.clearAll();
    EXPECT_TRUE(set.isEmpty());

    // Only the low 20 of the 32 bits written belong to the set; the other 12 must not turn up in a
    // search.
    set.setWord(0, 0xFFFFFFFFu);
    EXPECT_EQ(set.lastSet(), 19);
    set.setWord(5, 1); // outside: ignored
    EXPECT_EQ(set.getWord(5), 0u);
}

TEST(BitSet, CopiesCompareAndCombineOnlyWithTheSameSize)
{
    BitSet a(40);
    a.set(1);
    a.set(33);
    BitSet b(a);
    EXPECT_EQ(a, b);
    b.set(2);
    EXPECT_NE(a, b);

    // With a = {1, 33} and b = {1, 2, 33}, AND gives a, OR gives b, and XOR with a leaves only bit
    // 2.
    BitSet both = a;
    both &= b;
    EXPECT_EQ(both, a);
    both |= b;
    EXPECT_EQ(both, b);
    both ^= a;
    EXPECT_EQ(both.countSet(), 1);
    EXPECT_TRUE(both.test(2));

    BitSet other(20);
    other.setAll();
    BitSet unchanged = a;
    // Operands of 40 and 20 bits do not combine: each operator leaves its left side as it was.
    // Plain assignment, further down, takes over the size as well.
    unchanged &= other;
    unchanged |= other;
    unchanged ^= other;
    EXPECT_EQ(unchanged, a);
    EXPECT_NE(BitSet(20), BitSet(21));

    other = a;
    EXPECT_EQ(other, a);
}

TEST(IDSet, HandsOutTheLowestFreeIdAndGrowsByItsStep)
{
    IDSet ids(1000, 128);
    EXPECT_EQ(ids.allocate(), 1000);
    EXPECT_EQ(ids.allocate(), 1001);
    ids.release(1000);
    EXPECT_EQ(ids.allocate(), 1000);
    // IDs 1002 to 1127 use up the first 128, so the next request has to grow the set by another
    // step.
    for (int id = 1002; id < 1128; ++id)
        ASSERT_EQ(ids.allocate(), id);
    EXPECT_EQ(ids.getSize(), 128u);
    EXPECT_EQ(ids.allocate(), 1128);
    EXPECT_EQ(ids.getSize(), 256u);

    ids.release(999); // never handed out
    ids.release(1001);
    EXPECT_EQ(ids.allocate(), 1001);

    // A step of 0 must still let the set grow.
    IDSet noStep(100, 0);
    EXPECT_EQ(noStep.allocate(), 100);
    EXPECT_EQ(noStep.allocate(), 101);
}
