/*
 * Prepares timer objects and leaves arming and cancelling to the shared DPC thread, while the
 * signalled state is read from the timer's own header.
 */
#include "platform/nt/ketimer.h"

#include "platform/nt/dpcthread.h"
#include "platform/nt/ketime.h"

void KeInitializeTimer(PKTIMER timer)
{
    KeInitializeTimerEx(timer, NotificationTimer);
}

void KeInitializeTimerEx(PKTIMER timer, TIMER_TYPE type)
{
    RtlZeroMemory(timer, sizeof(*timer));
    timer->Header.Type =
        type == NotificationTimer ? DispatcherObjectNotificationTimer : DispatcherObjectSynchronizationTimer;
    InitializeListHead(&timer->TimerListEntry);
}

BOOLEAN KeSetTimer(PKTIMER timer, LARGE_INTEGER dueTime, PKDPC dpc)
{
    // A period of 0 makes the timer expire once.
    return KeSetTimerEx(timer, dueTime, 0, dpc);
}

BOOLEAN KeSetTimerEx(PKTIMER timer, LARGE_INTEGER dueTime, LONG period, PKDPC dpc)
{
    // A relative time is fixed against the clock here: -10000 becomes the current interrupt time
    // plus 10000, one millisecond ahead.
    const ULONGLONG due = nt::interruptTimeFromDueTime(dueTime.QuadPart);
    return nt::DpcThread::instance().setTimer(timer, due, period, dpc) ? TRUE : FALSE;
}

BOOLEAN KeCancelTimer(PKTIMER timer)
{
    return nt::DpcThread::instance().cancelTimer(timer) ? TRUE : FALSE;
}

BOOLEAN KeReadStateTimer(PKTIMER timer)
{
    return nt::readDispatcherObject(&timer->Header) > 0 ? TRUE : FALSE;
}
