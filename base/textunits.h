#pragma once

// Helpers for the string operations, which are written once for both
// widths: the characters of a string as units of its width, the character
// functions by overload, and texts and characters of the two widths brought
// together. Where an operation meets the other width it works in 16 bits:
// 8-bit text is widened with the system code page. A single 16-bit character
// meeting 8-bit text is narrowed instead, and only when the code page holds
// it as one byte.

#include "base/fstring.h"
#include "base/textfunctions.h"

#include <cstdint>

// A string's characters in the width Unit, which must be its own; never null.
template <typename Unit> const Unit* unitsOf(const ConstString& text)
{
    const auto* units = static_cast<const Unit*>(text.rawData());
    if (units)
        return units;
    static constexpr Unit empty[1] = {0};
    return empty;
}

// A unit as an unsigned code (8-bit units compare as 0-255).
inline std::uint32_t codeOf(char c)
{
    return static_cast<unsigned char>(c);
}
inline std::uint32_t codeOf(char16_t c)
{
    return c;
}

inline bool isDigitUnit(char c)
{
    return isDigit8(c);
}
inline bool isDigitUnit(char16_t c)
{
    return isDigit16(c);
}

// Platform folding.
inline char toLowerUnit(char c)
{
    return toLower8(c);
}
inline char16_t toLowerUnit(char16_t c)
{
    return toLower16(c);
}
inline char toUpperUnit(char c)
{
    return toUpper8(c);
}
inline char16_t toUpperUnit(char16_t c)
{
    return toUpper16(c);
}

// The 8-bit character as one 16-bit unit of the system code page; false when
// the code page gives no single unit.
bool widenChar(char c, char16_t& wide);
// The 16-bit character as one byte of the system code page; false when the
// code page has no such byte (no default character stands in for it).
bool narrowChar(char16_t c, char& narrow);

// The characters of a string as 16-bit units: its own when it is 16-bit,
// otherwise a widened copy (the string itself does not change). An 8-bit
// text that cannot be widened reads as the empty text.
class WideText
{
public:
    explicit WideText(const ConstString& text);
    WideText(const char* text, std::int32_t count);
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;

    // Terminated; never null.
    const char16_t* units() const { return units_; }
    std::int32_t length() const { return length_; }

private:
    void widen(const char* text, std::int32_t count);

    String copy;
    const char16_t* units_ = u"";
    std::int32_t length_ = 0;
};
