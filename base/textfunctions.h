#pragma once

// Free functions on single characters and on terminated texts, in an 8-bit
// and a 16-bit form: character classes and case, lengths and code-page
// conversion, ordinal and natural comparison, and the hash of the string
// objects.
//
// Case is folded in two ways, and each function says which:
// - ASCII folding changes only the letters A-Z and a-z;
// - platform folding uses the system's case tables (CharLowerW,
//   CharUpperW); an 8-bit character folds its ASCII letters directly and
//   every other byte through the system code page (CharLowerA, CharUpperA).
// Both are the same on every host, whatever its locale.

#include <cstdint>

// Platform folding of one character.
char toLower8(char c);
char toUpper8(char c);
char16_t toLower16(char16_t c);
char16_t toUpper16(char16_t c);

// Character classes. The 8-bit forms are those of the C library in its
// "C" locale: white space is space, tab, line feed, vertical tab, form feed
// and carriage return; letters and digits are ASCII. The 16-bit white space
// is the set of space characters only (U+0020, U+00A0, U+2002-U+200B,
// U+202F, U+205F, U+3000: no tab or line feed); letters and digits follow
// the platform's Unicode classes.
bool isSpace8(char c);
bool isSpace16(char16_t c);
bool isAlpha8(char c);
bool isAlpha16(char16_t c);
bool isDigit8(char c);
bool isDigit16(char16_t c);
// The value of a hex digit of either case; -1 for any other character.
// Inline: IDs are read as hex in every remote call.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Length up to the terminator; 0 for null.
std::int32_t textLength8(const char* text);

// A copy of a terminated text on the C heap (freed with free); null for a
// null text or when memory runs out.
char* duplicateText8(const char* text);
char16_t* duplicateText16(const char16_t* text);

// One code-page conversion of a terminated text (terminator included), flags
// 0; the result is the platform's count, 0 on failure. A destination size of
// 0 asks for the size needed.
std::int32_t multiByteToWide(char16_t* destination, const char* source, std::int32_t destinationSize,
                             std::uint32_t codePage);
std::int32_t wideToMultiByte(char* destination, const char16_t* source, std::int32_t destinationSize,
                             std::uint32_t codePage);

// The hash of the string objects: h = (h * 64 + c) % tableSize over the
// characters, in unsigned 32-bit arithmetic. 8-bit characters are
// sign-extended (bytes from 0x80 add 0xFFFFFF80 and up), 16-bit ones are not.
// A null text, or a tableSize below 1, hashes to 0.
std::int32_t hashText8(const char* text, std::int32_t tableSize);
std::int32_t hashText16(const char16_t* text, std::int32_t tableSize);

// Ordinal comparison of terminated 16-bit texts: 0 when equal, otherwise the
// difference of the first differing units, so a prefix sorts first. The N
// form looks at no more than count units (0 for a count of 0 or less). Null
// reads as the empty text.
std::int32_t compareText16(const char16_t* lhs, const char16_t* rhs);
std::int32_t compareTextN16(const char16_t* lhs, const char16_t* rhs, std::int32_t count);

// Natural order: runs of decimal digits compare by value (file9 before
// file10); of two equal values the one written with more leading zeros comes
// second (a1 before a01). Without caseSensitive letters are folded to upper
// case, ASCII only (so "_" sorts after "A" and "a"). The 8-bit form compares
// signed bytes: 0x80-0xFF sort before ASCII. A null text sorts first.
std::int32_t compareNatural8(const char* lhs, const char* rhs, bool caseSensitive);
std::int32_t compareNatural16(const char16_t* lhs, const char16_t* rhs, bool caseSensitive);
