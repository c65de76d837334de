/*
 * Presents the USB MIDI device to port class as a DirectMusic miniport and moves events between
 * the port and the device's rings. The miniport describes the filter and creates and counts the
 * streams; a stream owns one ring, for output or input. On output, PutMessage appends events to a
 * locked list, and callbackMidiStream moves up to two per call into the ring and triggers the
 * device. On input, the callback only notifies the port, whose PutMessage call then drains the
 * ring towards the sink. Init has to precede NewStream, because capture streams hand out the
 * service group it creates.
 */
#include "driver/miniport.h"

#include "driver/diodev.h"

namespace
{
// ---- Filter description ----------------------------------------------------------

KSDATARANGE_MUSIC midiRange = {{sizeof(KSDATARANGE_MUSIC), 0, 0, 0, KSDATAFORMAT_TYPE_MUSIC,
                                KSDATAFORMAT_SUBTYPE_MIDI, KSDATAFORMAT_SPECIFIER_NONE},
                               KSMUSIC_TECHNOLOGY_PORT,
                               0,
                               0,
                               0xFFFF};

// Differs from the range above only in its subtype. The channel mask 0xFFFF has one bit for each
// of the 16 MIDI channels.
KSDATARANGE_MUSIC directMusicRange = {{sizeof(KSDATARANGE_MUSIC), 0, 0, 0, KSDATAFORMAT_TYPE_MUSIC,
                                       KSDATAFORMAT_SUBTYPE_DIRECTMUSIC, KSDATAFORMAT_SPECIFIER_NONE},
                                      KSMUSIC_TECHNOLOGY_PORT,
                                      0,
                                      0,
                                      0xFFFF};

KSDATARANGE bridgeRange = {
    sizeof(KSDATARANGE),        0, 0, 0, KSDATAFORMAT_TYPE_MUSIC, KSDATAFORMAT_SUBTYPE_MIDI_BUS,
    KSDATAFORMAT_SPECIFIER_NONE};

const PKSDATARANGE midiRanges[] = {&midiRange.DataRange};
const PKSDATARANGE directMusicRanges[] = {&directMusicRange.DataRange};
const PKSDATARANGE bridgeRanges[] = {&bridgeRange};
// Capture offers both formats on a single pin, while rendering has a pin for each.
const PKSDATARANGE captureRanges[] = {&midiRange.DataRange, &directMusicRange.DataRange};

constexpr ULONG countOf(const auto& array)
{
    return ULONG(sizeof(array) / sizeof(array[0]));
}

// A pin's position in this array is its number in the connection table, so inserting or moving an
// entry means changing that table too. The first three numbers of an entry are instance limits:
// the most in the system, the most per filter and the fewest per filter. Bridge pins have 0
// because no client opens them.
const PCPIN_DESCRIPTOR pins[] = {
    // 0: MIDI render
    {8,
     8,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, countOf(midiRanges), midiRanges, KSPIN_DATAFLOW_IN, KSPIN_COMMUNICATION_SINK,
      &KSCATEGORY_AUDIO, &KSAUDFNAME_MIDI}},
    // 1: DirectMusic render
    {8,
     8,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, countOf(directMusicRanges), directMusicRanges, KSPIN_DATAFLOW_IN,
      KSPIN_COMMUNICATION_SINK, &KSCATEGORY_AUDIO, &KSAUDFNAME_DMUSIC_MPU_OUT}},
    // 2: bridge to the device's MIDI out
    {0,
     0,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, countOf(bridgeRanges), bridgeRanges, KSPIN_DATAFLOW_OUT,
      KSPIN_COMMUNICATION_NONE, &KSCATEGORY_AUDIO, nullptr}},
    // 3: bridge from the device's MIDI in
    {0,
     0,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, countOf(bridgeRanges), bridgeRanges, KSPIN_DATAFLOW_IN,
      KSPIN_COMMUNICATION_NONE, &KSCATEGORY_AUDIO, nullptr}},
    // 4: capture
    {8,
     8,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, countOf(captureRanges), captureRanges, KSPIN_DATAFLOW_OUT,
      KSPIN_COMMUNICATION_SINK, &KSCATEGORY_AUDIO, &KSAUDFNAME_DMUSIC_MPU_IN}},
};

// Access of the property items: every item answers basic support.
constexpr ULONG ITEM_GET = PCPROPERTY_ITEM_FLAG_GET | PCPROPERTY_ITEM_FLAG_BASICSUPPORT;
constexpr ULONG ITEM_SET = PCPROPERTY_ITEM_FLAG_SET | PCPROPERTY_ITEM_FLAG_BASICSUPPORT;
constexpr ULONG ITEM_GET_SET = ITEM_GET | ITEM_SET;

// Both synthesiser nodes share this table, so a handler that must tell them apart uses the node
// number in the request, as describePort does. A property has to be listed here to reach its
// handler.
const PCPROPERTY_ITEM synthNodeProperties[] = {
    {&KSPROPSETID_Synth, KSPROPERTY_SYNTH_VOLUMEBOOST, ITEM_GET_SET, PropertyHandler_Synth},
    {&KSPROPSETID_Synth, KSPROPERTY_SYNTH_CAPS, ITEM_GET, PropertyHandler_Synth},
    {&KSPROPSETID_Synth, KSPROPERTY_SYNTH_PORTPARAMETERS, ITEM_GET, PropertyHandler_Synth},
    {&KSPROPSETID_Synth, KSPROPERTY_SYNTH_CHANNELGROUPS, ITEM_GET_SET, PropertyHandler_Synth},
    {&KSPROPSETID_Synth, KSPROPERTY_SYNTH_LATENCYCLOCK, ITEM_GET, PropertyHandler_Synth},
    {&KSPROPSETID_DevStatus, KSPROPERTY_DEVSTATUS_PIPELIST, ITEM_GET, PropertyHandler_DevStatus},
    {&KSPROPSETID_DevStatus, KSPROPERTY_DEVSTATUS_PIPECOUNT, ITEM_GET, PropertyHandler_DevStatus},
    {&KSPROPSETID_DevStatus, KSPROPERTY_DEVSTATUS_PIPECALL, ITEM_GET_SET, PropertyHandler_DevStatus},
    {&KSPROPSETID_DevStatus, KSPROPERTY_DEVSTATUS_ABORTPIPES, ITEM_SET, PropertyHandler_DevStatus},
    {&KSPROPSETID_DevStatus, KSPROPERTY_DEVSTATUS_RESET, ITEM_SET, PropertyHandler_DevStatus},
    {&KSPROPSETID_DevStatus, KSPROPERTY_DEVSTATUS_DEVICESTATUS, ITEM_GET, PropertyHandler_DevStatus},
    {&KSPROPSETID_DevStatus, KSPROPERTY_DEVSTATUS_STATUSMODE, ITEM_GET_SET, PropertyHandler_DevStatus},
};

DEFINE_PCAUTOMATION_TABLE_PROP(synthNodeAutomation, synthNodeProperties);

const PCNODE_DESCRIPTOR nodes[] = {
    {0, &synthNodeAutomation, &KSNODETYPE_SYNTHESIZER, nullptr},
    {0, &synthNodeAutomation, &KSNODETYPE_SYNTHESIZER, nullptr},
};

// A row reads from node, from pin, to node, to pin, where PCFILTER_NODE stands for the filter
// itself. MIDI render runs straight from pin 0 to bridge pin 2; DirectMusic render runs from pin 1
// through node 0 to the same bridge; capture runs from bridge pin 3 through node 1 to pin 4. On a
// node, pin 1 is the input and pin 0 the output.
const PCCONNECTION_DESCRIPTOR connections[] = {
    {PCFILTER_NODE, 0, PCFILTER_NODE, 2},
    {PCFILTER_NODE, 1, 0, 1},
    {0, 0, PCFILTER_NODE, 2},
    {PCFILTER_NODE, 3, 1, 1},
    {1, 0, PCFILTER_NODE, 4},
};

const PCFILTER_DESCRIPTOR filterDescription = {0,
                                               nullptr,
                                               sizeof(PCPIN_DESCRIPTOR),
                                               countOf(pins),
                                               pins,
                                               sizeof(PCNODE_DESCRIPTOR),
                                               countOf(nodes),
                                               nodes,
                                               countOf(connections),
                                               connections,
                                               0,
                                               nullptr};

// ---- Port identity shown to DirectMusic --------------------------------------------

constexpr GUID OUTPUT_PORT_GUID = {
    0x836CB580, 0x95B4, 0x4A93, {0xA3, 0x26, 0x67, 0xD9, 0x50, 0x59, 0xE0, 0x15}};
constexpr GUID INPUT_PORT_GUID = {
    0xFE4936A0, 0xE98B, 0x447E, {0x84, 0x5E, 0xC3, 0x62, 0x47, 0xAD, 0x0D, 0x64}};
constexpr GUID UNKNOWN_PORT_GUID = {
    0x246DA420, 0xF48C, 0x404D, {0x86, 0xD6, 0xDE, 0x1D, 0x15, 0x67, 0x30, 0x5D}};
// Counted in characters, not bytes, with the terminator included.
constexpr LONG DESCRIPTION_MAX = 64;

// Copies an ASCII text into a wide buffer of room characters, terminated.
void copyWide(WCHAR* out, LONG room, const char* text)
{
    LONG i = 0;
    // Stopping at room - 1 leaves a place for the terminator: with a room of 64, at most 63
    // characters are copied. The BYTE cast prevents sign extension of characters above 0x7F.
    for (; text[i] && i < room - 1; i++)
        out[i] = WCHAR(BYTE(text[i]));
    out[i] = 0;
}

// The identity of synthesiser node `node`: output port for node 0, input port for
// node 1, the fallback for anything else or a subdevice other than the first.
void describePort(SYNTHCAPS* caps, ULONG node, LONG index)
{
    if (index == 0 && (node == 0 || node == 1))
    {
        caps->Guid = node == 0 ? OUTPUT_PORT_GUID : INPUT_PORT_GUID;
        // The index is 0 in this branch, so the GUID stays as listed and the description ends in
        // "Out 1" or "In 1".
        caps->Guid.Data1 += ULONG(index);
        char text[DESCRIPTION_MAX];
        RtlStringCbPrintfA(text, sizeof(text), "Quellbridge %s %d", node == 0 ? "Out" : "In", index + 1);
        copyWide(caps->Description, DESCRIPTION_MAX, text);
    }
    else
    {
        caps->Guid = UNKNOWN_PORT_GUID;
        copyWide(caps->Description, DESCRIPTION_MAX, "Quellbridge Unknown MIDI Port");
    }
}

bool isSet(PPCPROPERTY_REQUEST request)
{
    return (request->Verb & KSPROPERTY_TYPE_SET) != 0;
}
} // namespace

// ---- Creation ----------------------------------------------------------------------

NTSTATUS CreateMiniportDMus(PUNKNOWN* unknown, REFCLSID, PUNKNOWN outer, POOL_TYPE poolType)
{
    if (!unknown)
        return STATUS_INVALID_PARAMETER;
    auto* miniport = new (poolType, POOLTAG_CREATE) CMiniportDMus(outer);
    if (!miniport)
    {
        *unknown = nullptr;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *unknown = static_cast<IMiniportDMus*>(miniport);
    (*unknown)->AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS setupMiniport(PDEVICE device, LONG index, USHORT, USHORT, USHORT, PUNKNOWN unknown)
{
    CMiniportDMus* miniport = CMiniportDMus::fromUnknown(unknown);
    if (!miniport)
        return STATUS_INVALID_PARAMETER;
    miniport->setup(device, index);
    return STATUS_SUCCESS;
}

// The cast is unchecked, so callers may pass only pointers that came from CreateMiniportDMus or
// from a query on this class. Null comes back as null.
CMiniportDMus* CMiniportDMus::fromUnknown(PUNKNOWN unknown)
{
    // Every IUnknown this driver hands out for a miniport is its IMiniportDMus.
    return unknown ? static_cast<CMiniportDMus*>(static_cast<IMiniportDMus*>(unknown)) : nullptr;
}

void CMiniportDMus::setup(PDEVICE newDevice, LONG newIndex)
{
    // The new device is referenced before the old one is released, so passing the device already
    // held cannot drop its last reference in between.
    if (newDevice)
        newDevice->AddRef();
    if (device)
        device->Release();
    device = newDevice;
    index = newIndex;
}

// Streams hold a reference to their miniport until their own destructor ends, so none is left when
// this runs.
CMiniportDMus::~CMiniportDMus()
{
    if (port)
        port->Release();
    if (serviceGroup)
        serviceGroup->Release();
    if (device)
        device->Release();
}

// Whatever supported id is asked for, the result is the IMiniportDMus pointer, which fromUnknown
// relies on.
NTSTATUS CMiniportDMus::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IMiniport || iid == IID_IMiniportDMus)
    {
        *object = static_cast<IMiniportDMus*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    *object = nullptr;
    return STATUS_INVALID_PARAMETER;
}

NTSTATUS CMiniportDMus::GetDescription(PPCFILTER_DESCRIPTOR* description)
{
    if (!description)
        return STATUS_INVALID_PARAMETER;
    *description = const_cast<PPCFILTER_DESCRIPTOR>(&filterDescription);
    return STATUS_SUCCESS;
}

NTSTATUS CMiniportDMus::DataRangeIntersection(ULONG, PKSDATARANGE, PKSDATARANGE, ULONG, PVOID, PULONG)
{
    // This status leaves the choice of format to the port's own default handling.
    return STATUS_NOT_IMPLEMENTED;
}

NTSTATUS CMiniportDMus::Init(PUNKNOWN, IResourceList* resourceList, IPortDMus* newPort,
                             PSERVICEGROUP* outServiceGroup)
{
    if (!resourceList)
        return STATUS_DEVICE_CONFIGURATION_ERROR;
    if (!newPort || !outServiceGroup)
        return STATUS_INVALID_PARAMETER;

    port = newPort;
    port->AddRef();
    renderCount = 0;
    captureCount = 0;

    NTSTATUS status = PcNewServiceGroup(&serviceGroup, nullptr);
    // Success without an object counts as a failure as well, so the code below can use
    // serviceGroup untested.
    if (NT_SUCCESS(status) && !serviceGroup)
        status = STATUS_INSUFFICIENT_RESOURCES;
    if (!NT_SUCCESS(status))
    {
        if (serviceGroup)
            serviceGroup->Release();
        // Both members return to null after their release; otherwise the destructor would release
        // them a second time.
        serviceGroup = nullptr;
        port->Release();
        port = nullptr;
        return status;
    }

    *outServiceGroup = serviceGroup;
    // The reference from creation belongs to the member, and this one goes to the caller with the
    // out parameter.
    serviceGroup->AddRef();
    port->RegisterServiceGroup(serviceGroup);
    return STATUS_SUCCESS;
}

// The miniport has no work of its own here, as captured data is fetched through the PutMessage of
// the streams.
void CMiniportDMus::Service() {}

NTSTATUS CMiniportDMus::NewStream(PMXF* outStream, PUNKNOWN outer, POOL_TYPE poolType, ULONG,
                                  DMUS_STREAM_TYPE streamType, PKSDATAFORMAT, PSERVICEGROUP* outServiceGroup,
                                  PALLOCATORMXF allocator, PMASTERCLOCK masterClockOfStream,
                                  PULONGLONG schedulePreFetch)
{
    // A prefetch of 0 asks for no delivery ahead of an event's time, so the stream needs no
    // schedule of its own. It is set before the parameters are checked.
    if (schedulePreFetch)
        *schedulePreFetch = 0;
    if (!outStream || !outServiceGroup)
        return STATUS_INVALID_PARAMETER;

    // Capture and render streams have separate limits, so a full set of one kind does not block
    // the other. A stream type that is neither is refused here.
    const bool capture = streamType == DMUS_STREAM_MIDI_CAPTURE;
    if (!(capture && captureCount < MAX_CAPTURE_STREAMS) &&
        !(streamType == DMUS_STREAM_MIDI_RENDER && renderCount < MAX_RENDER_STREAMS))
        return STATUS_INVALID_DEVICE_REQUEST;

    auto* stream = new (poolType, POOLTAG_NEW) CMiniportDMusStream(outer);
    if (!stream)
        return STATUS_INSUFFICIENT_RESOURCES;
    // This reference belongs to the function. On success the caller gets a second one and the
    // Release at the end drops only the first; after a failure that Release is the last and
    // destroys the stream.
    stream->AddRef();

    NTSTATUS status = stream->Init(this, nullptr, capture, allocator, masterClockOfStream);
    if (NT_SUCCESS(status))
    {
        *outStream = stream;
        stream->AddRef();
        // The id is the miniport's index, so streams of the same miniport share it.
        stream->setStreamId(index);
        // Only capture needs the service group, since the port has to be notified when input
        // arrives. Output is driven by PutMessage and the device's callback, so a render stream
        // returns null. The counts go down again in the stream's destructor.
        if (capture)
        {
            captureCount++;
            *outServiceGroup = serviceGroup;
            if (serviceGroup)
                serviceGroup->AddRef();
        }
        else
        {
            renderCount++;
            *outServiceGroup = nullptr;
        }
    }
    stream->Release();
    return status;
}

// ---- Streams -----------------------------------------------------------------------

CMiniportDMusStream::CMiniportDMusStream(PUNKNOWN outer) : CUnknown(outer)
{
    KeInitializeSpinLock(&lock);
}

CMiniportDMusStream* CMiniportDMusStream::fromUnknown(PUNKNOWN unknown)
{
    // Every IUnknown this driver hands out for a stream is its IMXF.
    return unknown ? static_cast<CMiniportDMusStream*>(static_cast<IMXF*>(unknown)) : nullptr;
}

NTSTATUS CMiniportDMusStream::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IMXF)
    {
        *object = static_cast<IMXF*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    *object = nullptr;
    return STATUS_INVALID_PARAMETER;
}

NTSTATUS CMiniportDMusStream::Init(CMiniportDMus* owner, PVOID, BOOLEAN capture, PALLOCATORMXF newAllocator,
                                   PMASTERCLOCK clock)
{
    pending = nullptr;
    busy = 0;
    miniport = owner;
    miniport->AddRef();
    // The latest stream opened with a clock sets the miniport's clock, which the latency clock
    // property reads. A stream without one leaves the earlier clock in place.
    if (clock)
        miniport->masterClock = clock;
    isCapture = capture;
    setState(KSSTATE_STOP);

    // Without a ring the stream still opens; it then sends or receives nothing.
    if (isCapture)
    {
        inRing = new (NonPagedPool, POOLTAG_NEW) CVpInBuffer();
        // createBuffer reports failure with a nonzero result. The ring is then deleted and its
        // pointer cleared, so later code has to test only the pointer.
        if (inRing && inRing->createBuffer(RING_SIZE, sizeof(VpInEvent)) != 0)
        {
            delete inRing;
            inRing = nullptr;
        }
    }
    else
    {
        outRing = new (NonPagedPool, POOLTAG_NEW) CVpOutBuffer();
        if (outRing && outRing->createBuffer(RING_SIZE, 4) != 0)
        {
            delete outRing;
            outRing = nullptr;
        }
    }

    allocator = newAllocator;
    if (allocator)
        allocator->AddRef();
    // Until ConnectOutput names another sink, captured events go straight back to the allocator.
    sink = allocator;

    if (miniport->device && clock)
    {
        miniport->device->InsertMasterClock(this, clock);
        // Remembered only after registration, so the destructor removes just what was inserted
        // here.
        registeredClock = clock;
    }
    return STATUS_SUCCESS;
}

CMiniportDMusStream::~CMiniportDMusStream()
{
    // Give a callback that picked this stream just before it stopped time to leave.
    waitMilliseconds(100);

    // Events that were never sent go back to the allocator as one chain, while the stream still
    // holds its reference to it.
    PDMUS_KERNEL_EVENT events = pending;
    pending = nullptr;
    if (events && allocator)
        allocator->PutMessage(events);

    delete outRing;
    delete inRing;
    outRing = nullptr;
    inRing = nullptr;

    if (miniport)
    {
        if (miniport->device && registeredClock)
            miniport->device->RemoveMasterClock(this, registeredClock);
        // Gives back the slot that NewStream counted, so another stream of this kind can be
        // opened.
        if (isCapture)
            miniport->captureCount--;
        else
            miniport->renderCount--;
    }
    if (allocator)
        allocator->Release();
    // The miniport is released last because its device and counters are used above, and this may
    // be its final reference.
    if (miniport)
        miniport->Release();
}

NTSTATUS CMiniportDMusStream::SetState(KSSTATE newState)
{
    PDEVICE device = miniport ? miniport->device : nullptr;
    if (newState == KSSTATE_RUN)
    {
        // A stream registers once: running again after a pause must not record
        // its ring a second time.
        if (getState() != KSSTATE_RUN && device)
        {
            // The ring is handed over while the state is not yet RUN, so a callback that comes
            // early returns without doing anything.
            if (isCapture && inRing)
                device->StartInput(streamId, inRing, this);
            else if (!isCapture && outRing)
                device->StartOutput(streamId, outRing, this);
        }
        setState(KSSTATE_RUN);
    }
    else if (newState == KSSTATE_STOP)
    {
        // The state changes before the device is told, so a callback that arrives during the stop
        // finds the stream stopped and leaves.
        setState(KSSTATE_STOP);
        if (device)
        {
            if (isCapture && inRing)
                device->StopInput(streamId, inRing);
            else if (!isCapture && outRing)
                device->StopOutput(streamId, outRing);
        }
    }
    // Other states, pause included, change neither the stored state nor the registration of the
    // ring.
    return STATUS_SUCCESS;
}

NTSTATUS CMiniportDMusStream::PutMessage(PDMUS_KERNEL_EVENT events)
{
    if (isCapture)
    {
        // For a capture stream this call is the port's request to fetch data after a Notify; the
        // events argument is not used.
        ReadMidiInData();
        return STATUS_SUCCESS;
    }
    if (!events)
        return STATUS_SUCCESS;
    if (getState() == KSSTATE_STOP)
    {
        // The stream owns the events it is handed, so even when stopped it must return them to the
        // allocator.
        if (allocator)
            allocator->PutMessage(events);
        return STATUS_SUCCESS;
    }

    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    // The argument may be a chain of several events. It is appended whole at the end of the list,
    // which keeps the order of arrival.
    PDMUS_KERNEL_EVENT* tail = &pending;
    while (*tail)
        tail = &(*tail)->pNextEvt;
    *tail = events;
    KeReleaseSpinLock(&lock, oldIrql);

    // Tries to send at once; events that do not move now stay in the list for a later callback.
    // The lock must be free here because the callback acquires it, and a spin lock cannot be taken
    // twice by its holder.
    callbackMidiStream(nullptr);
    return STATUS_SUCCESS;
}

void CMiniportDMusStream::callbackMidiStream(PVOID)
{
    if (getState() != KSSTATE_RUN)
        return;

    if (isCapture)
    {
        if (miniport && miniport->port)
            miniport->port->Notify(miniport->serviceGroup);
        return;
    }

    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    // The lock is given up inside the loop below, so it cannot keep a second caller out by itself.
    // The counter does: a caller that finds it above 0 undoes its own increment and leaves the
    // sending to the first one, so events keep their order.
    if (busy++ > 0)
    {
        busy--;
        KeReleaseSpinLock(&lock, oldIrql);
        return;
    }
    // Two events per call at most: with the device's 1 ms timer this paces output.
    for (int moved = 0; moved < 2; moved++)
    {
        // An event that is refused stays at the head and ends the loop, so later events cannot
        // overtake it.
        PDMUS_KERNEL_EVENT event = pending;
        if (!event || !SendMidiOutData(event, event->cbEvent))
            break;
        pending = event->pNextEvt;
        // Cut from the chain first; otherwise the allocator would get the events still waiting
        // behind it as well. The lock is released because the allocator and the device are called
        // next.
        event->pNextEvt = nullptr;
        KeReleaseSpinLock(&lock, oldIrql);

        if (allocator)
            allocator->PutMessage(event);
        if (miniport && miniport->device)
            miniport->device->TriggerDevice(nt::IDevice::OUTPUT_PIPE);

        // The next round reads the list head afresh under the lock, as PutMessage may have
        // appended events in the meantime.
        KeAcquireSpinLock(&lock, &oldIrql);
    }
    busy--;
    KeReleaseSpinLock(&lock, oldIrql);
}

// Puts the marker before and after the bytes: 90 3C 7F with marker XX becomes "XX 90 3c 7f XX ".
// Both callers hold the stream's lock, so this must not wait.
void CMiniportDMusStream::traceEvent(LONG modeBit, const char* marker, const BYTE* bytes, LONG count)
{
    PDEVICE device = miniport ? miniport->device : nullptr;
    if (!device || !(miniport->getStatusMode() & modeBit))
        return;
    statusPrintf(device, "%s ", marker);
    statusHexBytes(device, bytes, count);
    statusPrintf(device, "%s ", marker);
}

// Returns 1 when the event is finished with and may leave the list, and 0 when it has to stay. The
// caller holds the stream's lock. The room test compares a third of the byte count with the free
// entries: 7 bytes give 2, so at least 3 must be free. Without a ring the answer is 0 and events
// remain in the list.
LONG CMiniportDMusStream::SendMidiOutData(PDMUS_KERNEL_EVENT event, ULONG byteCount)
{
    if (!event || !outRing)
        return 0;
    // Room for the worst case of the event's bytes; otherwise it waits in the list.
    if (LONG(byteCount / 3) >= outRing->getFree())
        return 0;
    // A package event carries other events, not MIDI bytes.
    if (event->usFlags & DMUS_KEF_PACKAGE_EVENT)
        return 1;

    // Short data lies inside the event itself; data longer than abData is reached through pbData.
    const BYTE* bytes =
        event->cbEvent <= sizeof(event->uData.abData) ? event->uData.abData : event->uData.pbData;
    // Reported as finished, so an event without data cannot block those behind it.
    if (!bytes)
        return 1;
    traceEvent(DEVSTATUS_TRACE_OUT_EVENTS, "XX", bytes, event->cbEvent);
    outRing->evaluateMidiOutData(bytes, event->cbEvent);
    return 1;
}

LONG CMiniportDMusStream::ReadMidiInData()
{
    if (!inRing || !allocator)
        return 0;

    // Events are chained under the lock and delivered together afterwards. The tail pointer
    // addresses the link to fill next, so the first event and later ones are linked in the same
    // way.
    PDMUS_KERNEL_EVENT head = nullptr;
    PDMUS_KERNEL_EVENT* tail = &head;
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    while (inRing->getNextEvent())
    {
        PDMUS_KERNEL_EVENT event = nullptr;
        // The event is obtained before the entry is popped, because a popped entry could not be
        // put back if the allocator had none to give.
        allocator->GetMessage(&event);
        if (!event)
            break; // the entry stays for the next call
        // Taken as a copy, since the slot may be reused once it has been popped.
        const VpInEvent entry = *inRing->popData();

        event->pNextEvt = nullptr;
        // Copies the full field whatever the entry's length; cbEvent tells how many of the bytes
        // count.
        RtlCopyMemory(event->uData.abData, entry.data, sizeof(event->uData.abData));
        event->cbEvent = USHORT(entry.length);
        event->ullPresTime100ns = entry.time;
        event->usChannelGroup = 1;
        event->usFlags = DMUS_KEF_EVENT_INCOMPLETE;
        traceEvent(DEVSTATUS_TRACE_IN_EVENTS, "YY", entry.data, entry.length);
        *tail = event;
        tail = &event->pNextEvt;
    }
    // Read under the lock because connecting and disconnecting change it there. The delivery
    // itself happens after the release, so the sink may call back into this stream.
    PMXF target = sink;
    KeReleaseSpinLock(&lock, oldIrql);

    if (head && target)
        target->PutMessage(head);
    return 0;
}

NTSTATUS CMiniportDMusStream::ConnectOutput(IMXF* newSink)
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    // A sink equal to the allocator means that nothing is connected. A second connection is
    // therefore refused until DisconnectOutput, and a render stream refuses in any case.
    if (isCapture && newSink && sink == allocator)
    {
        sink = newSink;
        status = STATUS_SUCCESS;
    }
    KeReleaseSpinLock(&lock, oldIrql);
    return status;
}

NTSTATUS CMiniportDMusStream::DisconnectOutput(IMXF* oldSink)
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    // Null disconnects whatever is there; otherwise the caller must name the sink that is
    // connected now.
    if (isCapture && (!oldSink || oldSink == sink))
    {
        sink = allocator;
        status = STATUS_SUCCESS;
    }
    KeReleaseSpinLock(&lock, oldIrql);
    return status;
}

// ---- Synthesiser property set -------------------------------------------------------

NTSTATUS CMiniportDMusStream::HandlePortParams(PPCPROPERTY_REQUEST request)
{
    if (isSet(request))
        return STATUS_INVALID_DEVICE_REQUEST;
    // The wanted parameters come in through Instance and the granted ones go out through Value, so
    // both must hold the full structure.
    if (request->InstanceSize >= sizeof(SYNTH_PORTPARAMS) && request->Instance &&
        request->ValueSize >= sizeof(SYNTH_PORTPARAMS) && request->Value)
    {
        SYNTH_PORTPARAMS params;
        RtlCopyMemory(&params, request->Instance, sizeof(params));
        // Only the channel-group bit can stay valid, and the count is 1 whatever was wanted: a
        // request for 4 groups comes back with 1.
        params.ValidParams &= SYNTH_PORTPARAMS_CHANNELGROUPS;
        params.ChannelGroups = 1;
        RtlCopyMemory(request->Value, &params, sizeof(params));
        request->ValueSize = sizeof(SYNTH_PORTPARAMS);
        return STATUS_SUCCESS;
    }
    // The required size is reported along with the error, so the caller can retry with a larger
    // buffer.
    request->ValueSize = sizeof(SYNTH_PORTPARAMS);
    return STATUS_BUFFER_TOO_SMALL;
}

NTSTATUS PropertyHandler_Synth(PPCPROPERTY_REQUEST request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    const ULONG id = request->PropertyItem->Id;

    if (request->Verb & KSPROPERTY_TYPE_BASICSUPPORT)
    {
        NTSTATUS status = STATUS_BUFFER_TOO_SMALL;
        if (request->ValueSize >= sizeof(ULONG) && request->Value)
        {
            ULONG access = KSPROPERTY_TYPE_BASICSUPPORT;
            if (id == 0 || id == 1 || id == 4 || id == 5)
                access |= KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_SET;
            else if (id == 2 || id == 3 || id == 6)
                access |= KSPROPERTY_TYPE_GET;
            RtlCopyMemory(request->Value, &access, sizeof(access));
            status = STATUS_SUCCESS;
        }
        // Set on failure too, which tells a caller with a short buffer how much is needed.
        request->ValueSize = sizeof(ULONG);
        return status;
    }

    switch (id)
    {
    case KSPROPERTY_SYNTH_CAPS:
    {
        if (isSet(request))
            return STATUS_INVALID_DEVICE_REQUEST;
        if (request->ValueSize < sizeof(SYNTHCAPS) || !request->Value)
            return STATUS_BUFFER_TOO_SMALL;
        SYNTHCAPS caps = {};
        // Cleared before the miniport is looked up, so the caller finds zeros if that lookup
        // fails.
        RtlZeroMemory(request->Value, sizeof(SYNTHCAPS));
        CMiniportDMus* miniport = CMiniportDMus::fromUnknown(request->MajorTarget);
        if (!miniport)
            return STATUS_INVALID_PARAMETER;
        describePort(&caps, request->Node, miniport->getIndex());
        caps.Flags = SYNTH_PC_EXTERNAL;
        caps.MemorySize = 0;
        caps.MaxChannelGroups = 1;
        caps.MaxVoices = 0xFFFFFFFF;
        caps.MaxAudioChannels = 0xFFFFFFFF;
        caps.EffectFlags = 0;
        RtlCopyMemory(request->Value, &caps, sizeof(caps));
        request->ValueSize = sizeof(SYNTHCAPS);
        return STATUS_SUCCESS;
    }
    case KSPROPERTY_SYNTH_PORTPARAMETERS:
        return CMiniportDMusStream::HandlePortParams(request);
    case KSPROPERTY_SYNTH_CHANNELGROUPS:
    {
        NTSTATUS status = STATUS_BUFFER_TOO_SMALL;
        if (request->ValueSize >= sizeof(ULONG) && request->Value)
        {
            // The number of groups is fixed, so a set is answered like a get, with 1 written to
            // the buffer.
            const ULONG groups = 1;
            RtlCopyMemory(request->Value, &groups, sizeof(groups));
            status = STATUS_SUCCESS;
        }
        request->ValueSize = sizeof(ULONG);
        return status;
    }
    case KSPROPERTY_SYNTH_LATENCYCLOCK:
    {
        if (isSet(request))
            return STATUS_INVALID_DEVICE_REQUEST;
        NTSTATUS status = STATUS_BUFFER_TOO_SMALL;
        if (request->ValueSize >= sizeof(REFERENCE_TIME) && request->Value)
        {
            REFERENCE_TIME time = 0;
            // Stands when there is no stream or no clock, and the caller then receives a time of
            // 0. Otherwise the result of GetTime replaces it.
            status = STATUS_INVALID_PARAMETER;
            CMiniportDMusStream* stream = CMiniportDMusStream::fromUnknown(request->MinorTarget);
            CMiniportDMus* miniport = stream ? stream->getMiniport() : nullptr;
            if (miniport && miniport->getMasterClock())
                status = miniport->getMasterClock()->GetTime(&time);
            RtlCopyMemory(request->Value, &time, sizeof(time));
        }
        request->ValueSize = sizeof(REFERENCE_TIME);
        return status;
    }
    default:
        // Items without a case of their own, such as the volume boost, succeed without the buffer
        // being touched.
        return STATUS_SUCCESS;
    }
}
