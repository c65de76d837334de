#pragma once

// Device-status records exchanged with a diagnostic client through the private
// property set (handled in diodev), and the trace bits of the status mode. The
// records are little-endian and byte-exact: the client reads them as they stand.

#include "driver/drvtools.h"

// One pipe of the pipe list (property ID 0), input pipes first.
struct DevStatusPipeRecord
{
    ULONG pipeHandle;      // opaque number that names the pipe in a pipe call
    ULONG endpointAddress; // bit 7 set: input
    ULONG pipeType;        // USB transfer type: 0 control, 1 isochronous, 2 bulk, 3 interrupt
    ULONG maximumPacketSize;
    ULONG interval;
};
static_assert(sizeof(DevStatusPipeRecord) == 20);

// A raw transfer on one pipe (property ID 2); the data follow the header.
struct DevStatusPipeCall
{
    ULONG reserved0;
    ULONG pipeHandle;
    ULONG endpointAddress; // bit 7 of the low byte asks for an input transfer
    ULONG reserved12;
    ULONG bytesRequested; // input transfer
    ULONG reserved20[3];
    ULONG transferLength; // bytes to send, or after an input transfer bytes received
};
static_assert(sizeof(DevStatusPipeCall) == 36);
constexpr ULONG DEVSTATUS_PIPECALL_MIN_SIZE = 40;

// Status text taken from the device's status ring (property ID 5).
constexpr LONG DEVSTATUS_TEXT_MAX = 64;
struct DevStatusRecord
{
    ULONG textLength;
    ULONG reserved;
    char text[DEVSTATUS_TEXT_MAX]; // not terminated
};
static_assert(sizeof(DevStatusRecord) == 72);

// Trace bits of the status mode (property ID 6). The device keeps the USB bits,
// the miniport the stream bits.
enum DevStatusModeBits : LONG
{
    DEVSTATUS_TRACE_IN_BYTES = 0x01,   // every byte of each IN transfer
    DEVSTATUS_TRACE_OUT_BYTES = 0x02,  // every byte of each OUT transfer
    DEVSTATUS_TRACE_IN_TIMING = 0x04,  // "i%d {%d} " per IN completion with data
    DEVSTATUS_TRACE_OUT_TIMING = 0x08, // "o%d [%d] " per OUT submission
    DEVSTATUS_TRACE_ERRORS = 0x10,     // " Error: %x (%d) " per failed transfer
    DEVSTATUS_TRACE_OUT_EVENTS = 0x20, // "XX " bytes "XX " per event a render stream sends
    DEVSTATUS_TRACE_IN_EVENTS = 0x40,  // "YY " bytes "YY " per event a capture stream delivers
};
