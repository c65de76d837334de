/*
 * Turns outgoing MIDI bytes into USB MIDI packets and keeps both directions in rings.
 * evaluateMidiOutData calls midiParser once per packet and queues each result with pushData; the
 * parser state lives in client, so a message may be split over several calls. The push and pop
 * methods share one order: check the fill or free count, find the element, then commit. A pushed
 * element has to be complete before commitWrite hands it to the reading side.
 */
#include "driver/vpbuffer.h"

#include <cstring>

const BYTE usbMidiInLengthTable[16] = {0, 0, 2, 3, 3, 1, 2, 3, 3, 3, 3, 3, 2, 2, 3, 1};

namespace
{
// Code Index Number of the system bytes F0-FF by their low nibble. The F7 entry is
// the base of the SysEx end pieces: 5 + number of bytes - 1.
const BYTE systemCinTable[16] = {4, 2, 3, 2, 5, 5, 5, 5, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF};

// Message length of the channel status bytes by their high nibble 8 to F.
const BYTE channelLengthTable[8] = {3, 3, 3, 3, 2, 2, 3, 0};

void setPacket(BYTE* packet, BYTE header, BYTE b1, BYTE b2 = 0, BYTE b3 = 0)
{
    packet[0] = header;
    packet[1] = b1;
    packet[2] = b2;
    packet[3] = b3;
}
} // namespace

CVpOutBuffer::CVpOutBuffer()
{
    // With a zero status and nothing remaining, data bytes that arrive before the first status
    // byte are dropped by the parser's last branch.
    std::memset(&client, 0, sizeof(client));
}

LONG CVpOutBuffer::evaluateMidiOutData(const BYTE* bytes, LONG length)
{
    // Each pass ends because the parser takes at least one byte when length is positive. A message
    // cut off at the end of the input stays in client and is finished by the next call.
    while (bytes && length > 0)
    {
        BYTE packet[4] = {};
        LONG consumed = 0;
        LONG sysexFlag = 0;
        LONG complete = midiParser(&client, 0, bytes, length, packet, &consumed, &sysexFlag);
        bytes += consumed;
        length -= consumed;
        if (complete)
        {
            ULONG value;
            std::memcpy(&value, packet, 4);
            pushData(value);
        }
    }
    return 0;
}

LONG CVpOutBuffer::pushData(ULONG packet)
{
    if (!data || getFree() <= 0)
        return 0;
    std::memcpy(elementAt(writeIndex), &packet, 4);
    commitWrite(1);
    return 1;
}

LONG CVpOutBuffer::popData(ULONG* out)
{
    if (!data || !out || getFill() <= 0)
        return 0;
    std::memcpy(out, elementAt(readIndex), 4);
    commitRead(1);
    return 1;
}

LONG CVpOutBuffer::midiParser(midimsgclient* state, BYTE cable, const BYTE* bytes, LONG length, BYTE* packet,
                              LONG* consumed, LONG* sysexFlag)
{
    const BYTE cableBits = BYTE(cable << 4);
    LONG taken = 0;
    LONG complete = 0;

    while (!complete && taken < length)
    {
        const BYTE b = bytes[taken++];

        if (b >= 0xF8)
        {
            // Real-time bytes go out at once and may stand anywhere, even inside a
            // SysEx or between the data bytes of another message.
            if (b != 0xF9 && b != 0xFD)
            {
                // The parser state is left alone here, so the message that this byte interrupts
                // carries on with its next data byte.
                setPacket(packet, cableBits | 0xF, b);
                complete = 1;
            }
        }
        else if (b >= 0x80 && b <= 0xEF)
        {
            // 0x90 picks entry 1, length 3, so two data bytes remain; 0xC0 picks entry 4, length
            // 2, so one remains.
            state->remaining = (signed char)(channelLengthTable[(b >> 4) - 8] - 1);
            state->status = b;
            std::memset(state->area3, 0, sizeof(state->area3));
            std::memset(state->area2, 0, sizeof(state->area2));
            BYTE* area = state->remaining == 1 ? state->area2 : state->area3;
            // For channel messages the Code Index Number equals the status byte's high nibble: 90
            // 3C 64 on cable 0 becomes 09 90 3C 64.
            area[0] = cableBits | BYTE(b >> 4);
            area[1] = b;
            state->area3Pos = 2;
        }
        else if (b == 0xF0)
        {
            // A system message (other than real-time and the quarter frame) ends
            // an unfinished channel message: data bytes after it must not
            // complete the old message's packet (after a two-byte status that
            // packet would be an empty one, Code Index Number 0).
            state->remaining = 0;
            *sysexFlag = 1;
            state->inSysEx = 1;
            state->status = 0xF0;
            state->sysexChunk[0] = 0xF0;
            state->sysexCount = 1;
        }
        else if (b == 0xF1)
        {
            // The quarter frame may interrupt another message, even a SysEx. Its data byte puts
            // the saved status back, and remaining is not touched, so the interrupted message can
            // continue.
            state->savedStatus = state->status;
            state->status = 0xF1;
            setPacket(state->areaF1, cableBits | systemCinTable[1], 0xF1);
        }
        else if (b == 0xF2)
        {
            state->status = 0xF2;
            state->remaining = 2;
            setPacket(state->area3, cableBits | systemCinTable[2], 0xF2);
            state->area3Pos = 2;
        }
        else if (b == 0xF3)
        {
            state->status = 0xF3;
            state->remaining = 1;
            setPacket(state->area2, cableBits | systemCinTable[3], 0xF3);
        }
        else if (b == 0xF4 || b == 0xF6)
        {
            // Clearing the count makes the last branch drop data bytes that follow this one-byte
            // message.
            state->remaining = 0;
            state->status = b;
            setPacket(packet, cableBits | systemCinTable[b & 0xF], b);
            complete = 1;
        }
        else if (b == 0xF5)
        {
            // undefined system common byte: dropped
        }
        else if (b == 0xF7)
        {
            if (state->inSysEx)
            {
                *sysexFlag = 1;
                state->inSysEx = 0;
                state->status = 0xF7;
                state->remaining = 0;
                // At most two bytes wait here, since a third empties the chunk at once, so F7
                // always fits into the three places.
                state->sysexChunk[state->sysexCount++] = 0xF7;
                const LONG n = state->sysexCount;
                // One, two or three closing bytes give Code Index Number 5, 6 or 7. F0 7E F7
                // becomes 07 F0 7E F7, while F0 7E 01 F7 becomes 04 F0 7E 01 and then 05 F7 00 00.
                setPacket(packet, cableBits | BYTE(systemCinTable[7] + n - 1), state->sysexChunk[0],
                          n > 1 ? state->sysexChunk[1] : 0, n > 2 ? state->sysexChunk[2] : 0);
                state->sysexCount = 0;
                complete = 1;
            }
        }
        else if (state->status == 0xF0)
        {
            state->sysexChunk[state->sysexCount++] = b;
            if (state->sysexCount == 3)
            {
                setPacket(packet, cableBits | systemCinTable[0], state->sysexChunk[0], state->sysexChunk[1],
                          state->sysexChunk[2]);
                state->sysexCount = 0;
                *sysexFlag = 1;
                complete = 1;
            }
        }
        else if (state->status == 0xF1)
        {
            std::memcpy(packet, state->areaF1, 4);
            packet[2] = b;
            state->status = state->savedStatus;
            complete = 1;
        }
        else if (state->status == 0xF3 || (state->status & 0xE0) == 0xC0)
        {
            // Two-byte messages: one data byte each; running status is not supported,
            // so a further data byte is dropped.
            if (--state->remaining < 0)
                state->remaining = 0;
            else
            {
                state->area2[2] = b;
                std::memcpy(packet, state->area2, 4);
                complete = 1;
            }
        }
        else
        {
            // Three-byte messages: the first data byte lowers the count from 2 to 1 and is stored
            // at index 2, the second lowers it to 0 and completes the packet. A further byte gives
            // -1, which is set back to 0 and the byte dropped; the count must therefore be signed.
            --state->remaining;
            if (state->remaining == 0)
            {
                state->area3[state->area3Pos] = b;
                std::memcpy(packet, state->area3, 4);
                complete = 1;
            }
            else if (state->remaining > 0)
                state->area3[state->area3Pos++] = b;
            else
                state->remaining = 0;
        }
    }

    *consumed = taken;
    return complete;
}

LONG CVpInBuffer::pushData(const BYTE* bytes, LONG length, LONGLONG time)
{
    if (!data || !bytes || getFree() <= 0)
        return 0;
    const LONG n = length < 4 ? length : 4;
    if (n <= 0)
        return 0;
    auto* entry = reinterpret_cast<VpInEvent*>(elementAt(writeIndex));
    // Slots are reused, so bytes of an older, longer event are cleared first.
    std::memset(entry->data, 0, sizeof(entry->data));
    std::memcpy(entry->data, bytes, SIZE_T(n));
    entry->length = n;
    entry->time = time;
    commitWrite(1);
    return 1;
}

VpInEvent* CVpInBuffer::popData()
{
    if (!data || getFill() <= 0)
        return nullptr;
    // The address is taken before the commit, which moves the read position on.
    auto* entry = reinterpret_cast<VpInEvent*>(elementAt(readIndex));
    commitRead(1);
    return entry;
}

VpInEvent* CVpInBuffer::getNextEvent()
{
    if (!data || getFill() <= 0)
        return nullptr;
    // The read position stays, so repeated calls see the same entry until popData takes it.
    return reinterpret_cast<VpInEvent*>(elementAt(readIndex));
}
