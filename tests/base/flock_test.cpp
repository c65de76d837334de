/*
 * Checks that the lock is recursive for its owner, shuts out other threads, and works through a
 * scope object.
 */
#include "base/flock.h"
#include "base/lockscope.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(FLock, OwnerMayLockAgainOthersMayNot)
{
    FLock lock("FLock");
    lock.lock();
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
    // One of two holds is released, so the lock is still owned. The attempt needs another thread,
    // because the owner would succeed.
    std::thread([&] { EXPECT_FALSE(lock.tryLock()); }).join();
    lock.unlock();
    std::thread(
        [&]
        {
            EXPECT_TRUE(lock.tryLock());
            lock.unlock();
        })
        .join();
}

TEST(FLock, ScopesKeepThreadsApart)
{
    FLock lock("FLock");
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    LockScope<FLock> scope(lock);
                    ++counter;
                }
            });
    for (auto& thread : threads)
        thread.join();
    // 4 threads times 5000 increments; unguarded ones could be lost.
    EXPECT_EQ(counter, 20000);
}
