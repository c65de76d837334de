/*
 * Stores time-stamped events back to back in one fixed block and reads them out in order. Both
 * packing methods end in pack, which appends at usedBytes, while GetNextEvent walks readPosition
 * towards it; readPosition stays at or below usedBytes, and usedBytes at or below maxBytes. A
 * caller may also write records through GetRawBufferPtr and announce them with SetUsedBytes, so
 * reading checks each header against the bytes in use.
 */
#include "platform/win32/dmusicbuffer.h"

#include "platform/win32/kernel32.h"

#include <cstring>
#include <limits>
#include <new>

DirectMusicBuffer* DirectMusicBuffer::create(DWORD size)
{
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[size]);
    if (!data)
        return nullptr;
    // If the object cannot be allocated, the unique_ptr still frees the block.
    return new (std::nothrow) DirectMusicBuffer(std::move(data), size);
}

DirectMusicBuffer::DirectMusicBuffer(std::unique_ptr<BYTE[]> data, DWORD size)
    : data(std::move(data)), maxBytes(size)
{
}

HRESULT DirectMusicBuffer::Flush()
{
    usedBytes = 0;
    readPosition = 0;
    startTime = 0;
    return S_OK;
}

DWORD DirectMusicBuffer::structuredLength(BYTE status)
{
    if (status < 0x80)
        return 0;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
    // messages two: 0x90 gives 3, 0xC5 gives 2.
    if (status < 0xF0)
        return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    if (status == 0xF1 || status == 0xF3)
        return 2;
    if (status == 0xF2)
        return 3;
    return 1;
}

HRESULT DirectMusicBuffer::PackStructured(REFERENCE_TIME time, DWORD channelGroup, DWORD message)
{
    // The status is in the lowest byte: 0x007F3C90 unpacks to 90, 3C, 7F. Bytes beyond the
    // message's length are dropped.
    const BYTE bytes[3] = {BYTE(message), BYTE(message >> 8), BYTE(message >> 16)};
    const DWORD length = structuredLength(bytes[0]);
    if (length == 0)
        return E_INVALIDARG;
    return pack(time, channelGroup, DMUS_EVENT_STRUCTURED, length, bytes);
}

HRESULT DirectMusicBuffer::PackUnstructured(REFERENCE_TIME time, DWORD channelGroup, DWORD size, LPBYTE bytes)
{
    if (!bytes)
        return E_POINTER;
    if (size == 0)
        return E_INVALIDARG;
    return pack(time, channelGroup, 0, size, bytes);
}

HRESULT DirectMusicBuffer::pack(REFERENCE_TIME time, DWORD channelGroup, DWORD flags, DWORD size,
                                const BYTE* bytes)
{
    // The plain size is compared first because DMUS_EVENT_SIZE wraps near the top of a DWORD:
    // 0xFFFFFFFF would come out as 24. A 3-byte event takes (20 + 3 + 7) & ~7 = 24 bytes, so 23
    // free bytes are too few.
    if (size > maxBytes || DMUS_EVENT_SIZE(size) > maxBytes - usedBytes)
        return DMUS_E_BUFFER_FULL;
    // A record holds its time relative to the buffer's start; an event
    // further from it than that field can say is refused.
    const REFERENCE_TIME start = usedBytes == 0 ? time : startTime;
    REFERENCE_TIME delta = 0;
    // The offset may be negative, for an event earlier than the first one packed.
    if (__builtin_sub_overflow(time, start, &delta))
        return E_INVALIDARG;
    // Stored only after the checks, so a refused event leaves the buffer unchanged.
    startTime = start;
    const DMUS_EVENTHEADER header{size, channelGroup, delta, flags};
    BYTE* out = data.get() + usedBytes;
    // Clears the padding too, which would otherwise hold whatever the block held before.
    std::memset(out, 0, DMUS_EVENT_SIZE(size));
    std::memcpy(out, &header, sizeof(header));
    std::memcpy(out + sizeof(header), bytes, size);
    usedBytes += DMUS_EVENT_SIZE(size);
    return S_OK;
}

HRESULT DirectMusicBuffer::ResetReadPtr()
{
    readPosition = 0;
    return S_OK;
}

HRESULT DirectMusicBuffer::GetNextEvent(REFERENCE_TIME* time, LPDWORD channelGroup, LPDWORD size,
                                        LPBYTE* bytes)
{
    DMUS_EVENTHEADER header;
    // readPosition never exceeds usedBytes, so this unsigned difference cannot wrap.
    if (usedBytes - readPosition < sizeof(header))
        return S_FALSE;
    std::memcpy(&header, data.get() + readPosition, sizeof(header));
    if (header.cbEvent > usedBytes - readPosition - sizeof(header))
        return S_FALSE; // a record cut short by SetUsedBytes ends the events
    // Records written straight into the buffer may hold any offset: the sum
    // is held at the ends of the range instead of overflowing.
    if (time && __builtin_add_overflow(startTime, header.rtDelta, time))
        *time = header.rtDelta > 0 ? std::numeric_limits<REFERENCE_TIME>::max()
                                   : std::numeric_limits<REFERENCE_TIME>::min();
    if (channelGroup)
        *channelGroup = header.dwChannelGroup;
    if (size)
        *size = header.cbEvent;
    // Points into the buffer itself: the bytes last only until they are overwritten or the buffer
    // is freed.
    if (bytes)
        *bytes = data.get() + readPosition + sizeof(header);
    const DWORD recordSize = DMUS_EVENT_SIZE(header.cbEvent);
    // The last record may lack its padding: with 23 bytes in use and a 3-byte event, the full 24
    // would overshoot, so reading stops at usedBytes.
    readPosition = recordSize < usedBytes - readPosition ? readPosition + recordSize : usedBytes;
    return S_OK;
}

HRESULT DirectMusicBuffer::GetRawBufferPtr(LPBYTE* bytes)
{
    if (!bytes)
        return E_POINTER;
    *bytes = data.get();
    return S_OK;
}

HRESULT DirectMusicBuffer::GetStartTime(REFERENCE_TIME* time)
{
    if (!time)
        return E_POINTER;
    *time = startTime;
    return S_OK;
}

HRESULT DirectMusicBuffer::GetUsedBytes(LPDWORD used)
{
    if (!used)
        return E_POINTER;
    *used = usedBytes;
    return S_OK;
}

HRESULT DirectMusicBuffer::GetMaxBytes(LPDWORD max)
{
    if (!max)
        return E_POINTER;
    *max = maxBytes;
    return S_OK;
}

HRESULT DirectMusicBuffer::SetStartTime(REFERENCE_TIME time)
{
    // The records keep their offsets, so this moves every stored event in time. In an empty buffer
    // the next packed event replaces the value.
    startTime = time;
    return S_OK;
}

HRESULT DirectMusicBuffer::SetUsedBytes(DWORD used)
{
    if (used > maxBytes)
        return DMUS_E_BUFFER_FULL;
    usedBytes = used;
    // The new end may lie before the old read position, so reading starts over.
    readPosition = 0;
    return S_OK;
}
