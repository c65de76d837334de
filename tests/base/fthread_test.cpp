/*
 * Checks a thread wrapper against the system thread behind it: a test asks for something, then
 * reads the effect back through the handle or the thread id. The helper thread runs an optional
 * body, announces that it is running and blocks on an event, so it can be inspected while it is
 * still alive. It ends when the test releases it or, if it listens, when a stop is requested. The
 * priority class and the observer are shared by the whole process, so the tests that change them
 * reset them before they end.
 */
#include "base/fthread.h"
#include "base/mmcss.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Runs until released (or, when it listens, until asked to stop) and ends with 7.
class HeldThread : public FThread
{
public:
    // Both events are manual-reset and start unsignalled. Once set they stay set, so a release
    // that comes before run reaches its wait is not lost.
    explicit HeldThread(const char* name = "HeldThread", bool listens = true)
        : FThread(name), listens(listens), release(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          running(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~HeldThread() override
    {
        // The release must come before the unlimited wait, or a thread still blocked in run would
        // hang the destructor. The handles are closed last because run uses both of them.
        letGo();
        waitForEnd(-1);
        CloseHandle(release);
        CloseHandle(running);
    }

    void letGo() { SetEvent(release); }
    HANDLE task() const { return mmcssTask; }
    void waitUntilRunning() { WaitForSingleObject(running, INFINITE); }

    std::function<void()> body;

protected:
    std::int32_t run() override
    {
        // The body runs before the running event is set, so waitUntilRunning also means that the
        // body has finished and its results can be read.
        if (body)
            body();
        SetEvent(running);
        WaitForSingleObject(release, INFINITE);
        return 7;
    }
    void onStopRequested() override
    {
        if (listens)
            letGo();
    }

private:
    bool listens;
    HANDLE release;
    HANDLE running;
};

std::string hostThreadName(DWORD threadId)
{
    // The kernel keeps a thread's name in this file, so the thread must still exist when it is
    // read. If the file cannot be opened, the name stays empty.
    std::ifstream comm("/proc/self/task/" + std::to_string(threadId) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

struct ObserverLog : IThreadObserver
{
    // The pointers serve for comparison only: after a "destroyed" entry the object is gone and
    // must not be dereferenced.
    std::vector<std::pair<std::string, FThread*>> events;
    void threadCreated(FThread* thread) override { events.emplace_back("created", thread); }
    void threadDestroyed(FThread* thread) override { events.emplace_back("destroyed", thread); }
};
} // namespace

TEST(FThread, RunsItsBodyOnceAndEndsWithItsResult)
{
    HeldThread thread;
    EXPECT_TRUE(thread.waitForEnd(0)); // never started: nothing to wait for
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.start());
    EXPECT_FALSE(thread.waitForEnd(10));
    thread.letGo();
    EXPECT_TRUE(thread.waitForEnd(-1));
    DWORD code = 0;
    // The exit code is meaningful only once the thread has ended, hence the wait before it. The
    // handle remains usable after waitForEnd.
    EXPECT_TRUE(GetExitCodeThread(thread.getHandle(), &code));
    EXPECT_EQ(code, 7u);
}

TEST(FThread, PriorityIndexesFollowTheProcessClass)
{
    struct Case
    {
        bool highClass;
        std::int32_t index;
        int systemPriority;
    };
    const Case cases[] = {
        {false, 0, THREAD_PRIORITY_IDLE},        {false, 1, THREAD_PRIORITY_BELOW_NORMAL},
        {false, 2, THREAD_PRIORITY_NORMAL},      {false, 3, THREAD_PRIORITY_ABOVE_NORMAL},
        {false, 4, THREAD_PRIORITY_HIGHEST},     {false, 5, THREAD_PRIORITY_TIME_CRITICAL},
        {true, 0, THREAD_PRIORITY_IDLE},         {true, 1, THREAD_PRIORITY_LOWEST},
        {true, 2, THREAD_PRIORITY_BELOW_NORMAL}, {true, 3, THREAD_PRIORITY_NORMAL},
        {true, 4, THREAD_PRIORITY_ABOVE_NORMAL}, {true, 5, THREAD_PRIORITY_TIME_CRITICAL},
    };
    HeldThread thread;
    thread.start();
    for (const Case& c : cases)
    {
        // The class is switched before the index is set, because the same index means different
        // priorities: 2 is normal in the normal class but below normal in the high one, where
        // normal is 3.
        setProcessPriorityHigh(c.highClass);
        EXPECT_TRUE(thread.setPriority(c.index));
        EXPECT_EQ(GetThreadPriority(thread.getHandle()), c.systemPriority) << c.highClass << " " << c.index;
    }
    setProcessPriorityHigh(false);

    // An index outside 0..5 is stored but leaves the running thread alone.
    EXPECT_FALSE(thread.setPriority(7));
    EXPECT_EQ(thread.getPriority(), 7);
    // Time critical is what the last table row, index 5, left on the thread; the rejected 7 did
    // not replace it.
    EXPECT_EQ(GetThreadPriority(thread.getHandle()), THREAD_PRIORITY_TIME_CRITICAL);
}

TEST(FThread, BadPriorityBeforeStartIsAcceptedAndNeverApplied)
{
    HeldThread thread;
    EXPECT_TRUE(thread.setPriority(7));
    ASSERT_TRUE(thread.start());
    EXPECT_EQ(GetThreadPriority(thread.getHandle()), THREAD_PRIORITY_NORMAL);

    HeldThread lowered;
    // A valid index given before start is kept and takes effect when the thread starts: 1 becomes
    // below normal.
    lowered.setPriority(1);
    lowered.start();
    EXPECT_EQ(GetThreadPriority(lowered.getHandle()), THREAD_PRIORITY_BELOW_NORMAL);
}

TEST(FThread, AffinityChoosesOneProcessorOfTheProcessOrAll)
{
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    // The lowest set bit is a processor this process may use; a mask of binary 1100 gives 2.
    // Processor 0 cannot be assumed, since the process may be confined to others.
    const int usable = std::countr_zero(processMask);

    HeldThread thread;
    EXPECT_FALSE(thread.setAffinity(usable)); // no thread yet
    thread.start();
    EXPECT_TRUE(thread.setAffinity(usable));
    EXPECT_TRUE(thread.setAffinity(FThread::kAllProcessors));
    EXPECT_FALSE(thread.setAffinity(-2));
    // Processor numbers are not taken modulo 32: processor 32 + n is not processor n.
    EXPECT_FALSE(thread.setAffinity(64));
    // The first condition keeps the shift below the 64 bits of the mask: 31 + 32 is 63. The second
    // skips machines where the higher processor really belongs to the process and would be
    // accepted.
    if (usable < 32 && !((processMask >> (usable + 32)) & 1))
    {
        EXPECT_FALSE(thread.setAffinity(usable + 32));
    }
}

TEST(FThread, NamedThreadsShowTheirNameToTheHost)
{
    HeldThread named("LoaderThread");
    named.start();
    // Waiting until run is under way gives the name time to be set during start-up, and the held
    // thread keeps its entry under /proc readable.
    named.waitUntilRunning();
    EXPECT_EQ(hostThreadName(named.getThreadId()), "LoaderThread");

    HeldThread unnamed("");
    unnamed.start();
    unnamed.waitUntilRunning();
    // On Linux a new thread inherits the name of the thread that created it, so an unnamed one
    // shows the name of the test thread.
    EXPECT_EQ(hostThreadName(unnamed.getThreadId()), hostThreadName(GetCurrentThreadId()));
}

TEST(FThread, TerminateStopsAListeningThreadAndLetsGoOfADeafOne)
{
    HeldThread listening;
    listening.start();
    EXPECT_FALSE(listening.waitForEnd(10));
    // The stop request reaches onStopRequested, which sets the release event, so run returns and
    // terminate can report success.
    EXPECT_TRUE(listening.terminate());
    EXPECT_EQ(listening.getHandle(), nullptr);
    EXPECT_TRUE(listening.isStopRequested());

    HeldThread deaf("Deaf", false);
    deaf.start();
    // The id is saved now because terminate drops the handle; it is the way back to the detached
    // thread.
    DWORD id = deaf.getThreadId();
    EXPECT_FALSE(deaf.terminate(20));
    EXPECT_EQ(deaf.getHandle(), nullptr);
    // Still running, detached; it ends once released, before the object goes.
    HANDLE stillThere = OpenThread(SYNCHRONIZE, FALSE, id);
    ASSERT_NE(stillThere, nullptr);
    deaf.letGo();
    // With its handle dropped, the object can no longer wait for this thread itself. Without this
    // wait the destructor could close the events while run still uses them.
    EXPECT_EQ(WaitForSingleObject(stillThere, INFINITE), WAIT_OBJECT_0);
    CloseHandle(stillThere);
    EXPECT_TRUE(deaf.terminate()); // nothing left to stop
}

TEST(FThread, ObserverHearsOfCreationAndDestruction)
{
    ObserverLog log;
    setThreadObserver(&log);
    FThread* address = nullptr;
    {
        // The thread is never started: construction and leaving the scope are enough to produce
        // both events.
        FThread thread("observed");
        address = &thread;
    }
    // Removing the observer before the next thread is built keeps the count at two, and no later
    // thread can call into a log that has left the stack.
    setThreadObserver(nullptr);
    FThread unobserved("unobserved");
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], std::make_pair(std::string("created"), address));
    EXPECT_EQ(log.events[1], std::make_pair(std::string("destroyed"), address));
}

TEST(FThreadScheduler, ThreadJoinsProAudioWhileAnyFThreadExists)
{
    // Declared first and therefore destroyed last, this object outlives the other thread and spans
    // every call below.
    FThread keepsLibraryLoaded("FThread");
    EXPECT_TRUE(isMmcssAvailable());

    HeldThread thread;
    bool joined = false;
    bool left = false;
    thread.body = [&]
    {
        // Joining affects the calling thread, so it has to happen inside the body rather than on
        // the test thread.
        joined = thread.setMmcssPriority(true, true);
        joined = joined && thread.task() != nullptr;
        HANDLE task = thread.task();
        left = thread.setMmcssPriority(false, false) && thread.task() == nullptr;
        // The saved task handle is offered once more; its refusal shows that leaving really gave
        // it back instead of just clearing the member.
        left = left && !AvRevertMmThreadCharacteristics(task); // already left
    };
    thread.start();
    thread.waitUntilRunning();
    EXPECT_TRUE(joined);
    EXPECT_TRUE(left);

    HANDLE task = applyMmcss(true, false, nullptr);
    EXPECT_NE(task, nullptr);
    // The handle from joining is passed back in to leave, and null in return means that no task is
    // held any more.
    EXPECT_EQ(applyMmcss(false, false, task), nullptr);
}

TEST(FThreadProcess, PriorityBoostSwitchIsFoundByName)
{
    EXPECT_TRUE(setProcessPriorityBoost(false));
    EXPECT_TRUE(setProcessPriorityBoost(true));
    EXPECT_TRUE(setProcessPriorityHigh(false));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
}
