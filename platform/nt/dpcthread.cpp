#include "platform/nt/dpcthread.h"

#include "platform/nt/bugcheck.h"
#include "platform/nt/ketime.h"

#include <pthread.h>
#include <sys/prctl.h>

namespace nt
{
namespace
{
thread_local bool onDpcThread = false;

void signalFlushDone(PKDPC, PVOID context, PVOID, PVOID)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, FALSE);
}
} // namespace

DpcThread& DpcThread::instance()
{
    // Never destroyed: DPCs and timers may still be in use while the
    // process's static objects go away.
    static DpcThread* thread = new DpcThread;
    return *thread;
}

DpcThread::DpcThread()
{
    InitializeListHead(&dpcQueue);
    InitializeListHead(&timerQueue);
    thread = std::thread([this] { run(); });
    pthread_setname_np(thread.native_handle(), "kernel-dpc");
    thread.detach();
}

bool DpcThread::isCurrentThread()
{
    return onDpcThread;
}

bool DpcThread::insertDpc(PKDPC dpc, PVOID argument1, PVOID argument2)
{
    std::lock_guard<std::mutex> guard(lock);
    return insertDpcLocked(dpc, argument1, argument2);
}

bool DpcThread::insertDpcLocked(PKDPC dpc, PVOID argument1, PVOID argument2)
{
    if (dpc->Queued)
        return false;
    dpc->SystemArgument1 = argument1;
    dpc->SystemArgument2 = argument2;
    dpc->Queued = TRUE;
    InsertTailList(&dpcQueue, &dpc->DpcListEntry);
    wake.notify_one();
    return true;
}

bool DpcThread::removeDpc(PKDPC dpc)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!dpc->Queued)
        return false;
    RemoveEntryList(&dpc->DpcListEntry);
    dpc->Queued = FALSE;
    return true;
}

void DpcThread::flush()
{
    requireIrqlAtMost(APC_LEVEL, "KeFlushQueuedDpcs");
    // DPCs run in the order they were queued, so once a marker queued now
    // has run, so has everything before it.
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    KDPC marker;
    KeInitializeDpc(&marker, signalFlushDone, &done);
    insertDpc(&marker, nullptr, nullptr);
    KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
}

bool DpcThread::setTimer(PKTIMER timer, ULONGLONG due, LONG period, PKDPC dpc)
{
    resetDispatcherObject(&timer->Header);
    std::lock_guard<std::mutex> guard(lock);
    const bool wasArmed = timer->Inserted;
    if (wasArmed)
        RemoveEntryList(&timer->TimerListEntry);
    timer->DueTime.QuadPart = due;
    timer->Period = period > 0 ? period : 0;
    timer->Dpc = dpc;
    insertTimerLocked(timer);
    return wasArmed;
}

bool DpcThread::cancelTimer(PKTIMER timer)
{
    std::lock_guard<std::mutex> guard(lock);
    const bool wasArmed = timer->Inserted;
    if (wasArmed)
    {
        RemoveEntryList(&timer->TimerListEntry);
        timer->Inserted = FALSE;
    }
    return wasArmed;
}

void DpcThread::insertTimerLocked(PKTIMER timer)
{
    // Kept in due order; there are few timers, so a walk is cheap and needs
    // no allocation (timers are re-armed every millisecond).
    PLIST_ENTRY position = timerQueue.Flink;
    while (position != &timerQueue &&
           CONTAINING_RECORD(position, KTIMER, TimerListEntry)->DueTime.QuadPart <= timer->DueTime.QuadPart)
        position = position->Flink;
    InsertTailList(position, &timer->TimerListEntry); // links it in front of position
    timer->Inserted = TRUE;
    if (timerQueue.Flink == &timer->TimerListEntry)
        wake.notify_one();
}

void DpcThread::fireDueTimersLocked(ULONGLONG now)
{
    while (!IsListEmpty(&timerQueue))
    {
        PKTIMER timer = CONTAINING_RECORD(timerQueue.Flink, KTIMER, TimerListEntry);
        if (timer->DueTime.QuadPart > now)
            break;
        RemoveEntryList(&timer->TimerListEntry);
        timer->Inserted = FALSE;
        signalDispatcherObject(&timer->Header);
        if (timer->Period > 0)
        {
            // From the previous due time, so the period does not drift; a
            // timer that fell behind skips the periods it missed.
            const ULONGLONG period = static_cast<ULONGLONG>(timer->Period) * 10000;
            ULONGLONG next = timer->DueTime.QuadPart + period;
            if (next <= now)
                next = now + period;
            timer->DueTime.QuadPart = next;
            insertTimerLocked(timer);
        }
        if (timer->Dpc != nullptr)
        {
            LARGE_INTEGER systemTime;
            KeQuerySystemTime(&systemTime);
            insertDpcLocked(timer->Dpc, reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(systemTime.LowPart)),
                            reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(systemTime.HighPart)));
        }
    }
}

void DpcThread::run()
{
    // Wake-ups may otherwise come up to 50 microseconds late, which the
    // millisecond timers would feel.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    onDpcThread = true;
    setThreadIrql(DISPATCH_LEVEL);
    std::unique_lock<std::mutex> guard(lock);
    for (;;)
    {
        fireDueTimersLocked(KeQueryInterruptTime());
        if (!IsListEmpty(&dpcQueue))
        {
            PKDPC dpc = CONTAINING_RECORD(RemoveHeadList(&dpcQueue), KDPC, DpcListEntry);
            dpc->Queued = FALSE;
            const PKDEFERRED_ROUTINE routine = dpc->DeferredRoutine;
            PVOID context = dpc->DeferredContext;
            PVOID argument1 = dpc->SystemArgument1;
            PVOID argument2 = dpc->SystemArgument2;
            guard.unlock();
            routine(dpc, context, argument1, argument2);
            if (KeGetCurrentIrql() != DISPATCH_LEVEL || heldSpinLockCount() != 0)
            {
                bugCheck("a DPC returned at another IRQL or holding a spin lock");
                setThreadIrql(DISPATCH_LEVEL);
            }
            guard.lock();
            continue;
        }
        if (IsListEmpty(&timerQueue))
        {
            wake.wait(guard);
        }
        else
        {
            // An absolute deadline on the monotonic clock: the wait ends on
            // time however long the loop took to get here.
            const ULONGLONG due =
                CONTAINING_RECORD(timerQueue.Flink, KTIMER, TimerListEntry)->DueTime.QuadPart;
            wake.wait_until(guard, steadyTimeFromInterruptTime(due));
        }
    }
}
} // namespace nt
