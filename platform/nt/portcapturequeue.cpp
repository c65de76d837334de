/*
 * Splits a raw MIDI byte stream into timed records in a ring, which read copies out as DirectMusic
 * events. addBytes sends each byte through parseByte, which remembers a half-received message, the
 * running status and an open system-exclusive message from one call to the next; push stores each
 * finished piece. The spin lock covers the ring but not the parser's state, so calls of addBytes
 * must not overlap. initialize must have succeeded before the queue is used.
 */
#include "platform/nt/portcapturequeue.h"

#include "platform/nt/pool.h"

namespace
{
constexpr ULONG captureTag = nt::poolTag("PcCq");

// Length of a channel message by its status byte.
ULONG channelMessageLength(BYTE status)
{
    const BYTE kind = status & 0xF0;
    // Program change and channel pressure carry one data byte, the other kinds two; 0xC5 has kind
    // 0xC0 and gives 2.
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}
} // namespace

CPortCaptureQueue::~CPortCaptureQueue()
{
    if (records)
        ExFreePoolWithTag(records, captureTag);
}

NTSTATUS CPortCaptureQueue::initialize(ULONG recordCount)
{
    KeInitializeSpinLock(&lock);
    records =
        static_cast<Record*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(Record) * recordCount, captureTag));
    if (!records)
        return STATUS_INSUFFICIENT_RESOURCES;
    capacity = recordCount;
    return STATUS_SUCCESS;
}

bool CPortCaptureQueue::addBytes(const BYTE* bytes, ULONG size, USHORT channelGroup, REFERENCE_TIME time)
{
    added = false;
    for (ULONG i = 0; i < size; ++i)
        parseByte(bytes[i], channelGroup, time);
    // System-exclusive bytes go out with every captured event rather than
    // waiting for the end of the message, so that a reader sees them at once.
    flushSysEx();
    // True if at least one record was stored; half a message or a full ring gives false.
    return added;
}

void CPortCaptureQueue::parseByte(BYTE byte, USHORT channelGroup, REFERENCE_TIME time)
{
    if (byte >= 0xF8)
    {
        // Real-time bytes may stand anywhere and change nothing around them.
        push(&byte, 1, DMUS_EVENT_STRUCTURED, channelGroup, time);
        return;
    }
    if (byte == 0xF7)
    {
        if (inSysEx)
        {
            sysEx[sysExCount++] = byte;
            inSysEx = false;
            flushSysEx();
        }
        return;
    }
    if (byte >= 0x80)
    {
        // Any other status byte ends a system-exclusive message.
        if (inSysEx)
        {
            flushSysEx();
            inSysEx = false;
        }
        // A new status byte drops a message that was still incomplete.
        messageCount = 0;
        messageLength = 0;
        if (byte == 0xF0)
        {
            runningStatus = 0;
            inSysEx = true;
            sysExGroup = channelGroup;
            sysExTime = time;
            sysEx[sysExCount++] = byte;
        }
        else if (byte < 0xF0)
        {
            runningStatus = byte;
            message[messageCount++] = byte;
            messageLength = channelMessageLength(byte);
            messageTime = time;
        }
        else if (byte == 0xF1 || byte == 0xF2 || byte == 0xF3)
        {
            runningStatus = 0;
            message[messageCount++] = byte;
            // Song position has two data bytes, time code and song select have one.
            messageLength = byte == 0xF2 ? 3 : 2;
            messageTime = time;
        }
        else
        {
            runningStatus = 0;
            // Tune request is complete in one byte; 0xF4 and 0xF5 are undefined and are dropped.
            if (byte == 0xF6)
                push(&byte, 1, DMUS_EVENT_STRUCTURED, channelGroup, time);
        }
        return;
    }
    if (inSysEx)
    {
        // After a flush in the middle of a message, the next part takes the group and time of its
        // own first byte.
        if (sysExCount == 0)
        {
            sysExGroup = channelGroup;
            sysExTime = time;
        }
        sysEx[sysExCount++] = byte;
        // A full part goes out at once, so the next byte, the closing 0xF7 included, finds room.
        if (sysExCount == maxPartSize)
            flushSysEx();
        return;
    }
    if (messageLength == 0)
    {
        if (runningStatus == 0)
            return; // a data byte without a status: nothing to attach it to
        // Running status: after 90 3C 40, the bytes 3E 40 alone make a second message, 90 3E 40.
        message[messageCount++] = runningStatus;
        messageLength = channelMessageLength(runningStatus);
        messageTime = time;
    }
    message[messageCount++] = byte;
    if (messageCount == messageLength)
    {
        push(message, messageLength, DMUS_EVENT_STRUCTURED, channelGroup, messageTime);
        messageCount = 0;
        messageLength = 0;
    }
}

void CPortCaptureQueue::flushSysEx()
{
    if (sysExCount == 0)
        return;
    // No structured flag, since a part need not be a whole message.
    push(sysEx, sysExCount, 0, sysExGroup, sysExTime);
    sysExCount = 0;
}

void CPortCaptureQueue::push(const BYTE* data, ULONG size, ULONG flags, ULONG channelGroup,
                             REFERENCE_TIME time)
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    // A full ring loses the new record and keeps the older ones.
    if (count == capacity)
    {
        ++dropped;
    }
    else
    {
        // With capacity 4, first 3 and count 2, places 3 and 0 are taken and the new record goes
        // to 1.
        Record& record = records[(first + count) % capacity];
        record.time = time;
        record.channelGroup = channelGroup;
        record.flags = flags;
        record.size = size;
        RtlCopyMemory(record.data, data, size);
        ++count;
        added = true;
    }
    KeReleaseSpinLock(&lock, irql);
}

ULONG CPortCaptureQueue::read(BYTE* dest, ULONG size)
{
    ULONG written = 0;
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    while (count > 0)
    {
        const Record& record = records[first];
        const ULONG recordSize = DMUS_EVENT_SIZE(record.size);
        // Only whole events are copied; one that does not fit stays for the next call. As written
        // never exceeds size, the subtraction cannot wrap.
        if (size - written < recordSize)
            break;
        DMUS_EVENTHEADER header{record.size, record.channelGroup, record.time, record.flags};
        BYTE* out = dest + written;
        // Clears the padding behind the data too, so no old bytes reach the reader.
        RtlZeroMemory(out, recordSize);
        RtlCopyMemory(out, &header, sizeof(header));
        RtlCopyMemory(out + sizeof(header), record.data, record.size);
        written += recordSize;
        first = (first + 1) % capacity;
        --count;
    }
    KeReleaseSpinLock(&lock, irql);
    return written;
}
