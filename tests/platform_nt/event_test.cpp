/*
 * Exercises kernel events by setting, resetting and waiting on them, mostly from a single thread.
 * Zero timeouts turn a wait into a poll, so a test can look at the state without blocking. One
 * test signals from a second thread, and another measures that a timed wait lasts long enough.
 */
#include "platform/nt/kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Negative due times are relative and count units of 100 ns, so 5 ms becomes -50000. Zero stays
// zero, which makes a wait return at once.
LARGE_INTEGER relativeMs(LONGLONG ms)
{
    LARGE_INTEGER value;
    value.QuadPart = -ms * 10000;
    return value;
}

TEST(EventTest, NotificationEventStaysSignalled)
{
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    EXPECT_EQ(KeSetEvent(&event, IO_NO_INCREMENT, FALSE), 0);
    EXPECT_EQ(KeSetEvent(&event, IO_NO_INCREMENT, FALSE), 1);
    LARGE_INTEGER zero = relativeMs(0);
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &zero), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &zero), STATUS_SUCCESS);
    EXPECT_EQ(KeResetEvent(&event), 1);
    EXPECT_EQ(KeReadStateEvent(&event), 0);
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &zero), STATUS_TIMEOUT);
}

TEST(EventTest, SynchronizationEventReleasesOneWaiter)
{
    KEVENT event;
    // Starts signalled: the first wait succeeds and resets the event, so the second one times out.
    KeInitializeEvent(&event, SynchronizationEvent, TRUE);
    LARGE_INTEGER zero = relativeMs(0);
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &zero), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &zero), STATUS_TIMEOUT);
}

TEST(EventTest, WaitEndsWhenAnotherThreadSignals)
{
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    std::atomic<NTSTATUS> status{STATUS_PENDING};
    std::thread waiter([&]
                       { status = KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr); });
    // May run before the waiter has begun to wait. A notification event stays signalled, so either
    // order ends the wait.
    KeSetEvent(&event, IO_NO_INCREMENT, FALSE);
    waiter.join();
    EXPECT_EQ(status, STATUS_SUCCESS);
}

TEST(EventTest, WaitTimesOut)
{
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    LARGE_INTEGER timeout = relativeMs(5);
    const ULONGLONG before = KeQueryInterruptTime();
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &timeout), STATUS_TIMEOUT);
    EXPECT_GE(KeQueryInterruptTime() - before, 50000u);
}
} // namespace
