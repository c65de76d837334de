#pragma once

// USB MIDI event packets as the device sees them: 4 bytes, the cable number
// in the high nibble of byte 0 and the Code Index Number (CIN) in its low
// nibble, then up to 3 MIDI bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim
{
using UsbMidiPacket = std::array<std::uint8_t, 4>;

// MIDI bytes a packet carries, by its CIN (0 and 1 carry nothing).
std::size_t usbMidiPacketLength(std::uint8_t codeIndex);

// Packets for complete MIDI messages on cable 0: channel and system common
// messages with their status byte, real-time bytes, and system-exclusive
// messages from F0 to F7. Bytes that do not start a message (running status,
// F4, F5, a system-exclusive message without its F7) are dropped.
std::vector<UsbMidiPacket> packMidiMessages(const std::vector<std::uint8_t>& bytes);
} // namespace sim
