/*
 * Signals, resets and waits on dispatcher objects, whose whole state is the SignalState in their
 * header. Changes after initialisation and waits happen under one process-wide mutex; a setter
 * wakes all waiters, and each rechecks its own header and sleeps again if that is not signalled.
 * Timers come in through the functions in namespace nt, so a wait treats events and timers alike.
 */
#include "platform/nt/kevent.h"

#include "platform/nt/irql.h"
#include "platform/nt/ketime.h"

#include <condition_variable>
#include <mutex>

namespace
{
// One lock and one condition for every dispatcher object, as the kernel's
// dispatcher database: waits are rare enough that waking every waiter on a
// signal costs nothing worth a finer scheme.
std::mutex& dispatcherLock()
{
    // Not destroyed at exit, so threads still running while static objects are torn down can keep
    // using it.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::condition_variable& dispatcherSignal()
{
    static std::condition_variable* signal = new std::condition_variable;
    return *signal;
}

bool resetsOnWait(const DISPATCHER_HEADER* header)
{
    return header->Type == DispatcherObjectSynchronizationEvent ||
           header->Type == DispatcherObjectSynchronizationTimer;
}
} // namespace

void KeInitializeEvent(PRKEVENT event, EVENT_TYPE type, BOOLEAN state)
{
    event->Header.Type =
        type == NotificationEvent ? DispatcherObjectNotificationEvent : DispatcherObjectSynchronizationEvent;
    event->Header.SignalState = state ? 1 : 0;
}

LONG KeSetEvent(PRKEVENT event, LONG, BOOLEAN)
{
    std::lock_guard<std::mutex> guard(dispatcherLock());
    const LONG previous = event->Header.SignalState;
    event->Header.SignalState = 1;
    dispatcherSignal().notify_all();
    return previous;
}

LONG KeResetEvent(PRKEVENT event)
{
    std::lock_guard<std::mutex> guard(dispatcherLock());
    const LONG previous = event->Header.SignalState;
    event->Header.SignalState = 0;
    return previous;
}

void KeClearEvent(PRKEVENT event)
{
    KeResetEvent(event);
}

LONG KeReadStateEvent(PRKEVENT event)
{
    std::lock_guard<std::mutex> guard(dispatcherLock());
    return event->Header.SignalState;
}

NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON, KPROCESSOR_MODE, BOOLEAN, PLARGE_INTEGER timeout)
{
    const bool testOnly = timeout != nullptr && timeout->QuadPart == 0;
    if (testOnly)
        nt::requireIrqlAtMost(DISPATCH_LEVEL, "KeWaitForSingleObject");
    else
        nt::requireIrqlAtMost(APC_LEVEL, "KeWaitForSingleObject (with a time-out other than zero)");

    // The header is the first member of both KEVENT and KTIMER, so the object's address is also
    // the header's.
    auto* header = static_cast<DISPATCHER_HEADER*>(object);
    std::unique_lock<std::mutex> guard(dispatcherLock());
    if (timeout == nullptr)
    {
        dispatcherSignal().wait(guard, [header] { return header->SignalState > 0; });
    }
    else if (!testOnly)
    {
        // The time-out becomes an absolute deadline once, before the wait, so wake-ups meant for
        // other objects do not lengthen it.
        const auto deadline =
            nt::steadyTimeFromInterruptTime(nt::interruptTimeFromDueTime(timeout->QuadPart));
        dispatcherSignal().wait_until(guard, deadline, [header] { return header->SignalState > 0; });
    }
    // The state decides the result, not how the wait ended, so a signal that arrives right at the
    // deadline still counts as success.
    if (header->SignalState <= 0)
        return STATUS_TIMEOUT;
    // Still under the lock: of several waiters woken by one signal, the first to get here takes it
    // and the others find 0.
    if (resetsOnWait(header))
        header->SignalState = 0;
    return STATUS_SUCCESS;
}

namespace nt
{
void signalDispatcherObject(DISPATCHER_HEADER* header)
{
    std::lock_guard<std::mutex> guard(dispatcherLock());
    header->SignalState = 1;
    dispatcherSignal().notify_all();
}

void resetDispatcherObject(DISPATCHER_HEADER* header)
{
    std::lock_guard<std::mutex> guard(dispatcherLock());
    header->SignalState = 0;
}

LONG readDispatcherObject(DISPATCHER_HEADER* header)
{
    std::lock_guard<std::mutex> guard(dispatcherLock());
    return header->SignalState;
}
} // namespace nt
