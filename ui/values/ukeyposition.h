#pragma once

// UKeyPosition: where a key sits on a PC keyboard's main block, as a cell of
// a fixed grid of 5 rows by 18 columns of scan codes (set 1), so that
// keyboard pictures and key command overviews can relate keys to the
// characters they type under the current keyboard layout.
//
// Thread contract: plain values and pure functions; the layout is the
// calling thread's.

#include <cstdint>

struct UKeyPosition
{
    static constexpr std::int32_t kRows = 5;
    static constexpr std::int32_t kColumns = 18;

    std::int32_t row = -1;
    std::int32_t column = -1;

    bool operator==(const UKeyPosition& other) const = default;

    // The cell of the key that types the character; false, with row and
    // column -1, when no key of the grid types it.
    bool find(char16_t character);
    // The character the key at this cell types, lower case for a letter; 0
    // outside the grid or for a cell without one.
    [[nodiscard]] char16_t getCharacter() const;
    // The same, upper case, as a one-character text in a static buffer
    // (overwritten by the next call; main thread).
    [[nodiscard]] const char16_t* getUpperCharacter() const;
};

// The grid's scan code at a cell; 0 for an empty cell or outside the grid.
[[nodiscard]] std::uint8_t scanCodeAt(std::int32_t row, std::int32_t column);
// The first cell holding the scan code; false when it is not in the grid.
bool findScanCode(std::uint8_t scanCode, std::int32_t& row, std::int32_t& column);
// Through the current keyboard layout; 0 when the layout has none.
[[nodiscard]] char16_t characterFromScanCode(std::uint8_t scanCode);
[[nodiscard]] std::uint8_t scanCodeFromCharacter(char16_t character);
