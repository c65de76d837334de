#pragma once

// DirectMusic: the system's MIDI ports as COM objects. IDirectMusic lists the
// ports and makes buffers and ports; an IDirectMusicPort plays buffers of
// events (output) or reads captured events into a buffer (input), and input
// ports pass channel messages through to an output port (IDirectMusicThru).
// Kernel-mode ports are the DirectMusic pins of the kernel drivers' filters.

#include "platform/win32/com.h"
#include "platform/win32/dmusickernel.h"

struct IDirectSound;
using LPDIRECTSOUND = IDirectSound*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using HWND = struct HWND__*;

inline constexpr CLSID CLSID_DirectMusic = {
    0x636B9F10, 0x0C7D, 0x11D1, {0x95, 0xB2, 0x00, 0x20, 0xAF, 0xDC, 0x74, 0x21}};
inline constexpr IID IID_IDirectMusic = {
    0x6536115A, 0x7B2D, 0x11D2, {0xBA, 0x18, 0x00, 0x00, 0xF8, 0x75, 0xAC, 0x12}};
inline constexpr IID IID_IDirectMusicBuffer = {
    0xD2AC2878, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
inline constexpr IID IID_IDirectMusicPort = {
    0x08F2D8C9, 0x37C2, 0x11D2, {0xB9, 0xF9, 0x00, 0x00, 0xF8, 0x75, 0xAC, 0x12}};
inline constexpr IID IID_IDirectMusicThru = {
    0xCED153E7, 0x3606, 0x11D2, {0xB9, 0xF9, 0x00, 0x00, 0xF8, 0x75, 0xAC, 0x12}};
inline constexpr IID IID_IReferenceClock = {
    0x56A86897, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// Results of DirectMusic's own facility.
constexpr HRESULT DMUS_E_PORT_NOT_CAPTURE = static_cast<HRESULT>(0x88781103u);
constexpr HRESULT DMUS_E_PORT_NOT_RENDER = static_cast<HRESULT>(0x88781104u);
constexpr HRESULT DMUS_E_BUFFER_FULL = static_cast<HRESULT>(0x88781113u);
constexpr HRESULT DMUS_E_SYNTHINACTIVE = static_cast<HRESULT>(0x88781135u);

// Port capabilities.
constexpr DWORD DMUS_PC_INPUTCLASS = 0;
constexpr DWORD DMUS_PC_OUTPUTCLASS = 1;
constexpr DWORD DMUS_PC_EXTERNAL = 0x00000002;
constexpr DWORD DMUS_PC_DIRECTSOUND = 0x00000080;
constexpr DWORD DMUS_PC_AUDIOPATH = 0x00000400;
constexpr DWORD DMUS_PC_WAVE = 0x00000800;
constexpr DWORD DMUS_PORT_WINMM_DRIVER = 0;
constexpr DWORD DMUS_PORT_USER_MODE_SYNTH = 1;
constexpr DWORD DMUS_PORT_KERNEL_MODE = 2;

struct DMUS_PORTCAPS
{
    DWORD dwSize;
    DWORD dwFlags;
    GUID guidPort;
    DWORD dwClass;
    DWORD dwType;
    DWORD dwMemorySize;
    DWORD dwMaxChannelGroups;
    DWORD dwMaxVoices;
    DWORD dwMaxAudioChannels;
    DWORD dwEffectFlags;
    WCHAR wszDescription[128];
};
static_assert(sizeof(DMUS_PORTCAPS) == 308);

constexpr DWORD DMUS_PORTPARAMS_VOICES = 0x00000001;
constexpr DWORD DMUS_PORTPARAMS_CHANNELGROUPS = 0x00000002;

// Parameters of a port to create. The older form ends before dwFeatures
// (32 bytes); both sizes are accepted.
struct DMUS_PORTPARAMS
{
    DWORD dwSize;
    DWORD dwValidParams;
    DWORD dwVoices;
    DWORD dwChannelGroups;
    DWORD dwAudioChannels;
    DWORD dwSampleRate;
    DWORD dwEffectFlags;
    BOOL fShare;
    DWORD dwFeatures;
};
static_assert(sizeof(DMUS_PORTPARAMS) == 36);

struct DMUS_BUFFERDESC
{
    DWORD dwSize;
    DWORD dwFlags;
    GUID guidBufferFormat;
    DWORD cbBuffer;
};
static_assert(sizeof(DMUS_BUFFERDESC) == 28);

// A clock in 100-ns units (reference time).
struct IReferenceClock : IUnknown
{
    virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
};

// A buffer of time-stamped events (records of DMUS_EVENTHEADER and bytes).
struct IDirectMusicBuffer : IUnknown
{
    // Empties the buffer.
    virtual HRESULT Flush() = 0;
    // Appends a channel or system message packed as status | data1 << 8 |
    // data2 << 16; its length follows from the status.
    virtual HRESULT PackStructured(REFERENCE_TIME time, DWORD channelGroup, DWORD message) = 0;
    // Appends raw bytes, such as a part of a system-exclusive message.
    virtual HRESULT PackUnstructured(REFERENCE_TIME time, DWORD channelGroup, DWORD size, LPBYTE data) = 0;
    // Reading: back to the first event; GetNextEvent answers S_FALSE past the last.
    virtual HRESULT ResetReadPtr() = 0;
    virtual HRESULT GetNextEvent(REFERENCE_TIME* time, LPDWORD channelGroup, LPDWORD size, LPBYTE* data) = 0;
    virtual HRESULT GetRawBufferPtr(LPBYTE* data) = 0;
    virtual HRESULT GetStartTime(REFERENCE_TIME* time) = 0;
    virtual HRESULT GetUsedBytes(LPDWORD used) = 0;
    virtual HRESULT GetMaxBytes(LPDWORD max) = 0;
    virtual HRESULT SetStartTime(REFERENCE_TIME time) = 0;
    virtual HRESULT SetUsedBytes(DWORD used) = 0;
};

struct IDirectMusicPort : IUnknown
{
    // Output ports: sends the buffer's events (the buffer is left as it is).
    virtual HRESULT PlayBuffer(IDirectMusicBuffer* buffer) = 0;
    // Input ports: the event is set whenever captured events arrive.
    virtual HRESULT SetReadNotificationHandle(HANDLE event) = 0;
    // Input ports: moves waiting events into the (flushed) buffer; S_FALSE when
    // none were waiting.
    virtual HRESULT Read(IDirectMusicBuffer* buffer) = 0;
    // Starts or stops the port's stream.
    virtual HRESULT Activate(BOOL active) = 0;
};

// Input ports: routes channel messages of a source channel to an output port.
struct IDirectMusicThru : IUnknown
{
    // A null destination port ends the routing of that source channel.
    virtual HRESULT ThruChannel(DWORD sourceChannelGroup, DWORD sourceChannel, DWORD destinationChannelGroup,
                                DWORD destinationChannel, IDirectMusicPort* destinationPort) = 0;
};

struct IDirectMusic : IUnknown
{
    // Capabilities of the port with the given index; S_FALSE past the last.
    virtual HRESULT EnumPort(DWORD index, DMUS_PORTCAPS* caps) = 0;
    virtual HRESULT CreateMusicBuffer(DMUS_BUFFERDESC* description, IDirectMusicBuffer** buffer,
                                      LPUNKNOWN outer) = 0;
    // Opens the port with the given port GUID. S_FALSE when the parameters
    // were changed to what the port offers (written back into params).
    virtual HRESULT CreatePort(REFCLSID port, DMUS_PORTPARAMS* params, IDirectMusicPort** result,
                               LPUNKNOWN outer) = 0;
    virtual HRESULT GetMasterClock(GUID* clockGuid, IReferenceClock** clock) = 0;
    virtual HRESULT Activate(BOOL active) = 0;
    virtual HRESULT SetDirectSound(LPDIRECTSOUND directSound, HWND window) = 0;
};

// Makes the DirectMusic object for CoCreateInstance.
HRESULT DirectMusicCreateInstance(REFIID iid, LPVOID* object);
