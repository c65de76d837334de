/*
 * Turns a run of MIDI bytes into 4-byte USB packets, taking a message's length and code index from
 * its status byte and splitting long system-exclusive messages over several packets.
 */
#include "simulation/usbmidipacket.h"

namespace sim
{
std::size_t usbMidiPacketLength(std::uint8_t codeIndex)
{
    static constexpr std::uint8_t kLengths[16] = {0, 0, 2, 3, 3, 1, 2, 3, 3, 3, 3, 3, 2, 2, 3, 1};
    // The mask drops the cable number, so the whole first byte of a packet may be passed: 0x19
    // counts as 9 and gives 3.
    return kLengths[codeIndex & 0x0F];
}

namespace
{
void appendSysex(std::vector<UsbMidiPacket>& packets, const std::uint8_t* message, std::size_t length)
{
    std::size_t position = 0;
    while (position < length)
    {
        const std::size_t remaining = length - position;
        UsbMidiPacket packet{};
        // A packet of three that does not end the message starts or
        // continues it (CIN 4); the last one says how many bytes end it.
        const std::size_t count = remaining > 3 ? 3 : remaining;
        // F0 01 02 03 04 F7 gives CIN 4 with F0 01 02, then CIN 7 (4 + 3) with 03 04 F7. A shorter
        // last packet leaves its unused bytes 0.
        packet[0] = static_cast<std::uint8_t>(remaining > 3 ? 0x4 : 0x4 + count);
        for (std::size_t i = 0; i < count; i++)
            packet[1 + i] = message[position + i];
        packets.push_back(packet);
        position += count;
    }
}
} // namespace

std::vector<UsbMidiPacket> packMidiMessages(const std::vector<std::uint8_t>& bytes)
{
    std::vector<UsbMidiPacket> packets;
    std::size_t position = 0;
    while (position < bytes.size())
    {
        const std::uint8_t status = bytes[position];
        std::size_t length = 0;
        std::uint8_t codeIndex = 0;
        if (status == 0xF0)
        {
            std::size_t end = position + 1;
            while (end < bytes.size() && bytes[end] != 0xF7)
                end++;
            // Without an F7 the rest of the input is dropped, including whatever follows the F0.
            if (end == bytes.size())
                break;
            appendSysex(packets, bytes.data() + position, end + 1 - position);
            position = end + 1;
            continue;
        }
        if (status >= 0x80 && status <= 0xEF)
        {
            codeIndex = status >> 4;
            length = (codeIndex == 0xC || codeIndex == 0xD) ? 2 : 3;
        }
        else if (status == 0xF1 || status == 0xF3)
        {
            codeIndex = 0x2;
            length = 2;
        }
        else if (status == 0xF2)
        {
            codeIndex = 0x3;
            length = 3;
        }
        else if (status == 0xF6)
        {
            codeIndex = 0x5;
            length = 1;
        }
        else if (status >= 0xF8)
        {
            codeIndex = 0xF;
            length = 1;
        }
        // Skips one byte at a time, so the data bytes of a cut-off message go too: 90 3C at the
        // end needs 3 bytes but has 2, and both are dropped.
        if (length == 0 || position + length > bytes.size())
        {
            position++;
            continue;
        }
        UsbMidiPacket packet{codeIndex, 0, 0, 0};
        for (std::size_t i = 0; i < length; i++)
            packet[1 + i] = bytes[position + i];
        packets.push_back(packet);
        position += length;
    }
    return packets;
}
} // namespace sim
