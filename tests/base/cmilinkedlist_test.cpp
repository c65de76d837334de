/*
 * Exercises insertion into the intrusive list whose elements carry their own link, by index, next
 * to an equal element and next to an iterator's element. Successful calls are checked by the order
 * of the values, refused ones by the unchanged list and the untouched link of the object offered.
 * The caller keeps the reference of a refused object.
 */
#include "base/cmilinkedlist.h"

#include "base/autodelete.h"

#include "intrusivelistfixture.h"

#include <gtest/gtest.h>

namespace
{
using CmILinkedListTest = IntrusiveListTest<CmILinkedList>;
} // namespace

TEST_F(CmILinkedListTest, InsertAtAcceptsOnlyHeldPositions)
{
    struct Case
    {
        std::int32_t index;
        bool result;
        const char* expected;
    };
    // The new element goes in front of the one held at the index. Index 3 equals the count, so no
    // element is held there and the insertion is refused.
    const Case cases[] = {
        {0, true, "9 1 2 3"},
        {2, true, "1 2 9 3"},
        {3, false, "1 2 3"},
        {-1, false, "1 2 3"},
    };
    for (const Case& c : cases)
    {
        list.removeAll();
        fill({1, 2, 3});
        auto* inserted = new CountedILink(9);
        EXPECT_EQ(list.insertAt(c.index, inserted), c.result) << c.index;
        if (!c.result)
            inserted->release();
        EXPECT_EQ(describeLinks(list), c.expected) << c.index;
    }
    list.removeAll();
    auto* inserted = new CountedILink(9);
    EXPECT_FALSE(list.insertAt(0, inserted)); // count is 0: append goes through append
    EXPECT_TRUE(list.append(inserted));
    EXPECT_FALSE(list.append(nullptr));
    EXPECT_TRUE(list.prepend(new CountedILink(8)));
    EXPECT_EQ(describeLinks(list), "8 9");
}

TEST_F(CmILinkedListTest, InsertNextToEqualOrCurrentElements)
{
    fill({1, 2, 3});
    CountedILink two(2), three(3), nine(9);
    EXPECT_TRUE(list.insertBeforeEqual(&two, new CountedILink(4)));
    EXPECT_TRUE(list.insertAfterEqual(&three, new CountedILink(5))); // after the last: new last end
    EXPECT_EQ(describeLinks(list), "1 4 2 3 5");
    CountedILink refused(6);
    EXPECT_FALSE(list.insertAfterEqual(&nine, &refused));
    EXPECT_FALSE(list.insertBeforeEqual(&nine, &refused));
    EXPECT_FALSE(list.insertBeforeEqual(nullptr, &refused));

    AutoDelete<CmIterator> it(list.newIterator());
    EXPECT_TRUE(list.insertBeforeCurrent(*it, new CountedILink(7))); // before the first
    // The iterator stayed on 1 when 7 went in before it, so this step reaches 4 and the 8 lands
    // between 4 and 2.
    it->next();
    EXPECT_TRUE(list.insertAfterCurrent(*it, new CountedILink(8)));
    EXPECT_EQ(describeLinks(list), "7 1 4 8 2 3 5");

    // An iterator on an element of another list, and a done one, name no
    // position here.
    CmILinkedList other;
    other.append(&nine);
    AutoDelete<CmIterator> foreign(other.newIterator());
    EXPECT_FALSE(list.insertAfterCurrent(*foreign, &refused));
    EXPECT_FALSE(list.insertBeforeCurrent(*foreign, &refused));
    // Moving on from the last element leaves the iterator done.
    it->last();
    it->next();
    EXPECT_FALSE(list.insertAfterCurrent(*it, &refused));
    other.removeAll();
    // A refused insertion must not have written to the link, or the object could not be added to a
    // list cleanly afterwards.
    EXPECT_EQ(refused.getNext(), nullptr);
    EXPECT_EQ(checked(), "7 1 4 8 2 3 5");
}
