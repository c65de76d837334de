/*
 * Hands out events and data buffers from two arrays that initialize allocates once, each threaded
 * into a singly linked free list. GetMessage and GetBuffer take the head of a list under the spin
 * lock; PutMessage and PutBuffer push back what belongs to the arrays and ignore the rest.
 * Returning something also signals an event, on which waitForReturns sleeps for a caller that
 * found nothing free.
 */
#include "platform/nt/portallocatormxf.h"

#include "platform/nt/ketime.h"
#include "platform/nt/pool.h"

namespace
{
constexpr ULONG allocatorTag = nt::poolTag("PcAl");

// A free buffer keeps the link to the next free one in its first bytes.
PBYTE& nextFreeBuffer(PBYTE buffer)
{
    return *reinterpret_cast<PBYTE*>(buffer);
}
} // namespace

CAllocatorMXF::CAllocatorMXF(PUNKNOWN outer) : CUnknown(outer)
{
    KeInitializeSpinLock(&lock);
    // A notification event stays signalled until it is cleared, so a return that comes before the
    // wait still ends it.
    KeInitializeEvent(&returned, NotificationEvent, FALSE);
}

CAllocatorMXF::~CAllocatorMXF()
{
    // Checked one by one, since initialize may have got only one of the two arrays and leaves the
    // freeing to this destructor.
    if (events)
        ExFreePoolWithTag(events, allocatorTag);
    if (buffers)
        ExFreePoolWithTag(buffers, allocatorTag);
}

NTSTATUS CAllocatorMXF::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (object && (iid == IID_IAllocatorMXF || iid == IID_IMXF))
    {
        *object = static_cast<PALLOCATORMXF>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS CAllocatorMXF::initialize(ULONG eventTotal, ULONG bufferTotal, USHORT size)
{
    // A free buffer must have room for the link kept in its first bytes.
    if (size < sizeof(PBYTE))
        return STATUS_INVALID_PARAMETER;
    events = static_cast<DMUS_KERNEL_EVENT*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(DMUS_KERNEL_EVENT) * eventTotal, allocatorTag));
    buffers =
        static_cast<PBYTE>(ExAllocatePoolWithTag(NonPagedPool, SIZE_T(size) * bufferTotal, allocatorTag));
    if (!events || !buffers)
        return STATUS_INSUFFICIENT_RESOURCES;
    eventCount = eventTotal;
    bufferCount = bufferTotal;
    bufferSize = size;
    for (ULONG i = 0; i < eventCount; ++i)
    {
        // Each entry goes in front of the one before, so three events end up linked 2, 1, 0 and
        // the last is handed out first.
        events[i].pNextEvt = freeEvents;
        freeEvents = &events[i];
    }
    freeEventCount = eventCount;
    for (ULONG i = 0; i < bufferCount; ++i)
    {
        PBYTE buffer = buffers + SIZE_T(i) * bufferSize;
        nextFreeBuffer(buffer) = freeBuffers;
        freeBuffers = buffer;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CAllocatorMXF::SetState(KSSTATE)
{
    return STATUS_SUCCESS;
}

NTSTATUS CAllocatorMXF::ConnectOutput(PMXF)
{
    return STATUS_NOT_IMPLEMENTED;
}

NTSTATUS CAllocatorMXF::DisconnectOutput(PMXF)
{
    return STATUS_NOT_IMPLEMENTED;
}

NTSTATUS CAllocatorMXF::GetMessage(PDMUS_KERNEL_EVENT* event)
{
    if (!event)
        return STATUS_INVALID_PARAMETER;
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    PDMUS_KERNEL_EVENT taken = freeEvents;
    if (taken)
    {
        freeEvents = taken->pNextEvt;
        --freeEventCount;
    }
    KeReleaseSpinLock(&lock, irql);
    *event = taken;
    if (!taken)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Done outside the lock, as the event is already off the list. It clears the old link and
    // flags, which putEvent would otherwise act on when the event comes back.
    RtlZeroMemory(taken, sizeof(*taken));
    taken->cbStruct = sizeof(DMUS_KERNEL_EVENT);
    return STATUS_SUCCESS;
}

NTSTATUS CAllocatorMXF::PutMessage(PDMUS_KERNEL_EVENT chain)
{
    while (chain)
    {
        // Read first, because putEvent overwrites the link with that of the free list.
        PDMUS_KERNEL_EVENT next = chain->pNextEvt;
        putEvent(chain);
        chain = next;
    }
    KeSetEvent(&returned, IO_NO_INCREMENT, FALSE);
    return STATUS_SUCCESS;
}

void CAllocatorMXF::putEvent(PDMUS_KERNEL_EVENT event)
{
    // Only events of this pool come back into it; anything else a miniport
    // hands over is not ours to keep.
    const auto index = static_cast<SIZE_T>(event - events);
    if (event < events || index >= eventCount)
        return;
    // What the event carries goes back first: a package holds a chain of events, and data too long
    // for abData sits in a buffer. This must happen before the lock is taken, because both calls
    // acquire the same spin lock, which cannot be taken twice.
    if (event->usFlags & DMUS_KEF_PACKAGE_EVENT)
        PutMessage(event->uData.peventChain);
    else if (event->cbEvent > sizeof(event->uData.abData))
        PutBuffer(event->uData.pbData);
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    event->pNextEvt = freeEvents;
    freeEvents = event;
    ++freeEventCount;
    KeReleaseSpinLock(&lock, irql);
}

USHORT CAllocatorMXF::GetBufferSize()
{
    return bufferSize;
}

NTSTATUS CAllocatorMXF::GetBuffer(PBYTE* buffer)
{
    if (!buffer)
        return STATUS_INVALID_PARAMETER;
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    // Unlike an event, a buffer is not cleared and still holds old bytes.
    PBYTE taken = freeBuffers;
    if (taken)
        freeBuffers = nextFreeBuffer(taken);
    KeReleaseSpinLock(&lock, irql);
    *buffer = taken;
    return taken ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

void CAllocatorMXF::PutBuffer(PBYTE buffer)
{
    if (!ownsBuffer(buffer))
        return;
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    nextFreeBuffer(buffer) = freeBuffers;
    freeBuffers = buffer;
    KeReleaseSpinLock(&lock, irql);
    KeSetEvent(&returned, IO_NO_INCREMENT, FALSE);
}

bool CAllocatorMXF::ownsBuffer(PBYTE buffer) const
{
    if (!buffer || buffer < buffers)
        return false;
    const auto offset = static_cast<SIZE_T>(buffer - buffers);
    // Only the start of a buffer counts. With four buffers of 32 bytes, offsets 0, 32, 64 and 96
    // pass, 40 lies inside one and 128 is past the end. With a size of 0 the first test fails, so
    // there is no division by zero.
    return offset < SIZE_T(bufferSize) * bufferCount && offset % bufferSize == 0;
}

bool CAllocatorMXF::waitForReturns(ULONG timeoutMs)
{
    LARGE_INTEGER timeout;
    // Negative means relative to now, in units of 100 ns: 5 ms becomes -50000.
    timeout.QuadPart = -LONGLONG(timeoutMs) * 10000;
    const bool signalled =
        KeWaitForSingleObject(&returned, Executive, KernelMode, FALSE, &timeout) == STATUS_SUCCESS;
    KeClearEvent(&returned);
    return signalled;
}

ULONG CAllocatorMXF::eventsOut()
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    const ULONG out = eventCount - freeEventCount;
    KeReleaseSpinLock(&lock, irql);
    return out;
}
