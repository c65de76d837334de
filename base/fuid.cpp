/*
 * Creates 16-byte IDs and converts them to and from text. The first eight bytes pass through the
 * 32-bit words of getLong1, getLong2 and fromLongs, because they are stored little-endian while
 * text shows the most significant digit first. The last eight bytes are converted one by one in
 * memory order. The parsers check the length before they change the ID.
 */
#include "base/fuid.h"

#include "base/textfunctions.h"

#include "platform/win32.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace
{

// The value of every character as a hex digit, -1 for the others: every
// remote call reads its IDs from text.
constexpr auto kHexValues = []
{
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(hexDigitValue(static_cast<char>(c)));
    return values;
}();

// Reads up to `digits` characters as one hex number, stopping at the first
// character that is not a hex digit (as the framework always parsed IDs).
std::uint32_t parseHex(const char* text, int digits)
{
    std::uint32_t value = 0;
    for (int i = 0; i < digits; ++i)
    {
        // The cast keeps the index within 0..255 where char is signed.
        const int digit = kHexValues[static_cast<unsigned char>(text[i])];
        if (digit < 0)
            break;
        // "1A2B" grows as 0x1, 0x1A, 0x1A2, 0x1A2B. "1Ax4" stops at 0x1A and is not shifted up to
        // the full width.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The digits of value, most significant first, in upper case, then a
// terminator. IDs travel as text in every remote call: no formatter here.
void writeHexDigits(char* out, std::uint32_t value, int digits)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[i] = kDigits[value & 0xF];
    out[digits] = '\0';
}

void writeHexBytes(char* out, const std::uint8_t* bytes, int count)
{
    // The terminator written after each pair is overwritten by the next pair; the last one stays,
    // at out[2 * count].
    for (int i = 0; i < count; ++i)
        writeHexDigits(out + 2 * i, bytes[i], 2);
}

} // namespace

FUID::FUID(const std::uint8_t* bytes)
{
    *this = bytes;
}

FUID& FUID::operator=(const std::uint8_t* bytes)
{
    if (bytes)
        std::memcpy(data, bytes, sizeof data);
    else
        std::memset(data, 0, sizeof data);
    return *this;
}

bool FUID::generate()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        return false;
    static_assert(sizeof guid == sizeof data);
    // A plain copy is enough, since the bytes already follow the layout of GUID.
    std::memcpy(data, &guid, sizeof data);
    return true;
}

void FUID::getLongs(std::uint32_t& l1, std::uint32_t& l2, std::uint32_t& l3, std::uint32_t& l4) const
{
    l1 = getLong1();
    l2 = getLong2();
    l3 = getLong3();
    l4 = getLong4();
}

void FUID::toString(char* buffer) const
{
    if (!buffer)
        return;
    const std::uint32_t l2 = getLong2();
    writeHexDigits(buffer, getLong1(), 8);
    // The upper half of l2 is Data2 and the lower half Data3: 0x12345678 is written as "1234",
    // then "5678".
    writeHexDigits(buffer + 8, l2 >> 16, 4);
    writeHexDigits(buffer + 12, l2 & 0xFFFF, 4);
    writeHexBytes(buffer + 16, data + 8, 8);
}

bool FUID::fromString(const char* text)
{
    if (!text || std::strlen(text) != 32)
        return false;
    // The two zero words only clear bytes 8-15, which the loop below fills from the remaining 16
    // digits.
    fromLongs(parseHex(text, 8), parseHex(text + 8, 4) << 16 | parseHex(text + 12, 4), 0, 0);
    for (int i = 0; i < 8; ++i)
        data[8 + i] = static_cast<std::uint8_t>(parseHex(text + 16 + 2 * i, 2));
    return true;
}

void FUID::toRegistryString(char* buffer) const
{
    if (!buffer)
        return;
    const std::uint32_t l2 = getLong2();
    // The brace, 16 digits and three dashes make 20 characters, so 21 leaves room for the
    // terminator, which the next digits overwrite at position 20.
    std::snprintf(buffer, 21, "{%08X-%04X-%04X-", getLong1(), l2 >> 16, l2 & 0xFFFF);
    writeHexBytes(buffer + 20, data + 8, 2);
    buffer[24] = '-';
    writeHexBytes(buffer + 25, data + 10, 6);
    buffer[37] = '}';
    buffer[38] = '\0';
}

bool FUID::fromRegistryString(const char* text)
{
    if (!text || std::strlen(text) != 38)
        return false;
    // The offsets step over the brace at 0 and the dashes at 9, 14, 19 and 24.
    fromLongs(parseHex(text + 1, 8), parseHex(text + 10, 4) << 16 | parseHex(text + 15, 4), 0, 0);
    data[8] = static_cast<std::uint8_t>(parseHex(text + 20, 2));
    data[9] = static_cast<std::uint8_t>(parseHex(text + 22, 2));
    for (int i = 0; i < 6; ++i)
        data[10 + i] = static_cast<std::uint8_t>(parseHex(text + 25 + 2 * i, 2));
    return true;
}

void FUID::print(char* buffer, int style) const
{
    const char* format;
    switch (style)
    {
    case 0:
        format = "INLINE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
        break;
    case 1:
        format = "DECLARE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
        break;
    case 2:
        format = "FUID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
        break;
    default:
        format = "DECLARE_CLASS_IID (Interface, 0x%08X, 0x%08X, 0x%08X, 0x%08X)";
        break;
    }
    char local[kPrintSize];
    char* out = buffer ? buffer : local;
    // The longest style gives 77 characters, which with the terminator fits kPrintSize.
    std::snprintf(out, kPrintSize, format, getLong1(), getLong2(), getLong3(), getLong4());
    if (!buffer)
    {
        OutputDebugStringA(local);
        OutputDebugStringA("\n");
    }
}
