#include "platform/nt/kernel.h"

#include <gtest/gtest.h>

#include <atomic>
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
// time it runs. Over 300 ms it must run about 300 times; the bounds are
// loose (a loaded machine or a sanitizer slows it), but a timer that runs
// on a coarse tick (15 ms) or not at all fails.
struct Rearming
{
    KTIMER timer;
    KDPC dpc;
    std::atomic<int> runs{0};
    std::atomic<bool> running{true};
};

void rearm(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* state = static_cast<Rearming*>(context);
    state->runs++;
    if (state->running)
    {
        LARGE_INTEGER due;
        due.QuadPart = -10000;
        KeSetTimer(&state->timer, due, &state->dpc);
    }
}

TEST(TimerTest, MillisecondTimerRunsAboutEveryMillisecond)
{
    Rearming state;
    KeInitializeTimer(&state.timer);
    KeInitializeDpc(&state.dpc, rearm, &state);
    LARGE_INTEGER due;
    due.QuadPart = -10000;
    KeSetTimer(&state.timer, due, &state.dpc);
    const ULONGLONG start = KeQueryInterruptTime();
    LARGE_INTEGER period;
    period.QuadPart = -3000000; // 300 ms
    KeDelayExecutionThread(KernelMode, FALSE, &period);
    const int runs = state.runs;
    const double elapsedMs = static_cast<double>(KeQueryInterruptTime() - start) / 10000.0;
    state.running = false;
    KeCancelTimer(&state.timer);
    KeFlushQueuedDpcs();
    KeCancelTimer(&state.timer);
    EXPECT_GT(runs, elapsedMs * 0.2);
    EXPECT_LT(runs, elapsedMs * 1.2);
}

TEST(TimerTest, PeriodicTimerKeepsItsPeriod)
{
    DpcRecord record;
    KDPC dpc;
    KeInitializeDpc(&dpc, recordDpc, &record);
    KTIMER timer;
    KeInitializeTimerEx(&timer, SynchronizationTimer);
    LARGE_INTEGER due;
    due.QuadPart = -10000;
    KeSetTimerEx(&timer, due, 1, &dpc);
    const ULONGLONG start = KeQueryInterruptTime();
    LARGE_INTEGER period;
    period.QuadPart = -2000000; // 200 ms
    KeDelayExecutionThread(KernelMode, FALSE, &period);
    KeCancelTimer(&timer);
    const double elapsedMs = static_cast<double>(KeQueryInterruptTime() - start) / 10000.0;
    KeFlushQueuedDpcs();
    EXPECT_GT(record.runs, elapsedMs * 0.2);
    EXPECT_LE(record.runs, elapsedMs + 2);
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
