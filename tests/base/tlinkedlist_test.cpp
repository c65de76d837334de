/*
 * Runs the same expectations against TLinkedList and TDLinkedList, so that both keep one contract
 * whatever their links look like, and then checks the key comparison of TDictionary. Most list
 * tests change a list and walk it in both directions, because a wrong head, tail or link may show
 * in one direction and not in the other. Missing entries are reported through getDefault().
 */
#include "base/tdictionary.h"
#include "base/tlinkedlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Leaves the list unchanged and copies the values out, so a whole order can be compared in one
// expectation. The iterator belongs to the caller and is freed by the unique_ptr.
template <class List> std::vector<int> walkForward(List& list)
{
    std::vector<int> values;
    std::unique_ptr<TIterator<int>> iterator(list.newIterator());
    while (!iterator->isDone())
        values.push_back(*iterator->next());
    return values;
}

// last() has to come first, since a new iterator starts at the head. previous() then yields the
// current entry and steps back.
template <class List> std::vector<int> walkBackward(List& list)
{
    std::vector<int> values;
    std::unique_ptr<TIterator<int>> iterator(list.newIterator());
    iterator->last();
    while (!iterator->isDone())
        values.push_back(*iterator->previous());
    return values;
}

} // namespace

// Holds no state; it exists so that the typed suite can instantiate each test once per list type,
// which the tests see as TypeParam.
template <class List> class LinkedLists : public ::testing::Test
{
};
using ListTypes = ::testing::Types<TLinkedList<int>, TDLinkedList<int>>;
TYPED_TEST_SUITE(LinkedLists, ListTypes);

TYPED_TEST(LinkedLists, AppendWalkAndIndex)
{
    TypeParam list;
    for (int v : {1, 2, 3, 2})
        ASSERT_TRUE(list.add(v));
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(walkForward(list), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(walkBackward(list), (std::vector<int>{2, 3, 2, 1}));
    EXPECT_EQ(*list.at(2), 3);
    EXPECT_EQ(list.at(4), list.getDefault());
    EXPECT_EQ(list.at(-1), list.getDefault());
    // Compares addresses, not values: of the two entries equal to 2, lookup must return the one at
    // index 1.
    EXPECT_EQ(list.lookup(2), list.at(1));
    EXPECT_EQ(list.lookup(9), list.getDefault());
    EXPECT_EQ(list.countEqual(2), 2);
    EXPECT_TRUE(list.contains(3));
    EXPECT_FALSE(list.contains(9));
}

TYPED_TEST(LinkedLists, RemovalKeepsEndsConsistent)
{
    TypeParam list;
    for (int v : {1, 2, 3, 4, 5})
        list.add(v);
    // The list shrinks from 1 2 3 4 5 to 2 3 4 5, then index 3 is the 5, and removing the value 3
    // leaves 2 4. Index 2 now equals the count and is refused.
    EXPECT_TRUE(list.removeAt(0)); // head
    EXPECT_TRUE(list.removeAt(3)); // tail
    EXPECT_TRUE(list.remove(3));   // middle
    EXPECT_FALSE(list.remove(9));
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_EQ(walkForward(list), (std::vector<int>{2, 4}));
    EXPECT_EQ(walkBackward(list), (std::vector<int>{4, 2}));
    list.add(6); // the tail moved correctly
    EXPECT_EQ(walkForward(list), (std::vector<int>{2, 4, 6}));

    EXPECT_EQ(list.removeLast(), 6);
    EXPECT_EQ(list.removeFirst(), 2);
    EXPECT_EQ(list.removeLast(), 4);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.removeFirst(), 0); // empty: the default
    EXPECT_EQ(list.removeLast(), 0);
    // Adding after the list ran empty shows that head and tail were both reset; a stale tail would
    // lose the 7.
    list.add(7);
    EXPECT_EQ(walkBackward(list), (std::vector<int>{7}));

    list.removeAll();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(walkForward(list).empty());
}

TYPED_TEST(LinkedLists, NewInstanceIsAnEmptyListOfTheSameKind)
{
    TypeParam list;
    list.add(1);
    std::unique_ptr<TContainer<int>> fresh(list.newInstance());
    EXPECT_NE(dynamic_cast<TypeParam*>(fresh.get()), nullptr);
    EXPECT_EQ(fresh->count(), 0);
}

TYPED_TEST(LinkedLists, PrependLinksInFrontOfTheHead)
{
    TypeParam list;
    EXPECT_TRUE(list.prepend(2)); // into an empty list: head and tail
    list.add(3);
    EXPECT_TRUE(list.prepend(1));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(walkForward(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walkBackward(list), (std::vector<int>{3, 2, 1}));
    // Taking entries from the tail down to none checks the links that prepend made, and the next
    // prepend again meets an empty list.
    EXPECT_EQ(list.removeLast(), 3);
    EXPECT_EQ(list.removeLast(), 2);
    EXPECT_EQ(list.removeLast(), 1);
    EXPECT_TRUE(list.prepend(4));
    EXPECT_EQ(walkBackward(list), (std::vector<int>{4}));
}

TEST(TDictionary, LookupComparesKeysOnly)
{
    TDictionary<std::string, std::string> dictionary;
    dictionary.add({"Language", "German"});
    dictionary.add({"Country", "Austria"});
    // The value in the search argument plays no part, so any filler will do. The entry found
    // carries the stored value.
    TAssociation<std::string, std::string>* found = dictionary.lookup({"Language", "something else"});
    ASSERT_NE(found, dictionary.getDefault());
    EXPECT_EQ(found->value, "German");
    EXPECT_TRUE(dictionary.contains({"Country", ""}));
    EXPECT_EQ(dictionary.countEqual({"Country", "x"}), 1);
    EXPECT_TRUE(dictionary.remove({"Language", ""}));
    EXPECT_FALSE(dictionary.contains({"Language", ""}));
    EXPECT_EQ(dictionary.lookup({"Missing", ""}), dictionary.getDefault());
    EXPECT_TRUE(dictionary.getDefault()->key.empty());
}
