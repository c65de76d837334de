// What both linked lists do alike, through the chain they share.

#include "base/cmdlinkedlist.h"
#include "base/cmlinkedlist.h"

#include "counteditem.h"
#include "listfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
template <class List> class CmLinkedListBaseTest : public OwningListTest<List>
{
};
using Lists = ::testing::Types<CmLinkedList, CmDLinkedList>;
TYPED_TEST_SUITE(CmLinkedListBaseTest, Lists);

TYPED_TEST(CmLinkedListBaseTest, InsertAtKeepsBothEndsAndDirectionsLinked)
{
    auto& list = this->list;
    for (const InsertAtCase& c : kInsertAtCases)
    {
        SCOPED_TRACE(c.index);
        list.removeAll();
        fill(list, {{1, ' '}, {2, ' '}, {3, ' '}});
        auto* item = new CountedItem(9);
        EXPECT_EQ(list.insertAt(c.index, item), c.result);
        if (!c.result)
            item->release();
        EXPECT_EQ(describe(list), c.expected);
        EXPECT_EQ(this->backwards(), c.reversed);
        // The tail stays right: a later append goes to the very end.
        list.append(new CountedItem(0));
        EXPECT_EQ(describe(list), std::string(c.expected) + " 0");
    }

    list.removeAll();
    EXPECT_TRUE(list.insertAt(0, new CountedItem(5))); // into an empty list
    EXPECT_EQ(describe(list), "5");
    EXPECT_EQ(this->backwards(), "5");
}
} // namespace
