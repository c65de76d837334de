#pragma once

// Kernel timers. A set timer fires once its due time has come: it becomes
// signalled (see kevent.h) and queues its DPC, which then runs on the DPC
// thread. Periodic timers are re-armed from their previous due time, so their
// period does not drift. The DPC thread waits for the next due time with an
// absolute deadline on the monotonic clock, so a 1 ms timer fires within
// about a millisecond.

#include "platform/nt/dpc.h"
#include "platform/nt/kevent.h"

enum TIMER_TYPE
{
    NotificationTimer = 0,
    SynchronizationTimer = 1,
};

struct KTIMER
{
    DISPATCHER_HEADER Header;
    ULARGE_INTEGER DueTime; // interrupt time at which the timer fires
    LIST_ENTRY TimerListEntry;
    PKDPC Dpc;
    LONG Period; // milliseconds, 0 for a one-shot timer
    BOOLEAN Inserted;
};
using PKTIMER = KTIMER*;

void KeInitializeTimer(PKTIMER timer);
void KeInitializeTimerEx(PKTIMER timer, TIMER_TYPE type);
// Arms the timer (cancelling an earlier setting) for dueTime (ketime.h);
// returns TRUE when it was already armed.
BOOLEAN KeSetTimer(PKTIMER timer, LARGE_INTEGER dueTime, PKDPC dpc);
BOOLEAN KeSetTimerEx(PKTIMER timer, LARGE_INTEGER dueTime, LONG period, PKDPC dpc);
// Disarms the timer; returns TRUE when it was armed. A DPC the timer already
// queued still runs.
BOOLEAN KeCancelTimer(PKTIMER timer);
BOOLEAN KeReadStateTimer(PKTIMER timer);
