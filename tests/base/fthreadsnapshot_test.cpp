/*
 * Takes a snapshot of the threads of the process, starts one more and checks that exactly this one
 * is reported as new and can be opened. The extra thread blocks on an event, so it stays alive
 * until the checks are done.
 */
#include "base/fthreadsnapshot.h"

#include <gtest/gtest.h>

#include <thread>

TEST(FThreadSnapshot, FindsTheThreadsStartedSinceTakingIt)
{
    // Sanitizers start a helper thread with the first thread of the process;
    // let that happen before the snapshot.
    std::thread([] {}).join();

    FThreadSnapshot snapshot;
    EXPECT_EQ(snapshot.openNew(0), nullptr);
    ASSERT_TRUE(snapshot.take());
    const std::int32_t before = snapshot.getKnownCount();
    EXPECT_GE(before, 1);

    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD startedId = 0;
    HANDLE started = CreateThread(
        nullptr, 0, [](LPVOID event) -> DWORD { return WaitForSingleObject(event, INFINITE); }, release, 0,
        &startedId);

    // The result counts all threads, old and new together, while getNewCount counts the new one
    // alone.
    EXPECT_EQ(snapshot.collectNew(), before + 1);
    ASSERT_EQ(snapshot.getNewCount(), 1);
    HANDLE opened = snapshot.openNew(0);
    ASSERT_NE(opened, nullptr);
    // Setting the priority through one handle and reading it through the other proves that both
    // refer to the same thread.
    EXPECT_TRUE(SetThreadPriority(opened, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(started), THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(snapshot.openNew(1), nullptr);
    EXPECT_EQ(snapshot.openNew(-1), nullptr);

    snapshot.clear();
    EXPECT_EQ(snapshot.getNewCount(), 0);
    SetEvent(release);
    WaitForSingleObject(started, INFINITE);
    // The handle from openNew is closed here along with the test's own two.
    for (HANDLE handle : {opened, started, release})
        CloseHandle(handle);
}
