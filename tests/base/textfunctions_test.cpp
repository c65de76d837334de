#include "base/textfunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
int sign(std::int32_t value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(TextFunctions, CaseFoldingOfSingleCharacters)
{
    EXPECT_EQ(toLower8('A'), 'a');
    EXPECT_EQ(toUpper8('z'), 'Z');
    EXPECT_EQ(toLower8('_'), '_');
    // Beyond ASCII the system code page (1252) decides: A with diaeresis.
    EXPECT_EQ(toLower8('\xC4'), '\xE4');
    EXPECT_EQ(toUpper8('\xE4'), '\xC4');
    // The micro sign has no upper case in the code page: it stays.
    EXPECT_EQ(toUpper8('\xB5'), '\xB5');
    EXPECT_EQ(toLower16(u'\u0391'), u'\u03B1'); // Greek alpha
    EXPECT_EQ(toUpper16(u'\u00E9'), u'\u00C9');
    EXPECT_EQ(toLower16(0), 0);
}

TEST(TextFunctions, CharacterClassesDifferByWidth)
{
    struct Case
    {
        char16_t c;
        bool space8, space16, alpha8, alpha16, digit8, digit16;
    };
    const Case cases[] = {
        {u' ', true, true, false, false, false, false},
        {u'\t', true, false, false, false, false, false}, // tab is 8-bit space only
        {u'\n', true, false, false, false, false, false},
        {u'\u00A0', false, true, false, false, false, false},
        {u'\u3000', false, true, false, false, false, false},
        {u'\u2009', false, true, false, false, false, false},
        {u'\u2028', false, false, false, false, false, false},
        {u'a', false, false, true, true, false, false},
        {u'\u00E9', false, false, false, true, false, false}, // a letter in 16 bits, a byte in 8
        {u'7', false, false, false, false, true, true},
        {u'\u0663', false, false, false, false, false, true}, // Arabic-Indic three
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.c));
        if (c.c < 0x100)
        {
            const char narrow = static_cast<char>(c.c);
            EXPECT_EQ(isSpace8(narrow), c.space8);
            EXPECT_EQ(isAlpha8(narrow), c.alpha8);
            EXPECT_EQ(isDigit8(narrow), c.digit8);
        }
        EXPECT_EQ(isSpace16(c.c), c.space16);
        EXPECT_EQ(isAlpha16(c.c), c.alpha16);
        EXPECT_EQ(isDigit16(c.c), c.digit16);
    }
}

TEST(TextFunctions, HashesSignExtendNarrowCharactersOnly)
{
    struct Case
    {
        const char* text8;
        const char16_t* text16;
        std::int32_t tableSize;
        std::int32_t hash8;
        std::int32_t hash16;
    };
    const Case cases[] = {
        {"abc", u"abc", 1000, 683, 683},
        {"\x80", u"\xFF80", 1000, 168, 408},
        {"\x80"
         "a",
         nullptr, 1000, 849, 0},
        {"\xFF\xFF", nullptr, 0x7FFFFFFF, 63, 0},                // the addition wraps at 32 bits
        {"abcdef", u"abcdef", 0x7FFFFFFF, 596793767, 596793767}, // so does h * 64
        {"\xE9t\xE9", u"\u00E9t\u00E9", 0x7FFFFFFF, 2147401002, 962025},
        {"Quellflash", u"Quellflash", 4096, 3368, 3368},
        {"", u"", 5, 0, 0},
        {nullptr, nullptr, 5, 0, 0},
        {"abc", u"abc", 0, 0, 0}, // no table, no bucket
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text8 ? c.text8 : "(null)");
        EXPECT_EQ(hashText8(c.text8, c.tableSize), c.hash8);
        if (c.text16 || !c.text8)
        {
            EXPECT_EQ(hashText16(c.text16, c.tableSize), c.hash16);
        }
    }
}

TEST(TextFunctions, OrdinalComparisonOfWideTexts)
{
    EXPECT_EQ(compareText16(u"abc", u"abc"), 0);
    EXPECT_EQ(compareText16(u"abc", u"abd"), -1);
    EXPECT_EQ(compareText16(u"ab", u"abc"), -u'c'); // a prefix sorts first
    EXPECT_GT(compareText16(u"\u00E9", u"z"), 0);   // unsigned units
    EXPECT_EQ(compareText16(nullptr, u""), 0);
    EXPECT_EQ(compareTextN16(u"abcX", u"abcY", 3), 0);
    EXPECT_LT(compareTextN16(u"abcX", u"abcY", 4), 0);
    EXPECT_EQ(compareTextN16(u"a", u"b", 0), 0);
    EXPECT_EQ(compareTextN16(u"ab", u"ab", 10), 0); // stops at the terminators
}

TEST(TextFunctions, NaturalOrder)
{
    struct Case
    {
        const char* lhs;
        const char* rhs;
        bool caseSensitive;
        int expected;
    };
    const Case cases[] = {
        {"file9", "file10", true, -1},
        {"file10", "file9", true, 1},
        {"a01", "a1", true, 1}, // equal value, more leading zeros
        {"img7", "img007", true, -1},
        {"x2y", "x2z", true, -1}, // comparison goes on behind the numbers
        {"x12y", "x12y", true, 0},
        {"a0", "a00", true, -1},
        {"v1.10", "v1.9", true, 1},
        {"Z", "a", false, 1}, // folding to upper case: A before Z
        {"a", "Z", false, -1},
        {"Z", "a", true, -1},
        {"_", "A", false, 1}, // "_" lies after the upper-case letters
        {"_", "a", false, 1},
        {"abc", "ABC", false, 0},
        // The ends of the letter ranges fold; their neighbours do not.
        {"Zz", "zZ", false, 0},
        {"Aa", "aA", false, 0},
        {"`", "@", false, 1},
        {"{", "[", false, 1},
        {"ab", "abc", true, -1},
        {"abc", "ab", true, 1},
        {"", "", true, 0},
        {"\xE9", "a", true, -1}, // signed bytes: 0x80 and above sort first
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.lhs) + " <> " + c.rhs);
        EXPECT_EQ(sign(compareNatural8(c.lhs, c.rhs, c.caseSensitive)), c.expected);
        const std::u16string lhs(c.lhs, c.lhs + std::char_traits<char>::length(c.lhs));
        const std::u16string rhs(c.rhs, c.rhs + std::char_traits<char>::length(c.rhs));
        if (c.lhs[0] != '\xE9')
        {
            EXPECT_EQ(sign(compareNatural16(lhs.c_str(), rhs.c_str(), c.caseSensitive)), c.expected);
        }
    }
    // 16-bit units are unsigned.
    EXPECT_GT(compareNatural16(u"\u00E9", u"a", true), 0);
    // Null sorts first.
    EXPECT_EQ(compareNatural8(nullptr, nullptr, true), 0);
    EXPECT_EQ(compareNatural8(nullptr, "", true), -1);
    EXPECT_EQ(compareNatural16(u"", nullptr, true), 1);
}

TEST(TextFunctions, CodePageConversionOfTerminatedTexts)
{
    EXPECT_EQ(textLength8("abc"), 3);
    EXPECT_EQ(textLength8(nullptr), 0);

    char16_t wide[8] = {};
    EXPECT_EQ(multiByteToWide(nullptr, "\xE9t\xE9", 0, 0), 4); // size asked for, terminator included
    EXPECT_EQ(multiByteToWide(wide, "\xE9t\xE9", 8, 0), 4);
    EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");

    char narrow[8] = {};
    EXPECT_EQ(wideToMultiByte(narrow, u"\u00E9", 8, 65001), 3);
    EXPECT_EQ(std::string(narrow), "\xC3\xA9");
    EXPECT_EQ(wideToMultiByte(narrow, u"\u00E9t\u00E9", 2, 0), 0); // too small
}
} // namespace
