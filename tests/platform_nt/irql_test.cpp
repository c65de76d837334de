/*
 * Checks the interrupt level that each thread carries and the rules tied to it. The first tests
 * raise and lower the level and show that another thread is unaffected. A table of small functions
 * then breaks one rule each, while a recorder collects the reports so that the expected text can
 * be looked up. Most of these functions also undo what they did, because the level and the held
 * locks would otherwise carry over into the next case. The last test uses a spin lock under real
 * contention.
 */
#include "platform/nt/kernel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Leaves the thread at passive level whatever a test did.
struct IrqlTest : ::testing::Test
{
    void TearDown() override { nt::setThreadIrql(PASSIVE_LEVEL); }
};

TEST_F(IrqlTest, RaiseAndLowerRestoreTheLevel)
{
    EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    EXPECT_EQ(old, PASSIVE_LEVEL);
    EXPECT_EQ(KeGetCurrentIrql(), DISPATCH_LEVEL);
    KeLowerIrql(old);
    EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);
}

TEST_F(IrqlTest, LevelBelongsToTheThread)
{
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    // Starts at a value the new thread should not report, so the check passes only if the thread
    // stored its own level.
    KIRQL other = HIGH_LEVEL;
    std::thread([&] { other = KeGetCurrentIrql(); }).join();
    KeLowerIrql(old);
    EXPECT_EQ(other, PASSIVE_LEVEL);
}

// Each case breaks one rule of the levels; the layer must report it.
struct RuleCase
{
    const char* name;
    void (*breakRule)();
    const char* reported;
};

// The thread is at passive level, so "lowering" to dispatch would in fact raise it.
void lowerAboveCurrent()
{
    KeLowerIrql(DISPATCH_LEVEL);
}

void raiseBelowCurrent()
{
    // Sets the level directly, so that the KeRaiseIrql below is the call that breaks the rule.
    nt::setThreadIrql(DISPATCH_LEVEL);
    KIRQL old;
    KeRaiseIrql(PASSIVE_LEVEL, &old);
}

void spinLockAtDpcLevelFromPassive()
{
    KSPIN_LOCK lock;
    KeInitializeSpinLock(&lock);
    KeAcquireSpinLockAtDpcLevel(&lock);
    // The acquire had to happen at passive level to break the rule. The release then runs at the
    // level it expects.
    nt::setThreadIrql(DISPATCH_LEVEL);
    KeReleaseSpinLockFromDpcLevel(&lock);
}

void waitAtDispatch()
{
    KEVENT event;
    // Signalled from the start, so the wait has nothing to wait for. The rule is broken by the
    // nonzero timeout of 1 ms, not by actual blocking.
    KeInitializeEvent(&event, NotificationEvent, TRUE);
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    LARGE_INTEGER timeout;
    timeout.QuadPart = -10000;
    KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &timeout);
    KeLowerIrql(old);
}

void pagedPoolAtDispatch()
{
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    PVOID block = ExAllocatePoolWithTag(PagedPool, 8, nt::poolTag("Test"));
    KeLowerIrql(old);
    if (block != nullptr)
        ExFreePool(block);
}

void lowerWhileHoldingSpinLock()
{
    KSPIN_LOCK lock;
    KeInitializeSpinLock(&lock);
    KIRQL old;
    KeAcquireSpinLock(&lock, &old);
    KeLowerIrql(PASSIVE_LEVEL);
    // Puts back the level that the lock was taken at, so that the release is an ordinary one and
    // returns to old.
    nt::setThreadIrql(DISPATCH_LEVEL);
    KeReleaseSpinLock(&lock, old);
}

void spinLockTwice()
{
    KSPIN_LOCK lock;
    KeInitializeSpinLock(&lock);
    KIRQL old;
    KeAcquireSpinLock(&lock, &old);
    KeAcquireSpinLockAtDpcLevel(&lock); // reported, and not taken again
    // One release is enough, because the second acquire did not take the lock.
    KeReleaseSpinLock(&lock, old);
}

void releaseWithoutHolding()
{
    KSPIN_LOCK lock;
    KeInitializeSpinLock(&lock);
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    KeReleaseSpinLockFromDpcLevel(&lock);
    KeLowerIrql(old);
}

void pagedCodeAtDispatch()
{
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    PAGED_CODE();
    KeLowerIrql(old);
}

TEST_F(IrqlTest, BrokenRulesAreReported)
{
    const RuleCase cases[] = {
        {"lower above current", lowerAboveCurrent, "KeLowerIrql"},
        {"raise below current", raiseBelowCurrent, "KeRaiseIrql"},
        {"dpc-level lock from passive", spinLockAtDpcLevelFromPassive, "KeAcquireSpinLockAtDpcLevel"},
        {"wait at dispatch", waitAtDispatch, "KeWaitForSingleObject"},
        {"paged pool at dispatch", pagedPoolAtDispatch, "paged pool"},
        {"lower while holding a lock", lowerWhileHoldingSpinLock, "holding a spin lock"},
        {"lock taken twice", spinLockTwice, "acquired twice"},
        {"release without holding", releaseWithoutHolding, "does not hold"},
        {"paged code at dispatch", pagedCodeAtDispatch, "paged code"},
    };
    for (const RuleCase& rule : cases)
    {
        // A new recorder for each case keeps a report from an earlier case from satisfying this
        // one.
        nt::BugCheckRecorder recorder;
        rule.breakRule();
        EXPECT_TRUE(recorder.contains(rule.reported)) << rule.name;
        EXPECT_EQ(nt::heldSpinLockCount(), 0) << rule.name;
        // Some cases end above passive level, which would break the next case's starting point.
        nt::setThreadIrql(PASSIVE_LEVEL);
    }
}

TEST_F(IrqlTest, WaitWithoutTimeoutIsAllowedAtDispatch)
{
    nt::BugCheckRecorder recorder;
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, FALSE);
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    LARGE_INTEGER zero;
    // Zero means poll and return, which is allowed at dispatch level. A null timeout pointer would
    // instead wait without limit.
    zero.QuadPart = 0;
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &zero), STATUS_TIMEOUT);
    KeLowerIrql(old);
    EXPECT_EQ(recorder.count(), 0u);
}

TEST_F(IrqlTest, SpinLockKeepsCountersExact)
{
    KSPIN_LOCK lock;
    KeInitializeSpinLock(&lock);
    long counter = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kRounds; i++)
                {
                    // Local to each round, since the saved level belongs to the thread that took
                    // the lock.
                    KIRQL old;
                    KeAcquireSpinLock(&lock, &old);
                    EXPECT_EQ(KeGetCurrentIrql(), DISPATCH_LEVEL);
                    // A plain read and write, not atomic: without the lock, threads would
                    // overwrite each other's increments and the total would fall short of 4 *
                    // 20000 = 80000.
                    counter = counter + 1;
                    KeReleaseSpinLock(&lock, old);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long(kThreads) * kRounds);
    EXPECT_EQ(nt::heldSpinLockCount(), 0);
}
} // namespace
