#pragma once

// What a DirectMusic capture pin keeps of its stream's input until user mode
// reads it: captured bytes are parsed into messages (a channel or system
// message whole, real-time bytes on their own, system-exclusive bytes in
// parts as they come) and kept as time-stamped records in a ring that is made
// when the pin opens. Read hands them out in the record format of DirectMusic
// buffers. A full ring drops new messages and counts them.

#include "platform/nt/portdmusic.h"
#include "platform/nt/spinlock.h"
#include "platform/win32/dmusickernel.h"

class CPortCaptureQueue
{
public:
    CPortCaptureQueue() = default;
    ~CPortCaptureQueue();
    CPortCaptureQueue(const CPortCaptureQueue&) = delete;
    CPortCaptureQueue& operator=(const CPortCaptureQueue&) = delete;

    NTSTATUS initialize(ULONG recordCount);

    // Parses the bytes of one captured event; true when a record was added.
    // One writer at a time.
    bool addBytes(const BYTE* bytes, ULONG count, USHORT channelGroup, REFERENCE_TIME time);
    // Moves whole records into dest (DMUS_EVENTHEADER records whose rtDelta
    // holds the absolute time); answers the bytes written.
    ULONG read(BYTE* dest, ULONG size);
    ULONG droppedCount() const { return dropped; }

    // The longest system-exclusive part one record holds.
    static constexpr ULONG maxPartSize = 12;

private:
    struct Record
    {
        REFERENCE_TIME time;
        ULONG channelGroup;
        ULONG flags;
        ULONG size;
        BYTE data[maxPartSize];
    };

    void parseByte(BYTE byte, USHORT channelGroup, REFERENCE_TIME time);
    void flushSysEx();
    void push(const BYTE* data, ULONG size, ULONG flags, ULONG channelGroup, REFERENCE_TIME time);

    KSPIN_LOCK lock;
    Record* records = nullptr;
    ULONG capacity = 0;
    ULONG first = 0;
    ULONG count = 0;
    ULONG dropped = 0;
    bool added = false;

    // Parser state.
    BYTE message[3] = {};
    ULONG messageLength = 0; // bytes the current message needs, 0 when none
    ULONG messageCount = 0;
    BYTE runningStatus = 0;
    REFERENCE_TIME messageTime = 0;
    bool inSysEx = false;
    BYTE sysEx[maxPartSize] = {};
    ULONG sysExCount = 0;
    USHORT sysExGroup = 0;
    REFERENCE_TIME sysExTime = 0;
};
