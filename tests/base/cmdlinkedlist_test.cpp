/*
 * Exercises the doubly linked list through insertion, taking the ends, removal through an
 * iterator, lookups and copying. The tests fill the fixture's list and then compare describe,
 * which reads from the front, with backwards(), which reads from the end, so an operation that
 * repairs only one direction of the links is noticed. Iterators belong to one list and stay on
 * their node when neighbours are inserted. A refused insertion leaves the new object's reference
 * with the caller.
 */
#include "base/cmdlinkedlist.h"

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/sharedref.h"

#include "counteditem.h"
#include "listfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using CmDLinkedListTest = OwningListTest<CmDLinkedList>;

} // namespace

TEST_F(CmDLinkedListTest, InsertNextToTheIteratorsOwnNode)
{
    fill(list, {{1, ' '}, {2, ' '}, {3, ' '}});
    list.append(list.at(0)); // the same object twice: 1 2 3 1
    list.at(0)->addRef();    // owning: the second entry needs its own reference

    AutoDelete<CmIterator> it(list.newIterator());
    it->last(); // on the second node holding 1, not the first
    // The position comes from the iterator's node and not from its object: 1 2 3 [1] becomes 1 2 3
    // 7 1 8. A search for the object would stop at the first 1 and give 7 1 8 2 3 1.
    EXPECT_TRUE(list.insertBeforeCurrent(*it, new CountedItem(7)));
    EXPECT_TRUE(list.insertAfterCurrent(*it, new CountedItem(8)));
    EXPECT_EQ(describe(list), "1 2 3 7 1 8");
    EXPECT_EQ(backwards(), "817321");

    CountedItem two(2), nine(9);
    EXPECT_TRUE(list.insertBeforeEqual(&two, new CountedItem(4)));
    EXPECT_TRUE(list.insertAfterEqual(&two, new CountedItem(5)));
    EXPECT_EQ(describe(list), "1 4 2 5 3 7 1 8");

    // One object serves all three refused insertions. None of them takes its reference, so a
    // single release at the end frees it.
    auto* refused = new CountedItem(6);
    EXPECT_FALSE(list.insertAfterEqual(&nine, refused));
    CmLinkedList other;
    other.append(&two);
    AutoDelete<CmIterator> foreign(other.newIterator());
    EXPECT_FALSE(list.insertAfterCurrent(*foreign, refused)); // not an iterator of this list
    // Stepping back from the first element leaves the iterator done, so it no longer names a
    // position.
    it->first();
    it->previous();
    EXPECT_FALSE(list.insertBeforeCurrent(*it, refused)); // done
    refused->release();
    EXPECT_EQ(backwards(), "81735241");
}

TEST_F(CmDLinkedListTest, TakingTheEnds)
{
    fill(list, {{1, ' '}});
    SharedRef<CmObject> only(list.removeLast());
    EXPECT_EQ(static_cast<CountedItem*>(only.get())->value, 1);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.removeLast(), nullptr);
    EXPECT_EQ(list.removeFirst(), nullptr);
    list.prepend(new CountedItem(2)); // head and tail were both reset
    list.append(new CountedItem(3));
    EXPECT_EQ(backwards(), "32");

    SharedRef<CmObject> last(list.removeLast());
    SharedRef<CmObject> first(list.removeFirst());
    EXPECT_EQ(static_cast<CountedItem*>(last.get())->references(), 1u); // handed over unreleased
    EXPECT_EQ(static_cast<CountedItem*>(first.get())->value, 2);

    fill(list, {{4, ' '}, {5, ' '}, {6, ' '}});
    // With 6 gone the tail must be 5 again, or the appended 7 would hang behind a removed node.
    // The list goes from 4 5 6 to 4 5 7, and then to 5 7 without its head.
    EXPECT_TRUE(list.unlink(list.at(2))); // the tail
    list.append(new CountedItem(7));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(describe(list), "5 7");
    EXPECT_EQ(backwards(), "75");
    EXPECT_TRUE(list.replaceAt(1, new CountedItem(8)));
    EXPECT_FALSE(list.replaceAt(2, nullptr));
    EXPECT_EQ(describe(list), "5 8");
}

TEST_F(CmDLinkedListTest, IteratorSurvivesRemovalThroughItself)
{
    fill(list, {{1, ' '}, {2, ' '}, {3, ' '}, {4, ' '}});
    AutoDelete<CmIterator> it(list.newIterator());
    while (!it->isDone())
    {
        if (static_cast<CountedItem*>(it->current())->value % 2 == 0)
        {
            // Removal already moves the iterator to the following node, so next belongs only in
            // the other branch; calling it here as well would skip an element.
            EXPECT_TRUE(list.removeCurrent(*it));
        }
        else
            it->next();
    }
    EXPECT_EQ(describe(list), "1 3");
    EXPECT_EQ(backwards(), "31");

    it->last();
    EXPECT_EQ(list.indexOfCurrent(*it), 1);
    // previous answers the element it stood on and then steps back, so the second call returns the
    // head and leaves the iterator done.
    EXPECT_EQ(it->previous(), list.at(1));
    EXPECT_EQ(it->previous(), list.at(0));
    EXPECT_TRUE(it->isDone());
    EXPECT_FALSE(list.removeCurrent(*it));
}

TEST_F(CmDLinkedListTest, LookupsAndCopies)
{
    fill(list, {{1, ' '}, {2, 'a'}, {3, ' '}, {2, 'b'}});
    CountedItem two(2), nine(9);
    EXPECT_EQ(list.indexOfEqualElement(&two), 1);
    EXPECT_EQ(list.indexOfEqualElement(&nine), -1);
    EXPECT_EQ(list.countEqual(&two), 2);
    EXPECT_EQ(list.findEqual(&two), list.at(1));
    // contains asks for this very object, while the lookups above are satisfied by an equal one.
    EXPECT_FALSE(list.contains(&two));

    CmDLinkedList copy(list);
    EXPECT_EQ(describe(copy), "1 2a 3 2b");
    EXPECT_NE(copy.at(0), list.at(0));
    CmDLinkedList assigned;
    assigned = list;
    EXPECT_EQ(describe(assigned), "1 2a 3 2b");
    SharedRef<CmDLinkedList> cloned(static_cast<CmDLinkedList*>(list.clone()));
    EXPECT_EQ(cloned->getOwnership(), CmContainer::kOwning);
    CmDLinkedList appended;
    EXPECT_TRUE(appended.appendAll(list)); // the same objects
    EXPECT_EQ(appended.at(3), list.at(3));
}
