/*
 * Drives an auto-reset event and a counting semaphore through signal and wait sequences, then
 * polls with a zero timeout to see at once whether anything is still stored. The first test stays
 * on one thread, so each result follows from the order of calls alone. The other two add a second
 * thread, which is woken by the test thread in one and wakes it in the other.
 */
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

    // wait takes a signal too, and leaves the event reset.
    event.signal();
    event.wait();
    EXPECT_FALSE(event.waitTimeout(0)) << "wait left the signal behind";
}

TEST(FSyncEvent, WaitingThreadWakesOnSignal)
{
    FSyncEvent event("reply");
    std::atomic<bool> signalled{false};
    std::atomic<bool> signalSeenOnWaking{false};
    std::thread waiter(
        [&]
        {
            event.wait();
            signalSeenOnWaking = signalled.load();
        });
    // The flag goes up before the signal, so a waiter woken by that signal must read true. With
    // the two lines swapped, it could read false after a correct wake-up.
    signalled = true;
    event.signal();
    waiter.join();
    EXPECT_TRUE(signalSeenOnWaking) << "the waiter returned before the signal";
    EXPECT_FALSE(event.waitTimeout(0)) << "the signal was left for the next wait";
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
