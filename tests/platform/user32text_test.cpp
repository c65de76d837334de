/*
 * Checks the case conversion of CharLowerW, CharUpperW and their 8-bit forms, along with the code
 * page 1252 tables that map bytes to Unicode and back. Small helpers push single characters
 * through the pointer-typed API, and table-driven tests compare the results in both directions.
 * Further tests convert whole buffers, where the text is changed in place and nothing past the
 * terminator may be touched. The round trip at the end covers the byte mapping on its own, without
 * the case functions.
 */
#include "platform/win32.h"
#include "platform/win32/codepage1252.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The API takes a single character in place of a string when the pointer's high bits are zero, and
// hands the result back in the low bits of the returned pointer. So u'A' travels as the pointer
// value 0x41 and returns as 0x61.
char16_t lowerChar(char16_t c)
{
    return static_cast<char16_t>(
        reinterpret_cast<ULONG_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

char16_t upperChar(char16_t c)
{
    return static_cast<char16_t>(
        reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

// The parameter is unsigned so that a byte such as 0xC0 widens to 0x00C0. With a signed char it
// would be sign-extended, and the value would look like the address of a string.
unsigned char lowerByte(unsigned char c)
{
    return static_cast<unsigned char>(
        reinterpret_cast<ULONG_PTR>(CharLowerA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(c)))));
}

unsigned char upperByte(unsigned char c)
{
    return static_cast<unsigned char>(
        reinterpret_cast<ULONG_PTR>(CharUpperA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(c)))));
}
} // namespace

TEST(User32CharCase, PairsAcrossScriptsMapBothWays)
{
    struct Pair
    {
        char16_t upper;
        char16_t lower;
    };
    const Pair pairs[] = {
        {u'A', u'a'},           // Basic Latin
        {u'Z', u'z'},           // Basic Latin
        {u'\u00C0', u'\u00E0'}, // Latin-1
        {u'\u00DE', u'\u00FE'}, // Latin-1 thorn
        {u'\u0178', u'\u00FF'}, // Y with diaeresis: capital outside Latin-1
        {u'\u0100', u'\u0101'}, // Latin Extended-A
        {u'\u0141', u'\u0142'}, // Latin Extended-A
        {u'\u01C4', u'\u01C6'}, // Latin Extended-B digraph
        {u'\u0232', u'\u0233'}, // Latin Extended-B
        {u'\u0391', u'\u03B1'}, // Greek
        {u'\u03A3', u'\u03C3'}, // Greek sigma
        {u'\u03A9', u'\u03C9'}, // Greek
        {u'\u0416', u'\u0436'}, // Cyrillic
        {u'\u0401', u'\u0451'}, // Cyrillic
        {u'\u0460', u'\u0461'}, // Cyrillic Extended
        {u'\u0531', u'\u0561'}, // Armenian
        {u'\u0556', u'\u0586'}, // Armenian
        {u'\u1E00', u'\u1E01'}, // Latin Extended Additional
        {u'\u2160', u'\u2170'}, // Roman numerals
        {u'\u24B6', u'\u24D0'}, // circled letters
        {u'\uFF21', u'\uFF41'}, // full-width
        {u'\uFF3A', u'\uFF5A'}, // full-width
    };
    for (const Pair& p : pairs)
    {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(p.upper));
        EXPECT_EQ(lowerChar(p.upper), p.lower);
        EXPECT_EQ(upperChar(p.lower), p.upper);
        // A letter already in the wanted case must come back unchanged.
        EXPECT_EQ(lowerChar(p.lower), p.lower);
        EXPECT_EQ(upperChar(p.upper), p.upper);
    }
}

TEST(User32CharCase, OneWayMappingsAndCharactersWithoutOne)
{
    // Both results are listed because these mappings do not invert: U+03C2 has the upper case
    // U+03A3, but the pair table above gives that capital the lower case U+03C3.
    struct Case
    {
        char16_t c;
        char16_t lower;
        char16_t upper;
    };
    const Case cases[] = {
        {u'\u03C2', u'\u03C2', u'\u03A3'}, // final sigma
        {u'\u017F', u'\u017F', u'S'},      // long s
        {u'\u0131', u'\u0131', u'I'},      // dotless i
        {u'\u0130', u'i', u'\u0130'},      // capital I with dot: one-to-one lower case is i
        {u'\u01C5', u'\u01C6', u'\u01C4'}, // title-case Dz with caron
        {u'\u00B5', u'\u00B5', u'\u039C'}, // micro sign
        {u'\u1FB3', u'\u1FB3', u'\u1FBC'}, // alpha with ypogegrammeni
        {u'\u00DF', u'\u00DF', u'\u00DF'}, // sharp s: its upper case is two letters
        {u'\u0149', u'\u0149', u'\u0149'}, // n preceded by apostrophe
        {u'\u01F0', u'\u01F0', u'\u01F0'}, // j with caron
        {u'1', u'1', u'1'},
        {u' ', u' ', u' '},
        {u'\u20AC', u'\u20AC', u'\u20AC'},
        {u'\u4E2D', u'\u4E2D', u'\u4E2D'},
        {u'\u3042', u'\u3042', u'\u3042'},
        {u'\uFF71', u'\uFF71', u'\uFF71'},
        {0xD800, 0xD800, 0xD800}, // a surrogate unit
        {u'\uFFFF', u'\uFFFF', u'\uFFFF'},
        {0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.c));
        EXPECT_EQ(lowerChar(c.c), c.lower);
        EXPECT_EQ(upperChar(c.c), c.upper);
    }
}

TEST(User32CharCase, TextsAreConvertedInPlaceUpToTheTerminator)
{
    std::u16string text = u"Stra\u00DFe \u01C5 \u03A9mega \u0416\u0436 \uFF21x";
    // The zero sits inside the string, whose own length also takes in the tail, so the comparisons
    // below would show a conversion that ran past the terminator.
    text.push_back(0);
    text += u"TAIL";
    LPWSTR result = CharUpperW(text.data());
    EXPECT_EQ(result, text.data());
    EXPECT_EQ(text, std::u16string(u"STRA\u00DFE \u01C4 \u03A9MEGA \u0416\u0416 \uFF21X") + u'\0' + u"TAIL");
    CharLowerW(text.data());
    // Lowering does not restore the first text: the title-case U+01C5 went up to U+01C4 and now
    // comes down to U+01C6.
    EXPECT_EQ(text, std::u16string(u"stra\u00DFe \u01C6 \u03C9mega \u0436\u0436 \uFF41x") + u'\0' + u"TAIL");
}

TEST(User32CharCase, EightBitFormsWorkOnCodePage1252)
{
    struct Pair
    {
        unsigned char upper;
        unsigned char lower;
    };
    // The partners are not a fixed distance apart: 0xC0 and 0xE0 differ by 0x20, but 0x9F and 0xFF
    // by 0x60.
    const Pair pairs[] = {
        {'A', 'a'},   {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E},
        {0x9F, 0xFF}, {0xC0, 0xE0}, {0xC9, 0xE9}, {0xDE, 0xFE},
    };
    for (const Pair& p : pairs)
    {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(p.upper));
        EXPECT_EQ(lowerByte(p.upper), p.lower);
        EXPECT_EQ(upperByte(p.lower), p.upper);
    }
    // Bytes without a case partner in the code page stay.
    for (unsigned char c : {0x80, 0x81, 0xB5, 0xD7, 0xDF, 0xF7, 0x31, 0x5F})
    {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c));
        EXPECT_EQ(lowerByte(c), c);
        EXPECT_EQ(upperByte(c), c);
    }

    // None of the letters following the hex escapes is a hex digit, so each escape ends after two
    // digits. The array is a writable copy, as the conversion needs.
    char text[] = "Fran\xE7ois \x9Cuvre \xFF!";
    EXPECT_EQ(CharUpperA(text), text);
    EXPECT_STREQ(text, "FRAN\xC7OIS \x8CUVRE \x9F!");
    CharLowerA(text);
    EXPECT_STREQ(text, "fran\xE7ois \x9Cuvre \xFF!");
}

TEST(CodePage1252, EveryByteRoundTrips)
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b)
    {
        unsigned char back = 0;
        ASSERT_TRUE(codepage1252::fromUnicode(codepage1252::toUnicode(static_cast<unsigned char>(b)), back))
            << b;
        EXPECT_EQ(back, b);
    }
    EXPECT_EQ(codepage1252::toUnicode(0x80), u'\u20AC');
    EXPECT_EQ(codepage1252::toUnicode(0x81), u'\u0081'); // undefined bytes stand for themselves
    EXPECT_EQ(codepage1252::toUnicode(0x9F), u'\u0178');
    EXPECT_EQ(codepage1252::toUnicode(0xE9), u'\u00E9');
    unsigned char byte = 0;
    // Byte 0x80 already stands for the euro sign, so U+0080 has no byte of its own, unlike U+0081.
    EXPECT_FALSE(codepage1252::fromUnicode(u'\u0080', byte));
    EXPECT_FALSE(codepage1252::fromUnicode(u'\u0100', byte));
    EXPECT_FALSE(codepage1252::fromUnicode(u'\u4E2D', byte));
}
