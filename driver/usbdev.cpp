/*
 * Moves MIDI packets between the USB transfers and the rings of the open streams, and runs the
 * timer that drives the render streams. For output, the timer DPC calls the streams and
 * prepareUsbTransfer gathers packets from their rings; for input, completeUsbTransfer passes the
 * data to evaluateMidiIn, which fills the capture rings and calls their streams. Stream tables and
 * the clock list are read under one spin lock, but stream callbacks run after its release and are
 * counted in callbacksActive so that a thread can wait for them.
 */
#include "driver/usbdev.h"

#include "driver/miniport.h"
#include "driver/usbstat.h"

template <class Ring> void CStreamTable<Ring>::clear()
{
    for (Entry& entry : entries)
        entry = {-1, nullptr, nullptr};
    count = 0;
}

// Takes the first slot without a ring. Since remove closes gaps, that slot is the one at count,
// and i + 1 is the new count. Returns false when the table is full.
template <class Ring> bool CStreamTable<Ring>::add(LONG streamId, Ring* ring, CMiniportDMusStream* stream)
{
    for (LONG i = 0; i < MAX_STREAMS; i++)
    {
        if (!entries[i].ring)
        {
            entries[i] = {streamId, ring, stream};
            count = i + 1;
            return true;
        }
    }
    return false;
}

template <class Ring> bool CStreamTable<Ring>::remove(Ring* ring)
{
    for (LONG i = 0; i < count; i++)
    {
        if (entries[i].ring == ring)
        {
            // Later entries move down to keep the used part dense: removing B from A, B, C leaves
            // A, C and a count of 2. A stream's index can therefore change.
            for (LONG j = i; j < count - 1; j++)
                entries[j] = entries[j + 1];
            entries[count - 1] = {-1, nullptr, nullptr};
            count--;
            return true;
        }
    }
    return false;
}

// The member definitions are in this source file, so both ring types are instantiated here for
// code elsewhere to link against.
template struct CStreamTable<CVpOutBuffer>;
template struct CStreamTable<CVpInBuffer>;

NTSTATUS CreateUsbDevice(PUNKNOWN* unknown, REFCLSID, PUNKNOWN outer, POOL_TYPE poolType)
{
    if (!unknown)
        return STATUS_INVALID_PARAMETER;
    auto* device = new (poolType, POOLTAG_CREATE) CUsbDevice(outer);
    if (!device)
    {
        *unknown = nullptr;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *unknown = static_cast<PUNKNOWN>(static_cast<nt::IDevice*>(device));
    (*unknown)->AddRef();
    return STATUS_SUCCESS;
}

// Prepares the timer and its DPC without starting them; the DPC receives this object as its
// context.
CUsbDevice::CUsbDevice(PUNKNOWN outer) : CUnknown(outer)
{
    outStreams.clear();
    inStreams.clear();
    KeInitializeSpinLock(&lock);
    KeInitializeDpc(&timerDpc, UsbTimerDPC, this);
    KeInitializeTimer(&timer);
}

CUsbDevice::~CUsbDevice()
{
    // The timer and pipes have to stop first, since their work can reach getRefTime, which reads
    // the clock list freed below.
    TerminateDevice();
    while (masterClocks)
    {
        mclock* entry = masterClocks;
        masterClocks = entry->next;
        ExFreePoolWithTag(entry, POOLTAG_NEW);
    }
    configuration.freeConfiguration();
}

// index picks the endpoint within its direction, while number is the slot in pipes. The slot
// should be empty beforehand, because its old pointer is overwritten.
NTSTATUS CUsbDevice::createUsbPipe(LONG index, LONG number, bool isIn)
{
    const USBD_PIPE_INFORMATION* info = configuration.getPipeInfo(isIn, index);
    if (!info || number < 0 || number >= MAX_PIPES)
        return STATUS_INSUFFICIENT_RESOURCES;

    auto* pipe = new (NonPagedPool, POOLTAG_NEW) CUsbPipe();
    if (!pipe)
        return STATUS_INSUFFICIENT_RESOURCES;
    NTSTATUS status = pipe->initPipe(configuration.getTarget(), configuration.getStackSource(),
                                     info->PipeHandle, info->MaximumPacketSize, isIn, number, this);
    if (!NT_SUCCESS(status))
    {
        delete pipe;
        pipes[number] = nullptr;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    pipes[number] = pipe;
    return STATUS_SUCCESS;
}

// Can be repeated, since freed pointers are set to null. It needs PASSIVE_LEVEL because stopTimer
// flushes queued DPCs.
void CUsbDevice::TerminateDevice()
{
    InterlockedExchange(&running, 0);
    stopTimer();

    // Every pipe stops submitting and gives back its transfer before any is freed.
    for (CUsbPipe* pipe : pipes)
    {
        if (pipe)
        {
            pipe->disable();
            configuration.AbortPipe(pipe->getPipeHandle());
        }
    }
    for (CUsbPipe*& pipe : pipes)
    {
        delete pipe;
        pipe = nullptr;
    }
    configuration.setPipeCount(0);

    if (statusRing)
    {
        delete statusRing;
        statusRing = nullptr;
    }
}

void CUsbDevice::startTimer(LONG milliseconds)
{
    LARGE_INTEGER dueTime;
    // Negative means relative, in units of 100 ns: 1 ms gives -10000. The timer fires once, so
    // UsbTimerDPC has to arm it again.
    dueTime.QuadPart = -10000LL * milliseconds;
    KeSetTimer(&timer, dueTime, &timerDpc);
}

void CUsbDevice::stopTimer()
{
    // running is already 0, so a DPC that starts from now on does not re-arm the
    // timer; one that was running may have, hence the second round.
    for (int round = 0; round < 2; round++)
    {
        // If a running DPC re-arms the timer after the first cancel, the flush waits for that DPC
        // and the second round cancels the new timer or waits for its DPC, which sees running at
        // 0.
        KeCancelTimer(&timer);
        KeFlushQueuedDpcs();
    }
}

void CUsbDevice::UsbTimerDPC(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* device = static_cast<CUsbDevice*>(context);
    if (!device || !interlockedRead(&device->running))
        return;
    // The timer is armed after the callbacks return, so the interval is their run time plus at
    // least the delay. The index -1 selects all render streams.
    device->triggerMidiStreams(false, -1);
    device->startTimer(1);
}

// Returns the number of bytes to transfer: the full length for input, the bytes packed for output,
// or 0 when no ring has a packet.
LONG CUsbDevice::prepareUsbTransfer(bool isIn, BYTE* buffer, LONG length)
{
    if (isIn)
    {
        RtlZeroMemory(buffer, SIZE_T(length));
        return length;
    }

    // At most one packet per stream and pass, two passes: the streams share the
    // transfer in turn.
    LONG filled = 0;
    bool full = false;
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    // With three busy streams and 64 bytes, each pass adds 12 bytes, 24 in all. With 8 bytes, the
    // first two streams supply one packet each and the transfer is full.
    for (int pass = 0; pass < 2 && !full; pass++)
    {
        bool moved = false;
        for (LONG i = 0; i < outStreams.count && !full; i++)
        {
            CVpOutBuffer* ring = outStreams.entries[i].ring;
            if (!ring)
                continue;
            if (length - filled < 4)
            {
                full = true;
                break;
            }
            ULONG packet;
            if (ring->popData(&packet))
            {
                RtlCopyMemory(buffer + filled, &packet, 4);
                filled += 4;
                moved = true;
                full = filled >= length;
            }
        }
        // A pass that moved nothing found the rings empty, so another one is pointless.
        if (!moved)
            break;
    }
    KeReleaseSpinLock(&lock, oldIrql);
    return filled;
}

NTSTATUS CUsbDevice::completeUsbTransfer(bool isIn, const BYTE* data, LONG length)
{
    if (isIn)
    {
        if (length > 0)
            evaluateMidiIn(data, length);
        if (getStatusMode() & DEVSTATUS_TRACE_IN_BYTES)
            statusHexBytes(this, data, length);
    }
    return STATUS_SUCCESS;
}

void CUsbDevice::evaluateMidiIn(const BYTE* data, LONG length)
{
    // Only whole 4-byte packets are used: a length of 10 gives two packets and ignores the last 2
    // bytes.
    for (LONG offset = 0; offset + 4 <= length; offset += 4)
    {
        const BYTE* packet = data + offset;
        LONGLONG time = 0;
        // Must come before the lock is taken: getRefTime acquires the same spin lock, which is not
        // recursive.
        getRefTime(&time);
        // The low nibble is the code index number and the high one the cable. The packet 19 90 3C
        // 64 looks up entry 9, and its MIDI bytes start at 90.
        const LONG n = usbMidiInLengthTable[packet[0] & 0x0F];
        if (n == 0)
            continue;

        // Every capture stream gets every packet, whatever its cable number.
        CMiniportDMusStream* accepted[CStreamTable<CVpInBuffer>::MAX_STREAMS + 1];
        LONG acceptedCount = 0;
        KIRQL oldIrql;
        KeAcquireSpinLock(&lock, &oldIrql);
        for (LONG i = 0; i < inStreams.count; i++)
        {
            auto& entry = inStreams.entries[i];
            // A stream whose ring refuses the bytes is not called for this packet.
            if (entry.ring && entry.ring->pushData(packet + 1, n, time) && entry.stream)
                accepted[acceptedCount++] = entry.stream;
        }
        // Raised before the lock is released, so a thread that removes a stream under this lock
        // and then waits cannot miss a callback already chosen.
        if (acceptedCount)
            InterlockedIncrement(&callbacksActive);
        KeReleaseSpinLock(&lock, oldIrql);
        if (acceptedCount)
            runStreamCallbacks(accepted, acceptedCount);
    }
}

// Uses the first clock in the list, read under the lock, or the tick count times timeIncrement
// when there is none.
void CUsbDevice::getRefTime(LONGLONG* time)
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    if (masterClocks && masterClocks->clock)
    {
        REFERENCE_TIME now = 0;
        masterClocks->clock->GetTime(&now);
        *time = now;
    }
    else
    {
        LARGE_INTEGER ticks;
        KeQueryTickCount(&ticks);
        *time = ticks.QuadPart * timeIncrement;
    }
    KeReleaseSpinLock(&lock, oldIrql);
}

// Copies the chosen stream pointers under the lock and calls them after releasing it. A negative
// index means every stream up to the first entry without one; an index at or past the count does
// nothing.
void CUsbDevice::triggerMidiStreams(bool isInput, LONG index)
{
    CMiniportDMusStream* streams[CStreamTable<CVpInBuffer>::MAX_STREAMS + 1];
    LONG count = 0;

    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    const LONG tableCount = isInput ? inStreams.count : outStreams.count;
    auto streamAt = [&](LONG i)
    { return isInput ? inStreams.entries[i].stream : outStreams.entries[i].stream; };
    if (index < 0)
    {
        for (LONG i = 0; i < tableCount && streamAt(i); i++)
            streams[count++] = streamAt(i);
    }
    else if (index < tableCount && streamAt(index))
        streams[count++] = streamAt(index);
    if (count)
        InterlockedIncrement(&callbacksActive);
    KeReleaseSpinLock(&lock, oldIrql);

    if (count)
        runStreamCallbacks(streams, count);
}

// The caller must already have raised callbacksActive once for the whole batch; three streams
// still mean one increment and one decrement.
void CUsbDevice::runStreamCallbacks(CMiniportDMusStream* const* streams, LONG count)
{
    for (LONG i = 0; i < count; i++)
        streams[i]->callbackMidiStream(nullptr);
    InterlockedDecrement(&callbacksActive);
}

// At DISPATCH_LEVEL or above it cannot sleep and returns at once, so callbacks may still be
// running then. Below that, calling it from inside a stream callback would never end, because that
// callback's own batch keeps the count above zero.
void CUsbDevice::waitForStreamCallbacks()
{
    if (KeGetCurrentIrql() >= DISPATCH_LEVEL)
        return;
    while (interlockedRead(&callbacksActive) != 0)
        waitMilliseconds(1);
}
