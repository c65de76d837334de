/*
 * Turns 8-bit data into bytes with bit 7 clear and back. Neither function keeps state, and
 * unpacking packed data gives back the same bytes for every length, zero included.
 */
#include "simulation/sysexcodec.h"

#include <algorithm>

namespace sim
{
std::vector<std::uint8_t> pack7in8(const std::uint8_t* data, std::size_t length)
{
    std::vector<std::uint8_t> packed;
    packed.reserve(length + (length + 6) / 7);
    for (std::size_t start = 0; start < length; start += 7)
    {
        const std::size_t count = std::min<std::size_t>(7, length - start);
        std::uint8_t topBits = 0;
        for (std::size_t i = 0; i < count; i++)
        {
            packed.push_back(data[start + i] & 0x7F);
            // For 80 01 FF (hex) the top bits 1, 0, 1 land in bits 2, 1 and 0, so the group
            // travels as 00 01 7F 05.
            topBits |= static_cast<std::uint8_t>((data[start + i] >> 7) << (count - 1 - i));
        }
        packed.push_back(topBits);
    }
    return packed;
}

std::vector<std::uint8_t> unpack8to7(const std::uint8_t* data, std::size_t length)
{
    std::vector<std::uint8_t> unpacked;
    for (std::size_t start = 0; start < length; start += 8)
    {
        const std::size_t count = std::min<std::size_t>(8, length - start);
        // Only the last group can be this short; it has no data byte.
        if (count < 2)
            break;
        const std::uint8_t topBits = data[start + count - 1];
        for (std::size_t i = 0; i + 1 < count; i++)
            unpacked.push_back(static_cast<std::uint8_t>((data[start + i] & 0x7F) |
                                                         ((topBits >> (count - 2 - i)) & 1) << 7));
    }
    return unpacked;
}
} // namespace sim
