#pragma once

// A DirectMusic miniport for the tests: a filter shaped like a USB MIDI
// interface's (a DirectMusic render pin and a capture pin, each connected to
// a synthesiser node that answers the synthesiser capabilities), and streams
// that record what the port gives them and send what a test injects.

#include "platform/nt/portcls.h"

#include <mutex>
#include <vector>

namespace fake
{
inline constexpr GUID outPortGuid = {
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01}};
inline constexpr GUID inPortGuid = {
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02}};

// Pins of the fake filter.
constexpr ULONG midiRenderPin = 0; // MIDI format only: not a DirectMusic port
constexpr ULONG renderPin = 1;
constexpr ULONG bridgePin = 2;
constexpr ULONG capturePin = 3;

struct ReceivedEvent
{
    std::vector<BYTE> bytes;
    USHORT channelGroup;
    USHORT flags;
    REFERENCE_TIME time;
};

class Miniport;

class Stream : public CUnknown, public IMXF
{
public:
    DECLARE_STD_UNKNOWN()
    Stream(Miniport& miniport, bool capture, PALLOCATORMXF allocator);
    ~Stream() override;

    NTSTATUS SetState(KSSTATE state) override;
    NTSTATUS PutMessage(PDMUS_KERNEL_EVENT events) override;
    NTSTATUS ConnectOutput(PMXF sink) override;
    NTSTATUS DisconnectOutput(PMXF sink) override;

    // Capture: bytes the device "received", one kernel event each (at most 4 bytes).
    void inject(const std::vector<BYTE>& bytes, REFERENCE_TIME time);

    const bool capture;
    std::vector<KSSTATE> states;
    std::vector<ReceivedEvent> received;
    PMXF sink = nullptr;

private:
    Miniport& owner;
    PALLOCATORMXF allocator;
    std::mutex mutex;
    std::vector<std::pair<std::vector<BYTE>, REFERENCE_TIME>> pending;
};

class Miniport : public CUnknown, public IMiniportDMus
{
public:
    DECLARE_STD_UNKNOWN()
    DEFINE_STD_CONSTRUCTOR(Miniport)
    ~Miniport() override;

    // Makes a miniport with one reference.
    static Miniport* create();

    NTSTATUS GetDescription(PPCFILTER_DESCRIPTOR* description) override;
    NTSTATUS DataRangeIntersection(ULONG pinId, PKSDATARANGE dataRange, PKSDATARANGE matchingDataRange,
                                   ULONG outputBufferLength, PVOID resultantFormat,
                                   PULONG resultantFormatLength) override;
    NTSTATUS Init(PUNKNOWN adapter, PRESOURCELIST resourceList, PPORTDMUS port,
                  PSERVICEGROUP* group) override;
    void Service() override;
    NTSTATUS NewStream(PMXF* stream, PUNKNOWN outer, POOL_TYPE poolType, ULONG pinId, DMUS_STREAM_TYPE type,
                       PKSDATAFORMAT format, PSERVICEGROUP* group, PALLOCATORMXF allocator,
                       PMASTERCLOCK masterClock, PULONGLONG prefetch) override;

    // What a capture stream does when its device got input: ask for service.
    void notifyInput();

    NTSTATUS initResult = STATUS_SUCCESS;
    PPORTDMUS port = nullptr;
    PSERVICEGROUP group = nullptr;
    bool gotResourceList = false;
    int streamsOpen = 0;
    std::vector<Stream*> streams; // every stream made, alive or not (for inspection only)
    KSDATAFORMAT lastFormat{};
    ULONG lastPinId = 0;
    DMUS_STREAM_TYPE lastStreamType = DMUS_STREAM_MIDI_RENDER;
    PMASTERCLOCK lastMasterClock = nullptr;

    // What the property handlers saw of the last request.
    KPROCESSOR_MODE lastRequestorMode = KernelMode;
    PVOID lastUserBuffer = nullptr;
    PVOID lastValue = nullptr;
    ULONG lastOutputBufferLength = 0;
    PUNKNOWN lastMinorTarget = nullptr;
};
} // namespace fake
