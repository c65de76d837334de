/*
 * Checks a fixed-size ring of integer values that hands what it drains to a callback. The callback
 * here appends to one shared vector, which the fixture empties before each test, so a test can
 * tell drained values from popped or dropped ones. Filling, wrapping, draining, destruction and
 * resizing are each covered.
 */
#include "files/pointerring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

std::vector<std::intptr_t> drained;

void record(std::intptr_t value)
{
    drained.push_back(value);
}

class PointerRingTest : public ::testing::Test
{
protected:
    PointerRingTest() { drained.clear(); }
};

} // namespace

TEST_F(PointerRingTest, OneSlotStaysFreeAlsoAfterWrapping)
{
    PointerRing ring(4, record);
    EXPECT_EQ(ring.pop(), 0);
    EXPECT_EQ(ring.peek(), 0);
    // Each round starts one slot further on, so the write index wraps past
    // the end at every offset.
    for (std::intptr_t round = 0; round < 4; ++round)
    {
        EXPECT_TRUE(ring.push(10 * round + 1));
        EXPECT_TRUE(ring.push(10 * round + 2));
        EXPECT_TRUE(ring.push(10 * round + 3));
        EXPECT_FALSE(ring.push(10 * round + 4)) << round;
        EXPECT_EQ(ring.peek(), 10 * round + 1);
        EXPECT_EQ(ring.pop(), 10 * round + 1);
        EXPECT_TRUE(ring.push(10 * round + 4));
        EXPECT_FALSE(ring.push(10 * round + 5)) << round;
        EXPECT_EQ(ring.pop(), 10 * round + 2);
        EXPECT_EQ(ring.pop(), 10 * round + 3);
        EXPECT_EQ(ring.pop(), 10 * round + 4);
        EXPECT_TRUE(ring.isEmpty());
        EXPECT_EQ(ring.pop(), 0);
        // The four values accepted above bring the indexes of this four-slot ring back to where
        // the round began; this fifth one moves them on by one slot.
        ring.push(99);
        ring.pop();
    }
    EXPECT_TRUE(drained.empty());
}

TEST_F(PointerRingTest, DrainStopsAtZeroAndLeavesTheRest)
{
    PointerRing ring(8, record);
    for (std::intptr_t value : {5, 6, 0, 7, 8})
        EXPECT_TRUE(ring.push(value));
    // The 0 that stops the drain is itself removed, so 7 is next and a second drain can go on.
    ring.drain();
    EXPECT_EQ(drained, (std::vector<std::intptr_t>{5, 6}));
    EXPECT_EQ(ring.peek(), 7);
    ring.drain();
    EXPECT_EQ(drained, (std::vector<std::intptr_t>{5, 6, 7, 8}));
    EXPECT_TRUE(ring.isEmpty());

    PointerRing silent(4, nullptr); // no callback: drained values are dropped
    silent.push(1);
    silent.drain();
    EXPECT_TRUE(silent.isEmpty());
}

TEST_F(PointerRingTest, DestroyingDrains)
{
    {
        // The inner scope destroys the ring before the vector is examined.
        PointerRing ring(4, record);
        ring.push(1);
        ring.push(2);
    }
    EXPECT_EQ(drained, (std::vector<std::intptr_t>{1, 2}));
}

TEST_F(PointerRingTest, ResizeDropsTheValuesHeld)
{
    PointerRing ring(4, record);
    ring.push(1);
    ring.push(2);
    // Unlike draining or destruction, resizing discards 1 and 2 without calling the callback.
    EXPECT_TRUE(ring.resize(2)); // holds one value now
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_TRUE(drained.empty());
    EXPECT_TRUE(ring.push(3));
    EXPECT_FALSE(ring.push(4));

    EXPECT_TRUE(ring.resize(0)); // no room at all
    EXPECT_EQ(ring.getCapacity(), 0);
    EXPECT_FALSE(ring.push(5));
    EXPECT_EQ(ring.pop(), 0);
    // A negative size is refused and the capacity stays as it was.
    EXPECT_FALSE(ring.resize(-1));
    EXPECT_EQ(ring.getCapacity(), 0);

    PointerRing single(1, record); // one slot, and it stays free
    EXPECT_FALSE(single.push(1));
}
