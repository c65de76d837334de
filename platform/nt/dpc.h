#pragma once

// Deferred procedure calls. Queued DPCs run one after another, in the order
// they were queued, on the layer's DPC thread at DISPATCH_LEVEL. The same
// thread fires the kernel timers (ketime.h, ketimer.h), so a timer's DPC runs
// there too. A DPC object is queued at most once at a time.

#include "platform/nt/irql.h"

struct KDPC;
using PKDPC = KDPC*;
using PRKDPC = KDPC*;

using PKDEFERRED_ROUTINE = void (*)(PKDPC dpc, PVOID deferredContext, PVOID systemArgument1,
                                    PVOID systemArgument2);

struct KDPC
{
    UCHAR Type;
    UCHAR Importance;
    LIST_ENTRY DpcListEntry;
    PKDEFERRED_ROUTINE DeferredRoutine;
    PVOID DeferredContext;
    PVOID SystemArgument1;
    PVOID SystemArgument2;
    // Whether the DPC is in the queue; changed only under the queue's lock.
    BOOLEAN Queued;
};

void KeInitializeDpc(PRKDPC dpc, PKDEFERRED_ROUTINE deferredRoutine, PVOID deferredContext);
// Queues the DPC; FALSE when it was already queued (the arguments then stay
// those of the first call).
BOOLEAN KeInsertQueueDpc(PRKDPC dpc, PVOID systemArgument1, PVOID systemArgument2);
// Takes a queued DPC out of the queue; FALSE when it was not queued.
BOOLEAN KeRemoveQueueDpc(PRKDPC dpc);
// Waits until every DPC queued before the call has finished (below dispatch
// level only).
void KeFlushQueuedDpcs();

namespace nt
{
// Whether the calling thread is the DPC thread.
bool isDpcThread();
} // namespace nt
