/*
 * Implements a DirectMusic port driver object that stands between an adapter's miniport and
 * user-mode DirectMusic. Init binds the miniport, creates the event pool and clock passed to its
 * streams, and turns its filter description into a table of ports. After publish, clients list
 * that table and open pins on it, each pin with its own miniport stream. Captured input moves when
 * a service request reaches RequestService, which prompts every serviced pin's stream. The spin
 * lock guards the pin list, instance counts and serviced flags, while the rundown brackets calls
 * that use the miniport or filter, so that tearDown can refuse new ones.
 */
#include "platform/nt/portdmus.h"

#include "platform/nt/portpindmus.h"
#include "platform/nt/portproperty.h"

namespace
{
constexpr ULONG portTag = nt::poolTag("PcPt");

// Null entries are tolerated, because the ranges come from the miniport's table. The specifier is
// not looked at here; negotiateFormat checks it.
bool isDirectMusicRange(const KSDATARANGE* range)
{
    return range && range->MajorFormat == KSDATAFORMAT_TYPE_MUSIC &&
           range->SubFormat == KSDATAFORMAT_SUBTYPE_DIRECTMUSIC;
}

// Only a lack of memory keeps its meaning; every other failure, such as STATUS_NOT_SUPPORTED from
// a failed format negotiation, reaches the client as E_FAIL.
HRESULT resultFromStatus(NTSTATUS status)
{
    if (NT_SUCCESS(status))
        return S_OK;
    if (status == STATUS_INSUFFICIENT_RESOURCES)
        return E_OUTOFMEMORY;
    return E_FAIL;
}
} // namespace

NTSTATUS PcNewPort(PPORT* port, REFCLSID classId)
{
    if (!port)
        return STATUS_INVALID_PARAMETER;
    *port = nullptr;
    if (!(classId == CLSID_PortDMus))
        return STATUS_INVALID_PARAMETER;
    auto* created = new (NonPagedPool, portTag) CPortDMus(nullptr);
    if (!created)
        return STATUS_INSUFFICIENT_RESOURCES;
    // This reference belongs to the caller. The cast that follows is needed because the class has
    // several interface bases, and the pointer must address the IPortDMus one.
    created->NonDelegatingAddRef();
    *port = static_cast<PPORTDMUS>(created);
    return STATUS_SUCCESS;
}

CPortDMus::CPortDMus(PUNKNOWN outer) : CUnknown(outer)
{
    KeInitializeSpinLock(&lock);
    rundown.initialize();
    InitializeListHead(&pins);
}

// The miniport goes first, while the allocator and clock that were handed to its streams still
// exist. Members that a failed or missing Init left null are skipped.
CPortDMus::~CPortDMus()
{
    releaseMiniport();
    if (eventAllocator)
        eventAllocator->Release();
    if (masterClock)
        masterClock->Release();
    if (pinInstances)
        ExFreePoolWithTag(pinInstances, portTag);
}

// Each interface is a separate base, so each cast yields its own pointer. One pointer serves both
// IPort and IPortDMus, as the second derives from the first. Unknown identifiers go on to
// CUnknown.
NTSTATUS CPortDMus::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IPort || iid == IID_IPortDMus)
        *object = static_cast<PPORTDMUS>(this);
    else if (iid == IID_IServiceSink)
        *object = static_cast<PSERVICESINK>(this);
    else if (iid == IID_IPortClassSubdevice)
        *object = static_cast<IPortClassSubdevice*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS CPortDMus::Init(PDEVICE_OBJECT, PIRP, PUNKNOWN unknownMiniport, PUNKNOWN unknownAdapter,
                         PRESOURCELIST resourceList)
{
    // A port serves one miniport at a time; a second Init while one is bound is refused before
    // anything changes.
    if (miniport)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (!unknownMiniport)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = unknownMiniport->QueryInterface(IID_IMiniportDMus, reinterpret_cast<void**>(&miniport));
    if (!NT_SUCCESS(status))
    {
        // Keeps the port in its unbound state, so that releaseMiniport has nothing to release
        // after a failed query.
        miniport = nullptr;
        return status;
    }

    // Both objects are created before either is checked. If one is missing, the other still gets
    // its reference and is released by the destructor, and the status becomes
    // STATUS_INSUFFICIENT_RESOURCES.
    eventAllocator = new (NonPagedPool, portTag) CAllocatorMXF(nullptr);
    masterClock = new (NonPagedPool, portTag) CMasterClock(nullptr);
    if (eventAllocator)
        eventAllocator->NonDelegatingAddRef();
    if (masterClock)
        masterClock->NonDelegatingAddRef();
    status = eventAllocator && masterClock
                 ? eventAllocator->initialize(eventPoolSize, bufferPoolSize, bufferSize)
                 : STATUS_INSUFFICIENT_RESOURCES;

    if (NT_SUCCESS(status))
    {
        PSERVICEGROUP miniportGroup = nullptr;
        // The miniport receives this port and may call RegisterServiceGroup from inside its Init,
        // which is why registeredGroup is tested afterwards.
        status = miniport->Init(unknownAdapter, resourceList, this, &miniportGroup);
        if (miniportGroup)
        {
            // The miniport usually registers this group itself; a group it
            // only returns is serviced all the same.
            if (NT_SUCCESS(status) && !registeredGroup)
                RegisterServiceGroup(miniportGroup);
            // Gives up only the reference returned by the miniport's Init; RegisterServiceGroup
            // takes its own.
            miniportGroup->Release();
        }
    }
    if (NT_SUCCESS(status))
    {
        PPCFILTER_DESCRIPTOR description = nullptr;
        status = miniport->GetDescription(&description);
        if (NT_SUCCESS(status))
            status = useDescription(description);
    }
    // Undoes the group membership and the miniport binding from whichever step failed. The
    // allocator, clock and instance counts stay until the destructor.
    if (!NT_SUCCESS(status))
        releaseMiniport();
    return status;
}

// Checks the miniport's tables before anything indexes them, then derives the DirectMusic ports.
// The description is kept by pointer, not copied, so it is usable only while the miniport is held.
NTSTATUS CPortDMus::useDescription(PPCFILTER_DESCRIPTOR description)
{
    // PinSize is the stride between entries and may exceed sizeof(PCPIN_DESCRIPTOR), but a smaller
    // one would make entries overlap. A null table is accepted only with a count of zero.
    if (!description || description->PinCount > maxPins ||
        (description->PinCount && (!description->Pins || description->PinSize < sizeof(PCPIN_DESCRIPTOR))) ||
        (description->NodeCount &&
         (!description->Nodes || description->NodeSize < sizeof(PCNODE_DESCRIPTOR))) ||
        (description->ConnectionCount && !description->Connections))
        return STATUS_INVALID_PARAMETER;
    filter = description;
    // One open-pin count for each pin. The extra element keeps the allocation non-empty for a
    // filter without pins; three pins give four ULONGs, 16 bytes.
    pinInstances = static_cast<ULONG*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(ULONG) * (filter->PinCount + 1), portTag));
    if (!pinInstances)
        return STATUS_INSUFFICIENT_RESOURCES;
    RtlZeroMemory(pinInstances, sizeof(ULONG) * (filter->PinCount + 1));

    // DirectMusic ports: pins that take the DirectMusic format as the sink of
    // their communication, each with the synthesiser node it connects to.
    for (ULONG pin = 0; pin < filter->PinCount && portCount < maxPorts; ++pin)
    {
        const KSPIN_DESCRIPTOR& ks = pinDescriptor(pin).KsPinDescriptor;
        if (ks.Communication != KSPIN_COMMUNICATION_SINK)
            continue;
        bool directMusic = false;
        for (ULONG r = 0; r < ks.DataRangesCount && !directMusic; ++r)
            directMusic = isDirectMusicRange(ks.DataRanges[r]);
        if (!directMusic)
            continue;
        // The flow is seen from the filter: data going out to the client is capture, data coming
        // in is render.
        const bool capture = ks.DataFlow == KSPIN_DATAFLOW_OUT;
        // A render pin is the source of its connection and a capture pin the destination. For
        // example, a connection from PCFILTER_NODE pin 0 to node 0 makes render pin 0 the port {0,
        // 0, false}.
        for (ULONG c = 0; c < filter->ConnectionCount; ++c)
        {
            const PCCONNECTION_DESCRIPTOR& connection = filter->Connections[c];
            const bool fromPin = connection.FromNode == PCFILTER_NODE && connection.FromNodePin == pin;
            const bool toPin = connection.ToNode == PCFILTER_NODE && connection.ToNodePin == pin;
            const ULONG node = capture ? connection.FromNode : connection.ToNode;
            // A connection straight to another filter pin has no node to ask for capabilities, so
            // it does not count. A pin without a suitable connection gets no port.
            if ((capture ? toPin : fromPin) && node != PCFILTER_NODE && node < filter->NodeCount)
            {
                ports[portCount++] = {pin, node, capture};
                // The first match settles the node, so a pin appears at most once in the port
                // table.
                break;
            }
        }
    }
    return STATUS_SUCCESS;
}

// Steps by the miniport's PinSize rather than by the structure size, since plain array indexing
// would miss the entries when the miniport uses larger ones. The caller must pass a pin below
// PinCount.
const PCPIN_DESCRIPTOR& CPortDMus::pinDescriptor(ULONG pin) const
{
    return *reinterpret_cast<const PCPIN_DESCRIPTOR*>(reinterpret_cast<const BYTE*>(filter->Pins) +
                                                      SIZE_T(filter->PinSize) * pin);
}

// Can be called repeatedly, because each pointer is cleared once it is given up. Init's failure
// path, tearDown and the destructor all use it.
void CPortDMus::releaseMiniport()
{
    if (registeredGroup)
    {
        // The group must drop its pointer to this port before the port lets go of the group.
        registeredGroup->RemoveMember(static_cast<PSERVICESINK>(this));
        registeredGroup->Release();
        registeredGroup = nullptr;
    }
    if (miniport)
    {
        // The miniport holds a reference to this port; releasing it here
        // breaks that circle.
        PMINIPORTDMUS released = miniport;
        miniport = nullptr;
        released->Release();
    }
    // The description belongs to the miniport. A null filter also makes publish and
    // propertyRequest answer STATUS_INVALID_DEVICE_STATE.
    filter = nullptr;
}

// With a group, the request goes through its members, of which this port is one once registered;
// without one, the capture streams are served directly in this call.
void CPortDMus::Notify(PSERVICEGROUP group)
{
    if (group)
        group->RequestService();
    else
        RequestService();
}

// Holds one group at a time: a new group replaces the old, while null or the current group changes
// nothing. That lets Init and the miniport both register the same group without a double
// membership.
void CPortDMus::RegisterServiceGroup(PSERVICEGROUP group)
{
    if (!group || group == registeredGroup)
        return;
    if (registeredGroup)
    {
        registeredGroup->RemoveMember(static_cast<PSERVICESINK>(this));
        registeredGroup->Release();
    }
    group->AddRef();
    registeredGroup = group;
    registeredGroup->AddMember(static_cast<PSERVICESINK>(this));
}

void CPortDMus::RequestService()
{
    // Capture streams read their input rings and send the events to their
    // pins; the lock keeps every listed pin and its stream alive meanwhile.
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    for (PLIST_ENTRY entry = pins.Flink; entry != &pins; entry = entry->Flink)
    {
        CPortPinDMus* pin = CONTAINING_RECORD(entry, CPortPinDMus::ListLink, entry)->pin;
        // The null message carries no events; it only prompts the stream to collect its input. It
        // is sent at dispatch level with the port's lock held, so nothing on this path may wait or
        // take that lock again.
        if (pin->serviced)
            pin->stream()->PutMessage(nullptr);
    }
    KeReleaseSpinLock(&lock, irql);
}

// RequestService holds the same lock for its whole pass, so once this returns after clearing the
// flag, no pass is still calling the pin's stream.
void CPortDMus::setPinServiced(CPortPinDMus* pin, bool serviced)
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    pin->serviced = serviced;
    KeReleaseSpinLock(&lock, irql);
}

// An entry that points to itself is not in the list. Resetting it after removal makes a second
// call answer false, so the instance count falls once for each linked pin.
bool CPortDMus::unlinkPin(CPortPinDMus* pin, ULONG pinId)
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    const bool linked = pin->link.entry.Flink != &pin->link.entry;
    if (linked)
    {
        RemoveEntryList(&pin->link.entry);
        InitializeListHead(&pin->link.entry);
        --pinInstances[pinId];
    }
    pin->serviced = false;
    KeReleaseSpinLock(&lock, irql);
    return linked;
}

NTSTATUS CPortDMus::publish()
{
    if (!rundown.enter())
        return STATUS_DEVICE_REMOVED;
    NTSTATUS status = filter ? STATUS_SUCCESS : STATUS_INVALID_DEVICE_STATE;
    // Publishing again while already published succeeds without announcing the filter twice.
    if (NT_SUCCESS(status) && !published)
    {
        published = true;
        DMusKernelPublishFilter(this);
    }
    rundown.leave();
    return status;
}

// Withdraws the filter, then closes the pins, and releases the miniport last, because the pins'
// streams come from it.
void CPortDMus::tearDown()
{
    if (!rundown.shutDown())
        return;
    if (published)
    {
        published = false;
        DMusKernelWithdrawFilter(this);
    }
    for (;;)
    {
        KIRQL irql;
        KeAcquireSpinLock(&lock, &irql);
        CPortPinDMus* pin =
            IsListEmpty(&pins) ? nullptr : CONTAINING_RECORD(pins.Flink, CPortPinDMus::ListLink, entry)->pin;
        // The reference is taken under the lock, so the pin outlives its removal from the list
        // while it is being closed.
        if (pin)
            pin->AddRef();
        KeReleaseSpinLock(&lock, irql);
        if (!pin)
            break;
        // Called without the lock, because unlinkPin acquires it and a spin lock cannot be taken
        // twice. The loop relies on close removing the pin from the list; otherwise it would find
        // the same pin again.
        pin->close();
        pin->Release();
    }
    releaseMiniport();
}

NTSTATUS CPortDMus::propertyRequest(ULONG pin, ULONG node, const GUID& set, ULONG id, ULONG verb,
                                    const void* instance, ULONG instanceSize, void* value, ULONG* valueSize,
                                    KPROCESSOR_MODE requestorMode)
{
    if (!rundown.enter())
        return STATUS_DEVICE_REMOVED;
    NTSTATUS status = STATUS_INVALID_DEVICE_STATE;
    if (filter)
    {
        // The null stream means that this request concerns the filter, a pin or a node, not an
        // open stream.
        const portcls::PropertyTarget target{filter, miniport, nullptr, pin, node};
        status = portcls::routeProperty(target, set, id, verb, instance, instanceSize, value, valueSize,
                                        requestorMode);
    }
    rundown.leave();
    return status;
}

DWORD CPortDMus::getPortCount()
{
    return portCount;
}

// Asks the port's synthesiser node for its SYNTHCAPS and translates the answer. The caller's
// structure is written only after a complete answer arrives.
HRESULT CPortDMus::getPortCaps(DWORD port, DMusKernelPortCaps* caps)
{
    if (!caps)
        return E_POINTER;
    if (port >= portCount)
        return E_INVALIDARG;
    if (!rundown.enter())
        return DMUS_E_DRIVER_FAILED;
    SYNTHCAPS synth{};
    ULONG size = sizeof(synth);
    const portcls::PropertyTarget target{filter, miniport, nullptr, ports[port].pin, ports[port].node};
    const NTSTATUS status = portcls::routeProperty(target, KSPROPSETID_Synth, KSPROPERTY_SYNTH_CAPS,
                                                   KSPROPERTY_TYPE_GET, nullptr, 0, &synth, &size, UserMode);
    rundown.leave();
    // A success that fills less than the whole structure is treated as E_FAIL, since the remaining
    // fields would be only the zeros set above.
    if (!NT_SUCCESS(status) || size < sizeof(synth))
        return NT_SUCCESS(status) ? E_FAIL : resultFromStatus(status);

    *caps = {};
    caps->guidPort = synth.Guid;
    caps->dwFlags = synth.Flags;
    // DirectMusic's port classes: 0 is an input port, 1 an output port.
    caps->dwClass = ports[port].capture ? 0 : 1;
    caps->dwMemorySize = synth.MemorySize;
    caps->dwMaxChannelGroups = synth.MaxChannelGroups;
    caps->dwMaxVoices = synth.MaxVoices;
    caps->dwMaxAudioChannels = synth.MaxAudioChannels;
    caps->dwEffectFlags = synth.EffectFlags;
    // The driver's text need not be terminated; the caller's copy is.
    constexpr ULONG last = sizeof(caps->wszDescription) / sizeof(WCHAR) - 1;
    RtlCopyMemory(caps->wszDescription, synth.Description, last * sizeof(WCHAR));
    caps->wszDescription[last] = 0;
    return S_OK;
}

// Offers the miniport each matching range in turn and takes the first usable format. False means
// that no range led to one, which openPin turns into STATUS_NOT_SUPPORTED.
bool CPortDMus::negotiateFormat(ULONG pin, KSDATAFORMAT* format)
{
    const KSPIN_DESCRIPTOR& ks = pinDescriptor(pin).KsPinDescriptor;
    KSDATARANGE requested{};
    requested.FormatSize = sizeof(requested);
    requested.MajorFormat = KSDATAFORMAT_TYPE_MUSIC;
    requested.SubFormat = KSDATAFORMAT_SUBTYPE_DIRECTMUSIC;
    requested.Specifier = KSDATAFORMAT_SPECIFIER_NONE;
    for (ULONG r = 0; r < ks.DataRangesCount; ++r)
    {
        PKSDATARANGE range = ks.DataRanges[r];
        if (!isDirectMusicRange(range))
            continue;
        if (!(range->Specifier == requested.Specifier) && !(range->Specifier == KSDATAFORMAT_SPECIFIER_NONE))
            continue;
        ULONG length = sizeof(*format);
        const NTSTATUS status =
            miniport->DataRangeIntersection(pin, &requested, range, sizeof(*format), format, &length);
        if (status == STATUS_NOT_IMPLEMENTED)
        {
            // The port's own intersection: the requested format, which lies
            // in this range.
            *format = requested;
            return true;
        }
        // A short answer or any other failure rules out only this range; the search goes on with
        // the next.
        if (NT_SUCCESS(status) && length >= sizeof(*format))
            return true;
    }
    return false;
}

// Reserves an instance, builds the pin and its stream, asks the node for channel groups, and only
// then links the pin. The client receives its own reference; grantedChannelGroups may be null.
HRESULT CPortDMus::openPin(DWORD port, DWORD channelGroups, DWORD* grantedChannelGroups,
                           IDMusKernelPinClient* client, IDMusKernelPin** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (port >= portCount)
        return E_INVALIDARG;
    if (!rundown.enter())
        return DMUS_E_DRIVER_FAILED;

    const DirectMusicPort& target = ports[port];
    const PCPIN_DESCRIPTOR& descriptor = pinDescriptor(target.pin);
    HRESULT hr = S_OK;
    KIRQL irql;
    // Check and increment share one lock hold, so two simultaneous opens cannot both take the last
    // place. With a limit of 1, the first raises the count from 0 to 1 and the second sees 1 >= 1
    // and fails.
    KeAcquireSpinLock(&lock, &irql);
    if (pinInstances[target.pin] >= descriptor.MaxFilterInstanceCount ||
        pinInstances[target.pin] >= descriptor.MaxGlobalInstanceCount)
        hr = E_FAIL;
    else
        ++pinInstances[target.pin];
    KeReleaseSpinLock(&lock, irql);
    if (FAILED(hr))
    {
        rundown.leave();
        return hr;
    }

    auto* pin = new (NonPagedPool, portTag) CPortPinDMus(nullptr, this, target.pin, target.capture, client);
    KSDATAFORMAT format{};
    NTSTATUS status = STATUS_INSUFFICIENT_RESOURCES;
    if (pin)
    {
        pin->NonDelegatingAddRef();
        status = pin->initialize();
    }
    if (NT_SUCCESS(status) && !negotiateFormat(target.pin, &format))
        status = STATUS_NOT_SUPPORTED;
    PMXF stream = nullptr;
    PSERVICEGROUP streamGroup = nullptr;
    if (NT_SUCCESS(status))
    {
        ULONGLONG prefetch = 0;
        status = miniport->NewStream(&stream, nullptr, NonPagedPool, target.pin,
                                     target.capture ? DMUS_STREAM_MIDI_CAPTURE : DMUS_STREAM_MIDI_RENDER,
                                     &format, &streamGroup, eventAllocator, masterClock, &prefetch);
    }
    if (NT_SUCCESS(status))
        status = pin->attach(stream, streamGroup);
    // The local references are dropped whether or not attach succeeded. The pin must hold its own
    // by now, because pin->stream() is used below.
    if (stream)
        stream->Release();
    if (streamGroup)
        streamGroup->Release();

    DWORD granted = channelGroups;
    if (NT_SUCCESS(status))
    {
        // Ask the synthesiser node what the stream grants of the requested
        // parameters, as DirectMusic does for every port it opens.
        SYNTH_PORTPARAMS asked{};
        asked.ValidParams = SYNTH_PORTPARAMS_CHANNELGROUPS;
        asked.ChannelGroups = channelGroups;
        SYNTH_PORTPARAMS answer{};
        ULONG size = sizeof(answer);
        const portcls::PropertyTarget property{filter, miniport, pin->stream(), target.pin, target.node};
        // The request travels as the property's instance data and the grant comes back as its
        // value. If 16 groups are asked for and the node answers 1, the client is told 1.
        status = portcls::routeProperty(property, KSPROPSETID_Synth, KSPROPERTY_SYNTH_PORTPARAMETERS,
                                        KSPROPERTY_TYPE_GET, &asked, sizeof(asked), &answer, &size, UserMode);
        // An answer that is too short or does not mark ChannelGroups as valid leaves the requested
        // number standing.
        if (NT_SUCCESS(status) && size >= sizeof(answer) &&
            (answer.ValidParams & SYNTH_PORTPARAMS_CHANNELGROUPS))
            granted = answer.ChannelGroups;
        if (status == STATUS_NOT_FOUND)
            status = STATUS_SUCCESS; // a node without port parameters grants what was asked
    }

    if (NT_SUCCESS(status))
    {
        // Linking comes last, so RequestService and tearDown never meet a pin without a stream or
        // with its parameters still unsettled.
        KeAcquireSpinLock(&lock, &irql);
        InsertTailList(&pins, &pin->link.entry);
        KeReleaseSpinLock(&lock, irql);
        pin->AddRef(); // the caller's; the list keeps the one from creation
        *result = pin;
        if (grantedChannelGroups)
            *grantedChannelGroups = granted;
    }
    else
    {
        // This pin never entered the list, so unlinkPin would not lower the count for it; the
        // reserved place is given back here, even when the pin object could not be created.
        KeAcquireSpinLock(&lock, &irql);
        --pinInstances[target.pin];
        KeReleaseSpinLock(&lock, irql);
        if (pin)
        {
            pin->close();
            pin->Release();
        }
    }
    // Left only once the pin is linked or closed, so the open counts as in progress until its
    // outcome is settled.
    rundown.leave();
    return resultFromStatus(status);
}
