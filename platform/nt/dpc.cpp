/*
 * Passes the queue, remove and flush calls on to the one DpcThread object, which is made on first
 * use; initialising a DPC touches only the DPC.
 */
#include "platform/nt/dpc.h"

#include "platform/nt/dpcthread.h"

void KeInitializeDpc(PRKDPC dpc, PKDEFERRED_ROUTINE deferredRoutine, PVOID deferredContext)
{
    // This also clears Queued, so a DPC must not be initialised while it is in the queue.
    RtlZeroMemory(dpc, sizeof(*dpc));
    dpc->DeferredRoutine = deferredRoutine;
    dpc->DeferredContext = deferredContext;
    InitializeListHead(&dpc->DpcListEntry);
}

BOOLEAN KeInsertQueueDpc(PRKDPC dpc, PVOID systemArgument1, PVOID systemArgument2)
{
    return nt::DpcThread::instance().insertDpc(dpc, systemArgument1, systemArgument2) ? TRUE : FALSE;
}

BOOLEAN KeRemoveQueueDpc(PRKDPC dpc)
{
    return nt::DpcThread::instance().removeDpc(dpc) ? TRUE : FALSE;
}

void KeFlushQueuedDpcs()
{
    nt::DpcThread::instance().flush();
}

namespace nt
{
bool isDpcThread()
{
    return DpcThread::isCurrentThread();
}
} // namespace nt
