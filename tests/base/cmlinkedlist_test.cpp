/*
 * Exercises the node list: sorted and relative insertion, taking and removing elements, replacing,
 * lookups, iterators and copies. Objects sit in separate nodes, so the same object may occur more
 * than once, and the tests tell equal elements apart by their tags. Several tests append after
 * changing the end of the list, because a stale tail shows only with the next append. Insertions
 * that fail leave the reference with the caller, and removal through an iterator moves that
 * iterator on to the next node.
 */
#include "base/cmlinkedlist.h"

#include "base/autodelete.h"
#include "base/sharedref.h"

#include "counteditem.h"
#include "listfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using CmLinkedListTest = OwningListTest<CmLinkedList>;

} // namespace

TEST_F(CmLinkedListTest, InsertSortedGoesAfterEqualsExceptAtTheFront)
{
    struct Case
    {
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {3, "1 3a 3b 3x 5"}, // after both 3s
        {1, "1x 1 3a 3b 5"}, // equal to the first: in front of it
        {5, "1 3a 3b 5 5x"}, // equal to the last: after it
        {0, "0x 1 3a 3b 5"}, {4, "1 3a 3b 4x 5"}, {6, "1 3a 3b 5 6x"},
    };
    // The list is rebuilt for each case, so the expected orders do not depend on the cases before.
    // The tag x marks the new element among its equals.
    for (const Case& c : cases)
    {
        list.removeAll();
        fill(list, {{1, ' '}, {3, 'a'}, {3, 'b'}, {5, ' '}});
        EXPECT_TRUE(list.insertSorted(new CountedItem(c.value, 'x')));
        EXPECT_EQ(describe(list), c.expected);
    }
    list.removeAll();
    EXPECT_FALSE(list.insertSorted(nullptr));
    EXPECT_TRUE(list.insertSorted(new CountedItem(2)));
    EXPECT_EQ(describe(list), "2");
}

TEST_F(CmLinkedListTest, InsertRelativeToEqualOrCurrentElements)
{
    fill(list, {{1, ' '}, {2, 'a'}, {2, 'b'}, {3, ' '}});
    CountedItem two(2), three(3), nine(9);

    // The search stops at the first equal element, 2a. 7a goes right behind it and 7b then right
    // in front of it, while 2b is not considered.
    EXPECT_TRUE(list.insertAfterEqual(&two, new CountedItem(7, 'a')));
    EXPECT_TRUE(list.insertBeforeEqual(&two, new CountedItem(7, 'b')));
    EXPECT_TRUE(list.insertAfterEqual(&three, new CountedItem(8))); // after the last: new tail
    list.append(new CountedItem(0));
    EXPECT_EQ(describe(list), "1 7b 2a 7a 2b 3 8 0");

    // The object is offered several times and never taken, so it is released once at the end. The
    // null probe, the null element and the empty list are refused like a value that is not found.
    auto* refused = new CountedItem(5);
    EXPECT_FALSE(list.insertAfterEqual(&nine, refused));
    EXPECT_FALSE(list.insertBeforeEqual(nullptr, refused));
    EXPECT_FALSE(list.insertAfterEqual(&two, nullptr));
    CmLinkedList empty;
    EXPECT_FALSE(empty.insertBeforeEqual(&two, refused));
    refused->release();

    AutoDelete<CmIterator> it(list.newIterator());
    // Counted from the first element at 0, index 5 of 1 7b 2a 7a 2b 3 8 0 is the 3.
    it->advance(5); // on the 3
    EXPECT_TRUE(list.insertBeforeCurrent(*it, new CountedItem(4, 'b')));
    EXPECT_TRUE(list.insertAfterCurrent(*it, new CountedItem(4, 'a')));
    it->first();
    EXPECT_TRUE(list.insertBeforeCurrent(*it, new CountedItem(6))); // before the head
    EXPECT_EQ(describe(list), "6 1 7b 2a 7a 2b 4b 3 4a 8 0");
    // The iterator still stands on the 1, whose index went from 0 to 1 because the 6 became the
    // new head.
    EXPECT_EQ(list.indexOfCurrent(*it), 1);
}

TEST_F(CmLinkedListTest, TakingAndRemovingElements)
{
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_EQ(list.removeLast(), nullptr);
    fill(list, {{1, ' '}, {2, ' '}, {3, ' '}});

    SharedRef<CmObject> first(list.removeFirst()); // the caller takes the container's reference
    SharedRef<CmObject> last(list.removeLast());
    EXPECT_EQ(static_cast<CountedItem*>(first.get())->value, 1);
    EXPECT_EQ(static_cast<CountedItem*>(last.get())->value, 3);
    EXPECT_EQ(static_cast<CountedItem*>(first.get())->references(), 1u);
    list.append(new CountedItem(4)); // the tail was updated
    EXPECT_EQ(describe(list), "2 4");
    // The list holds 2 4, so these two calls take the 4 and then the 2, and the second must reset
    // the head as well as the tail.
    SharedRef<CmObject> only(list.removeLast());
    SharedRef<CmObject> lastOne(list.removeLast());
    EXPECT_TRUE(list.isEmpty());
    list.append(new CountedItem(5)); // head and tail both reset
    EXPECT_EQ(describe(list), "5");

    CountedItem stranger(5);
    EXPECT_FALSE(list.unlink(&stranger)); // equal is not enough
    EXPECT_FALSE(list.remove(nullptr));
    // One element is held, so index 1 is already past the end; a negative index is refused as
    // well.
    EXPECT_FALSE(list.removeAt(1));
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(CmLinkedListTest, RemoveAtRemovesTheFirstNodeOfThatObject)
{
    list.setOwnership(CmContainer::kSharing);
    auto* x = new CountedItem(1, 'x');
    auto* y = new CountedItem(2, 'y');
    list.append(x);
    list.append(y);
    list.append(x);
    // Index 2 only selects the object x. The first node that holds x is the one removed, so x y x
    // becomes y x and not x y.
    EXPECT_TRUE(list.removeAt(2));
    EXPECT_EQ(describe(list), "2y 1x");
    // x had one reference from its creation and one for each of its two nodes; removing one node
    // takes 3 down to 2.
    EXPECT_EQ(x->references(), 2u);
    // These give up the references from creation; the ones the list took in sharing mode keep the
    // objects alive.
    x->release();
    y->release();
}

TEST_F(CmLinkedListTest, ReplaceAt)
{
    fill(list, {{1, ' '}, {2, ' '}});
    // Read before the new item is created: one item is added and the replaced one is deleted, so
    // the number must come out the same.
    const int aliveBefore = CountedItem::alive;
    EXPECT_TRUE(list.replaceAt(1, new CountedItem(5)));
    EXPECT_EQ(CountedItem::alive, aliveBefore); // the old element was released
    EXPECT_EQ(describe(list), "1 5");
    auto* refused = new CountedItem(6);
    EXPECT_FALSE(list.replaceAt(2, refused));
    EXPECT_FALSE(list.replaceAt(-1, refused));
    EXPECT_FALSE(list.replaceAt(0, nullptr));
    refused->release();
}

TEST_F(CmLinkedListTest, LookupsAskTheElements)
{
    fill(list, {{1, ' '}, {2, ' '}, {3, ' '}, {2, 'b'}});
    CountedItem two(2), nine(9);
    EXPECT_EQ(list.indexOfEqualElement(&two), 1);
    EXPECT_EQ(list.indexOfEqualElement(&nine), -1);
    EXPECT_EQ(list.indexOfEqualElement(nullptr), -1);
    EXPECT_EQ(list.countEqual(&two), 2);
    EXPECT_EQ(list.findEqual(&two), list.at(1));
    EXPECT_FALSE(list.containsEqual(&nine));
    EXPECT_EQ(list.size(), 4);

    SharedRef<CmLinkedList> more(new CmLinkedList);
    more->append(list.at(0));
    // appendAll adds the objects of the other list behind those already held, so the first object
    // now occurs twice.
    EXPECT_TRUE(more->appendAll(list));
    EXPECT_EQ(describe(*more), "1 1 2 3 2b");
}

TEST_F(CmLinkedListTest, IteratorSurvivesRemovalThroughItself)
{
    fill(list, {{1, ' '}, {2, ' '}, {3, ' '}, {4, ' '}});
    AutoDelete<CmIterator> it(list.newIterator());
    AutoDelete<CmIterator> other(list.newIterator());
    // This puts the second iterator on the node of 2, which the loop below removes through the
    // first one.
    other->advance(1);

    // Remove the even elements while walking.
    while (!it->isDone())
    {
        auto* item = static_cast<CountedItem*>(it->current());
        if (item->value % 2 == 0)
        {
            EXPECT_TRUE(list.removeCurrent(*it)); // moves on to the following element
        }
        else
            it->next();
    }
    EXPECT_EQ(describe(list), "1 3");

    // The other iterator stood on a removed node: repositioned, it walks again.
    other->first();
    EXPECT_EQ(other->next(), list.at(0));
    EXPECT_EQ(other->next(), list.at(1));
    EXPECT_TRUE(other->isDone());

    // Nodes added elsewhere are seen.
    other->last();
    list.append(new CountedItem(5));
    // last stood on the 3 before the 5 was appended. The step follows the node's link as it is now
    // and so reaches the new node.
    other->next();
    EXPECT_EQ(other->current(), list.at(2));

    // previous walks from the head and leaves the iterator done at the head.
    other->last();
    EXPECT_EQ(other->previous(), list.at(2));
    EXPECT_EQ(other->previous(), list.at(1));
    EXPECT_EQ(other->previous(), list.at(0));
    EXPECT_TRUE(other->isDone());
    EXPECT_EQ(list.indexOfCurrent(*other), -1);

    CountedItem stranger(1);
    AutoDelete<CmIterator> off(list.newIterator());
    // The object is equal to the first element but not in the list, so the iterator finds no node
    // to stand on, and both removal and insertion through it are refused.
    off->moveTo(&stranger);
    EXPECT_FALSE(list.removeCurrent(*off));
    EXPECT_FALSE(list.insertAfterCurrent(*off, &stranger));
}

TEST_F(CmLinkedListTest, CopiesAndAssignment)
{
    fill(list, {{1, ' '}, {2, ' '}});
    CmLinkedList copy(list);
    EXPECT_EQ(copy.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(describe(copy), "1 2");
    EXPECT_NE(copy.at(0), list.at(0));

    CmLinkedList assigned;
    assigned.append(new CountedItem(9)); // not owning: must be released by hand
    // The pointer has to be fetched before the assignment, which drops the element without
    // deleting it; afterwards the list no longer leads to it.
    CountedItem* stray = static_cast<CountedItem*>(assigned.at(0));
    assigned = list;
    EXPECT_EQ(describe(assigned), "1 2");
    stray->release();

    const int aliveBefore = CountedItem::alive;
    const CmLinkedList& same = assigned;
    // Clearing the target first would lose the elements about to be copied. The unchanged number
    // of live items shows that nothing was cloned or released.
    assigned = same; // nothing for itself
    EXPECT_EQ(describe(assigned), "1 2");
    EXPECT_EQ(CountedItem::alive, aliveBefore);
}
