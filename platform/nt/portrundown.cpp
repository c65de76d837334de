/*
 * Counts the callers inside and keeps the empty event set just while that count is zero, with one
 * lock over both. Once closed is set the count can only fall, so shutDown's wait ends with the
 * last leave.
 */
#include "platform/nt/portrundown.h"

void CPortRundown::initialize()
{
    KeInitializeSpinLock(&lock);
    inside = 0;
    closed = false;
    KeInitializeEvent(&empty, NotificationEvent, TRUE);
}

bool CPortRundown::enter()
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    const bool open = !closed;
    if (open && inside++ == 0)
        KeClearEvent(&empty);
    KeReleaseSpinLock(&lock, irql);
    return open;
}

void CPortRundown::leave()
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    if (--inside == 0)
        KeSetEvent(&empty, IO_NO_INCREMENT, FALSE);
    KeReleaseSpinLock(&lock, irql);
}

bool CPortRundown::shutDown()
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    const bool wasOpen = !closed;
    closed = true;
    // Released before the wait, because leave needs the lock to set the event.
    KeReleaseSpinLock(&lock, irql);
    KeWaitForSingleObject(&empty, Executive, KernelMode, FALSE, nullptr);
    return wasOpen;
}
