/*
 * Exercises the hash table: growth, lookup and removal by equality, iteration, rehashing, copying
 * and the binary form. The tests read the placement of elements from describe, which follows the
 * buckets in index order and arrival order within a bucket. For CountedItem the expected orders
 * fit the value modulo the bucket count, so a changed bucket count can change the order. An
 * element is found again only if lookup and placement use the same hash function and bucket count,
 * which is why a new function is followed by a rehash here.
 */
#include "base/cmhashtable.h"

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/sharedref.h"

#include "counteditem.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Everything lands in bucket 0.
std::int32_t firstBucket(const CmObject*, std::int32_t)
{
    return 0;
}

// A hash function that answers outside the buckets.
std::int32_t wildBucket(const CmObject* object, std::int32_t bucketCount)
{
    // The result can be negative: value 2 with 4 buckets gives 2 - 12 = -10.
    return static_cast<const CountedItem*>(object)->value - bucketCount * 3;
}

} // namespace

TEST(CmHashTable, AutoGrowRehashesTenfoldFromTwiceAsManyElementsAsBuckets)
{
    CmHashTable table(10);
    table.setOwnership(CmContainer::kOwning);
    table.setAutoGrow(true);
    // Twenty elements in 10 buckets are exactly twofold and still leave the size alone. The next
    // add, the 21st element, takes it to 10 * 10 = 100.
    for (int value = 0; value < 20; ++value)
        table.add(new CountedItem(value));
    EXPECT_EQ(table.size(), 10);
    EXPECT_EQ(table.count(), 20);
    table.add(new CountedItem(20));
    EXPECT_EQ(table.size(), 100);
    EXPECT_EQ(table.count(), 21);
    // Growth moves elements to other buckets, for example 15 from bucket 5 of 10 to bucket 15 of
    // 100, so each value is looked up again.
    for (int value = 0; value <= 20; ++value)
    {
        CountedItem probe(value);
        EXPECT_TRUE(table.containsEqual(&probe)) << value;
    }

    CmHashTable fixed(10); // without autoGrow the buckets stay
    fill(fixed, {});
    for (int value = 0; value < 30; ++value)
        fixed.add(new CountedItem(value));
    EXPECT_EQ(fixed.size(), 10);
}

TEST(CmHashTable, EqualObjectsShareABucketAndTheFirstIsFoundAndRemoved)
{
    CmHashTable table;
    fill(table, {{13, 'a'}, {3, ' '}, {13, 'b'}, {4, ' '}});
    // Buckets in index order, each in arrival order.
    EXPECT_EQ(describe(table), "13a 3 13b 4");

    CountedItem thirteen(13);
    EXPECT_EQ(table.findEqual(&thirteen), table.at(0));
    EXPECT_EQ(table.countEqual(&thirteen), 2);
    // contains wants the very object, so an element of the table is found and the equal probe is
    // not.
    EXPECT_TRUE(table.contains(table.at(2)));
    EXPECT_FALSE(table.contains(&thirteen));
    EXPECT_TRUE(table.remove(table.at(2))); // equal, so the first in the bucket goes
    EXPECT_EQ(describe(table), "3 13b 4");
    // Only 13b is left to match, so the same call fails the second time.
    EXPECT_TRUE(table.remove(&thirteen));
    EXPECT_FALSE(table.remove(&thirteen));
    EXPECT_FALSE(table.remove(nullptr));
    EXPECT_EQ(table.findEqual(nullptr), nullptr);
    EXPECT_EQ(describe(table), "3 4");
}

TEST(CmHashTable, IteratorWalksTheBucketsBothWaysAndSurvivesRemovalThroughItself)
{
    CmHashTable table(5);
    // With 5 buckets, 1 and 6 share bucket 1, and 3, 8 and 13 share bucket 3. Both walks therefore
    // have to cross empty buckets as well as follow a chain.
    fill(table, {{1, ' '}, {6, ' '}, {3, ' '}, {8, ' '}, {13, ' '}});
    AutoDelete<CmIterator> it(table.newIterator());
    std::string forwards;
    while (!it->isDone())
        forwards += std::to_string(static_cast<CountedItem*>(it->next())->value) + " ";
    EXPECT_EQ(forwards, "1 6 3 8 13 ");
    it->last();
    std::string backwards;
    while (!it->isDone())
        backwards += std::to_string(static_cast<CountedItem*>(it->previous())->value) + " ";
    EXPECT_EQ(backwards, "13 8 3 6 1 ");

    // Remove the values below 10 while walking.
    it->first();
    while (!it->isDone())
    {
        if (static_cast<CountedItem*>(it->current())->value < 10)
        {
            // The iterator moves on by itself: from 1 to 6 within the bucket, then from 6 across
            // the empty bucket 2 to 3. Calling next here too would skip elements.
            EXPECT_TRUE(table.removeCurrent(*it));
        }
        else
            it->next();
    }
    EXPECT_EQ(describe(table), "13");
    EXPECT_FALSE(table.removeCurrent(*it));

    // An iterator over a table without elements is done from the start, and last finds nothing to
    // stand on either.
    CmHashTable empty;
    AutoDelete<CmIterator> none(empty.newIterator());
    EXPECT_TRUE(none->isDone());
    none->last();
    EXPECT_TRUE(none->isDone());
}

TEST(CmHashTable, RehashAndHashFunctions)
{
    CmHashTable table(3);
    // Three buckets hold 3 in bucket 0, 1 and 4 in bucket 1, and 5 in bucket 2. With ten buckets
    // each value has its own, which gives 1 3 4 5.
    fill(table, {{5, ' '}, {1, ' '}, {3, ' '}, {4, ' '}});
    EXPECT_EQ(describe(table), "3 1 4 5");
    EXPECT_TRUE(table.rehash(10));
    EXPECT_EQ(table.size(), 10);
    EXPECT_EQ(table.count(), 4);
    EXPECT_EQ(describe(table), "1 3 4 5");
    EXPECT_TRUE(table.rehash(0)); // at least one bucket
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(describe(table), "1 3 4 5");

    table.setHashFunction(firstBucket);
    // Rehashing places the elements already held by the new function; a lookup that uses another
    // function than the placement could search the wrong bucket.
    EXPECT_TRUE(table.rehash(4));
    table.add(new CountedItem(2));
    EXPECT_EQ(describe(table), "1 3 4 5 2"); // all in bucket 0, in order
    CountedItem two(2);
    EXPECT_TRUE(table.containsEqual(&two));

    table.setHashFunction(wildBucket); // out of range is folded into the buckets
    EXPECT_TRUE(table.rehash(4));
    EXPECT_TRUE(table.containsEqual(&two));
    EXPECT_TRUE(table.remove(&two));
    EXPECT_EQ(table.count(), 4);

    // Four elements are left before this and three after it, so index 3 is already past the end.
    EXPECT_TRUE(table.removeAt(0));
    EXPECT_FALSE(table.removeAt(3));
    table.removeAll();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.size(), 4); // the buckets stay
}

TEST(CmHashTable, CopiesAndAssignment)
{
    CmHashTable table(7);
    table.setAutoGrow(true);
    // With both elements in bucket 0 the order is the order of arrival, 2 1. Placement by value in
    // 7 buckets would give 1 2, so the copies below also show that the hash function came along.
    table.setHashFunction(firstBucket);
    fill(table, {{2, ' '}, {1, ' '}});

    CmHashTable copy(table);
    EXPECT_TRUE(copy.getAutoGrow());
    EXPECT_EQ(copy.getHashFunction(), &firstBucket);
    EXPECT_EQ(copy.size(), 7);
    EXPECT_EQ(describe(copy), "2 1");
    EXPECT_NE(copy.at(0), table.at(0));

    CmHashTable assigned(3);
    assigned = table; // not the autoGrow flag
    EXPECT_FALSE(assigned.getAutoGrow());
    EXPECT_EQ(assigned.size(), 7);
    EXPECT_EQ(describe(assigned), "2 1");

    CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    list.add(new CountedItem(4));
    list.add(new CountedItem(9));
    // The cast selects construction from any container. The bucket count then follows the number
    // of elements: two elements give two buckets, with 4 in bucket 0 and 9 in bucket 1.
    CmHashTable fromList(static_cast<const CmContainer&>(list));
    EXPECT_EQ(fromList.size(), 2);
    EXPECT_EQ(describe(fromList), "4 9");
    CmLinkedList emptyList;
    CmHashTable fromEmpty(static_cast<const CmContainer&>(emptyList));
    EXPECT_EQ(fromEmpty.size(), 1); // never without a bucket
    CountedItem one(1);
    EXPECT_TRUE(fromEmpty.add(&one));
    EXPECT_TRUE(fromEmpty.contains(&one));

    SharedRef<CmHashTable> cloned(static_cast<CmHashTable*>(table.clone()));
    EXPECT_EQ(describe(*cloned), "2 1");
}

TEST(CmHashTable, BinaryFormKeepsEveryElement)
{
    CmHashTable table;
    fill(table, {{13, 'a'}, {3, ' '}, {13, 'b'}, {4, ' '}});
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        EXPECT_TRUE(table.writeBinary(writer));
    }
    // The container's form: mode, count and the elements in iteration order.
    std::string expected = "01 00 04 00 00 00";
    // The expected bytes begin with two for the mode and four for the count, low byte first. The
    // number of buckets is not part of the form, so the reader below keeps its own.
    for (std::int32_t i = 0; i < table.count(); ++i)
    {
        expected += ' ';
        expected += recordOf(table.at(i));
    }
    EXPECT_EQ(stream.hex(), expected);

    stream.seek(0, 0);
    CmHashTable copy(3);
    {
        TestArchive reader(&stream, false);
        EXPECT_TRUE(copy.readBinary(reader));
    }
    EXPECT_EQ(copy.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(copy.count(), 4);
    EXPECT_EQ(copy.size(), 3);
    // In 3 buckets, 3 goes to bucket 0, and 13 and 4 both go to bucket 1, where the order read,
    // 13a 13b 4, is kept.
    EXPECT_EQ(describe(copy), "3 13a 13b 4"); // placed afresh in its own buckets
    CountedItem thirteen(13);
    EXPECT_EQ(copy.countEqual(&thirteen), 2);
    EXPECT_EQ(copy.findEqual(&thirteen), copy.at(1));
}

TEST(CmHashTable, ObjectsWithoutAHashOfTheirOwnArePlacedByAddress)
{
    CmHashTable table(7);
    table.setOwnership(CmContainer::kOwning);
    for (int i = 0; i < 20; ++i)
        table.add(new CmObject);
    // Iteration runs through the buckets in index order.
    std::int32_t previousBucket = 0;
    for (std::int32_t i = 0; i < table.count(); ++i)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(table.at(i));
        // This repeats the expected placement: the low four bits of the address are dropped before
        // the modulo. Address 0x1230 gives 0x123 = 291, and 291 % 7 = 4. Because iteration follows
        // the buckets, the numbers may repeat but must not fall.
        const auto bucket = static_cast<std::int32_t>((address >> 4) % 7);
        EXPECT_GE(bucket, previousBucket);
        previousBucket = bucket;
        EXPECT_TRUE(table.contains(table.at(i)));
    }
}
