/*
 * Carries events between user-mode DirectMusic buffers and one miniport stream. On a render pin,
 * write cuts records into pool events, chains them and submits the chain; on a capture pin, the
 * stream calls PutMessage, which queues the bytes for read and gives the events back to the
 * allocator. attach must supply the stream before setRunning or write. Those two and read hold the
 * rundown while they work, so close can wait them out before it takes the stream apart.
 */
#include "platform/nt/portpindmus.h"

#include "platform/nt/portdmus.h"

#include <limits>

namespace
{
// The time of a written event: the buffer's start plus the record's offset,
// both from the caller, so the sum is held at the ends of the range instead of
// overflowing.
LONGLONG presentationTime(REFERENCE_TIME startTime, REFERENCE_TIME delta)
{
    LONGLONG time;
    // The sum overflows only if both terms have the same sign, so delta's sign tells which end was
    // passed: max - 10 plus 100 gives max.
    if (__builtin_add_overflow(startTime, delta, &time))
        return delta > 0 ? std::numeric_limits<LONGLONG>::max() : std::numeric_limits<LONGLONG>::min();
    return time;
}

// How long a writer waits for the stream to give events back when the pool
// is empty before it gives up on the rest of the buffer.
constexpr ULONG eventWaitMs = 1000;
// Captured messages a pin keeps for user mode.
constexpr ULONG captureRecords = 2048;
} // namespace

CPortPinDMus::CPortPinDMus(PUNKNOWN outer, CPortDMus* port, ULONG pinId, bool capture,
                           IDMusKernelPinClient* client)
    : CUnknown(outer), port(port), pin(pinId), capture(capture), client(client)
{
    InitializeListHead(&link.entry);
    link.pin = this;
    rundown.initialize();
    KeInitializeSpinLock(&phaseLock);
    KeInitializeEvent(&closed, NotificationEvent, FALSE);
    port->AddRef();
}

// After an earlier close, close returns at once because its event stays set. The port reference
// goes last, since close still uses the port.
CPortPinDMus::~CPortPinDMus()
{
    close();
    port->Release();
}

NTSTATUS CPortPinDMus::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (object && iid == IID_IMXF)
    {
        *object = static_cast<PMXF>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS CPortPinDMus::initialize()
{
    return capture ? captured.initialize(captureRecords) : STATUS_SUCCESS;
}

NTSTATUS CPortPinDMus::attach(PMXF stream, PSERVICEGROUP streamGroup)
{
    if (!stream)
        return STATUS_UNSUCCESSFUL;
    // Stored with its own reference before the steps that can fail, so close releases the stream
    // even after a failed attach.
    stream->AddRef();
    miniportStream = stream;
    if (capture)
    {
        const NTSTATUS status = stream->ConnectOutput(static_cast<PMXF>(this));
        if (!NT_SUCCESS(status))
            return status;
    }
    // A stream may name a group of its own; the port serves it as well.
    if (streamGroup && streamGroup != port->serviceGroup())
    {
        const NTSTATUS status = streamGroup->AddMember(static_cast<PSERVICESINK>(port));
        if (!NT_SUCCESS(status))
            return status;
        streamGroup->AddRef();
        extraGroup = streamGroup;
    }
    return STATUS_SUCCESS;
}

void CPortPinDMus::close()
{
    KIRQL irql;
    // The lock only picks the one thread that moves the phase out of open; that thread does the
    // teardown without holding it.
    KeAcquireSpinLock(&phaseLock, &irql);
    const Phase found = phase;
    if (found == Phase::open)
        phase = Phase::closing;
    KeReleaseSpinLock(&phaseLock, irql);
    if (found != Phase::open)
    {
        // Somebody else closes it; return only when the stream is gone.
        KeWaitForSingleObject(&closed, Executive, KernelMode, FALSE, nullptr);
        return;
    }

    // Callers must be out before the stream is released, since setRunning and write use
    // miniportStream without testing it.
    rundown.shutDown();
    const bool wasListed = port->unlinkPin(this, pin);
    if (miniportStream)
    {
        changeState(KSSTATE_STOP);
        if (capture)
            miniportStream->DisconnectOutput(static_cast<PMXF>(this));
        if (extraGroup)
        {
            extraGroup->RemoveMember(static_cast<PSERVICESINK>(port));
            extraGroup->Release();
            extraGroup = nullptr;
        }
        miniportStream->Release();
        miniportStream = nullptr;
    }
    client = nullptr;

    KeAcquireSpinLock(&phaseLock, &irql);
    phase = Phase::closed;
    KeReleaseSpinLock(&phaseLock, irql);
    KeSetEvent(&closed, IO_NO_INCREMENT, FALSE);
    // This may drop the last reference, and the destructor then calls close again, which needs the
    // phase and the event already set.
    if (wasListed)
        Release(); // the port list's reference
}

// Any target but RUN means STOP. From STOP the stream is given states 1, 2, 3, and on the way back
// 2, 1, 0. Needs an attached stream.
void CPortPinDMus::changeState(KSSTATE target)
{
    // Streams go through every state in between, as kernel streaming does.
    if (target == KSSTATE_RUN)
    {
        while (state != KSSTATE_RUN)
        {
            state = static_cast<KSSTATE>(state + 1);
            miniportStream->SetState(state);
        }
        // A capture pin is serviced only while its stream runs: marked after the last step up,
        // unmarked before the first step down.
        if (capture)
            port->setPinServiced(this, true);
    }
    else
    {
        if (capture)
            port->setPinServiced(this, false);
        while (state != KSSTATE_STOP)
        {
            state = static_cast<KSSTATE>(state - 1);
            miniportStream->SetState(state);
        }
    }
}

HRESULT CPortPinDMus::setRunning(bool running)
{
    if (!rundown.enter())
        return DMUS_E_DRIVER_FAILED;
    changeState(running ? KSSTATE_RUN : KSSTATE_STOP);
    rundown.leave();
    return S_OK;
}

// The stream owns the events once they are put, so the caller's pointer is cleared and they can't
// be sent twice.
void CPortPinDMus::submit(PDMUS_KERNEL_EVENT* chain)
{
    if (!*chain)
        return;
    // Streams take events at dispatch level.
    KIRQL irql;
    KeRaiseIrql(DISPATCH_LEVEL, &irql);
    miniportStream->PutMessage(*chain);
    KeLowerIrql(irql);
    *chain = nullptr;
}

// May submit and clear the caller's chain, so the caller must reset its tail pointer. After a
// successful wait it tries again, as another writer may have taken the returned event.
PDMUS_KERNEL_EVENT CPortPinDMus::takeEvent(PDMUS_KERNEL_EVENT* chain)
{
    for (;;)
    {
        PDMUS_KERNEL_EVENT event = nullptr;
        if (NT_SUCCESS(port->allocator()->GetMessage(&event)))
            return event;
        // Let the stream work off what it has, so that events come back.
        submit(chain);
        if (!port->allocator()->waitForReturns(eventWaitMs))
            return nullptr;
    }
}

// Same scheme as takeEvent. The event being filled is not in the chain yet, so it is not submitted
// half done.
PBYTE CPortPinDMus::takeBuffer(PDMUS_KERNEL_EVENT* chain)
{
    for (;;)
    {
        PBYTE buffer = nullptr;
        if (NT_SUCCESS(port->allocator()->GetBuffer(&buffer)))
            return buffer;
        submit(chain);
        if (!port->allocator()->waitForReturns(eventWaitMs))
            return nullptr;
    }
}

// Stops at the first bad record or when the pool stays empty; events built before that are still
// submitted, so a failed write may have played in part.
HRESULT CPortPinDMus::write(const BYTE* records, DWORD size, REFERENCE_TIME startTime)
{
    if (capture)
        return E_FAIL;
    if (!records && size)
        return E_POINTER;
    if (!rundown.enter())
        return DMUS_E_DRIVER_FAILED;

    HRESULT hr = S_OK;
    PDMUS_KERNEL_EVENT chain = nullptr;
    PDMUS_KERNEL_EVENT* tail = &chain;
    const USHORT bufferSize = port->allocator()->GetBufferSize();
    DWORD offset = 0;
    while (offset < size && SUCCEEDED(hr))
    {
        DMUS_EVENTHEADER header;
        if (size - offset < sizeof(header))
        {
            hr = E_INVALIDARG;
            break;
        }
        RtlCopyMemory(&header, records + offset, sizeof(header));
        const DWORD room = size - offset - DWORD(sizeof(header));
        // room can't wrap, as the header was just found to fit. The channel group has to fit the
        // event's 16-bit field.
        if (header.cbEvent == 0 || header.cbEvent > room || header.dwChannelGroup > 0xFFFF)
        {
            hr = E_INVALIDARG;
            break;
        }
        const BYTE* data = records + offset + sizeof(header);
        const USHORT flags =
            (header.dwFlags & DMUS_EVENT_STRUCTURED) ? DMUS_KEF_EVENT_COMPLETE : DMUS_KEF_EVENT_INCOMPLETE;
        // An event longer than a pool buffer goes as several events.
        for (DWORD done = 0; done < header.cbEvent;)
        {
            // With 20-byte pool buffers, a 45-byte event becomes pieces of 20, 20 and 5, all with
            // the same time, group and flags.
            const DWORD remaining = header.cbEvent - done;
            const USHORT piece = static_cast<USHORT>(remaining < bufferSize ? remaining : bufferSize);
            PDMUS_KERNEL_EVENT event = takeEvent(&chain);
            // takeEvent may have sent the chain off, and tail would then point into an event the
            // stream now owns.
            if (!chain)
                tail = &chain;
            if (!event)
            {
                hr = E_OUTOFMEMORY;
                break;
            }
            // Short data sits in the event itself, in place of the pointer; PutMessage uses the
            // same size test to find it.
            if (piece > sizeof(event->uData.abData))
            {
                PBYTE buffer = takeBuffer(&chain);
                if (!chain)
                    tail = &chain;
                if (!buffer)
                {
                    port->allocator()->PutMessage(event);
                    hr = E_OUTOFMEMORY;
                    break;
                }
                RtlCopyMemory(buffer, data + done, piece);
                event->uData.pbData = buffer;
            }
            else
            {
                RtlCopyMemory(event->uData.abData, data + done, piece);
            }
            event->cbEvent = piece;
            event->usChannelGroup = static_cast<USHORT>(header.dwChannelGroup);
            event->usFlags = flags;
            event->ullPresTime100ns = presentationTime(startTime, header.rtDelta);
            *tail = event;
            tail = &event->pNextEvt;
            done += piece;
        }
        // The step covers any padding DMUS_EVENT_SIZE adds. The last record may lack it, so offset
        // is held at size; going past would make size - offset wrap.
        const DWORD recordSize = DMUS_EVENT_SIZE(header.cbEvent);
        offset = recordSize < size - offset ? offset + recordSize : size;
    }
    submit(&chain);
    rundown.leave();
    return hr;
}

DWORD CPortPinDMus::read(BYTE* dest, DWORD size)
{
    if (!capture || !dest || !rundown.enter())
        return 0;
    const DWORD written = captured.read(dest, size);
    rundown.leave();
    return written;
}

NTSTATUS CPortPinDMus::SetState(KSSTATE)
{
    return STATUS_SUCCESS;
}

NTSTATUS CPortPinDMus::PutMessage(PDMUS_KERNEL_EVENT events)
{
    // Captured events from the stream, at dispatch level.
    bool added = false;
    for (PDMUS_KERNEL_EVENT event = events; event; event = event->pNextEvt)
    {
        if (event->usFlags & DMUS_KEF_PACKAGE_EVENT)
            continue;
        const BYTE* bytes =
            event->cbEvent > sizeof(event->uData.abData) ? event->uData.pbData : event->uData.abData;
        if (bytes && captured.addBytes(bytes, event->cbEvent, event->usChannelGroup, event->ullPresTime100ns))
            added = true;
    }
    // The whole chain goes back, skipped events included, and only after the loop, which still
    // needs their links and data.
    port->allocator()->PutMessage(events);
    if (added && client)
        client->dataArrived();
    return STATUS_SUCCESS;
}

NTSTATUS CPortPinDMus::ConnectOutput(PMXF)
{
    return STATUS_NOT_IMPLEMENTED;
}

NTSTATUS CPortPinDMus::DisconnectOutput(PMXF)
{
    return STATUS_NOT_IMPLEMENTED;
}
