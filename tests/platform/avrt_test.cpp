/*
 * Joins a thread to a multimedia task, changes its priority and leaves again, checking that the
 * thread's scheduling is as before and that bad names, indexes and handles are refused.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <thread>

TEST(AvrtScheduler, ProAudioTaskIsJoinedAndLeftWithTheOldSchedulingRestored)
{
    // Runs in a thread of its own, so that a scheduling change cannot reach the test runner's
    // thread.
    std::thread(
        []
        {
            const int policy = sched_getscheduler(0);
            // On Linux the nice value belongs to the thread, so it is asked by thread number.
            const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadId()));

            DWORD index = 0;
            HANDLE task = AvSetMmThreadCharacteristicsA("Pro Audio", &index);
            ASSERT_NE(task, nullptr);
            EXPECT_EQ(index, 1u);
            EXPECT_TRUE(AvSetMmThreadPriority(task, AVRT_PRIORITY_CRITICAL));
            // One above AVRT_PRIORITY_CRITICAL, which is 2.
            EXPECT_FALSE(AvSetMmThreadPriority(task, static_cast<AVRT_PRIORITY>(3)));

            EXPECT_TRUE(AvRevertMmThreadCharacteristics(task));
            EXPECT_EQ(sched_getscheduler(0), policy);
            EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadId())), nice);
            SetLastError(0);
            EXPECT_FALSE(AvRevertMmThreadCharacteristics(task));
            EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        })
        .join();
}

TEST(AvrtScheduler, RefusesUnknownTasksAndIndexes)
{
    struct Case
    {
        const char* task;
        DWORD index;
        DWORD error;
    };
    for (const Case& c :
         {Case{"Games", 0, ERROR_INVALID_TASK_NAME}, Case{"Pro Audio", 7, ERROR_INVALID_TASK_INDEX}})
    {
        // A copy, because the call takes the index by pointer and may write to it.
        DWORD index = c.index;
        SetLastError(0);
        EXPECT_EQ(AvSetMmThreadCharacteristicsA(c.task, &index), nullptr) << c.task;
        EXPECT_EQ(GetLastError(), c.error) << c.task;
    }
    DWORD index = 0;
    HANDLE task = AvSetMmThreadCharacteristicsA("pro audio", &index); // names compare without case
    EXPECT_NE(task, nullptr);
    // This runs on the runner's own thread, which must not stay in the task.
    EXPECT_TRUE(AvRevertMmThreadCharacteristics(task));
}
