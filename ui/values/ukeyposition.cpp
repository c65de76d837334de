/*
 * Relates characters to cells of a fixed scan code grid in both directions. find goes from
 * character to scan code through the keyboard layout and then searches the grid; getCharacter
 * reads the cell's scan code and asks the layout what it types. Scan code 0 stands for no key on
 * both paths.
 */
#include "ui/values/ukeyposition.h"

#include "base/textfunctions.h"
#include "platform/win32.h"

namespace
{
constexpr std::uint8_t kGrid[UKeyPosition::kRows][UKeyPosition::kColumns] = {
    {0, 0x56, 0x29, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0x48, 0x45, 0},
    {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0, 0, 0, 0},
    {0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x2B, 0x47, 0x48, 0x49, 0},
    {0x3A, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x1C, 0x4B, 0x4C, 0x4D, 0x4A, 0},
    {0x2A, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x4F, 0x50, 0x51, 0x4E, 0, 0}};
} // namespace

bool UKeyPosition::find(char16_t character)
{
    // Reset first, because findScanCode leaves its outputs untouched when it finds nothing.
    row = -1;
    column = -1;
    const std::uint8_t scanCode = scanCodeFromCharacter(character);
    // Without the test for 0, a character that has no key would match the first empty cell, row 0,
    // column 0.
    return scanCode != 0 && findScanCode(scanCode, row, column);
}

char16_t UKeyPosition::getCharacter() const
{
    return toLower16(characterFromScanCode(scanCodeAt(row, column)));
}

const char16_t* UKeyPosition::getUpperCharacter() const
{
    static char16_t text[2];
    text[0] = toUpper16(getCharacter());
    text[1] = 0;
    return text;
}

std::uint8_t scanCodeAt(std::int32_t row, std::int32_t column)
{
    if (row < 0 || column < 0 || row >= UKeyPosition::kRows || column >= UKeyPosition::kColumns)
        return 0;
    return kGrid[row][column];
}

bool findScanCode(std::uint8_t scanCode, std::int32_t& row, std::int32_t& column)
{
    for (std::int32_t r = 0; r < UKeyPosition::kRows; ++r)
        for (std::int32_t c = 0; c < UKeyPosition::kColumns; ++c)
            if (kGrid[r][c] == scanCode)
            {
                row = r;
                column = c;
                return true;
            }
    return false;
}

char16_t characterFromScanCode(std::uint8_t scanCode)
{
    if (scanCode == 0)
        return 0;
    HKL layout = GetKeyboardLayout(0);
    const UINT virtualKey = MapVirtualKeyExW(scanCode, MAPVK_VSC_TO_VK, layout);
    // Windows marks a dead key in the top bit of the result; the cast to 16 bits drops that mark
    // and keeps the character.
    return static_cast<char16_t>(MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_CHAR, layout));
}

std::uint8_t scanCodeFromCharacter(char16_t character)
{
    // The result is -1 when no key types the character; otherwise the low byte is the virtual key
    // and the high byte the shift state. Masking drops the shift state, so "a" and "A" lead to the
    // same key.
    SHORT scan = VkKeyScanW(character);
    if (scan < 0)
        scan = 0;
    return static_cast<std::uint8_t>(MapVirtualKeyExW(scan & 0xFF, MAPVK_VK_TO_VSC, GetKeyboardLayout(0)));
}
