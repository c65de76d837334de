/*
 * Checks events, semaphores, mutexes, critical sections and the waits on them, partly on one
 * thread and partly with several threads that really block. Where order matters the tests do not
 * rely on sleeping: a woken thread records its result first and then releases a semaphore on which
 * the main thread waits before it goes on. Most probes use a timeout of 0, which asks for the
 * state without blocking but also takes the signal where the object allows that. Blocking waits
 * have no time limit, so a lost wake-up shows as a hanging test and not as a failed check.
 */
#include "platform/win32.h"
#include "platform/win32/waitableobject.h"
#include "tests/platform/heapallocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Closes the handle at the end of the scope.
struct Handle
{
    HANDLE value;
    explicit Handle(HANDLE h) : value(h) {}
    ~Handle()
    {
        // A create call that failed leaves null here, and there is nothing to close then.
        if (value)
            CloseHandle(value);
    }
    // Lets the wrapper stand wherever a HANDLE is expected, also in the arrays given to
    // WaitForMultipleObjects.
    operator HANDLE() const { return value; }
};

// This is a real wait and not a mere look: it resets an auto-reset event and takes one unit from a
// semaphore when it succeeds.
bool isSignalled(HANDLE object)
{
    return WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
}

// A waitable object that is never signalled and counts the looks waits take
// at it. A thread that waits for any of (object, probe) looks at the probe
// under the dispatcher lock and joins the waiters of both in the same step,
// so once the count has grown the thread is queued on the object.
class WaitProbe final : public win32::WaitableObject
{
public:
    // Counting changes the object inside a const function, which is why looks is mutable.
    bool isSignalledFor(DWORD) const override
    {
        ++looks;
        return false;
    }
    int looksSoFar() const
    {
        // Taking the lock also means that the step which raised the count is complete, including
        // the joining of the waiters.
        std::lock_guard guard(win32::dispatcherLock());
        return looks;
    }

private:
    mutable int looks = 0; // guarded by the dispatcher lock
};
} // namespace

TEST(Kernel32Event, ManualResetStaysSignalledAutoResetIsTakenOnce)
{
    struct Case
    {
        BOOL manualReset;
        bool signalledAfterFirstWait;
    };
    // Both kinds go through the same steps and differ only in the second wait: the manual-reset
    // event is still signalled, the other was reset by the first wait.
    for (const Case& c : {Case{TRUE, true}, Case{FALSE, false}})
    {
        SCOPED_TRACE(c.manualReset);
        Handle event(CreateEventW(nullptr, c.manualReset, FALSE, nullptr));
        ASSERT_NE(event.value, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        EXPECT_TRUE(SetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
        EXPECT_EQ(isSignalled(event), c.signalledAfterFirstWait);
        EXPECT_TRUE(SetEvent(event));
        EXPECT_TRUE(ResetEvent(event));
        EXPECT_FALSE(isSignalled(event));
    }
    // Created with its initial state set, so it is signalled without any SetEvent.
    Handle initiallySet(CreateEventA(nullptr, TRUE, TRUE, "named events stay private"));
    EXPECT_TRUE(isSignalled(initiallySet));
}

TEST(Kernel32Event, EachSetReleasesExactlyOneWaiterOfAnAutoResetEvent)
{
    Handle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    // Each waiter reports here after it woke, which lets the main thread go in step with them.
    Handle released(CreateSemaphoreW(nullptr, 0, 100, nullptr));
    std::atomic<int> wokenUp{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back(
            [&]
            {
                // ASSERT leaves only this lambda and not the test, so the main thread would then
                // wait for a report that does not come.
                ASSERT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
                ++wokenUp;
                // Released after the increment, so the main thread finds the new count once its
                // wait returns.
                ReleaseSemaphore(released, 1, nullptr);
            });
    for (int i = 1; i <= 3; ++i)
    {
        SetEvent(event);
        // Must come before the next SetEvent: setting an event that is already set has no further
        // effect, so two quick sets could release a single waiter.
        ASSERT_EQ(WaitForSingleObject(released, INFINITE), WAIT_OBJECT_0);
        // After the second set exactly two threads have woken; a larger count would mean that one
        // set released several.
        EXPECT_EQ(wokenUp.load(), i);
    }
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_FALSE(isSignalled(event)); // every set was taken by one waiter
}

TEST(Kernel32Event, PulseReleasesTheWaitingThreadAndLeavesTheEventReset)
{
    // Manual reset, so it is the pulse itself and not the wait that must leave the event
    // unsignalled.
    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_TRUE(PulseEvent(event)); // nobody waits: nothing happens
    EXPECT_FALSE(isSignalled(event));

    std::atomic<bool> done{false};
    std::thread waiter(
        [&]
        {
            EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
            done = true;
        });
    // The waiter may not be waiting yet at the first pulses; it is at a later one.
    while (!done)
    {
        // A pulse reaches only threads that wait at that moment and leaves nothing behind for
        // later ones, hence the repetition.
        PulseEvent(event);
        Sleep(1);
    }
    waiter.join();
    EXPECT_FALSE(isSignalled(event));
}

TEST(Kernel32Event, ReleasingAWaiterAllocatesNothing)
{
    // Input threads are woken through events for every message that arrives:
    // setting one is on the data path.
    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PulseEvent(event); // the layer's process-wide state is made on first use
    std::atomic<bool> done{false};
    std::thread waiter(
        [&]
        {
            EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
            done = true;
        });
    std::uint64_t allocations = 0;
    // The flag is set only after the waiter's wait has returned, so at least one of the measured
    // pulses really released a thread.
    while (!done)
    {
        // The counter is read directly before and after the pulse, which keeps Sleep and the loop
        // itself out of the sum.
        const std::uint64_t before = threadHeapAllocations();
        PulseEvent(event);
        allocations += threadHeapAllocations() - before;
        Sleep(1);
    }
    waiter.join();
    EXPECT_EQ(allocations, 0u);
}

TEST(Kernel32Semaphore, CountsUnitsUpToItsMaximum)
{
    Handle semaphore(CreateSemaphoreW(nullptr, 1, 3, nullptr));
    // Starts at a value no count can have, so the 1 expected below must have been written by the
    // call.
    LONG previous = -1;
    // The count goes from 1 to 3, its maximum, and the value reported is the one before the
    // release.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 1);

    SetLastError(0);
    // One more would make 4. The refusal must leave the count at 3, as the three successful waits
    // below confirm.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    // The waits used up all units, so the count before this release is 0.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 0);
}

TEST(Kernel32Semaphore, RefusesImpossibleCounts)
{
    struct Case
    {
        LONG initial;
        LONG maximum;
    };
    // In order: a negative start, a start above the maximum, a maximum of zero and a negative
    // maximum.
    for (const Case& c : {Case{-1, 5}, Case{6, 5}, Case{0, 0}, Case{0, -1}})
    {
        SetLastError(0);
        EXPECT_EQ(CreateSemaphoreA(nullptr, c.initial, c.maximum, nullptr), nullptr)
            << c.initial << "/" << c.maximum;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(Kernel32Semaphore, HandsEveryUnitToExactlyOneConsumer)
{
    // The maximum is the largest LONG, so no release can fail however far the producers get ahead.
    Handle items(CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr));
    constexpr int perProducer = 2000;
    std::atomic<int> consumed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < perProducer; ++i)
                    ReleaseSemaphore(items, 1, nullptr);
            });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&]
            {
                // Producers and consumers are matched: 2 x 2000 units are released and as many are
                // taken. A lost unit would leave a consumer waiting for good.
                for (int i = 0; i < perProducer; ++i)
                {
                    ASSERT_EQ(WaitForSingleObject(items, INFINITE), WAIT_OBJECT_0);
                    ++consumed;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(consumed.load(), 2 * perProducer);
    // A unit handed out too often or left over would still be here to take.
    EXPECT_EQ(WaitForSingleObject(items, 0), WAIT_TIMEOUT);
}

TEST(Kernel32Wait, WaitForAnyTakesOnlyTheLowestSignalledObject)
{
    Handle first(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Handle second(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    Handle third(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    const HANDLE all[] = {first, second, third};
    // Second and third are both set. The lower index wins and only that event is reset, so the
    // next call finds the third and the one after it finds nothing.
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 10), WAIT_TIMEOUT);
}

TEST(Kernel32Wait, WaitersAreServedInTheOrderTheyBeganToWait)
{
    // The lambdas capture nothing, so they convert to the plain function pointers held here.
    struct Case
    {
        const char* what;
        HANDLE (*create)();
        BOOL (*signalOnce)(HANDLE);
    };
    const Case cases[] = {
        {"auto-reset event", [] { return CreateEventW(nullptr, FALSE, FALSE, nullptr); },
         [](HANDLE object) { return SetEvent(object); }},
        {"semaphore", [] { return CreateSemaphoreW(nullptr, 0, 10, nullptr); },
         [](HANDLE object) { return ReleaseSemaphore(object, 1, nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Handle object(c.create());
        auto* probe = new WaitProbe;
        Handle probeHandle(win32::openHandle(probe));
        // Gives up the reference from new. The raw pointer stays usable because probeHandle keeps
        // the object open until the end of the loop body.
        probe->release(); // the handle keeps it
        Handle served(CreateSemaphoreW(nullptr, 0, 10, nullptr));

        constexpr int waiterCount = 3;
        std::mutex orderLock;
        std::vector<int> order; // guarded by orderLock
        std::vector<std::thread> waiters;
        for (int i = 0; i < waiterCount; ++i)
        {
            // The index is captured by value, since the loop variable changes while the threads
            // run.
            waiters.emplace_back(
                [&, i]
                {
                    const HANDLE objects[] = {object, probeHandle};
                    // The object comes first and the probe is never signalled, so the only result
                    // that can end this wait is index 0.
                    EXPECT_EQ(WaitForMultipleObjects(2, objects, FALSE, INFINITE), WAIT_OBJECT_0);
                    {
                        std::lock_guard guard(orderLock);
                        order.push_back(i);
                    }
                    // Reported after the push, so the main thread sends the next signal only when
                    // this entry is in place and the order cannot be mixed up on the way.
                    ReleaseSemaphore(served, 1, nullptr);
                });
            // The next waiter starts only once this one is queued.
            while (probe->looksSoFar() < i + 1)
                std::this_thread::yield();
        }
        // One signal at a time, each served before the next.
        for (int i = 0; i < waiterCount; ++i)
        {
            EXPECT_TRUE(c.signalOnce(object));
            EXPECT_EQ(WaitForSingleObject(served, INFINITE), WAIT_OBJECT_0);
        }
        for (auto& waiter : waiters)
            waiter.join();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    }
}

TEST(Kernel32Wait, WaitForAllTakesNothingUntilEveryObjectIsSignalled)
{
    // The units of a go 0, 1, 0, 1, 0 and those of b 0, 1, 0; at the end the waiter has taken
    // exactly one of each.
    Handle a(CreateSemaphoreW(nullptr, 0, 10, nullptr));
    Handle b(CreateSemaphoreW(nullptr, 0, 10, nullptr));
    const HANDLE both[] = {a, b};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);

    std::thread waiter([&] { EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0); });
    // The waiter may or may not be queued already; in both cases it must not take this unit.
    ReleaseSemaphore(a, 1, nullptr);
    // The waiter must leave the unit of a alone while b has none.
    EXPECT_EQ(WaitForSingleObject(a, INFINITE), WAIT_OBJECT_0);

    // From here on both have a unit, so the wait for all can succeed and the join returns.
    ReleaseSemaphore(a, 1, nullptr);
    ReleaseSemaphore(b, 1, nullptr);
    waiter.join();
    // Both are empty again, so the successful wait took from each object and not just from one.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
}

TEST(Kernel32Wait, RefusesBadArguments)
{
    // Already signalled, so a call that wrongly accepted its arguments would succeed at once
    // instead of returning WAIT_FAILED.
    Handle event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    // One entry more than the limit, all of them valid, so only the number can be the reason for
    // the refusal.
    std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, event.value);
    const HANDLE twice[] = {event, event};
    const HANDLE withClosed[] = {event, closed};

    struct Case
    {
        const char* what;
        DWORD count;
        const HANDLE* handles;
        BOOL waitAll;
        DWORD error;
    };
    // The first row passes a valid array with a count of 0, so the count alone is at fault.
    const Case cases[] = {
        {"no object", 0, twice, FALSE, ERROR_INVALID_PARAMETER},
        {"too many", MAXIMUM_WAIT_OBJECTS + 1, many.data(), FALSE, ERROR_INVALID_PARAMETER},
        {"closed handle", 2, withClosed, FALSE, ERROR_INVALID_HANDLE},
        {"same object twice in a wait for all", 2, twice, TRUE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0); // allowed when waiting for any
}

TEST(Kernel32Handle, ClosingTwiceOrAnUnknownHandleFails)
{
    // A plain HANDLE, because the test closes it itself; the Handle wrapper would close it once
    // more at the end.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_TRUE(CloseHandle(event));
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_FALSE(CloseHandle(nullptr));

    // A semaphore handle is not an event.
    Handle semaphore(CreateSemaphoreW(nullptr, 0, 1, nullptr));
    // The last error was already ERROR_INVALID_HANDLE from the calls above, so without this reset
    // the check could pass on the old value.
    SetLastError(0);
    EXPECT_FALSE(SetEvent(semaphore));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Kernel32Mutex, IsOwnedRecursivelyByOneThread)
{
    // TRUE makes the creating thread the owner with a depth of 1; the wait below raises it to 2,
    // so two releases are needed.
    Handle mutex(CreateMutexW(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); // the owner takes it again

    // Ownership belongs to a thread, so refusal can only be seen from another one; the main thread
    // would simply get the mutex again.
    std::thread other(
        [&]
        {
            EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
            SetLastError(0);
            EXPECT_FALSE(ReleaseMutex(mutex));
            EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
        });
    other.join();

    EXPECT_TRUE(ReleaseMutex(mutex));
    // The depth is 1 after the first release, and the mutex must still be closed to others.
    std::thread stillOwned([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT); });
    stillOwned.join();

    EXPECT_TRUE(ReleaseMutex(mutex));
    // The depth is 0, so the former owner no longer has anything to release.
    EXPECT_FALSE(ReleaseMutex(mutex));
    std::thread nowFree(
        [&]
        {
            EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
            // Released before the thread ends, since a mutex whose owner has ended counts as
            // abandoned on Windows.
            EXPECT_TRUE(ReleaseMutex(mutex));
        });
    nowFree.join();
}

TEST(Kernel32CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    // Joined at once, so each attempt falls exactly between two steps of the depth: refused at 2
    // and at 1, admitted at 0.
    std::thread([&] { EXPECT_FALSE(TryEnterCriticalSection(&section)); }).join();
    LeaveCriticalSection(&section);
    std::thread([&] { EXPECT_FALSE(TryEnterCriticalSection(&section)); }).join();
    LeaveCriticalSection(&section);
    std::thread(
        [&]
        {
            EXPECT_TRUE(TryEnterCriticalSection(&section));
            LeaveCriticalSection(&section);
        })
        .join();

    // A plain int on purpose: 4 x 5000 increments reach 20000 only if no two threads are ever
    // inside together.
    int counter = 0; // guarded by the section only
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    EnterCriticalSection(&section);
                    ++counter;
                    LeaveCriticalSection(&section);
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 20000);
    // Comes after all threads have been joined, as a section must not be deleted while one may
    // still use it.
    DeleteCriticalSection(&section);
}
