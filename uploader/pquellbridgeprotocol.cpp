/*
 * Builds the outgoing messages byte by byte, and checks and decodes the incoming ones.
 * makeDataMessage packs image bytes through pack7in8, because data bytes inside a system-exclusive
 * message must stay below 0x80; readVersionReply reverses this with unpack8to7 and packReplyDate.
 * Nothing here keeps state between calls, and callers supply the output buffers.
 */
#include "uploader/pquellbridgeprotocol.h"

namespace QuellbridgeProtocol
{
namespace
{
constexpr std::uint8_t kSysex = 0xF0;
constexpr std::uint8_t kSysexEnd = 0xF7;
} // namespace

std::int32_t pack7in8(const std::uint8_t* source, std::int32_t length, std::uint8_t* destination)
{
    std::int32_t written = 0;
    for (std::int32_t group = 0; group < length; group += 7)
    {
        const std::int32_t k = length - group < 7 ? length - group : 7;
        std::uint8_t topBits = 0;
        for (std::int32_t i = 0; i < k; ++i)
        {
            const std::uint8_t byte = source[group + i];
            destination[written++] = static_cast<std::uint8_t>(byte & 0x7F);
            // The shift depends on k, so a short last group uses only the low bits: 81 02 (k = 2)
            // becomes 01 02 with top bits 02.
            if (byte & 0x80)
                topBits = static_cast<std::uint8_t>(topBits | 1 << (k - 1 - i));
        }
        destination[written++] = topBits;
    }
    return written;
}

std::int32_t unpack8to7(const std::uint8_t* source, std::int32_t length, std::uint8_t* destination,
                        std::int32_t capacity)
{
    if (!source || length <= 0)
        return 0;
    // The loop below has no bound of its own on the destination, so this check must come first.
    // Twelve packed bytes give 12 - 2 = 10.
    if (unpackedSize(length) > capacity)
        return -1;
    std::int32_t written = 0;
    for (std::int32_t group = 0; group < length; group += 8)
    {
        const std::int32_t m = length - group < 8 ? length - group : 8;
        const std::uint8_t topBits = source[group + m - 1];
        for (std::int32_t i = 0; i < m - 1; ++i)
        {
            // Mirrors the shift used in packing: for 01 02 02, m is 3, so the first byte takes bit
            // 1 and becomes 81 again.
            const bool top = (topBits >> (m - 2 - i)) & 1;
            destination[written++] = static_cast<std::uint8_t>((source[group + i] & 0x7F) | (top ? 0x80 : 0));
        }
    }
    return written;
}

std::int32_t makeCommand(std::uint8_t command, std::uint8_t* message)
{
    const std::uint8_t bytes[] = {kSysex, kManufacturer, kToDevice, command, 0x00, kSysexEnd};
    for (std::int32_t i = 0; i < 6; ++i)
        message[i] = bytes[i];
    return 6;
}

std::int32_t makeDataMessage(std::uint8_t command, const std::uint8_t* data, std::int32_t count,
                             std::uint8_t* message)
{
    // Keeps the result within 5 + 16 + 1 = 22 bytes, reached at 14 image bytes. A count of 0 gives
    // the six-byte end message and never reads data.
    if (count < 0 || count > kMaxDataBytes)
        return 0;
    message[0] = kSysex;
    message[1] = kManufacturer;
    message[2] = kToDevice;
    message[3] = command;
    message[4] = static_cast<std::uint8_t>(count);
    std::int32_t length = 5 + pack7in8(data, count, message + 5);
    message[length++] = kSysexEnd;
    return length;
}

bool isAcknowledgement(const std::uint8_t* message, std::int32_t length)
{
    return message && length == 5 && message[0] == kSysex && message[1] == kManufacturer &&
           message[3] == kAcknowledge && message[4] == kSysexEnd;
}

std::uint16_t packReplyDate(std::uint8_t yearMonth, std::uint8_t bcdDay)
{
    const std::int32_t day = ((bcdDay >> 4) * 10 + (bcdDay & 0x0F)) & 0x1F;
    const std::int32_t month = yearMonth & 0x0F;
    const std::int32_t year = yearMonth >> 4;
    // Day in bits 0 to 4, month in 5 to 8, year from 9: 0x63 and 0x15 give 15 | 3 << 5 | 6 << 9 =
    // 0x0C6F.
    return static_cast<std::uint16_t>(day | month << 5 | year << 9);
}

bool readVersionReply(const std::uint8_t* message, std::int32_t length, DeviceVersions& versions)
{
    if (!message || length <= 5 || message[0] != kSysex || message[1] != kManufacturer ||
        message[3] != kVersionReply || message[4] >= length || message[length - 1] != kSysexEnd)
        return false;
    std::uint8_t body[kReplyCapacity];
    // Five header bytes and the closing F7 are left out, hence length - 6. A body too big for the
    // buffer gives -1, which the size check below also refuses.
    const std::int32_t size = unpack8to7(message + 5, length - 6, body, kReplyCapacity);
    if (size < kVersionBodySize)
        return false;
    versions.unused = body[0];
    versions.hardware = body[1];
    versions.core = {body[2], body[3], packReplyDate(body[4], body[5])};
    versions.software = {body[6], body[7], packReplyDate(body[8], body[9])};
    return true;
}
} // namespace QuellbridgeProtocol
