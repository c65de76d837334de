#pragma once

// Turns a MIDI byte stream, as a cable carries it, into the messages an input
// sink takes: short messages packed into a DWORD (running status filled in,
// real-time bytes passed at once even inside another message) and the bytes
// of system-exclusive messages. Holds at most one incomplete short message, so
// its memory is fixed whatever the stream. One thread at a time.

#include "platform/win32/midiprovider.h"

// The number of bytes of the message that begins with status (1 to 3); 0 for
// a data byte and for system exclusive, whose length only its end tells.
[[nodiscard]] int midiShortMessageLength(BYTE status);

// The bytes of a packed short message, in the order they go on the wire.
[[nodiscard]] std::vector<BYTE> midiShortMessageBytes(DWORD message);

class MidiByteParser
{
public:
    explicit MidiByteParser(MidiInputSink& sink);

    void parse(const BYTE* data, std::size_t size);

private:
    void flushSysex(const BYTE* data, std::size_t begin, std::size_t end);

    MidiInputSink& sink;
    BYTE runningStatus = 0; // 0: none
    BYTE message[3] = {};
    int have = 0;   // bytes of message collected
    int needed = 0; // bytes the message has in all
    bool inSysex = false;
};
