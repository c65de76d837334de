#pragma once

// UKeyCode: a key event as views receive it: the character typed (0 for
// keys without one), the virtual key code of the framework's key table and
// the modifier keys held.

#include <cstdint>

struct UKeyCode
{
    // Virtual key codes.
    static constexpr std::uint8_t kReturn = 4;
    static constexpr std::uint8_t kEscape = 6;
    static constexpr std::uint8_t kSpace = 7;
    static constexpr std::uint8_t kEnd = 9;
    static constexpr std::uint8_t kHome = 10;
    static constexpr std::uint8_t kLeft = 11;
    static constexpr std::uint8_t kUp = 12;
    static constexpr std::uint8_t kRight = 13;
    static constexpr std::uint8_t kDown = 14;
    static constexpr std::uint8_t kPageUp = 15;
    static constexpr std::uint8_t kPageDown = 16;
    static constexpr std::uint8_t kEnter = 19;
    static constexpr std::uint8_t kInsert = 21;
    static constexpr std::uint8_t kDelete = 22;

    // Modifier bits.
    static constexpr std::uint8_t kShift = 1;
    static constexpr std::uint8_t kAlt = 2;
    static constexpr std::uint8_t kControl = 4;

    char16_t character = 0;
    std::uint8_t virtualKey = 0;
    std::uint8_t modifiers = 0;
};
