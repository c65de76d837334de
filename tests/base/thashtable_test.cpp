/*
 * Runs THashTable<int> with hash functions chosen so that each value's bucket is known beforehand,
 * which makes iteration order predictable. Entries come out bucket by bucket, and within a bucket
 * in the order they were added. The tests check this order after additions and removals, forwards,
 * backwards and by index. A failed lookup is recognised by comparing with getDefault(), not with
 * null.
 */
#include "base/thashtable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// With ten buckets 13 and 33 share bucket 3 while 21 lands in bucket 1. The second modulo keeps
// the result valid for smaller tables: with one bucket, 42 gives 2 % 1 = 0.
std::int32_t lastDigit(const int* value, std::int32_t buckets)
{
    return *value % 10 % buckets;
}

// Puts every value into bucket 3, so a table using it needs at least four buckets for the index to
// be a valid one.
std::int32_t oneBucket(const int*, std::int32_t)
{
    return 3;
}

// Ignores the bucket count on purpose: 1 gives 993 and 2 gives 1993, far beyond the seven buckets
// of the table that uses it.
std::int32_t outOfRange(const int* value, std::int32_t)
{
    return *value * 1000 - 7;
}

// The caller owns what newIterator() returns, hence the unique_ptr. next() yields the current
// entry and then advances.
std::vector<int> walkForward(THashTable<int>& table)
{
    std::vector<int> values;
    std::unique_ptr<TIterator<int>> iterator(table.newIterator());
    while (!iterator->isDone())
        values.push_back(*iterator->next());
    return values;
}

} // namespace

TEST(THashTable, WithoutHashFunctionRefusesAndFindsNothing)
{
    THashTable<int> table(10);
    EXPECT_FALSE(table.add(1));
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.lookup(1), table.getDefault());
    EXPECT_FALSE(table.contains(0));
    EXPECT_FALSE(table.remove(0));

    // The new instance takes over the ten buckets and also the lack of a hash function, so it
    // refuses entries as well.
    std::unique_ptr<TContainer<int>> fresh(table.newInstance());
    EXPECT_EQ(fresh->size(), 10);
    EXPECT_FALSE(fresh->add(1));
}

TEST(THashTable, BucketCountIsAtLeastOne)
{
    THashTable<int> zero(lastDigit, 0);
    THashTable<int> negative(lastDigit, -5);
    EXPECT_EQ(zero.size(), 1);
    EXPECT_EQ(negative.size(), 1);
    EXPECT_TRUE(zero.add(42));
    EXPECT_TRUE(zero.contains(42));
}

TEST(THashTable, OneBucketKeepsInsertionOrder)
{
    THashTable<int> table(oneBucket, 10);
    for (int v : {5, 1, 9, 1, 7})
        ASSERT_TRUE(table.add(v));
    EXPECT_EQ(walkForward(table), (std::vector<int>{5, 1, 9, 1, 7}));
    EXPECT_EQ(table.countEqual(1), 2);

    EXPECT_TRUE(table.removeAt(2));
    EXPECT_EQ(table.count(), 4);
    EXPECT_EQ(walkForward(table), (std::vector<int>{5, 1, 1, 7}));
    EXPECT_TRUE(table.removeAt(3)); // the tail
    EXPECT_TRUE(table.add(8));      // appends behind the new tail
    EXPECT_EQ(walkForward(table), (std::vector<int>{5, 1, 1, 8}));
    EXPECT_FALSE(table.removeAt(4));
    EXPECT_FALSE(table.removeAt(-1));
}

TEST(THashTable, IteratesBucketByBucketBothWays)
{
    THashTable<int> table(lastDigit, 10);
    for (int v : {13, 21, 33, 7, 1})
        table.add(v);
    // Bucket 1 holds 21 and 1, bucket 3 holds 13 and 33, bucket 7 holds 7. Index 2 is therefore
    // 13, although 13 was added first.
    EXPECT_EQ(walkForward(table), (std::vector<int>{21, 1, 13, 33, 7}));
    EXPECT_EQ(*table.at(2), 13);
    EXPECT_EQ(table.at(5), table.getDefault());

    std::unique_ptr<TIterator<int>> iterator(table.newIterator());
    iterator->last();
    std::vector<int> backwards;
    while (!iterator->isDone())
        backwards.push_back(*iterator->previous());
    EXPECT_EQ(backwards, (std::vector<int>{7, 33, 13, 1, 21}));
    EXPECT_EQ(iterator->current(), table.getDefault());
}

TEST(THashTable, LookupAndRemoveWithinTheBucket)
{
    THashTable<int> table(lastDigit, 10);
    for (int v : {13, 23, 33})
        table.add(v);
    EXPECT_EQ(*table.lookup(23), 23);
    EXPECT_EQ(table.lookup(43), table.getDefault());
    EXPECT_TRUE(table.remove(13)); // the head
    EXPECT_TRUE(table.remove(33)); // the tail
    EXPECT_TRUE(table.add(3));
    EXPECT_EQ(walkForward(table), (std::vector<int>{23, 3}));
    EXPECT_FALSE(table.remove(13));

    table.removeAll();
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(walkForward(table).empty());
    EXPECT_TRUE(table.add(5));
    EXPECT_EQ(walkForward(table), (std::vector<int>{5}));
}

TEST(THashTable, BucketIndexOutOfRangeStaysInsideTheTable)
{
    THashTable<int> table(outOfRange, 7);
    for (int v : {1, 2, 3})
        EXPECT_TRUE(table.add(v));
    EXPECT_TRUE(table.contains(2));
    EXPECT_EQ(table.count(), 3);
}

TEST(THashTable, EmptyTableIteratorIsDone)
{
    THashTable<int> table(lastDigit, 4);
    std::unique_ptr<TIterator<int>> iterator(table.newIterator());
    EXPECT_TRUE(iterator->isDone());
    iterator->last();
    EXPECT_TRUE(iterator->isDone());
    EXPECT_EQ(iterator->next(), table.getDefault());
    EXPECT_FALSE(table.removeAt(0));
}
