/*
 * Checks a list of untyped pointers that can be filled and emptied at both ends. One thread first
 * walks a fixed sequence of calls, then a list is destroyed while it still holds entries. Last,
 * producer and consumer threads share one list, and the numbers received are compared once they
 * have all joined.
 */
#include "files/lockedpointerlist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace
{

// The result is only compared, never dereferenced. Number 0 would be indistinguishable from the
// nullptr an empty list returns, so numbering starts at 1.
void* item(std::intptr_t number)
{
    return reinterpret_cast<void*>(number);
}

} // namespace

TEST(LockedPointerList, AddGoesInFrontAppendBehind)
{
    LockedPointerList list;
    EXPECT_EQ(list.takeFirst(), nullptr);
    EXPECT_EQ(list.takeLast(), nullptr);
    EXPECT_EQ(list.count(), 0);

    EXPECT_TRUE(list.append(item(1)));
    EXPECT_TRUE(list.append(item(2)));
    EXPECT_TRUE(list.add(item(3)));
    EXPECT_TRUE(list.append(item(4)));
    EXPECT_EQ(list.count(), 4);
    // The order is now 3, 1, 2, 4: two taken from the front give 3, 1 and two from the back give
    // 4, 2.
    EXPECT_EQ(list.takeFirst(), item(3));
    EXPECT_EQ(list.takeFirst(), item(1));
    EXPECT_EQ(list.takeLast(), item(4));
    EXPECT_EQ(list.takeLast(), item(2));
    EXPECT_EQ(list.takeFirst(), nullptr);
    EXPECT_EQ(list.count(), 0);

    EXPECT_TRUE(list.add(item(5))); // into the empty list again: both ends
    EXPECT_EQ(list.takeLast(), item(5));
}

TEST(LockedPointerList, DestroyingFreesTheNodesNotTheItems)
{
    int kept = 7;
    {
        LockedPointerList list;
        list.append(&kept);
        list.add(&kept);
    }
    EXPECT_EQ(kept, 7);
}

// Producers hand numbered items to consumers through the list: every item
// arrives exactly once, and each producer's appended items leave the front
// in the order they went in.
TEST(LockedPointerList, HandsWorkBetweenThreads)
{
    constexpr int kProducers = 4;
    constexpr int kConsumers = 4;
    constexpr int kPerProducer = 5000;
    LockedPointerList list;
    std::atomic<int> producersRunning{kProducers};
    std::vector<std::vector<std::intptr_t>> received(kConsumers);

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back(
            [&, p]
            {
                // Producer 1 sends 5001 to 10000; the ranges never overlap.
                for (int i = 0; i < kPerProducer; ++i)
                    ASSERT_TRUE(list.append(item(1 + p * kPerProducer + i)));
                --producersRunning;
            });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back(
            [&, c]
            {
                for (;;)
                {
                    // Must be read before the take: if no producer was running by then, an empty
                    // list is final. Read afterwards, an item appended in between could be left
                    // behind.
                    const bool lastChance = producersRunning == 0;
                    if (void* taken = list.takeFirst())
                        received[c].push_back(reinterpret_cast<std::intptr_t>(taken));
                    else if (lastChance)
                        return;
                    else
                        std::this_thread::yield();
                }
            });
    for (auto& thread : threads)
        thread.join();

    std::set<std::intptr_t> all;
    for (const auto& taken : received)
    {
        std::vector<std::intptr_t> lastOfProducer(kProducers, 0);
        for (std::intptr_t number : taken)
        {
            EXPECT_TRUE(all.insert(number).second) << number << " arrived twice";
            // Undoes the numbering: 5000 gives producer 0, 5001 gives producer 1.
            const auto producer = static_cast<std::size_t>((number - 1) / kPerProducer);
            EXPECT_LT(lastOfProducer[producer], number) << "out of order";
            lastOfProducer[producer] = number;
        }
    }
    EXPECT_EQ(all.size(), std::size_t{kProducers * kPerProducer});
    EXPECT_EQ(list.count(), 0);
}
