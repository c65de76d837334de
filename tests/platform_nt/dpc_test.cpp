#include "platform/nt/kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
struct DpcRecord
{
    std::atomic<int> runs{0};
    std::atomic<bool> onDpcThread{false};
    std::atomic<KIRQL> irql{PASSIVE_LEVEL};
    std::vector<int>* order = nullptr;
    int id = 0;
    PKEVENT done = nullptr;
};

void recordDpc(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* record = static_cast<DpcRecord*>(context);
    record->onDpcThread = nt::isDpcThread();
    record->irql = KeGetCurrentIrql();
    if (record->order != nullptr)
        record->order->push_back(record->id);
    record->runs++;
    if (record->done != nullptr)
        KeSetEvent(record->done, IO_NO_INCREMENT, FALSE);
}

TEST(DpcTest, RunsOnTheDpcThreadAtDispatchLevel)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    DpcRecord record;
    record.done = &done;
    KDPC dpc;
    KeInitializeDpc(&dpc, recordDpc, &record);
    EXPECT_TRUE(KeInsertQueueDpc(&dpc, nullptr, nullptr));
    EXPECT_EQ(KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
    EXPECT_TRUE(record.onDpcThread);
    EXPECT_EQ(record.irql, DISPATCH_LEVEL);
    EXPECT_FALSE(nt::isDpcThread());
}

TEST(DpcTest, QueuedOnceRunInOrderAndCanBeRemoved)
{
    // Hold the DPC thread in a first DPC so the others stay queued.
    KEVENT release;
    KeInitializeEvent(&release, NotificationEvent, FALSE);
    KDPC blocker;
    KeInitializeDpc(
        &blocker,
        [](PKDPC, PVOID context, PVOID, PVOID)
        {
            LARGE_INTEGER zero;
            zero.QuadPart = 0;
            while (KeWaitForSingleObject(context, Executive, KernelMode, FALSE, &zero) == STATUS_TIMEOUT)
                std::this_thread::yield();
        },
        &release);
    KeInsertQueueDpc(&blocker, nullptr, nullptr);

    std::vector<int> order;
    DpcRecord records[3];
    KDPC dpcs[3];
    for (int i = 0; i < 3; i++)
    {
        records[i].order = &order;
        records[i].id = i;
        KeInitializeDpc(&dpcs[i], recordDpc, &records[i]);
        EXPECT_TRUE(KeInsertQueueDpc(&dpcs[i], nullptr, nullptr));
    }
    EXPECT_FALSE(KeInsertQueueDpc(&dpcs[0], nullptr, nullptr)); // already queued
    EXPECT_TRUE(KeRemoveQueueDpc(&dpcs[1]));
    EXPECT_FALSE(KeRemoveQueueDpc(&dpcs[1]));

    KeSetEvent(&release, IO_NO_INCREMENT, FALSE);
    KeFlushQueuedDpcs();
    EXPECT_EQ(order, (std::vector<int>{0, 2}));
    EXPECT_EQ(records[0].runs, 1);
    EXPECT_EQ(records[1].runs, 0);
}

TEST(TimerTest, OneShotTimerFiresOnceAndSignals)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    DpcRecord record;
    record.done = &done;
    KDPC dpc;
    KeInitializeDpc(&dpc, recordDpc, &record);
    KTIMER timer;
    KeInitializeTimer(&timer);
    LARGE_INTEGER due;
    due.QuadPart = -20000; // 2 ms
    EXPECT_FALSE(KeSetTimer(&timer, due, &dpc));
    EXPECT_EQ(KeWaitForSingleObject(&timer, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
    EXPECT_TRUE(KeReadStateTimer(&timer));
    KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    LARGE_INTEGER pause;
    pause.QuadPart = -50000;
    KeDelayExecutionThread(KernelMode, FALSE, &pause);
    KeFlushQueuedDpcs();
    EXPECT_EQ(record.runs, 1);
    EXPECT_FALSE(KeCancelTimer(&timer)); // no longer armed
}

TEST(TimerTest, CancelledTimerDoesNotFire)
{
    DpcRecord record;
    KDPC dpc;
    KeInitializeDpc(&dpc, recordDpc, &record);
    KTIMER timer;
    KeInitializeTimer(&timer);
    LARGE_INTEGER due;
    due.QuadPart = -200000; // 20 ms
    KeSetTimer(&timer, due, &dpc);
    EXPECT_TRUE(KeSetTimer(&timer, due, &dpc)); // re-arming reports the earlier setting
    EXPECT_TRUE(KeCancelTimer(&timer));
    LARGE_INTEGER wait;
    wait.QuadPart = -400000;
    EXPECT_EQ(KeWaitForSingleObject(&timer, Executive, KernelMode, FALSE, &wait), STATUS_TIMEOUT);
    KeFlushQueuedDpcs();
    EXPECT_EQ(record.runs, 0);
}

// The driver's output timer: a DPC that re-arms its timer 1 ms ahead each
// time it runs. What is checked does not depend on the machine's speed: the
// timer keeps firing when its own DPC re-arms it, each due time lies exactly
// 1 ms after the moment it was set (not rounded to a coarser tick), and no
// run comes before its due time.
struct Rearming
{
    static constexpr int kRuns = 50;

    KTIMER timer;
    KDPC dpc;
    KEVENT done;
    int runs = 0; // touched only by the DPC thread until done is signalled
    // Per run: the due time that fired, when the DPC ran, and the window in
    // which the DPC re-armed the timer with the due time it then got.
    ULONGLONG due[kRuns];
    ULONGLONG ranAt[kRuns];
    ULONGLONG setFrom[kRuns];
    ULONGLONG setUntil[kRuns];
    ULONGLONG nextDue[kRuns];
};

void rearm(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* state = static_cast<Rearming*>(context);
    const int run = state->runs++;
    state->ranAt[run] = KeQueryInterruptTime();
    // The DPC thread is busy running this DPC, so the timer cannot fire
    // again while its fields are read here.
    state->due[run] = state->timer.DueTime.QuadPart;
    if (run + 1 == Rearming::kRuns)
    {
        KeSetEvent(&state->done, IO_NO_INCREMENT, FALSE);
        return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -10000;
    state->setFrom[run] = KeQueryInterruptTime();
    KeSetTimer(&state->timer, due, &state->dpc);
    state->setUntil[run] = KeQueryInterruptTime();
    state->nextDue[run] = state->timer.DueTime.QuadPart;
}

TEST(TimerTest, RearmedMillisecondTimerFiresAtEachDueTimeAndNeverEarly)
{
    auto state = std::make_unique<Rearming>();
    KeInitializeTimer(&state->timer);
    KeInitializeDpc(&state->dpc, rearm, state.get());
    KeInitializeEvent(&state->done, NotificationEvent, FALSE);
    LARGE_INTEGER due;
    due.QuadPart = -10000;
    const ULONGLONG setFrom = KeQueryInterruptTime();
    KeSetTimer(&state->timer, due, &state->dpc);
    const ULONGLONG setUntil = KeQueryInterruptTime();
    // Only a guard against hanging when the timer stops firing.
    LARGE_INTEGER guard;
    guard.QuadPart = -600000000; // 60 s
    ASSERT_EQ(KeWaitForSingleObject(&state->done, Executive, KernelMode, FALSE, &guard), STATUS_SUCCESS)
        << state->runs << " runs";
    KeFlushQueuedDpcs();
    EXPECT_FALSE(KeCancelTimer(&state->timer)); // the last run did not re-arm it
    ASSERT_EQ(state->runs, Rearming::kRuns);
    EXPECT_GE(state->due[0], setFrom + 10000);
    EXPECT_LE(state->due[0], setUntil + 10000);
    for (int run = 0; run < Rearming::kRuns; run++)
    {
        SCOPED_TRACE(run);
        EXPECT_GE(state->ranAt[run], state->due[run]);
        if (run + 1 == Rearming::kRuns)
            break;
        EXPECT_GE(state->nextDue[run], state->setFrom[run] + 10000);
        EXPECT_LE(state->nextDue[run], state->setUntil[run] + 10000);
        EXPECT_EQ(state->due[run + 1], state->nextDue[run]);
    }
}

// A periodic timer is re-armed from its previous due time, so an expiration
// on time puts the next one exactly one period later, and one that fell
// behind by a period or more skips the periods it missed: its next due time
// lies one period after the moment it fired. A timer re-armed from the
// moment it fired instead would drift: its next due time would fall between
// one and two periods after the last one. None of this depends on the
// machine's speed.
struct Periodic
{
    static constexpr int kRuns = 30;

    KTIMER timer;
    KDPC dpc;
    KEVENT done;
    int runs = 0; // touched only by the DPC thread until done is signalled
    // Per run: when the DPC ran and the next due time the timer then held.
    // The DPC thread runs a timer's DPC right after firing the timer, so that
    // is the due time computed when this run's expiration fired.
    ULONGLONG ranAt[kRuns];
    ULONGLONG nextDue[kRuns];
};

void recordPeriod(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* state = static_cast<Periodic*>(context);
    if (state->runs == Periodic::kRuns)
        return; // an expiration before the test cancelled the timer
    const int run = state->runs++;
    state->ranAt[run] = KeQueryInterruptTime();
    state->nextDue[run] = state->timer.DueTime.QuadPart;
    if (state->runs == Periodic::kRuns)
        KeSetEvent(&state->done, IO_NO_INCREMENT, FALSE);
}

TEST(TimerTest, PeriodicTimerKeepsItsPeriodWithoutDrift)
{
    constexpr ULONGLONG kPeriod = 10000; // 1 ms
    auto state = std::make_unique<Periodic>();
    KeInitializeTimerEx(&state->timer, SynchronizationTimer);
    KeInitializeDpc(&state->dpc, recordPeriod, state.get());
    KeInitializeEvent(&state->done, NotificationEvent, FALSE);
    LARGE_INTEGER due;
    due.QuadPart = -10000;
    const ULONGLONG setAt = KeQueryInterruptTime();
    KeSetTimerEx(&state->timer, due, 1, &state->dpc);
    LARGE_INTEGER guard;
    guard.QuadPart = -600000000; // 60 s, only against hanging
    ASSERT_EQ(KeWaitForSingleObject(&state->done, Executive, KernelMode, FALSE, &guard), STATUS_SUCCESS)
        << state->runs << " runs";
    EXPECT_TRUE(KeCancelTimer(&state->timer));
    KeFlushQueuedDpcs();
    ASSERT_EQ(state->runs, Periodic::kRuns);

    EXPECT_GE(state->ranAt[0], setAt + 10000);
    for (int run = 1; run < Periodic::kRuns; run++)
    {
        SCOPED_TRACE(run);
        const ULONGLONG fired = state->nextDue[run - 1];
        const ULONGLONG next = state->nextDue[run];
        EXPECT_GE(state->ranAt[run], fired); // never before its due time
        const ULONGLONG step = next - fired;
        EXPECT_TRUE(step == kPeriod || step >= 2 * kPeriod) << step;
        if (step != kPeriod)
        {
            EXPECT_LE(next, state->ranAt[run] + kPeriod); // fell behind: the missed periods are skipped
        }
    }
}

TEST(TimeTest, TickCountFollowsInterruptTime)
{
    EXPECT_EQ(KeQueryTimeIncrement(), 10000u);
    LARGE_INTEGER ticks;
    const ULONGLONG before = KeQueryInterruptTime();
    KeQueryTickCount(&ticks);
    const ULONGLONG after = KeQueryInterruptTime();
    EXPECT_GE(static_cast<ULONGLONG>(ticks.QuadPart), before / 10000);
    EXPECT_LE(static_cast<ULONGLONG>(ticks.QuadPart), after / 10000);
    LARGE_INTEGER system;
    KeQuerySystemTime(&system);
    EXPECT_GT(system.QuadPart, 130000000000000000LL); // after 2012, in 100 ns since 1601
}
} // namespace
