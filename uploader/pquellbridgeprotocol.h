#pragma once

// The system-exclusive protocol between the uploader and the Quellbridge:
// the messages in both directions and the 7-in-8 packing of their data.
//
// Program to device (byte 2 is 0x7F): version query F0 7E 7F 11 00 F7,
// upload start F0 7E 7F 09 00 F7, image data F0 7E 7F cc n d... F7 (cc 0x04
// software, 0x02 hardware; n = 1 to 14 image bytes packed 7-in-8), the end
// of an image (the same with n = 0 and no data) and reset F0 7E 7F 03 00 F7.
//
// Device to program (byte 2 not examined): the version reply F0 7E xx 21 b4
// p... F7, whose body p unpacks to at least 10 bytes, and the
// acknowledgement F0 7E xx 7F F7, exactly 5 bytes. The acknowledgement
// carries nothing that names the message it answers.
//
// Plain functions; any thread.

#include "uploader/pquellbridgefirmware.h"

#include <cstdint>

namespace QuellbridgeProtocol
{
constexpr std::uint8_t kManufacturer = 0x7E;
constexpr std::uint8_t kToDevice = 0x7F;

// Commands (byte 3).
constexpr std::uint8_t kVersionQuery = 0x11;
constexpr std::uint8_t kUploadStart = 0x09;
constexpr std::uint8_t kSoftwareData = 0x04;
constexpr std::uint8_t kHardwareData = 0x02;
constexpr std::uint8_t kReset = 0x03;
constexpr std::uint8_t kVersionReply = 0x21;
constexpr std::uint8_t kAcknowledge = 0x7F;

// Image bytes one data message carries at most.
constexpr std::int32_t kMaxDataBytes = 14;
// Room for the longest message the program sends (22 bytes).
constexpr std::int32_t kMessageCapacity = 32;
// The receive buffer of unpacked reply bodies; a body that would not fit is
// refused.
constexpr std::int32_t kReplyCapacity = 256;
// Bytes of a reply body that carry the versions.
constexpr std::int32_t kVersionBodySize = 10;

// What the device reports about itself: the hardware version, the core and
// the software version with their packed dates.
struct DeviceVersions
{
    std::uint8_t unused = 0;
    std::uint8_t hardware = 0;
    PQuellbridgeFirmware::VersionEntry core;
    PQuellbridgeFirmware::VersionEntry software;
};

constexpr std::int32_t packedSize(std::int32_t length)
{
    return length + (length + 6) / 7;
}
constexpr std::int32_t unpackedSize(std::int32_t length)
{
    return length - (length + 7) / 8;
}

// Groups of 7 bytes become 8: the bytes with bit 7 cleared, then one byte of
// their top bits, the group's first byte in the highest used bit. The
// destination has room for packedSize(length). Answers the packed length.
std::int32_t pack7in8(const std::uint8_t* source, std::int32_t length, std::uint8_t* destination);
// The inverse: groups of 8 become 7, a last group of m bytes gives m - 1.
// Answers the unpacked length: 0 for no source, -1 (nothing written) when
// it would exceed capacity.
std::int32_t unpack8to7(const std::uint8_t* source, std::int32_t length, std::uint8_t* destination,
                        std::int32_t capacity);

// A command message without data (F0 7E 7F command 00 F7) into message;
// answers its length, 6.
std::int32_t makeCommand(std::uint8_t command, std::uint8_t* message);
// A data message for count (0 to 14) image bytes into message (room for
// kMessageCapacity); answers its length, 0 for a count out of range.
std::int32_t makeDataMessage(std::uint8_t command, const std::uint8_t* data, std::int32_t count,
                             std::uint8_t* message);

// Exactly F0 7E xx 7F F7.
bool isAcknowledgement(const std::uint8_t* message, std::int32_t length);
// A version reply (F0 7E xx 21, byte 4 below the length, ending in F7) whose
// body fits the receive buffer and unpacks to at least 10 bytes; its
// versions go to versions. Anything else answers false.
bool readVersionReply(const std::uint8_t* message, std::int32_t length, DeviceVersions& versions);
// The packed date of a reply's date bytes: high nibble year, low nibble
// month, BCD day (its two digits taken as they stand, masked to 5 bits).
std::uint16_t packReplyDate(std::uint8_t yearMonth, std::uint8_t bcdDay);
} // namespace QuellbridgeProtocol
