#pragma once

// The road between user-mode DirectMusic and the kernel-mode MIDI filters.
//
// A kernel-mode DirectMusic port driver publishes each registered subdevice
// here as a filter; DirectMusic enumerates the published filters for its
// kernel-mode ports and opens pins on them. Data crosses in the stream format
// of DirectMusic buffers: records of a DMUS_EVENTHEADER followed by the event's
// bytes, each record padded to a multiple of 8 bytes.
//
// The filters live in the kernel-mode layer, which links this library; this
// side only keeps the list, so user mode never depends on kernel code.

#include "platform/win32/com.h"

using REFERENCE_TIME = LONGLONG;

// One event of a DirectMusic buffer. rtDelta is the event's time relative to
// the buffer's start time; dwFlags holds DMUS_EVENT_STRUCTURED for a complete
// channel or system message (1 to 3 bytes) and 0 for raw bytes such as a part
// of a system-exclusive message.
#pragma pack(push, 4)
struct DMUS_EVENTHEADER
{
    DWORD cbEvent;
    DWORD dwChannelGroup;
    REFERENCE_TIME rtDelta;
    DWORD dwFlags;
};
#pragma pack(pop)
static_assert(sizeof(DMUS_EVENTHEADER) == 20);

constexpr DWORD DMUS_EVENT_STRUCTURED = 0x00000001;

// Bytes a record of an event with cb data bytes takes in a buffer.
inline constexpr DWORD DMUS_EVENT_SIZE(DWORD cb)
{
    return (static_cast<DWORD>(sizeof(DMUS_EVENTHEADER)) + cb + 7u) & ~7u;
}

// The time base shared by DirectMusic's master clock and the kernel's master
// clock: 100-ns units of a monotonic clock.
REFERENCE_TIME DMusKernelClockTime();

// What a filter tells about one of its DirectMusic ports.
struct DMusKernelPortCaps
{
    GUID guidPort;
    DWORD dwFlags;
    DWORD dwClass; // 0 input (capture), 1 output (render)
    DWORD dwMemorySize;
    DWORD dwMaxChannelGroups;
    DWORD dwMaxVoices;
    DWORD dwMaxAudioChannels;
    DWORD dwEffectFlags;
    WCHAR wszDescription[128];
};

// Told by a capture pin when captured events wait to be read. Called from
// kernel-mode delivery (dispatch level): it must only wake somebody.
class IDMusKernelPinClient
{
public:
    virtual void dataArrived() = 0;

protected:
    ~IDMusKernelPinClient() = default;
};

// The device behind a filter or pin is gone (or the pin was closed).
constexpr HRESULT DMUS_E_DRIVER_FAILED = static_cast<HRESULT>(0x88781101u);

// An open pin of a filter: one DirectMusic port's stream. It stays open until
// close (or until its device goes), also when no reference is left.
class IDMusKernelPin
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Stops and closes the stream; every call after it fails.
    virtual void close() = 0;

    // Runs or stops the stream.
    virtual HRESULT setRunning(bool running) = 0;
    // Render pins: delivers the events of a buffer (records as described
    // above, times relative to startTime).
    virtual HRESULT write(const BYTE* records, DWORD size, REFERENCE_TIME startTime) = 0;
    // Capture pins: moves whole records of waiting events into dest, their
    // rtDelta holding the absolute time; answers the bytes written.
    virtual DWORD read(BYTE* dest, DWORD size) = 0;

protected:
    ~IDMusKernelPin() = default;
};

// A published subdevice with its DirectMusic ports.
class IDMusKernelFilter
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual DWORD getPortCount() = 0;
    virtual HRESULT getPortCaps(DWORD port, DMusKernelPortCaps* caps) = 0;
    // Opens a pin for the port. channelGroups is what the caller asks for;
    // grantedChannelGroups receives what the driver grants. A capture pin
    // tells client when data arrives, until the pin is released.
    virtual HRESULT openPin(DWORD port, DWORD channelGroups, DWORD* grantedChannelGroups,
                            IDMusKernelPinClient* client, IDMusKernelPin** pin) = 0;

protected:
    ~IDMusKernelFilter() = default;
};

// The kernel side publishes a filter when its subdevice is registered and
// withdraws it when the device goes. The list holds a reference to each.
void DMusKernelPublishFilter(IDMusKernelFilter* filter);
void DMusKernelWithdrawFilter(IDMusKernelFilter* filter);

// Copies up to maxCount published filters, each with a reference the caller
// releases, into filters; answers how many there are in all.
DWORD DMusKernelGetFilters(IDMusKernelFilter** filters, DWORD maxCount);
