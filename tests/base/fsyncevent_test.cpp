#include "base/fsemaphore.h"
#include "base/fsyncevent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(FSyncEvent, OneSignalWakesOneWait)
{
    FSyncEvent event(nullptr);
    EXPECT_FALSE(event.waitTimeout(0));
    event.signal();
    EXPECT_TRUE(event.waitTimeout(0));
    EXPECT_FALSE(event.waitTimeout(0)); // auto-reset

    event.signal();
    event.reset();
    EXPECT_FALSE(event.waitTimeout(0));
    event.pulse(); // nobody waits: nothing is kept
    EXPECT_FALSE(event.waitTimeout(0));
}

TEST(FSyncEvent, WaitingThreadWakesOnSignal)
{
    FSyncEvent event("reply");
    std::atomic<bool> woken{false};
    std::thread waiter(
        [&]
        {
            event.wait();
            woken = true;
        });
    event.signal();
    waiter.join();
    EXPECT_TRUE(woken);
}

TEST(FSemaphore, EveryReleasedUnitIsTakenOnce)
{
    FSemaphore semaphore(1);
    ASSERT_TRUE(semaphore.isValid());
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(0));
    semaphore.release(2);
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_TRUE(semaphore.wait(-1));
    EXPECT_FALSE(semaphore.wait(10));

    std::thread acknowledger([&] { semaphore.release(); });
    EXPECT_TRUE(semaphore.wait(-1)); // no time limit
    acknowledger.join();

    EXPECT_FALSE(FSemaphore(-1).isValid());
}
