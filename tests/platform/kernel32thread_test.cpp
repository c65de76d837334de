/*
 * Checks threads, their priorities, names and processor masks, the process settings, the thread
 * snapshot and the system information. Most thread tests hold a thread open in a known state: it
 * starts, notes that it ran and blocks on an event until the test or the destructor lets it
 * finish. Some results are compared with what the host itself reports, through getpriority and the
 * comm file under /proc, and not only with what was stored. Process-wide settings are put back,
 * because tests in the same process share them.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace
{
// A thread that runs until it is told to finish, then returns its exit code.
struct HeldThread
{
    // The event, the flag and the exit code are set up before the constructor body starts the
    // thread, which uses them at once.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> ran{false};
    DWORD exitCode = 0;
    HANDLE thread = nullptr;
    DWORD id = 0;

    explicit HeldThread(DWORD exit, DWORD flags = 0) : exitCode(exit)
    {
        // The thread receives the address of this object, so the object has to stay in place until
        // the thread has ended.
        thread = CreateThread(nullptr, 0, &HeldThread::main, this, flags, &id);
    }
    ~HeldThread()
    {
        // The wait in here must come first: the thread still reads members and the event until it
        // returns.
        finish();
        CloseHandle(thread);
        CloseHandle(release);
    }
    // May be called twice: the event stays set, and resuming a running thread changes nothing.
    void finish()
    {
        SetEvent(release);
        // A thread created suspended and not yet resumed would not see the event, and the wait
        // below would not end.
        ResumeThread(thread);
        WaitForSingleObject(thread, INFINITE);
    }

    // Static, because CreateThread takes a plain function pointer; the object travels in the one
    // argument.
    static DWORD main(LPVOID self)
    {
        auto* held = static_cast<HeldThread*>(self);
        held->ran = true;
        WaitForSingleObject(held->release, INFINITE);
        return held->exitCode;
    }
};

// Reads the first line without its line break. A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

// On Linux each thread has its own nice value, and PRIO_PROCESS accepts a thread ID for it.
int niceValueOf(DWORD threadId)
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
}
} // namespace

TEST(Kernel32Thread, HandleIsSignalledWhenTheThreadEndsAndKeepsItsExitCode)
{
    HeldThread held(42);
    ASSERT_NE(held.thread, nullptr);
    EXPECT_NE(held.id, 0u);
    EXPECT_NE(held.id, GetCurrentThreadId());

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(held.thread, &code));
    // While the thread runs the call still succeeds and reports this marker; the 42 appears only
    // after the end.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(held.thread, 0), WAIT_TIMEOUT);

    held.finish();
    EXPECT_EQ(WaitForSingleObject(held.thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(held.thread, &code));
    EXPECT_EQ(code, 42u);
}

TEST(Kernel32Thread, SuspendedThreadRunsOnlyAfterResume)
{
    HeldThread held(0, CREATE_SUSPENDED);
    // Waits a little so that a thread started by mistake would have time to set the flag.
    EXPECT_EQ(WaitForSingleObject(held.thread, 20), WAIT_TIMEOUT);
    EXPECT_FALSE(held.ran);
    // The result is the suspend count before the call: 1 for the suspended thread, then 0 because
    // it already runs.
    EXPECT_EQ(ResumeThread(held.thread), 1u);
    EXPECT_EQ(ResumeThread(held.thread), 0u);
    SetEvent(held.release);
    EXPECT_EQ(WaitForSingleObject(held.thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(held.ran);
    EXPECT_EQ(ResumeThread(nullptr), static_cast<DWORD>(-1));
}

TEST(Kernel32Thread, ThreadIdsAreTheSameInsideAndOutside)
{
    DWORD inside = 0;
    DWORD outside = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID result) -> DWORD
        {
            *static_cast<DWORD*>(result) = GetCurrentThreadId();
            return 0;
        },
        &inside, 0, &outside);
    // The thread writes into a local variable of this function, so the value may be read only
    // after this wait.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(inside, outside);
}

TEST(Kernel32Thread, ThreadsTheLayerDidNotStartAreSignalledWhenTheyEnd)
{
    HANDLE opened = nullptr;
    DWORD id = 0;
    std::thread library(
        [&]
        {
            id = GetCurrentThreadId();
            // Opened while the thread is alive, since its ID can no longer be opened after the
            // end. The handle outlives the thread.
            opened = OpenThread(SYNCHRONIZE, FALSE, id);
        });
    library.join();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(WaitForSingleObject(opened, INFINITE), WAIT_OBJECT_0);
    // Starts with the running marker, so the 0 checked below must have been written by the call.
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeThread(opened, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(opened);

    // The ended thread is gone; an ID that never was one fails as well.
    SetLastError(0);
    EXPECT_EQ(OpenThread(SYNCHRONIZE, FALSE, id), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(OpenThread(SYNCHRONIZE, FALSE, 0), nullptr);
}

TEST(Kernel32Thread, PrioritiesAreKeptAndLoweringReachesTheHost)
{
    HeldThread held(0);
    EXPECT_EQ(GetThreadPriority(held.thread), THREAD_PRIORITY_NORMAL);
    for (int priority :
         {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
          THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL})
    {
        EXPECT_TRUE(SetThreadPriority(held.thread, priority)) << priority;
        EXPECT_EQ(GetThreadPriority(held.thread), priority);
    }
    SetLastError(0);
    // 7 is not one of the priority levels. The refusal keeps the last level set by the loop.
    EXPECT_FALSE(SetThreadPriority(held.thread, 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetThreadPriority(held.thread), THREAD_PRIORITY_TIME_CRITICAL);

    // Lowering needs no privilege, so the host must show it.
    const int before = niceValueOf(GetCurrentThreadId());
    EXPECT_TRUE(SetThreadPriority(held.thread, THREAD_PRIORITY_IDLE));
    // 19 is the weakest nice value on Linux.
    EXPECT_EQ(niceValueOf(held.id), 19);
    EXPECT_TRUE(SetThreadPriority(held.thread, THREAD_PRIORITY_LOWEST));
    // Coming back up from 19 can need a privilege, so only a value weaker than the caller's is
    // asked for; staying at 19 would pass as well.
    EXPECT_GT(niceValueOf(held.id), before);
    EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(Kernel32Thread, CurrentThreadPseudoHandleNamesTheCaller)
{
    // Runs in a thread of its own, so the lowered priority ends with it and does not stay on the
    // test's main thread.
    std::thread(
        []
        {
            EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
            EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
            HANDLE self = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetCurrentThreadId());
            EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_BELOW_NORMAL);
            CloseHandle(self);
            // The pseudo handle stands for the caller and owns nothing, so closing it succeeds
            // without effect.
            EXPECT_TRUE(CloseHandle(GetCurrentThread()));
        })
        .join();
}

TEST(Kernel32Process, PriorityClassIsKeptForTheCurrentProcessOnly)
{
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), HIGH_PRIORITY_CLASS);
    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x1234));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), HIGH_PRIORITY_CLASS);
    // Restored because the class belongs to the whole process, and the first check of this test
    // expects the normal one.
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));

    // A valid handle of the wrong kind: it must be refused by type, with 0 as the failure value of
    // the query.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_FALSE(SetPriorityClass(event, HIGH_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(event), 0u);
    EXPECT_TRUE(SetProcessPriorityBoost(GetCurrentProcess(), TRUE));
    CloseHandle(event);
}

TEST(Kernel32Process, ThreadsAreBoundOnlyToProcessorsOfTheProcess)
{
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    ASSERT_NE(processMask, 0u);
    EXPECT_EQ(processMask & ~systemMask, 0u);

    HeldThread held(0);
    // Keeps only the lowest set bit: for 1100 the complement plus one ends in 0100, and the AND
    // gives 0100.
    const DWORD_PTR lowest = processMask & (~processMask + 1);
    // Success returns the mask that applied before, so the two calls report the full mask and then
    // the single processor; 0 means failure.
    EXPECT_EQ(SetThreadAffinityMask(held.thread, lowest), processMask);
    EXPECT_EQ(SetThreadAffinityMask(held.thread, processMask), lowest);
    EXPECT_EQ(SetThreadAffinityMask(held.thread, 0), 0u);
    // If the process may use every processor the mask can name, there is no foreign one to try.
    if (~processMask != 0)
    {
        SetLastError(0);
        EXPECT_EQ(SetThreadAffinityMask(held.thread, ~processMask), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(Kernel32Thread, DescriptionBecomesTheHostThreadName)
{
    HeldThread held(0);
    EXPECT_EQ(SetThreadDescription(held.thread, u"Loader"), S_OK);
    const std::string comm = "/proc/self/task/" + std::to_string(held.id) + "/comm";
    EXPECT_EQ(readFile(comm), "Loader");
    // The host keeps 15 bytes; a character is not cut in half.
    EXPECT_EQ(SetThreadDescription(held.thread, u"MIDI Output Thr\u00e9ad"), S_OK);
    // These are exactly 15 bytes, so the accented letter that follows is dropped whole.
    EXPECT_EQ(readFile(comm), "MIDI Output Thr");
    EXPECT_EQ(SetThreadDescription(held.thread, u"Sortie MIDI \u00e9t\u00e9"), S_OK);
    // 12 bytes up to the space, two for the first accented letter and one for the t make 15, so
    // the last letter no longer fits.
    EXPECT_EQ(readFile(comm), "Sortie MIDI \xc3\xa9t");
    EXPECT_EQ(SetThreadDescription(nullptr, u"x"), E_INVALIDARG);
}

TEST(Kernel32Toolhelp, SnapshotListsTheThreadsOfTheProcess)
{
    HeldThread held(0);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);

    THREADENTRY32 entry{};
    // The size has to be filled in before the first call; the value 4 further down shows that a
    // short one is refused.
    entry.dwSize = sizeof entry;
    bool sawSelf = false;
    bool sawHeld = false;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    {
        EXPECT_EQ(entry.th32OwnerProcessID, GetCurrentProcessId());
        sawSelf |= entry.th32ThreadID == GetCurrentThreadId();
        sawHeld |= entry.th32ThreadID == held.id;
        ++count;
    }
    // Tells a list that was read to its end from one that broke off with another error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(sawSelf);
    EXPECT_TRUE(sawHeld);
    // The process may have further threads, so the number is only bounded from below by the caller
    // and the held thread.
    EXPECT_GE(count, 2);

    entry.dwSize = 4;
    EXPECT_FALSE(Thread32First(snapshot, &entry));
    EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
    CloseHandle(snapshot);
    // With no flag there is nothing to list, and failure is INVALID_HANDLE_VALUE here, not null.
    EXPECT_EQ(CreateToolhelp32Snapshot(0, 0), INVALID_HANDLE_VALUE);
}

TEST(Kernel32System, ReportsProcessorsAndPageSize)
{
    // Zeroed first, so each value checked below must have been filled in by the call.
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_GE(info.dwPageSize, 4096u);
    EXPECT_NE(info.dwActiveProcessorMask, 0u);
}
