#pragma once

// The DirectMusic port driver and its miniports. The port hands events to a
// miniport stream as DirectMusic kernel events (IMXF::PutMessage), takes them
// from an allocator that the miniport gives them back to, gives streams a
// master clock, and routes the synthesiser property set (KSPROPSETID_Synth)
// through the miniport's automation tables; DirectMusic lists a filter's
// ports by that set.

#include "platform/nt/portbase.h"
#include "platform/nt/portservice.h"

using REFERENCE_TIME = LONGLONG;

// One MIDI event between port and miniport. Up to sizeof(uData.abData) bytes
// are held inline; a longer event's bytes are in a buffer that pbData points
// to. Events are chained through pNextEvt.
struct DMUS_KERNEL_EVENT
{
    BYTE bReserved;
    BYTE cbStruct;
    USHORT cbEvent;
    USHORT usChannelGroup;
    USHORT usFlags;
    REFERENCE_TIME ullPresTime100ns;
    ULONGLONG ullBytePosition;
    DMUS_KERNEL_EVENT* pNextEvt;
    union
    {
        BYTE abData[4];
        PBYTE pbData;
        DMUS_KERNEL_EVENT* peventChain;
    } uData;
};
using PDMUS_KERNEL_EVENT = DMUS_KERNEL_EVENT*;

// usFlags: raw bytes that do not form one complete message; an event that
// carries a chain of events (peventChain) instead of bytes.
constexpr USHORT DMUS_KEF_EVENT_COMPLETE = 0x0000;
constexpr USHORT DMUS_KEF_EVENT_INCOMPLETE = 0x0001;
constexpr USHORT DMUS_KEF_PACKAGE_EVENT = 0x0002;

enum DMUS_STREAM_TYPE
{
    DMUS_STREAM_MIDI_RENDER = 0,
    DMUS_STREAM_MIDI_CAPTURE = 1,
    DMUS_STREAM_WAVE_SINK = 2, // a kind of stream a MIDI miniport refuses
};

inline constexpr IID IID_IMXF = {
    0xC096DF9E, 0xFB09, 0x11D1, {0x81, 0xB0, 0x00, 0x60, 0x08, 0x33, 0x16, 0xC1}};
inline constexpr IID IID_IAllocatorMXF = {
    0xA5F0D62C, 0xB30F, 0x11D2, {0xB7, 0xA3, 0x00, 0x60, 0x08, 0x33, 0x16, 0xC1}};
inline constexpr IID IID_IMasterClock = {
    0xC096DFA0, 0xFB09, 0x11D1, {0x81, 0xB0, 0x00, 0x60, 0x08, 0x33, 0x16, 0xC1}};
inline constexpr IID IID_IPortDMus = {
    0xC096DF9C, 0xFB09, 0x11D1, {0x81, 0xB0, 0x00, 0x60, 0x08, 0x33, 0x16, 0xC1}};
inline constexpr IID IID_IMiniportDMus = {
    0xC096DF9D, 0xFB09, 0x11D1, {0x81, 0xB0, 0x00, 0x60, 0x08, 0x33, 0x16, 0xC1}};
inline constexpr CLSID CLSID_PortDMus = {
    0xB7902FE9, 0xFB0A, 0x11D1, {0x81, 0xB0, 0x00, 0x60, 0x08, 0x33, 0x16, 0xC1}};

// A node of an event graph: a stream, the allocator, or the port's capture sink.
struct IMXF : IUnknown
{
    virtual NTSTATUS SetState(KSSTATE state) = 0;
    // Takes ownership of a chain of events.
    virtual NTSTATUS PutMessage(PDMUS_KERNEL_EVENT events) = 0;
    virtual NTSTATUS ConnectOutput(IMXF* sink) = 0;
    virtual NTSTATUS DisconnectOutput(IMXF* sink) = 0;
};
using PMXF = IMXF*;

// The port's pool of events and data buffers; PutMessage takes events back
// (with their buffers). The pool is made once: GetMessage gives null when it
// is empty, it never allocates.
struct IAllocatorMXF : IMXF
{
    virtual NTSTATUS GetMessage(PDMUS_KERNEL_EVENT* event) = 0;
    virtual USHORT GetBufferSize() = 0;
    virtual NTSTATUS GetBuffer(PBYTE* buffer) = 0;
    virtual void PutBuffer(PBYTE buffer) = 0;
};
using PALLOCATORMXF = IAllocatorMXF*;

// The master clock: reference time in 100-ns units, shared with user-mode
// DirectMusic's master clock.
struct IMasterClock : IUnknown
{
    virtual NTSTATUS GetTime(REFERENCE_TIME* time) = 0;
};
using PMASTERCLOCK = IMasterClock*;

struct IPortDMus;

struct IMiniportDMus : IMiniport
{
    virtual NTSTATUS Init(PUNKNOWN adapter, IResourceList* resourceList, IPortDMus* port,
                          PSERVICEGROUP* serviceGroup) = 0;
    virtual void Service() = 0;
    virtual NTSTATUS NewStream(PMXF* stream, PUNKNOWN outer, POOL_TYPE poolType, ULONG pinId,
                               DMUS_STREAM_TYPE streamType, PKSDATAFORMAT dataFormat,
                               PSERVICEGROUP* serviceGroup, PALLOCATORMXF allocator, PMASTERCLOCK masterClock,
                               PULONGLONG schedulePreFetch) = 0;
};
using PMINIPORTDMUS = IMiniportDMus*;

// The DirectMusic port driver as its miniport sees it.
struct IPortDMus : nt::IPort
{
    // Asks for service: the members of the group (or, without a group, the
    // port itself) collect captured events from the capture streams.
    virtual void Notify(PSERVICEGROUP serviceGroup) = 0;
    // The port becomes a member of the miniport's service group.
    virtual void RegisterServiceGroup(PSERVICEGROUP serviceGroup) = 0;
};
using PPORTDMUS = IPortDMus*;

// Synthesiser property set: DirectMusic learns a port's identity from
// KSPROPERTY_SYNTH_CAPS on the synthesiser node a pin connects to.
inline constexpr GUID KSPROPSETID_Synth = {
    0xFEDFAE25, 0xE46E, 0x11D1, {0xAA, 0xCE, 0x00, 0x00, 0xF8, 0x75, 0xAC, 0x12}};

enum KSPROPERTY_SYNTH
{
    KSPROPERTY_SYNTH_VOLUME = 0,
    KSPROPERTY_SYNTH_VOLUMEBOOST = 1,
    KSPROPERTY_SYNTH_CAPS = 2,
    KSPROPERTY_SYNTH_PORTPARAMETERS = 3,
    KSPROPERTY_SYNTH_CHANNELGROUPS = 4,
    KSPROPERTY_SYNTH_VOICEPRIORITY = 5,
    KSPROPERTY_SYNTH_LATENCYCLOCK = 6,
    KSPROPERTY_SYNTH_RUNNINGSTATS = 7,
};

constexpr ULONG SYNTH_PC_EXTERNAL = 0x00000002;

struct SYNTHCAPS
{
    GUID Guid;
    DWORD Flags;
    DWORD MemorySize;
    DWORD MaxChannelGroups;
    DWORD MaxVoices;
    DWORD MaxAudioChannels;
    DWORD EffectFlags;
    WCHAR Description[128];
};
static_assert(sizeof(SYNTHCAPS) == 296);

constexpr ULONG SYNTH_PORTPARAMS_VOICES = 0x00000001;
constexpr ULONG SYNTH_PORTPARAMS_CHANNELGROUPS = 0x00000002;

struct SYNTH_PORTPARAMS
{
    ULONG ValidParams;
    ULONG Voices;
    ULONG ChannelGroups;
    ULONG AudioChannels;
    ULONG SampleRate;
    ULONG EffectsFlags;
    ULONG Share;
};
static_assert(sizeof(SYNTH_PORTPARAMS) == 28);
