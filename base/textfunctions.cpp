/*
 * Classifies, folds, measures, copies, converts, hashes and compares zero-terminated text in 8 and
 * 16 bits. Work on whole texts sits mostly in templates, and the exported pairs ending in 8 and 16
 * choose the width and how a character becomes a number. Nothing is kept between calls. Length,
 * copy, hash and comparison accept null, while the two conversions hand their arguments straight
 * to the platform.
 */
#include "base/textfunctions.h"

#include "base/textunits.h"

#include "platform/win32.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The case functions of the platform take a single character in the low word
// of the text pointer; an 8-bit character goes in zero-extended.
template <typename Convert> char foldByte(char c, Convert convert)
{
    // Without this step a signed char would be sign-extended: 0xE4 would fill the high bits and be
    // taken for a pointer to text.
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<char>(
        reinterpret_cast<ULONG_PTR>(convert(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(byte)))));
}

template <typename Convert> char16_t foldUnit(char16_t c, Convert convert)
{
    return static_cast<char16_t>(
        reinterpret_cast<ULONG_PTR>(convert(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

// Characters as the natural order compares them: 8-bit text as signed bytes.
std::int32_t naturalValue(char c)
{
    // Bytes from 0x80 up become negative and sort before ASCII: 0xE4 counts as -28 here, but as
    // 228 in 16 bits.
    return static_cast<signed char>(c);
}

std::int32_t naturalValue(char16_t c)
{
    return c;
}

std::int32_t asciiUpper(std::int32_t c)
{
    // Folding upwards puts letters before '_' (95), since 'a' counts as 65.
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// Compares runs of digits by value and the rest by character, so "img9" comes before "img10". Null
// sorts before any text, even an empty one.
template <typename Char> std::int32_t compareNatural(const Char* lhs, const Char* rhs, bool caseSensitive)
{
    if (!lhs)
        return rhs ? -1 : 0;
    if (!rhs)
        return 1;
    while (*lhs)
    {
        if (!*rhs)
            return 1;
        if (isDigitUnit(*lhs) && isDigitUnit(*rhs))
        {
            // Leading zeros are set aside and counted, so that the digits left can be compared by
            // their number first.
            std::int32_t leftZeros = 0;
            std::int32_t rightZeros = 0;
            for (; *lhs == '0'; ++lhs)
                ++leftZeros;
            for (; *rhs == '0'; ++rhs)
                ++rightZeros;
            std::int32_t leftDigits = 0;
            std::int32_t rightDigits = 0;
            while (isDigitUnit(lhs[leftDigits]))
                ++leftDigits;
            while (isDigitUnit(rhs[rightDigits]))
                ++rightDigits;
            if (leftDigits != rightDigits)
                return leftDigits - rightDigits; // the longer number is greater
            // With equally many digits the first difference decides. No number is built, so long
            // runs cannot overflow.
            for (std::int32_t i = 0; i < leftDigits; ++i)
            {
                if (lhs[i] != rhs[i])
                    return naturalValue(lhs[i]) - naturalValue(rhs[i]);
            }
            // Equal values: fewer zeros come first, before the rest of the text is looked at.
            // "a01b" against "a1a" gives 1 - 0 = 1.
            if (leftZeros != rightZeros)
                return leftZeros - rightZeros;
            lhs += leftDigits;
            rhs += rightDigits;
            continue;
        }
        std::int32_t left = naturalValue(*lhs);
        std::int32_t right = naturalValue(*rhs);
        if (!caseSensitive)
        {
            left = asciiUpper(left);
            right = asciiUpper(right);
        }
        if (left != right)
            return left - right;
        ++lhs;
        ++rhs;
    }
    return *rhs ? -1 : 0;
}

template <typename Char, typename Extend>
std::int32_t hashText(const Char* text, std::int32_t tableSize, Extend extend)
{
    if (!text || tableSize < 1)
        return 0;
    const auto size = static_cast<std::uint32_t>(tableSize);
    std::uint32_t h = 0;
    // Reducing at each step keeps h below the table size. For "ab" and size 101: 97, then (97 * 64
    // + 98) % 101 = 44.
    for (; *text; ++text)
        h = (h * 64 + extend(*text)) % size;
    return static_cast<std::int32_t>(h);
}
} // namespace

char toLower8(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + ('a' - 'A'));
    // ASCII letters are settled above without a platform call; for other bytes the result depends
    // on the system's code page.
    return foldByte(c, CharLowerA);
}

char toUpper8(char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - ('a' - 'A'));
    return foldByte(c, CharUpperA);
}

char16_t toLower16(char16_t c)
{
    return foldUnit(c, CharLowerW);
}

char16_t toUpper16(char16_t c)
{
    return foldUnit(c, CharUpperW);
}

bool isSpace8(char c)
{
    // The range runs from 9 to 13: tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isSpace16(char16_t c)
{
    return c == 0x0020 || c == 0x00A0 || (c >= 0x2002 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isAlpha8(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAlpha16(char16_t c)
{
    return iswalpha(c) != 0;
}

bool isDigit8(char c)
{
    return c >= '0' && c <= '9';
}

bool isDigit16(char16_t c)
{
    return iswdigit(c) != 0;
}

std::int32_t textLength8(const char* text)
{
    if (!text)
        return 0;
    const std::size_t length = std::strlen(text);
    // Capped so that the cast cannot turn negative.
    return length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(length);
}

namespace
{
// The copy comes from malloc, so it must be released with free. Null means a null text or a failed
// allocation.
template <class Char> Char* duplicateText(const Char* text)
{
    if (!text)
        return nullptr;
    std::size_t length = 0;
    while (text[length])
        ++length;
    // The + 1 takes in the terminating zero: "abc" in 16 bits is 4 * 2 = 8 bytes.
    const std::size_t bytes = (length + 1) * sizeof(Char);
    auto* copy = static_cast<Char*>(std::malloc(bytes));
    if (copy)
        std::memcpy(copy, text, bytes);
    return copy;
}
} // namespace

char* duplicateText8(const char* text)
{
    return duplicateText(text);
}

char16_t* duplicateText16(const char16_t* text)
{
    return duplicateText(text);
}

std::int32_t multiByteToWide(char16_t* destination, const char* source, std::int32_t destinationSize,
                             std::uint32_t codePage)
{
    // A source length of -1 converts up to and including the terminating zero, so "abc" answers 4.
    // A destinationSize of 0 writes nothing and answers the size needed; a result of 0 means
    // failure.
    return MultiByteToWideChar(codePage, 0, source, -1, destination, destinationSize);
}

std::int32_t wideToMultiByte(char* destination, const char16_t* source, std::int32_t destinationSize,
                             std::uint32_t codePage)
{
    return WideCharToMultiByte(codePage, 0, source, -1, destination, destinationSize, nullptr, nullptr);
}

std::int32_t hashText8(const char* text, std::int32_t tableSize)
{
    // Sign extension makes bytes from 0x80 up hash differently from the same codes in hashText16;
    // ASCII text hashes alike in both.
    return hashText(
        text, tableSize,
        [](char c)
        { return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))); });
}

std::int32_t hashText16(const char16_t* text, std::int32_t tableSize)
{
    return hashText(text, tableSize, [](char16_t c) { return static_cast<std::uint32_t>(c); });
}

std::int32_t compareText16(const char16_t* lhs, const char16_t* rhs)
{
    return compareTextN16(lhs, rhs, 0x7FFFFFFF);
}

std::int32_t compareTextN16(const char16_t* lhs, const char16_t* rhs, std::int32_t count)
{
    // Null counts as empty text here, unlike in compareNatural, where it sorts before it.
    if (!lhs)
        lhs = u"";
    if (!rhs)
        rhs = u"";
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (lhs[i] != rhs[i])
            return static_cast<std::int32_t>(lhs[i]) - static_cast<std::int32_t>(rhs[i]);
        // Both texts end here; going on would read past their terminators.
        if (lhs[i] == 0)
            break;
    }
    return 0;
}

std::int32_t compareNatural8(const char* lhs, const char* rhs, bool caseSensitive)
{
    return compareNatural(lhs, rhs, caseSensitive);
}

std::int32_t compareNatural16(const char16_t* lhs, const char16_t* rhs, bool caseSensitive)
{
    return compareNatural(lhs, rhs, caseSensitive);
}
