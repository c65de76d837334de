/*
 * Reads integers, hexadecimal bytes and floating-point numbers out of 8-bit and 16-bit texts.
 * Every reader ends in scanRetrying, which runs the C library's _snscanf on 8-bit characters. The
 * 16-bit readers first narrow their text through scanNarrowed, and the integer and hex members of
 * ConstString go through scanFrom, which checks the index and picks the path by the string's
 * width. Results pass through a local value, so a failed scan leaves the caller's out alone.
 */
#include "base/numberscan.h"

#include "base/fstring.h"
#include "platform/win32.h"

#include <cstring>

namespace
{
// One scan of a single value with format, from the start of text and, with
// skipLeading, from each following character until one succeeds.
template <typename Value>
bool scanRetrying(const char* text, const char* format, Value& out, bool skipLeading)
{
    if (!text)
        return false;
    const std::size_t length = std::strlen(text);
    // An empty text never enters the loop and so gives false.
    for (std::size_t i = 0; i < length; ++i)
    {
        // Value must have the width that format writes, 8 bytes for the 64-bit forms and %lf and 4
        // for %x, because _snscanf stores through the pointer without a type check.
        Value value{};
        if (_snscanf(text + i, length - i, format, &value) == 1)
        {
            out = value;
            return true;
        }
        if (!skipLeading)
            break;
    }
    return false;
}

bool scanInt64Text(const char* text, std::int64_t& out, bool skipLeading)
{
    return scanRetrying(text, "%I64d", out, skipLeading);
}

bool scanUInt64Text(const char* text, std::uint64_t& out, bool skipLeading)
{
    // The scan stores through a pointer to a signed 64-bit value.
    std::int64_t value = 0;
    if (!scanRetrying(text, "%I64u", value, skipLeading))
        return false;
    // 18446744073709551615 arrives as the bit pattern of -1; the cast turns it back into the
    // unsigned number.
    out = static_cast<std::uint64_t>(value);
    return true;
}

bool scanHexText(const char* text, std::uint8_t& out, bool skipLeading)
{
    std::int32_t value = 0;
    if (!scanRetrying(text, "%x", value, skipLeading))
        return false;
    // The letters a to f are digits here, so "abc 12" already succeeds at its first character:
    // 0xABC is read and 0xBC stored.
    out = static_cast<std::uint8_t>(value & 0xFF);
    return true;
}

bool scanInt32Text(const char* text, std::int32_t& out, bool skipLeading)
{
    std::int64_t value = 0;
    if (!scanInt64Text(text, value, skipLeading))
        return false;
    // Keeps the low half of the 64-bit result: 4294967297 gives 1.
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return true;
}

// Runs scan on the 8-bit form of a 16-bit text.
template <typename Value, typename Scan>
bool scanNarrowed(const char16_t* text, Value& out, bool skipLeading, Scan scan)
{
    String narrow(text);
    // narrow must live until scan returns, since scan reads its characters in place. A failed
    // conversion gives false.
    return narrow.toMultiByte(CP_ACP) && scan(narrow.text8(), out, skipLeading);
}

// Runs scan on the string's text from index, as 8-bit text; false when index
// lies outside the string.
template <typename Value, typename Scan>
bool scanFrom(const ConstString& text, std::int32_t index, Value& out, bool skipLeading, Scan scan)
{
    // An index equal to the length is refused too, so an empty string gives false.
    if (index < 0 || index >= text.length())
        return false;
    const ConstString rest(text, index);
    if (!rest.isWideString())
        return scan(static_cast<const char*>(rest.rawData()), out, skipLeading);
    return scanNarrowed(static_cast<const char16_t*>(rest.rawData()), out, skipLeading, scan);
}
} // namespace

bool scanInt64(const char* text, std::int64_t& out, bool skipLeading)
{
    return scanInt64Text(text, out, skipLeading);
}

bool scanInt64Wide(const char16_t* text, std::int64_t& out, bool skipLeading)
{
    return scanNarrowed(text, out, skipLeading, scanInt64Text);
}

bool scanUInt64(const char* text, std::uint64_t& out, bool skipLeading)
{
    return scanUInt64Text(text, out, skipLeading);
}

bool scanUInt64Wide(const char16_t* text, std::uint64_t& out, bool skipLeading)
{
    return scanNarrowed(text, out, skipLeading, scanUInt64Text);
}

bool scanHex(const char* text, std::uint8_t& out, bool skipLeading)
{
    return scanHexText(text, out, skipLeading);
}

bool scanHexWide(const char16_t* text, std::uint8_t& out, bool skipLeading)
{
    return scanNarrowed(text, out, skipLeading, scanHexText);
}

bool scanInt32Wide(const char16_t* text, std::int32_t& out, bool skipLeading)
{
    return scanNarrowed(text, out, skipLeading, scanInt32Text);
}

bool ConstString::scanInt64(std::int64_t& out, std::int32_t index, bool skipLeading) const
{
    return scanFrom(*this, index, out, skipLeading, scanInt64Text);
}

bool ConstString::scanUInt64(std::uint64_t& out, std::int32_t index, bool skipLeading) const
{
    return scanFrom(*this, index, out, skipLeading, scanUInt64Text);
}

bool ConstString::scanHex(std::uint8_t& out, std::int32_t index, bool skipLeading) const
{
    return scanFrom(*this, index, out, skipLeading, scanHexText);
}

bool ConstString::scanInt32(std::int32_t& out, std::int32_t index, bool skipLeading) const
{
    return scanFrom(*this, index, out, skipLeading, scanInt32Text);
}

bool ConstString::scanFloat(double& out, std::int32_t index, bool skipLeading) const
{
    if (index < 0 || index >= length())
        return false;
    String rest(ConstString(*this, index));
    // Only the first comma becomes a point, and it must do so before the scan: "3,75" is read as
    // "3.75", while "1,234,5" becomes "1.234,5".
    const std::int32_t comma = rest.findFirstChar8(0, ',');
    if (comma >= 0)
        rest.setChar8(comma, '.');
    return rest.toMultiByte(CP_ACP) && scanRetrying(rest.text8(), "%lf", out, skipLeading);
}

void replaceDecimalComma(String& text)
{
    // Takes the last comma, unlike scanFloat: "1,234,5" becomes "1,234.5".
    const std::int32_t comma = text.findLastChar8(-1, ',');
    if (comma >= 0)
        text.setChar8(comma, '.');
}
