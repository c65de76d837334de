#pragma once

// RgbColor: the three 16-bit channels of a colour, whose high bytes are the
// 8-bit values that reach the platform. The colour object of the graphics
// layer (UColor) derives from it; colour values take and give colours as
// this record, so a UColor passes as it is.

#include <cstdint>

struct RgbColor
{
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;

    constexpr RgbColor() = default;
    constexpr RgbColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue)
        : red(red), green(green), blue(blue)
    {
    }

    // From 0xRRGGBB: each byte becomes the high byte of its channel.
    static constexpr RgbColor fromPacked(std::uint32_t packed)
    {
        return {static_cast<std::uint16_t>(((packed >> 16) & 0xFF) << 8),
                static_cast<std::uint16_t>(((packed >> 8) & 0xFF) << 8),
                static_cast<std::uint16_t>((packed & 0xFF) << 8)};
    }
    // 0xRRGGBB from the high bytes.
    constexpr std::uint32_t packed() const
    {
        return (static_cast<std::uint32_t>(red >> 8) << 16) | (green & 0xFF00u) | (blue >> 8);
    }

    // All three 16-bit channels, low bytes included.
    friend constexpr bool operator==(const RgbColor&, const RgbColor&) = default;
};
