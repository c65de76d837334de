/*
 * Checks the array containers TArray and TOrderedArray, partly through the TContainer and
 * TIterator interfaces they share. In both, count() is the number of elements and size() the
 * number of slots, and the growth value decides what an add does when the slots are full. A miss
 * returns a pointer to a default element instead of null. TOrderedArray chooses the position of
 * each element itself, using the element's operator<.
 */
#include "base/tarray.h"
#include "base/torderedarray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Copies the elements out in iteration order. The caller owns the iterator from newIterator(),
// hence the unique_ptr. next() returns the current element and then steps on, so isDone() has to
// be asked first: past the end, next() would deliver the default element.
template <class T> std::vector<T> contents(TContainer<T>& container)
{
    std::vector<T> values;
    std::unique_ptr<TIterator<T>> iterator(container.newIterator());
    while (!iterator->isDone())
        values.push_back(*iterator->next());
    return values;
}

// An element ordered by its key only; the tag tells equal keys apart.
struct Keyed
{
    int key = 0;
    char tag = 0;

    bool operator<(const Keyed& other) const { return key < other.key; }
    bool operator==(const Keyed& other) const { return key == other.key; }
};

// Joins the tags in stored order, so one literal shows both the sorting and the placing of equal
// keys.
std::string tags(TContainer<Keyed>& container)
{
    std::string text;
    for (const Keyed& k : contents(container))
        text += k.tag;
    return text;
}

} // namespace

TEST(TArray, GrowthRules)
{
    const struct
    {
        // A positive value adds that many slots each time. With -1 the array starts at 10 and
        // doubles: the 11th add makes it 20 and the 21st makes it 40.
        std::int32_t growth;
        std::vector<std::int32_t> capacities; // after each of 25 adds, where it changes
    } cases[] = {
        {10, {10, 20, 30}},
        {3, {3, 6, 9, 12, 15, 18, 21, 24, 27}},
        {-1, {10, 20, 40}},
    };
    for (const auto& c : cases)
    {
        TArray<int> array(0, c.growth);
        EXPECT_EQ(array.size(), 0);
        std::vector<std::int32_t> capacities;
        for (int i = 0; i < 25; ++i)
        {
            ASSERT_TRUE(array.add(i));
            if (capacities.empty() || capacities.back() != array.size())
                capacities.push_back(array.size());
        }
        EXPECT_EQ(capacities, c.capacities) << "growth " << c.growth;
        EXPECT_EQ(array.count(), 25);
        EXPECT_EQ(*array.at(24), 24);
    }
}

TEST(TArray, FixedSizeRefusesWhenFull)
{
    // A growth of 0 fixes the capacity, here at 2, and a refused add leaves the contents as they
    // were.
    TArray<int> array(2, 0);
    EXPECT_TRUE(array.add(1));
    EXPECT_TRUE(array.add(2));
    EXPECT_FALSE(array.add(3));
    EXPECT_EQ(array.count(), 2);
    EXPECT_EQ(array.size(), 2);

    TArray<int> none(0, 0);
    EXPECT_FALSE(none.add(1));
}

TEST(TArray, NewInstanceGrowsToTenOnFirstAdd)
{
    // The new instance takes over neither the 5 slots nor the fixed size of its prototype.
    TArray<void*> prototype(5, 0);
    std::unique_ptr<TContainer<void*>> array(prototype.newInstance());
    EXPECT_EQ(array->count(), 0);
    EXPECT_EQ(array->size(), 0);
    EXPECT_TRUE(array->add(&prototype));
    EXPECT_EQ(array->size(), 10);
}

TEST(TArray, MissesAnswerTheDefault)
{
    TArray<int> array;
    array.add(7);
    // Comparing pointers tells a miss from a stored 0, because the default element of an int array
    // is 0 as well.
    EXPECT_EQ(array.at(1), array.getDefault());
    EXPECT_EQ(array.at(-1), array.getDefault());
    EXPECT_EQ(*array.at(0), 7);
    EXPECT_EQ(array.lookup(8), array.getDefault());
    EXPECT_EQ(*array.getDefault(), 0);
    EXPECT_EQ(array.lookup(7), array.at(0));
}

TEST(TArray, RemoveAtMovesDownAndLeavesTheDefaultBehind)
{
    // Shared pointers show whether a vacated slot still holds a copy.
    auto first = std::make_shared<int>(1);
    auto last = std::make_shared<int>(3);
    TArray<std::shared_ptr<int>> array;
    array.add(first);
    array.add(std::make_shared<int>(2));
    array.add(last);
    // One owner is the local variable, the other the copy in slot 2.
    EXPECT_EQ(last.use_count(), 2);
    EXPECT_TRUE(array.removeAt(0));
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(last.use_count(), 2); // only the moved copy, none left in slot 2
    EXPECT_EQ(**array.at(0), 2);
    EXPECT_EQ(*array.at(1), last);
    // Two elements are left, so 2 is already out of range.
    EXPECT_FALSE(array.removeAt(2));
    EXPECT_FALSE(array.removeAt(-1));

    array.removeAll();
    // Setting the count to 0 would not be enough: the slots have to give up their copies, or this
    // would still be 2.
    EXPECT_EQ(last.use_count(), 1);
    EXPECT_EQ(array.count(), 0);
    EXPECT_EQ(array.size(), 10); // the storage stays
}

TEST(TArray, InsertAtBoundsAndOrder)
{
    TArray<int> array;
    // Valid positions run from 0 to count(), so an empty array accepts 0 alone.
    EXPECT_FALSE(array.insertAt(1, 5));
    EXPECT_FALSE(array.insertAt(-1, 5));
    EXPECT_TRUE(array.insertAt(0, 2));
    EXPECT_TRUE(array.insertAt(0, 1));
    // An index equal to the count appends. The list goes from 1, 2 to 1, 2, 4, and the next insert
    // puts 3 before the 4.
    EXPECT_TRUE(array.insertAt(2, 4));
    EXPECT_TRUE(array.insertAt(2, 3));
    EXPECT_EQ(contents<int>(array), (std::vector<int>{1, 2, 3, 4}));
}

TEST(TArray, AddingAnElementOfTheArrayWhileItGrows)
{
    TArray<std::string> array(1, 1);
    array.add("kept across the new block");
    // The array has to be full here, or the next add would not need a new block and the test would
    // prove nothing.
    ASSERT_EQ(array.size(), 1);
    // The argument refers into the old block, so the element must be copied before that block is
    // released.
    EXPECT_TRUE(array.add(*array.at(0)));
    EXPECT_EQ(*array.at(1), "kept across the new block");
}

TEST(TArray, SearchAndRemoveByValue)
{
    TArray<int> array;
    for (int v : {5, 7, 5, 9})
        array.add(v);
    EXPECT_EQ(array.indexOf(5), 0);
    EXPECT_EQ(array.indexOf(4), -1);
    EXPECT_TRUE(array.contains(9));
    EXPECT_FALSE(array.contains(4));
    EXPECT_EQ(array.countEqual(5), 2);
    // Removes the first of the two equal values; the later 5 stays.
    EXPECT_TRUE(array.remove(5));
    EXPECT_EQ(contents<int>(array), (std::vector<int>{7, 5, 9}));
    EXPECT_FALSE(array.remove(4));

    TArray<int> empty;
    // 0 equals the default element, which must not count as a match in an empty array.
    EXPECT_FALSE(empty.remove(0));
}

TEST(TArray, ResizeTruncatesAndZeroFrees)
{
    TArray<int> array;
    for (int v : {1, 2, 3, 4})
        array.add(v);
    // Sets the number of slots; elements beyond it are dropped, here 3 and 4. Enlarging to 6 later
    // does not bring them back.
    EXPECT_TRUE(array.resize(2));
    EXPECT_EQ(array.size(), 2);
    EXPECT_EQ(contents<int>(array), (std::vector<int>{1, 2}));
    EXPECT_TRUE(array.resize(6));
    EXPECT_EQ(contents<int>(array), (std::vector<int>{1, 2}));
    EXPECT_TRUE(array.resize(0));
    EXPECT_EQ(array.size(), 0);
    EXPECT_EQ(array.count(), 0);
    EXPECT_FALSE(array.resize(-1));
}

TEST(TArray, CopyTakesCountAsCapacity)
{
    TArray<int> array(0, 7);
    for (int v : {1, 2, 3})
        array.add(v);
    TArray<int> copy(array);
    // The copy has 3 slots, one for each element, and not the 7 of the source. It is therefore
    // full, and the next add grows it by 7 to 10.
    EXPECT_EQ(copy.size(), 3);
    EXPECT_EQ(copy.getGrowth(), 7);
    EXPECT_EQ(contents<int>(copy), (std::vector<int>{1, 2, 3}));
    copy.add(4);
    EXPECT_EQ(copy.size(), 10);
    EXPECT_EQ(array.count(), 3);

    TArray<int> empty;
    TArray<int> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.size(), 0);
}

TEST(TArray, IteratorWalksBothWays)
{
    TArray<int> array;
    for (int v : {1, 2, 3})
        array.add(v);
    std::unique_ptr<TIterator<int>> iterator(array.newIterator());
    EXPECT_EQ(*iterator->current(), 1);
    iterator->last();
    std::vector<int> backwards;
    // previous() returns the current element and then steps back, so moving before the front also
    // ends the walk. first() makes the iterator usable again.
    while (!iterator->isDone())
        backwards.push_back(*iterator->previous());
    EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(iterator->current(), array.getDefault());
    EXPECT_EQ(iterator->next(), array.getDefault());
    iterator->first();
    EXPECT_EQ(*iterator->next(), 1);

    TArray<int> empty;
    std::unique_ptr<TIterator<int>> none(empty.newIterator());
    EXPECT_TRUE(none->isDone());
    none->last();
    EXPECT_TRUE(none->isDone());
}

TEST(TArray, RemoveCurrentAndAddAll)
{
    TArray<int> array;
    for (int v : {1, 2, 3})
        array.add(v);
    std::unique_ptr<TIterator<int>> iterator(array.newIterator());
    // Moves on to the second element, so removeCurrent() takes out the 2.
    iterator->next();
    EXPECT_TRUE(array.removeCurrent(*iterator));
    EXPECT_EQ(contents<int>(array), (std::vector<int>{1, 3}));

    TArray<int> target(0, 0);
    // Provides three slots that cannot grow. The first addAll() fills two, and the second stores a
    // 1 before the 3 is refused; what was already added stays.
    target.resize(3);
    EXPECT_TRUE(target.addAll(array));
    EXPECT_FALSE(target.addAll(array, true)); // one fits, the second is refused
    EXPECT_EQ(contents<int>(target), (std::vector<int>{1, 3, 1}));
}

TEST(TOrderedArray, InsertsAfterEqualKeys)
{
    TOrderedArray<Keyed> array;
    for (Keyed k : {Keyed{2, 'a'}, Keyed{1, 'b'}, Keyed{3, 'c'}, Keyed{2, 'd'}, Keyed{0, 'e'}, Keyed{2, 'f'}})
        array.add(k);
    // Key 0 gives e and key 1 gives b; the three elements with key 2 keep their order of arrival,
    // a, d, f, and c comes last.
    EXPECT_EQ(tags(array), "ebadfc");
}

TEST(TOrderedArray, SearchVectors)
{
    const struct
    {
        std::vector<int> keys;
        int value;
        // Position after the last equal key or, without one, after all smaller keys: 4 goes to
        // index 2 in 1, 3, 5, 7, 9.
        std::int32_t insertionIndex;
        // Position of the first equal key. In the long runs a search that stops at whichever equal
        // key it meets would give a wrong index.
        std::int32_t indexOf;
    } cases[] = {
        {{1, 2, 2, 3}, 2, 3, 1},
        {{2, 2}, 2, 2, 0},
        {{}, 5, 0, -1},
        {{1, 3, 5, 7, 9}, 0, 0, -1},
        {{1, 3, 5, 7, 9}, 4, 2, -1},
        {{1, 3, 5, 7, 9}, 2, 1, -1},
        {{1, 3, 5, 7, 9}, 9, 5, 4},
        {{1, 3, 5, 7, 9}, 10, 5, -1},
        {{1, 2, 2, 2, 2, 2, 2, 3}, 2, 7, 1},
        {{2, 2, 2, 2, 2}, 2, 5, 0},
        {{1, 1, 1, 5, 5, 5, 5}, 1, 3, 0},
        {{1, 1, 1, 5, 5, 5, 5}, 5, 7, 3},
    };
    for (const auto& c : cases)
    {
        TOrderedArray<Keyed> array;
        for (int key : c.keys)
            array.add({key, 0});
        EXPECT_EQ(array.insertionIndex({c.value, 0}), c.insertionIndex) << "value " << c.value;
        EXPECT_EQ(array.indexOf({c.value, 0}), c.indexOf) << "value " << c.value;
    }
}

TEST(TOrderedArray, RemoveAndLookupFindTheFirstOfEqualKeys)
{
    TOrderedArray<Keyed> array;
    for (Keyed k : {Keyed{1, 'a'}, Keyed{2, 'b'}, Keyed{2, 'c'}, Keyed{3, 'd'}, Keyed{4, 'e'}})
        array.add(k);
    // The probe matches by key alone, and the result is the stored element, so its tag is "b" and
    // not the probe's 0.
    EXPECT_EQ(array.lookup({2, 0})->tag, 'b');
    EXPECT_EQ(array.lookup({5, 0}), array.getDefault());
    EXPECT_TRUE(array.remove({2, 0}));
    EXPECT_EQ(tags(array), "acde");

    std::unique_ptr<TContainer<Keyed>> fresh(array.newInstance());
    fresh->add({9, 'x'});
    fresh->add({8, 'y'});
    // The new instance is ordered too: 8 was added after 9 but comes first, even through the
    // TContainer interface.
    EXPECT_EQ(tags(*fresh), "yx");
}

TEST(TOrderedArray, UnsignedKeysSortAboveSmallOnes)
{
    TOrderedArray<std::uint32_t> array;
    // Read as a signed number, 0xFFFFFFFF would be -1 and sort before 0.
    for (std::uint32_t v : {5u, 0xFFFFFFFFu, 0u, 99u})
        array.add(v);
    EXPECT_EQ(contents<std::uint32_t>(array), (std::vector<std::uint32_t>{0, 5, 99, 0xFFFFFFFF}));
}
