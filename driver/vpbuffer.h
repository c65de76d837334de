#pragma once

// The MIDI data path between the render/capture streams and the USB pipes.
// CVpOutBuffer parses outgoing MIDI bytes into 4-byte USB MIDI event packets
// (byte 0: cable number in the high nibble, Code Index Number in the low nibble;
// bytes 1-3: the MIDI bytes, unused ones 0). CVpInBuffer holds incoming events
// with their time stamps until the capture stream hands them to the port.

#include "driver/Mbuffer.h"

// Number of MIDI bytes an incoming packet carries, by its Code Index Number.
extern const BYTE usbMidiInLengthTable[16];

// Parser state of one output stream.
struct midimsgclient
{
    BYTE inSysEx;          // 1 between F0 and the F7 that ends it
    BYTE status;           // last status byte accepted
    BYTE savedStatus;      // status to return to after an F1 quarter frame
    signed char remaining; // data bytes the current message still expects
    BYTE sysexChunk[3];    // SysEx bytes not yet packed
    LONG sysexCount;
    BYTE area3[4]; // packet being built for 8x, 9x, Ax, Bx, Ex and F2
    LONG area3Pos;
    BYTE area2[4];  // packet being built for Cx, Dx and F3
    BYTE areaF1[4]; // packet being built for F1
};

// Output ring of one render stream: 32-bit packets in wire byte order.
class CVpOutBuffer : public CSimpleBuffer
{
public:
    CVpOutBuffer();

    // Parses the bytes into packets and stores each one. Returns 0.
    LONG evaluateMidiOutData(const BYTE* bytes, LONG length);
    // Stores one packet: 1, or 0 when the ring is full or has no storage (the packet is lost).
    LONG pushData(ULONG packet);
    // Moves the oldest packet to out: 1, or 0 when there is none.
    LONG popData(ULONG* out);

    // Takes bytes until one packet is complete or the input ends. Returns 1 when
    // packet holds a complete packet; consumed counts the bytes taken.
    LONG midiParser(midimsgclient* client, BYTE cable, const BYTE* bytes, LONG length, BYTE* packet,
                    LONG* consumed, LONG* sysexFlag);

private:
    midimsgclient client;
};

// One received event: up to 4 MIDI bytes and the time it arrived (100 ns units).
struct VpInEvent
{
    BYTE data[4];
    LONG length;
    LONGLONG time;
};
static_assert(sizeof(VpInEvent) == 16);

// Input ring of one capture stream.
class CVpInBuffer : public CSimpleBuffer
{
public:
    // Stores min(length, 4) bytes with the time: 1, or 0 when full or without storage.
    LONG pushData(const BYTE* bytes, LONG length, LONGLONG time);
    // Removes the oldest entry and returns it, or null. The entry stays valid until
    // the ring wraps to it again: the caller copies it at once.
    VpInEvent* popData();
    // The oldest entry without removing it, or null.
    VpInEvent* getNextEvent();
};
