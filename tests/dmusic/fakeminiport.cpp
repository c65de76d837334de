/*
 * Implements a fake DirectMusic miniport and its streams, so tests can see what the port driver
 * asks and sends. The tables describe the filter's pins, synth nodes and connections; property
 * requests land in synthHandler, which notes the request on the miniport before answering.
 * NewStream makes a Stream and lists it in streams. A render stream copies events to received and
 * returns them to the allocator; a capture stream turns bytes queued by inject into events when
 * PutMessage is called, and passes them to its sink.
 */
#include "fakeminiport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fake
{
namespace
{
constexpr ULONG testTag = nt::poolTag("Test");

// Goes through PMINIPORTDMUS because that is the base the miniport hands itself out as; casting by
// way of another base could give a wrong address.
Miniport* miniportOf(PPCPROPERTY_REQUEST request)
{
    return static_cast<Miniport*>(static_cast<PMINIPORTDMUS>(request->MajorTarget));
}

// Runs before the answer is written, so the fields show the request as it came in. The noted
// pointers aren't kept alive: compare them, don't follow them later.
void noteRequest(PPCPROPERTY_REQUEST request)
{
    Miniport* miniport = miniportOf(request);
    miniport->lastRequestorMode = request->Irp->RequestorMode;
    miniport->lastUserBuffer = request->Irp->UserBuffer;
    miniport->lastValue = request->Value;
    miniport->lastOutputBufferLength =
        IoGetCurrentIrpStackLocation(request->Irp)->Parameters.DeviceIoControl.OutputBufferLength;
    miniport->lastMinorTarget = request->MinorTarget;
}

NTSTATUS synthHandler(PPCPROPERTY_REQUEST request)
{
    noteRequest(request);
    switch (request->PropertyItem->Id)
    {
    case KSPROPERTY_SYNTH_CAPS:
    {
        if (request->ValueSize < sizeof(SYNTHCAPS))
        {
            request->ValueSize = sizeof(SYNTHCAPS);
            return STATUS_BUFFER_TOO_SMALL;
        }
        auto* caps = static_cast<SYNTHCAPS*>(request->Value);
        std::memset(caps, 0, sizeof(*caps));
        caps->Guid = request->Node == 0 ? outPortGuid : inPortGuid;
        caps->Flags = SYNTH_PC_EXTERNAL;
        caps->MaxChannelGroups = 1;
        const char* text = request->Node == 0 ? "Fake Out 1" : "Fake In 1";
        for (int i = 0; text[i]; ++i)
            caps->Description[i] = static_cast<WCHAR>(text[i]);
        request->ValueSize = sizeof(SYNTHCAPS);
        return STATUS_SUCCESS;
    }
    case KSPROPERTY_SYNTH_PORTPARAMETERS:
    {
        if (request->InstanceSize < sizeof(SYNTH_PORTPARAMS) || request->ValueSize < sizeof(SYNTH_PORTPARAMS))
        {
            request->ValueSize = sizeof(SYNTH_PORTPARAMS);
            return STATUS_BUFFER_TOO_SMALL;
        }
        SYNTH_PORTPARAMS params;
        std::memcpy(&params, request->Instance, sizeof(params));
        // Instance carries what the caller wants and Value what it gets. Parameters other than the
        // channel groups are dropped from the mask, and a request for 4 groups comes back as 1.
        params.ValidParams &= SYNTH_PORTPARAMS_CHANNELGROUPS;
        params.ChannelGroups = 1;
        std::memcpy(request->Value, &params, sizeof(params));
        request->ValueSize = sizeof(params);
        return STATUS_SUCCESS;
    }
    case KSPROPERTY_SYNTH_VOLUME:
        // Claims a larger answer than the caller's buffer holds.
        request->ValueSize = 64;
        std::memset(request->Value, 0xAB, 4);
        return STATUS_SUCCESS;
    default:
        return STATUS_SUCCESS;
    }
}

const PCPROPERTY_ITEM synthItems[] = {
    {&KSPROPSETID_Synth, KSPROPERTY_SYNTH_VOLUME, PCPROPERTY_ITEM_FLAG_GET, synthHandler},
    {&KSPROPSETID_Synth, KSPROPERTY_SYNTH_CAPS, PCPROPERTY_ITEM_FLAG_GET | PCPROPERTY_ITEM_FLAG_BASICSUPPORT,
     synthHandler},
    {&KSPROPSETID_Synth, KSPROPERTY_SYNTH_PORTPARAMETERS, PCPROPERTY_ITEM_FLAG_GET, synthHandler},
};
DEFINE_PCAUTOMATION_TABLE_PROP(synthTable, synthItems);

KSDATARANGE_MUSIC midiRange = {{sizeof(KSDATARANGE_MUSIC), 0, 0, 0, KSDATAFORMAT_TYPE_MUSIC,
                                KSDATAFORMAT_SUBTYPE_MIDI, KSDATAFORMAT_SPECIFIER_NONE},
                               KSMUSIC_TECHNOLOGY_PORT,
                               0,
                               0,
                               0xFFFF};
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
const PKSDATARANGE captureRanges[] = {&midiRange.DataRange, &directMusicRange.DataRange};
const PKSDATARANGE bridgeRanges[] = {&bridgeRange};

// The position in this array is the pin id, so the order has to agree with the pin constants used
// in connections. The leading numbers limit instances: four for either render pin, none for the
// bridge, and one for capture, so a second open of it fails. Data flow is seen from the filter: IN
// means render.
const PCPIN_DESCRIPTOR pins[] = {
    {4,
     4,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, 1, midiRanges, KSPIN_DATAFLOW_IN, KSPIN_COMMUNICATION_SINK, &KSCATEGORY_AUDIO,
      &KSAUDFNAME_MIDI}},
    {4,
     4,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, 1, directMusicRanges, KSPIN_DATAFLOW_IN, KSPIN_COMMUNICATION_SINK,
      &KSCATEGORY_AUDIO, &KSAUDFNAME_DMUSIC_MPU_OUT}},
    {0,
     0,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, 1, bridgeRanges, KSPIN_DATAFLOW_OUT, KSPIN_COMMUNICATION_NONE,
      &KSCATEGORY_AUDIO, nullptr}},
    {1,
     1,
     0,
     nullptr,
     {0, nullptr, 0, nullptr, 2, captureRanges, KSPIN_DATAFLOW_OUT, KSPIN_COMMUNICATION_SINK,
      &KSCATEGORY_AUDIO, &KSAUDFNAME_DMUSIC_MPU_IN}},
};

// Node 0 belongs to the render path and node 1 to capture. synthHandler relies on that order to
// pick the GUID and name.
const PCNODE_DESCRIPTOR nodes[] = {
    {0, &synthTable, &KSNODETYPE_SYNTHESIZER, nullptr},
    {0, &synthTable, &KSNODETYPE_SYNTHESIZER, nullptr},
};

// Node pin 1 is the way in and 0 the way out: the render pin feeds node 0, which leads to the
// bridge, and node 1 feeds the capture pin. The MIDI pin bypasses the nodes.
const PCCONNECTION_DESCRIPTOR connections[] = {
    {PCFILTER_NODE, midiRenderPin, PCFILTER_NODE, bridgePin},
    {PCFILTER_NODE, renderPin, 0, 1},
    {0, 0, PCFILTER_NODE, bridgePin},
    {1, 0, PCFILTER_NODE, capturePin},
};

PCFILTER_DESCRIPTOR filterDescription = {0,
                                         nullptr,
                                         sizeof(PCPIN_DESCRIPTOR),
                                         sizeof(pins) / sizeof(pins[0]),
                                         pins,
                                         sizeof(PCNODE_DESCRIPTOR),
                                         sizeof(nodes) / sizeof(nodes[0]),
                                         nodes,
                                         sizeof(connections) / sizeof(connections[0]),
                                         connections,
                                         0,
                                         nullptr};
} // namespace

// A CUnknown starts with no references, so the one added here belongs to the caller.
Miniport* Miniport::create()
{
    auto* miniport = new (NonPagedPool, testTag) Miniport(nullptr);
    miniport->NonDelegatingAddRef();
    return miniport;
}

// Neither is set if Init never ran or was told to fail. If only the service group couldn't be
// made, the port is already held and is released here.
Miniport::~Miniport()
{
    if (group)
        group->Release();
    if (port)
        port->Release();
}

NTSTATUS Miniport::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (object && (iid == IID_IMiniport || iid == IID_IMiniportDMus))
    {
        *object = static_cast<PMINIPORTDMUS>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS Miniport::GetDescription(PPCFILTER_DESCRIPTOR* description)
{
    *description = &filterDescription;
    return STATUS_SUCCESS;
}

NTSTATUS Miniport::DataRangeIntersection(ULONG, PKSDATARANGE, PKSDATARANGE, ULONG, PVOID, PULONG)
{
    return STATUS_NOT_IMPLEMENTED;
}

NTSTATUS Miniport::Init(PUNKNOWN, PRESOURCELIST resourceList, PPORTDMUS portDMus, PSERVICEGROUP* serviceGroup)
{
    if (!NT_SUCCESS(initResult))
        return initResult;
    gotResourceList = resourceList != nullptr;
    port = portDMus;
    port->AddRef();
    const NTSTATUS status = PcNewServiceGroup(&group, nullptr);
    if (!NT_SUCCESS(status))
        return status;
    // The first reference, from PcNewServiceGroup, stays with the miniport until its destructor;
    // this one goes to the caller.
    group->AddRef();
    *serviceGroup = group;
    port->RegisterServiceGroup(group);
    return STATUS_SUCCESS;
}

void Miniport::Service() {}

NTSTATUS Miniport::NewStream(PMXF* stream, PUNKNOWN, POOL_TYPE, ULONG pinId, DMUS_STREAM_TYPE type,
                             PKSDATAFORMAT format, PSERVICEGROUP* serviceGroup, PALLOCATORMXF allocator,
                             PMASTERCLOCK masterClock, PULONGLONG prefetch)
{
    lastPinId = pinId;
    lastStreamType = type;
    lastFormat = *format;
    lastMasterClock = masterClock;
    *prefetch = 0;
    auto* created = new (NonPagedPool, testTag) Stream(*this, type == DMUS_STREAM_MIDI_CAPTURE, allocator);
    // This reference is the caller's; the entry in streams isn't counted.
    created->NonDelegatingAddRef();
    streams.push_back(created);
    *stream = created;
    // Only capture gets a service group, because input is announced through it in notifyInput.
    if (created->capture)
    {
        group->AddRef();
        *serviceGroup = group;
    }
    else
    {
        *serviceGroup = nullptr;
    }
    return STATUS_SUCCESS;
}

void Miniport::notifyInput()
{
    // Input arrives at dispatch level (a USB completion).
    KIRQL irql;
    KeRaiseIrql(DISPATCH_LEVEL, &irql);
    port->Notify(group);
    KeLowerIrql(irql);
}

// Events go back to the allocator until ConnectOutput names another sink. The stream holds no
// reference on the miniport, so the miniport has to outlive it.
Stream::Stream(Miniport& miniport, bool capture, PALLOCATORMXF allocator)
    : CUnknown(nullptr), capture(capture), owner(miniport), allocator(allocator)
{
    allocator->AddRef();
    sink = allocator;
    ++owner.streamsOpen;
}

Stream::~Stream()
{
    allocator->Release();
    --owner.streamsOpen;
    // The slot is nulled, not erased, so the indices of the other streams stay the same.
    for (Stream*& stream : owner.streams)
        if (stream == this)
            stream = nullptr;
}

NTSTATUS Stream::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (object && iid == IID_IMXF)
    {
        *object = static_cast<PMXF>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

NTSTATUS Stream::SetState(KSSTATE state)
{
    states.push_back(state);
    return STATUS_SUCCESS;
}

NTSTATUS Stream::PutMessage(PDMUS_KERNEL_EVENT events)
{
    EXPECT_EQ(KeGetCurrentIrql(), DISPATCH_LEVEL);
    if (!capture)
    {
        for (PDMUS_KERNEL_EVENT event = events; event; event = event->pNextEvt)
        {
            // Data up to the size of abData lies inside the event; longer data is reached through
            // pbData. With room for 8 bytes, as on 64-bit, a 3-byte note is inline and a 22-byte
            // message is not.
            const BYTE* bytes =
                event->cbEvent > sizeof(event->uData.abData) ? event->uData.pbData : event->uData.abData;
            received.push_back({std::vector<BYTE>(bytes, bytes + event->cbEvent), event->usChannelGroup,
                                event->usFlags, event->ullPresTime100ns});
        }
        // The bytes are copied first because this call gives the events up for reuse.
        allocator->PutMessage(events);
        return STATUS_SUCCESS;
    }
    // Capture: like a miniport's stream, turn what came in into events for the sink.
    std::lock_guard<std::mutex> guard(mutex);
    PDMUS_KERNEL_EVENT chain = nullptr;
    PDMUS_KERNEL_EVENT* tail = &chain;
    while (!pending.empty())
    {
        PDMUS_KERNEL_EVENT event = nullptr;
        // When the allocator runs out, the remaining messages stay pending for the next call.
        if (!NT_SUCCESS(allocator->GetMessage(&event)))
            break;
        const auto& [bytes, time] = pending.front();
        std::memcpy(event->uData.abData, bytes.data(), bytes.size());
        event->cbEvent = static_cast<USHORT>(bytes.size());
        event->ullPresTime100ns = time;
        event->usChannelGroup = 1;
        event->usFlags = DMUS_KEF_EVENT_INCOMPLETE;
        *tail = event;
        tail = &event->pNextEvt;
        // Erased last, since bytes and time refer to this element.
        pending.erase(pending.begin());
    }
    // The sink takes over the events. It is called with the mutex held, so it must not call
    // inject.
    if (chain)
        sink->PutMessage(chain);
    return STATUS_SUCCESS;
}

NTSTATUS Stream::ConnectOutput(PMXF output)
{
    // One output at a time: a sink other than the allocator means one is connected. No reference
    // is taken, so the output must stay alive until it is disconnected.
    if (!capture || !output || sink != allocator)
        return STATUS_UNSUCCESSFUL;
    sink = output;
    return STATUS_SUCCESS;
}

NTSTATUS Stream::DisconnectOutput(PMXF output)
{
    // A null output disconnects whatever is there; any other must be the current sink.
    if (!capture || (output && output != sink))
        return STATUS_UNSUCCESSFUL;
    sink = allocator;
    return STATUS_SUCCESS;
}

// Only queues the bytes; nothing moves until PutMessage runs, which notifyInput sets off. A
// message has to fit in abData, where PutMessage copies it.
void Stream::inject(const std::vector<BYTE>& bytes, REFERENCE_TIME time)
{
    std::lock_guard<std::mutex> guard(mutex);
    pending.emplace_back(bytes, time);
}
} // namespace fake
