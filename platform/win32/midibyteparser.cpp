#include "platform/win32/midibyteparser.h"

int midiShortMessageLength(BYTE status)
{
    if (status < 0x80 || status == 0xF0)
        return 0;
    if (status < 0xF0)
    {
        const BYTE kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
    }
    switch (status)
    {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

std::vector<BYTE> midiShortMessageBytes(DWORD message)
{
    const BYTE status = static_cast<BYTE>(message);
    const int length = midiShortMessageLength(status);
    std::vector<BYTE> bytes;
    for (int i = 0; i < length; ++i)
        bytes.push_back(static_cast<BYTE>(message >> (8 * i)));
    return bytes;
}

MidiByteParser::MidiByteParser(MidiInputSink& sink) : sink(sink) {}

void MidiByteParser::flushSysex(const BYTE* data, std::size_t begin, std::size_t end)
{
    if (end > begin)
        sink.receiveSysex(data + begin, end - begin);
}

void MidiByteParser::parse(const BYTE* data, std::size_t size)
{
    // Within system exclusive, runs of bytes go to the sink in one piece;
    // sysexStart marks where the current run began.
    std::size_t sysexStart = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        const BYTE byte = data[i];
        if (byte >= 0xF8)
        {
            // Real time: passes at once, also through the middle of another
            // message, which then goes on.
            if (inSysex)
                flushSysex(data, sysexStart, i);
            sink.receiveShort(byte);
            sysexStart = i + 1;
            continue;
        }
        if (inSysex)
        {
            if (byte < 0x80)
                continue;
            if (byte == 0xF7)
            {
                flushSysex(data, sysexStart, i + 1);
                inSysex = false;
                continue;
            }
            // Any other status ends the message unfinished; what came so far
            // goes out, the status starts the next message.
            flushSysex(data, sysexStart, i);
            inSysex = false;
        }
        if (byte == 0xF0)
        {
            inSysex = true;
            sysexStart = i;
            runningStatus = 0;
            have = 0;
            continue;
        }
        if (byte >= 0x80)
        {
            // An end of system exclusive outside one is dropped.
            if (byte == 0xF7)
                continue;
            message[0] = byte;
            have = 1;
            needed = midiShortMessageLength(byte);
            // Channel messages may leave their status out when it repeats;
            // system common messages cancel that.
            runningStatus = byte < 0xF0 ? byte : 0;
        }
        else if (have > 0 && have < needed)
        {
            message[have++] = byte;
        }
        else if (runningStatus != 0)
        {
            message[0] = runningStatus;
            message[1] = byte;
            have = 2;
            needed = midiShortMessageLength(runningStatus);
        }
        else
        {
            continue; // a data byte without a status
        }
        if (have == needed)
        {
            sink.receiveShort(message[0] | DWORD(have > 1 ? message[1] : 0) << 8 |
                              DWORD(have > 2 ? message[2] : 0) << 16);
            have = 0;
        }
    }
    if (inSysex)
        flushSysex(data, sysexStart, size);
}
