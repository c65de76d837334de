/*
 * Drives CmArray through growth, shrinking, positional edits, sorted insertion, sorting,
 * iteration, copying and its binary form. Elements are CountedItem objects, whose live count and
 * reference counts show whether the array let go of exactly what it should, while describe turns
 * the contents into text that compares order and tags in one step. The ownership mode matters
 * throughout, because it decides who drops the reference each new item is created with.
 */
#include "base/cmarray.h"

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/sharedref.h"

#include "counteditem.h"
#include "testarchive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Capacity and count are checked apart because growth leaves spare slots. With capacity 4 and step
// 3, the fifth add finds four slots taken and goes to 4 + 3 = 7, so five elements sit in seven
// slots.
TEST(CmArray, GrowthSteps)
{
    struct Case
    {
        std::int32_t capacity, growth;
        int adds;
        std::int32_t count, size;
        bool lastAddResult;
    };
    const Case cases[] = {
        {0, CmArray::kDoubling, 10, 10, 10, true}, // the first add allocates 10 slots
        {0, CmArray::kDoubling, 11, 11, 20, true}, // the 11th doubles
        {5, 0, 6, 5, 5, false},                    // a fixed array refuses the 6th
        {4, 3, 5, 5, 7, true},                     // steps of 3
        {0, 0, 1, 0, 0, false},                    // fixed and empty: refuses everything
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.capacity) + "/" + std::to_string(c.growth) + "/" +
                     std::to_string(c.adds));
        CmArray array(c.capacity, c.growth);
        array.setOwnership(CmContainer::kOwning);
        EXPECT_EQ(array.size(), c.capacity);
        bool result = true;
        for (int i = 0; i < c.adds; ++i)
        {
            auto* item = new CountedItem(i);
            result = array.add(item);
            // An owning array takes over the creator's reference only when add succeeds. A refused
            // item still belongs to this loop, which has to release it or it would leak.
            if (!result)
                item->release();
        }
        EXPECT_EQ(result, c.lastAddResult);
        EXPECT_EQ(array.count(), c.count);
        EXPECT_EQ(array.size(), c.size);
    }
}

TEST(CmArray, ReallocateReleasesWhatNoLongerFits)
{
    struct Case
    {
        std::int16_t mode;
        int released;
    };
    // Five items go in and two stay, so three must be let go. Owning holds the sole reference to
    // each and thereby deletes 3; sharing drops only its own reference, and the creator's keeps
    // all five alive.
    for (const Case& c : {Case{CmContainer::kOwning, 3}, Case{CmContainer::kSharing, 0}})
    {
        CmArray array(0, CmArray::kDoubling);
        array.setOwnership(c.mode);
        std::vector<CountedItem*> items;
        for (int i = 0; i < 5; ++i)
        {
            items.push_back(new CountedItem(i));
            array.add(items.back());
        }
        const int aliveBefore = CountedItem::alive;
        EXPECT_TRUE(array.reallocate(2));
        EXPECT_EQ(array.count(), 2);
        EXPECT_EQ(array.size(), 2);
        EXPECT_EQ(describe(array), "0 1");
        EXPECT_EQ(CountedItem::alive, aliveBefore - c.released);
        // The pointers may be followed in sharing mode alone, since owning has already deleted
        // items 2 to 4. Item 4 is back to the creator's one reference, while item 1, still held,
        // has the array's as well.
        if (c.mode == CmContainer::kSharing)
        {
            EXPECT_EQ(items[4]->references(), 1u);
            EXPECT_EQ(items[1]->references(), 2u);
        }

        EXPECT_TRUE(array.reallocate(6)); // growing keeps the elements
        EXPECT_EQ(describe(array), "0 1");
        EXPECT_TRUE(array.reallocate(0));
        EXPECT_EQ(array.count(), 0);
        EXPECT_EQ(array.size(), 0);
        EXPECT_FALSE(array.reallocate(-1));
        if (c.mode == CmContainer::kSharing)
            for (CountedItem* item : items)
                item->release();
    }
}

TEST(CmArray, InsertReplaceRemoveAndSwap)
{
    CmArray array(2, CmArray::kDoubling);
    // fill leaves the array owning, which the live counts below rely on: replaced and removed
    // items are deleted at once.
    fill(array, {{1, ' '}, {2, ' '}, {3, ' '}});

    EXPECT_TRUE(array.insertAt(0, new CountedItem(0)));
    EXPECT_TRUE(array.insertAt(4, new CountedItem(4))); // index == count appends
    EXPECT_TRUE(array.insertAt(2, new CountedItem(9)));
    EXPECT_EQ(describe(array), "0 1 9 2 3 4");

    // With six elements, 6 is a valid index for insertion but not for replacement, and 7 is valid
    // for neither. No refusal takes the reference, so a single release at the end frees the item.
    auto* refused = new CountedItem(7);
    EXPECT_FALSE(array.insertAt(7, refused));
    EXPECT_FALSE(array.insertAt(-1, refused));
    EXPECT_FALSE(array.replaceAt(6, refused));
    EXPECT_FALSE(array.insertAt(0, nullptr));
    EXPECT_FALSE(array.replaceAt(0, nullptr));
    refused->release();

    const int aliveBefore = CountedItem::alive;
    EXPECT_TRUE(array.replaceAt(2, new CountedItem(5)));
    EXPECT_EQ(CountedItem::alive, aliveBefore);
    EXPECT_TRUE(array.removeAt(0));
    EXPECT_EQ(CountedItem::alive, aliveBefore - 1);
    EXPECT_EQ(array.at(array.count()), nullptr); // the vacated slot
    EXPECT_FALSE(array.removeAt(5));
    EXPECT_TRUE(array.remove(array.at(4)));
    EXPECT_EQ(describe(array), "1 5 2 3");

    EXPECT_TRUE(array.swap(0, 3));
    EXPECT_EQ(describe(array), "3 5 2 1");
    EXPECT_FALSE(array.swap(0, 4));
    EXPECT_FALSE(array.swap(-1, 0));

    CountedItem two(2), nine(9);
    EXPECT_EQ(array.indexOfEqualElement(&two), 2);
    EXPECT_EQ(array.indexOfEqualElement(&nine), -1);
    EXPECT_EQ(array.indexOf(&two), -1); // equal is not the same
    EXPECT_EQ(array.indexOf(array.at(1)), 1);
    // remove goes by identity here: an equal 2 is in the array, but the probe on the stack is
    // another object, so nothing is removed.
    EXPECT_FALSE(array.remove(&two));
    EXPECT_FALSE(array.remove(nullptr));

    array.removeAll();
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.size(), 8); // the capacity stays
    EXPECT_EQ(array.indexOfEqualElement(&two), -1);
}

TEST(CmArray, FindSortedIndex)
{
    struct Case
    {
        std::vector<int> values;
        int object;
        std::int32_t low, high;
        std::int32_t index;
    };
    // A high of -1 searches to the last element. In 1 3 3 5, a 3 goes to index 3, behind both
    // equals; in the even numbers, 7 goes to index 4, behind 0 2 4 6; and 21 within 5 to 15 lands
    // on 11, in front of the 22.
    const std::vector<int> small = {1, 3, 3, 5};
    std::vector<int> evens;
    for (int v = 0; v < 40; v += 2)
        evens.push_back(v);
    const Case cases[] = {
        {small, 0, 0, -1, 0},   {small, 1, 0, -1, 0}, // equal to the first element: in front
        {small, 2, 0, -1, 1},   {small, 3, 0, -1, 3}, // after the run of equals
        {small, 4, 0, -1, 3},   {small, 5, 0, -1, 4}, // equal to the last: count
        {small, 6, 0, -1, 4},   {small, 3, 1, 2, 3},  // a narrowed range
        {evens, 7, 0, -1, 4},   {evens, 8, 0, -1, 5},   {evens, 38, 0, -1, 20},
        {evens, 37, 0, -1, 19}, {evens, 21, 5, 15, 11}, {{}, 4, 0, -1, 0},
    };
    for (const Case& c : cases)
    {
        CmArray array(0, CmArray::kDoubling);
        array.setOwnership(CmContainer::kOwning);
        for (int v : c.values)
            array.add(new CountedItem(v));
        CountedItem object(c.object);
        EXPECT_EQ(array.findSortedIndex(&object, c.low, c.high), c.index)
            << c.object << " in " << c.values.size() << " [" << c.low << "," << c.high << "]";
        EXPECT_EQ(array.findSortedIndex(nullptr, c.low, c.high), -1);
    }
}

TEST(CmArray, SortedAdditions)
{
    CmArray array;
    fill(array, {});
    for (auto [value, tag] :
         std::vector<std::pair<int, char>>{{5, 'a'}, {1, ' '}, {3, 'a'}, {5, 'b'}, {3, 'b'}})
        EXPECT_TRUE(array.addSorted(new CountedItem(value, tag)));
    EXPECT_EQ(describe(array), "1 3a 3b 5a 5b");
    EXPECT_FALSE(array.addSorted(nullptr));

    struct Case
    {
        std::vector<std::pair<int, char>> existing, added;
        const char* expected;
    };
    // Unlike findSortedIndex, which puts an object equal to the first element in front of it, the
    // merge puts 1b behind 1a.
    const Case cases[] = {
        {{{1, ' '}, {3, 'a'}, {5, ' '}}, {{3, 'b'}, {4, ' '}}, "1 3a 3b 4 5"},
        {{{1, ' '}, {3, ' '}}, {{3, 'b'}, {7, ' '}}, "1 3 3b 7"}, // appended after an equal last
        {{{4, ' '}, {5, ' '}}, {{0, ' '}, {1, ' '}}, "0 1 4 5"},  // all in front
        {{{1, 'a'}, {2, ' '}}, {{1, 'b'}}, "1a 1b 2"},            // after an equal first
        {{{2, ' '}, {4, ' '}, {6, ' '}}, {{1, ' '}, {3, ' '}, {5, ' '}, {7, ' '}}, "1 2 3 4 5 6 7"},
        {{}, {{1, ' '}, {2, ' '}}, "1 2"},
        {{{1, ' '}}, {}, "1"},
    };
    for (const Case& c : cases)
    {
        // Fixed at the size of what it holds: the merge makes its own room.
        CmArray target(static_cast<std::int32_t>(c.existing.size()), 0);
        fill(target, c.existing);
        CmLinkedList incoming;
        fill(incoming, c.added);

        // From here on the target takes a reference of its own to each item it adds. incoming owns
        // the same items and is destroyed first, so without that second reference the target would
        // be left with deleted ones.
        target.setOwnership(CmContainer::kSharing);
        EXPECT_TRUE(target.addAllSorted(incoming));
        EXPECT_EQ(describe(target), c.expected);
        if (!c.added.empty())
        {
            EXPECT_EQ(static_cast<CountedItem*>(incoming.at(0))->references(), 2u);
        }
    }
}

TEST(CmArray, Sort)
{
    CmArray array;
    fill(array, {{4, ' '}, {1, ' '}, {3, ' '}, {9, ' '}, {0, ' '}, {3, ' '}, {7, ' '}});
    array.sort();
    EXPECT_EQ(describe(array), "0 1 3 3 4 7 9");
    CmArray empty;
    empty.sort();
    EXPECT_TRUE(empty.isEmpty());
}

TEST(CmArray, IteratorFollowsShiftsAndSurvivesRemoval)
{
    CmArray array;
    fill(array, {{1, ' '}, {2, ' '}, {3, ' '}, {4, ' '}});
    AutoDelete<CmIterator> it(array.newIterator());
    // The iterator stores a position, not an element. From 1 2 3 4 it stands at 1; removing the 2
    // slides the 3 into that slot, and the later insertion in front slides the 1 into it.
    it->advance(1);
    EXPECT_TRUE(array.removeCurrent(*it)); // stands on the element that followed
    EXPECT_EQ(static_cast<CountedItem*>(it->current())->value, 3);
    EXPECT_EQ(array.indexOfCurrent(*it), 1);

    array.insertAt(0, new CountedItem(0)); // an insertion before its position shifts what it sees
    EXPECT_EQ(static_cast<CountedItem*>(it->current())->value, 1);

    it->last();
    EXPECT_EQ(it->current(), array.at(3));
    EXPECT_TRUE(array.removeCurrent(*it)); // removing the last element leaves it past the end
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(describe(array), "0 1 3");

    CmArray empty;
    AutoDelete<CmIterator> none(empty.newIterator());
    none->last();
    EXPECT_TRUE(none->isDone()); // position -1
    EXPECT_EQ(empty.indexOfCurrent(*none), -1);
    EXPECT_FALSE(empty.removeCurrent(*none));
}

TEST(CmArray, CopiesAndAssignment)
{
    CmArray source(3, 4);
    fill(source, {{1, ' '}, {2, ' '}});

    // A copy of the same class takes capacity and step too: 3 slots for 2 elements. Built from
    // another kind of container, the array has only the elements to go by and gets 3 slots for 3
    // elements with the default step.
    CmArray copy(source);
    EXPECT_EQ(copy.getGrowth(), 4);
    EXPECT_EQ(copy.size(), 3);
    EXPECT_EQ(describe(copy), "1 2");
    EXPECT_NE(copy.at(0), source.at(0)); // owning: clones

    CmLinkedList list;
    fill(list, {{5, ' '}, {6, ' '}, {7, ' '}});
    CmArray fromList(static_cast<const CmContainer&>(list));
    EXPECT_EQ(fromList.getGrowth(), CmArray::kDefaultGrowth);
    EXPECT_EQ(fromList.size(), 3);
    EXPECT_EQ(describe(fromList), "5 6 7");

    fromList = source;
    EXPECT_EQ(fromList.getGrowth(), 4);
    EXPECT_EQ(describe(fromList), "1 2");
    // Assigning an array to itself must change nothing; emptying the target before reading the
    // source would lose both elements.
    const CmArray& same = fromList;
    fromList = same;
    EXPECT_EQ(describe(fromList), "1 2");

    SharedRef<CmArray> cloned(static_cast<CmArray*>(source.clone()));
    EXPECT_EQ(describe(*cloned), "1 2");
    EXPECT_EQ(cloned->getOwnership(), CmContainer::kOwning);
}

TEST(CmArray, BinaryFormPutsTheGrowthStepFirst)
{
    struct Case
    {
        std::int32_t capacity, growth;
        const char* stepBytes;
        std::int32_t growthRead;
    };
    const Case cases[] = {
        {0, CmArray::kDoubling, "0A 00 00 00", 10}, // doubling is written as 10
        {0, 4, "04 00 00 00", 4},
        {3, 0, "00 00 00 00", 0}, // a fixed array gets its elements back all the same
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.growth);
        CmArray array(c.capacity, c.growth);
        fill(array, {{1, ' '}, {2, 'x'}, {3, ' '}});
        MemoryStream stream;
        {
            TestArchive writer(&stream, true);
            EXPECT_TRUE(array.writeBinary(writer));
        }
        // 29 characters are ten bytes, two digits each with nine blanks between: four for the
        // step, two for the mode, where 1 is owning, and four for the count of 3.
        EXPECT_EQ(stream.hex().substr(0, 29), std::string(c.stepBytes) + " 01 00 03 00 00 00");

        stream.seek(0, 0);
        CmArray copy; // as the class registry makes it: no slots
        {
            TestArchive reader(&stream, false);
            EXPECT_TRUE(copy.readBinary(reader));
        }
        EXPECT_EQ(copy.getGrowth(), c.growthRead);
        EXPECT_EQ(copy.getOwnership(), CmContainer::kOwning);
        EXPECT_EQ(describe(copy), "1 2x 3");
    }

    // A step read from a stream does not size the block: a huge one reads
    // like any other.
    CountedItem seven(7);
    // The bytes read, lowest first, as step 0x7FFFFFFF, mode 1, count 1 and the record of a single
    // 7.
    MemoryStream crafted(bytesFromHex("FF FF FF 7F 01 00 01 00 00 00 " + recordOf(&seven)));
    CmArray array;
    TestArchive reader(&crafted, false);
    EXPECT_TRUE(array.readBinary(reader));
    EXPECT_EQ(describe(array), "7");
    EXPECT_LT(array.size(), 100);
    EXPECT_EQ(array.getGrowth(), 0x7FFFFFFF);
}
