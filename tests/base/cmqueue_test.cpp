/*
 * Runs a queue and a stack that own their elements through adding, taking out and copying.
 * Elements taken out go into a SharedRef, which releases them at the end of the test.
 */
#include "base/cmqueue.h"
#include "base/cmstack.h"

#include "base/sharedref.h"

#include "counteditem.h"

#include <gtest/gtest.h>

TEST(CmQueue, FirstInFirstOut)
{
    CmQueue queue;
    queue.setOwnership(CmContainer::kOwning);
    EXPECT_EQ(queue.dequeue(), nullptr);
    EXPECT_EQ(queue.front(), nullptr);
    auto* a = new CountedItem(1);
    EXPECT_TRUE(queue.enqueue(a));
    EXPECT_TRUE(queue.enqueue(new CountedItem(2)));
    EXPECT_FALSE(queue.enqueue(nullptr));

    SharedRef<CmObject> first(queue.dequeue()); // the caller takes the queue's reference
    EXPECT_EQ(first.get(), a);
    // The count is still 1 while first holds the object: dequeue hands over the reference and
    // SharedRef adopts it without adding one.
    EXPECT_EQ(a->references(), 1u);
    EXPECT_EQ(static_cast<CountedItem*>(queue.front())->value, 2);
    EXPECT_EQ(queue.count(), 1);

    CmQueue copy(queue);
    EXPECT_TRUE(copy.isA("CmQueue"));
    EXPECT_EQ(describe(copy), "2");
    SharedRef<CmQueue> cloned(static_cast<CmQueue*>(queue.clone()));
    EXPECT_TRUE(cloned->isA("CmQueue"));
    // The class asked for is a base of CmQueue, and the true lets the test look beyond the
    // object's own class.
    EXPECT_TRUE(cloned->isTypeOf("CmLinkedList", true));
}

TEST(CmStack, LastInFirstOutAndTheBottom)
{
    CmStack stack;
    stack.setOwnership(CmContainer::kOwning);
    EXPECT_EQ(stack.pop(), nullptr);
    EXPECT_EQ(stack.top(), nullptr);
    EXPECT_EQ(stack.popBottom(), nullptr);
    stack.push(new CountedItem(1));
    stack.push(new CountedItem(2));
    stack.push(new CountedItem(3));
    EXPECT_EQ(describe(stack), "3 2 1"); // iteration runs from the top down
    EXPECT_EQ(static_cast<CountedItem*>(stack.top())->value, 3);

    SharedRef<CmObject> top(stack.pop());
    EXPECT_EQ(static_cast<CountedItem*>(top.get())->value, 3);
    // With 3 already popped, 2 and 1 are left, and 1, the first one pushed, comes off the bottom.
    SharedRef<CmObject> bottom(stack.popBottom());
    EXPECT_EQ(static_cast<CountedItem*>(bottom.get())->value, 1);
    EXPECT_EQ(static_cast<CountedItem*>(bottom.get())->references(), 1u);
    EXPECT_EQ(describe(stack), "2");

    CmStack copy;
    copy = stack;
    EXPECT_EQ(describe(copy), "2");
    EXPECT_NE(copy.top(), stack.top()); // owning: clones
}
