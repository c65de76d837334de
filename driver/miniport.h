#pragma once

// The driver's DirectMusic miniport. The port driver asks it for its filter
// description, hands it a service group and has it create one stream per opened
// pin: a render stream packs the port's events into USB MIDI event packets in
// its output ring and kicks the output pipe; a capture stream hands the bytes
// of its input ring to the port as DirectMusic events. Both reach the USB side
// only through IDevice.

#include "driver/usbidev.h"

// Creates a miniport with one reference (STATUS_INSUFFICIENT_RESOURCES without
// memory). The class ID is not examined.
NTSTATUS CreateMiniportDMus(PUNKNOWN* unknown, REFCLSID classId, PUNKNOWN outer, POOL_TYPE poolType);

// Gives a miniport made by CreateMiniportDMus its device (taking a reference)
// and its subdevice index, before the port is initialised.
NTSTATUS setupMiniport(PDEVICE device, LONG index, USHORT idVendor, USHORT idProduct, USHORT bcdDevice,
                       PUNKNOWN miniport);

// Handler of the synthesiser property set on the two synthesiser nodes.
NTSTATUS PropertyHandler_Synth(PPCPROPERTY_REQUEST request);

class CMiniportDMus : public IMiniportDMus, public CUnknown
{
public:
    static constexpr USHORT MAX_RENDER_STREAMS = 16;
    static constexpr USHORT MAX_CAPTURE_STREAMS = 8;

    explicit CMiniportDMus(PUNKNOWN outer) : CUnknown(outer) {}
    ~CMiniportDMus() override;

    DECLARE_STD_UNKNOWN()

    // IMiniport
    NTSTATUS GetDescription(PPCFILTER_DESCRIPTOR* description) override;
    NTSTATUS DataRangeIntersection(ULONG pinId, PKSDATARANGE dataRange, PKSDATARANGE matchingDataRange,
                                   ULONG outputBufferLength, PVOID resultantFormat,
                                   PULONG resultantFormatLength) override;
    // IMiniportDMus
    NTSTATUS Init(PUNKNOWN adapter, IResourceList* resourceList, IPortDMus* port,
                  PSERVICEGROUP* serviceGroup) override;
    void Service() override;
    NTSTATUS NewStream(PMXF* stream, PUNKNOWN outer, POOL_TYPE poolType, ULONG pinId,
                       DMUS_STREAM_TYPE streamType, PKSDATAFORMAT dataFormat, PSERVICEGROUP* serviceGroup,
                       PALLOCATORMXF allocator, PMASTERCLOCK masterClock,
                       PULONGLONG schedulePreFetch) override;

    // The miniport behind an IUnknown this driver handed out (the property
    // request's major target); null for null.
    static CMiniportDMus* fromUnknown(PUNKNOWN unknown);

    void setup(PDEVICE newDevice, LONG newIndex);
    PDEVICE getDevice() const { return device; }
    LONG getIndex() const { return index; }
    PMASTERCLOCK getMasterClock() const { return masterClock; }
    LONG getStatusMode() const { return interlockedRead(&statusMode); }
    void setStatusMode(LONG mode) { InterlockedExchange(&statusMode, mode); }
    USHORT getRenderCount() const { return renderCount; }

private:
    friend class CMiniportDMusStream;

    PPORTDMUS port = nullptr;
    PSERVICEGROUP serviceGroup = nullptr;
    PMASTERCLOCK masterClock = nullptr; // given to the most recent stream; not counted
    USHORT renderCount = 0;
    USHORT captureCount = 0;
    PDEVICE device = nullptr;
    LONG index = 0;
    volatile LONG statusMode = 0; // copy of the device-status mode for the stream traces
};

class CMiniportDMusStream : public IMXF, public CUnknown
{
public:
    static constexpr LONG RING_SIZE = 4096;

    explicit CMiniportDMusStream(PUNKNOWN outer);
    ~CMiniportDMusStream() override;

    DECLARE_STD_UNKNOWN()

    NTSTATUS Init(CMiniportDMus* owner, PVOID unused, BOOLEAN capture, PALLOCATORMXF newAllocator,
                  PMASTERCLOCK clock);

    // IMXF
    NTSTATUS SetState(KSSTATE state) override;
    NTSTATUS PutMessage(PDMUS_KERNEL_EVENT events) override;
    NTSTATUS ConnectOutput(IMXF* newSink) override;
    NTSTATUS DisconnectOutput(IMXF* oldSink) override;

    // Called by the device: for a render stream from its 1 ms timer, for a
    // capture stream when new input arrived.
    void callbackMidiStream(PVOID unused);
    // Moves one event's bytes into the output ring: 1 when consumed, 0 when it must wait.
    LONG SendMidiOutData(PDMUS_KERNEL_EVENT event, ULONG byteCount);
    // Hands the input ring to the sink as DirectMusic events. Returns 0.
    LONG ReadMidiInData();

    // The port-parameters answer of the synthesiser property set.
    static NTSTATUS HandlePortParams(PPCPROPERTY_REQUEST request);
    // The stream behind an IUnknown this driver handed out (a request's minor target).
    static CMiniportDMusStream* fromUnknown(PUNKNOWN unknown);

    void setStreamId(LONG id) { streamId = id; }
    CMiniportDMus* getMiniport() const { return miniport; }

private:
    // Writes "marker ", each byte as "%02x ", "marker " when the miniport's mode asks for it.
    void traceEvent(LONG modeBit, const char* marker, const BYTE* bytes, LONG count);

    CMiniportDMus* miniport = nullptr;
    bool isCapture = false;
    PALLOCATORMXF allocator = nullptr;
    PMXF sink = nullptr;
    KSPIN_LOCK lock;
    PDMUS_KERNEL_EVENT pending = nullptr; // render events not yet in the output ring
    // Set by port class at passive level, read by the device's callbacks.
    KSSTATE getState() const { return KSSTATE(interlockedRead(&state)); }
    void setState(KSSTATE newState) { InterlockedExchange(&state, newState); }

    volatile LONG state = KSSTATE_STOP;
    LONG busy = 0; // re-entry guard of the render callback, under the lock
    LONG streamId = 0;
    PMASTERCLOCK registeredClock = nullptr; // the clock this stream registered with the device
    CVpOutBuffer* outRing = nullptr;
    CVpInBuffer* inRing = nullptr;
};
