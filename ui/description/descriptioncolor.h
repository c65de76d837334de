#pragma once

// DescriptionColor: a colour as descriptions hold it, three 16-bit channels
// whose high bytes are the 8-bit values. The colour class of the graphics
// layer converts to and from it; until that layer exists, the description
// code needs no more than the channels.

#include <cstdint>

struct DescriptionColor
{
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;

    static constexpr DescriptionColor fromPacked(std::uint32_t packed)
    {
        return {static_cast<std::uint16_t>(((packed >> 16) & 0xFF) << 8),
                static_cast<std::uint16_t>(((packed >> 8) & 0xFF) << 8),
                static_cast<std::uint16_t>((packed & 0xFF) << 8)};
    }
    friend constexpr bool operator==(const DescriptionColor&, const DescriptionColor&) = default;
};
