/*
 * Fills a sorted container with small numbered items and checks where each one lands, both through
 * the text that describe makes of it and through the indexes the searches return. Equal values
 * carry a letter, such as 3a and 3b, so that their order within a run can be seen. The later tests
 * remove elements by equality, by identity and through an iterator, then build arrays from a list
 * and from another array.
 */
#include "base/cmorderedarray.h"

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/sharedref.h"

#include "counteditem.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

// Orders like a CountedItem but is equal only to itself, to tell the
// searches by compare from those by isEqual.
class OrderedOnly : public CountedItem
{
public:
    using CountedItem::CountedItem;
    bool isEqual(const CmObject* other) const override { return other == this; }
};

} // namespace

TEST(CmOrderedArray, KeepsAscendingOrderWithEqualsInArrivalOrder)
{
    CmOrderedArray array(0, CmOrderedArray::kDoubling);
    fill(array, {{5, ' '}, {1, ' '}, {3, 'a'}, {3, 'b'}});
    EXPECT_EQ(describe(array), "1 3a 3b 5");
    // The second batch meets a filled array: 3c goes behind 3a and 3b and 1b behind 1, so a new
    // element lands after the whole run of its equals.
    fill(array, {{0, ' '}, {9, ' '}, {3, 'c'}, {4, ' '}, {1, 'b'}});
    EXPECT_EQ(describe(array), "0 1 1b 3a 3b 3c 4 5 9");
    EXPECT_FALSE(array.add(nullptr));
}

TEST(CmOrderedArray, InsertionIndex)
{
    CmOrderedArray array(0, CmOrderedArray::kDoubling);
    fill(array, {{1, ' '}, {3, ' '}, {3, ' '}, {5, ' '}, {7, ' '}, {7, ' '}, {9, ' '}});
    struct Case
    {
        int value;
        std::int32_t index;
    };
    // The array is 1 3 3 5 7 7 9. A value that is present gets the index behind its run, so 3, at
    // indexes 1 and 2, gives 3, and 10 gives 7, the element count.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 4},
                          {6, 4}, {7, 6}, {8, 6}, {9, 7}, {10, 7}};
    for (const Case& c : cases)
    {
        CountedItem object(c.value);
        EXPECT_EQ(array.insertionIndex(&object), c.index) << c.value;
    }
    EXPECT_EQ(array.insertionIndex(nullptr), -1);

    CmOrderedArray full(2, 0); // a fixed array without room answers -1 and refuses
    fill(full, {{1, ' '}, {2, ' '}});
    // With room, 0 would go to index 0, so the -1 below can come only from the lack of space.
    CountedItem object(0);
    EXPECT_EQ(full.insertionIndex(&object), -1);
    auto* refused = new CountedItem(3);
    EXPECT_FALSE(full.add(refused));
    // A refused add leaves the reference with the caller, who has to release it.
    refused->release();
    EXPECT_EQ(describe(full), "1 2");
}

TEST(CmOrderedArray, BinarySearchUsesCompareExceptOnTinyArrays)
{
    CmOrderedArray array(0, CmOrderedArray::kDoubling);
    fill(array, {{1, ' '}, {3, 'a'}, {3, 'b'}, {5, ' '}});
    CountedItem three(3), four(4), zero(0), six(6);
    EXPECT_EQ(array.binarySearch(&three), 1); // the first of the run
    EXPECT_EQ(array.binarySearch(&four), -1);
    EXPECT_EQ(array.binarySearch(&zero), -1);
    EXPECT_EQ(array.binarySearch(&six), -1);
    EXPECT_EQ(array.binarySearch(nullptr), -1);
    EXPECT_EQ(array.findEqual(&three), array.at(1));
    EXPECT_TRUE(array.containsEqual(&three));
    EXPECT_FALSE(array.containsEqual(&four));

    // Elements that compare equal without being isEqual: found by compare in
    // three elements, not in two.
    OrderedOnly probe(2);
    // The probe 2 compares equal to the element at index 1 both times, yet with two elements the
    // search says -1 because isEqual holds only for the same object.
    for (auto [count, found] : std::vector<std::pair<int, std::int32_t>>{{3, 1}, {2, -1}})
    {
        CmOrderedArray tiny(0, CmOrderedArray::kDoubling);
        tiny.setOwnership(CmContainer::kOwning);
        for (int value = 1; value <= count; ++value)
            tiny.add(new OrderedOnly(value));
        EXPECT_EQ(tiny.binarySearch(&probe), found) << count;
    }
    CmOrderedArray empty;
    EXPECT_EQ(empty.binarySearch(&three), -1);
}

TEST(CmOrderedArray, RemoveTakesAnEqualElementRemoveObjectThatVeryOne)
{
    CmOrderedArray array(0, CmOrderedArray::kDoubling);
    fill(array, {{1, ' '}, {3, 'a'}, {3, 'b'}, {3, 'c'}, {5, ' '}});
    // This is 3b, which the remove below leaves in place while 3a goes.
    CmObject* second = array.at(2);

    CountedItem three(3);
    EXPECT_TRUE(array.remove(second)); // the first equal one goes, not the one given
    EXPECT_EQ(describe(array), "1 3b 3c 5");
    EXPECT_TRUE(array.removeObject(array.at(2)));
    EXPECT_EQ(describe(array), "1 3b 5");
    EXPECT_FALSE(array.removeObject(&three)); // equal is not the same
    EXPECT_FALSE(array.remove(nullptr));
    CountedItem four(4);
    EXPECT_FALSE(array.remove(&four));

    AutoDelete<CmIterator> it(array.newIterator());
    it->advance(1);
    EXPECT_TRUE(array.removeCurrent(*it)); // the array iterator stands on the element that followed
    EXPECT_EQ(static_cast<CountedItem*>(it->current())->value, 5);
    EXPECT_EQ(describe(array), "1 5");
}

TEST(CmOrderedArray, CopiesSortWhatTheyTake)
{
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    for (int value : {4, 2, 8, 2})
        list.add(new CountedItem(value));
    // The list arrives as 4 2 8 2. Built from a general container, the array gets a capacity of 4,
    // just the elements taken, and the default growth.
    CmOrderedArray sorted(static_cast<const CmContainer&>(list));
    EXPECT_EQ(sorted.getGrowth(), CmOrderedArray::kDefaultGrowth);
    EXPECT_EQ(sorted.size(), 4);
    EXPECT_EQ(describe(sorted), "2 2 4 8");

    CmOrderedArray fixed(6, 3);
    fill(fixed, {{7, ' '}, {6, ' '}});
    // Copying an ordered array keeps its capacity of 6 and growth of 3, although it holds only two
    // elements.
    CmOrderedArray copy(fixed);
    EXPECT_EQ(copy.getGrowth(), 3);
    EXPECT_EQ(copy.size(), 6);
    EXPECT_EQ(describe(copy), "6 7");
    sorted = fixed;
    EXPECT_EQ(describe(sorted), "6 7");
    EXPECT_EQ(sorted.getGrowth(), 3);
    SharedRef<CmOrderedArray> cloned(static_cast<CmOrderedArray*>(fixed.clone()));
    EXPECT_EQ(describe(*cloned), "6 7");
    EXPECT_NE(cloned->at(0), fixed.at(0));
}
