#include "platform/win32.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace
{
std::string format8(const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = _vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return length < 0 ? std::string("<overflow>") : std::string(buffer, static_cast<std::size_t>(length));
}

std::u16string format16(const char16_t* format, ...)
{
    char16_t buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = _vsnwprintf(buffer, std::size(buffer), format, arguments);
    va_end(arguments);
    return length < 0 ? std::u16string(u"<overflow>")
                      : std::u16string(buffer, static_cast<std::size_t>(length));
}

struct Case8
{
    std::string got;
    std::string expected;
};

void expectAll(const std::initializer_list<Case8>& cases)
{
    int index = 0;
    for (const Case8& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << index++);
        EXPECT_EQ(c.got, c.expected);
    }
}
} // namespace

TEST(MsvcrtPrintf, IntegersWithFlagsWidthAndPrecision)
{
    expectAll({
        {format8("%d", 42), "42"},
        {format8("%i", -7), "-7"},
        {format8("%5d|%-5d|", -42, 7), "  -42|7    |"},
        {format8("%05d", -42), "-0042"},
        {format8("%+d % d %+d", 5, 5, -5), "+5  5 -5"},
        {format8("%.3d|%.0d|%08.3d", 7, 0, 7), "007||     007"},
        {format8("%u", -1), "4294967295"},
        {format8("%x %X %#x %#X %#x", 255, 255, 255, 255, 0), "ff FF 0xff 0XFF 0"},
        {format8("%o %#o %#o", 8, 8, 0), "10 010 0"},
        {format8("%hd %hu", 65535, 65537), "-1 1"},
        {format8("%+u", 3), "3"},
        {format8("%d", std::numeric_limits<int>::min()), "-2147483648"},
    });
}

TEST(MsvcrtPrintf, SizePrefixesFollowTheSystemLibrary)
{
    const std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    const std::uint64_t maximum = std::numeric_limits<std::uint64_t>::max();
    expectAll({
        {format8("%I64d", minimum), "-9223372036854775808"},
        {format8("%I64u", maximum), "18446744073709551615"},
        {format8("%I64x %I64X", std::int64_t{0x123456789ABCDEF}, std::int64_t{-1}),
         "123456789abcdef FFFFFFFFFFFFFFFF"},
        {format8("%lld %llu", std::int64_t{-5}, std::uint64_t{5}), "-5 5"},
        {format8("%020I64d", std::int64_t{-12345678901}), "-0000000012345678901"},
        // long is 32 bits on the system: "l" reads 32-bit integers.
        {format8("%ld %lu %lx", -3, -1, 0xABCD), "-3 4294967295 abcd"},
        {format8("%I32d %I32u", -3, -3), "-3 4294967293"},
        {format8("%d %I64d %d", 1, std::int64_t{2}, 3), "1 2 3"},
        // "I" alone is the size of a pointer, 64 bits here.
        {format8("%Ix %d", std::uint64_t{0x12345678123456}, 1), "12345678123456 1"},
        {format8("%Id|%Iu|%IX", std::int64_t{-1} << 40, SIZE_MAX, std::uintptr_t{0xABCDEF0123}),
         "-1099511627776|18446744073709551615|ABCDEF0123"},
        // Prefixes a conversion does not use are ignored; "hh" is "h".
        {format8("%hhd %hhu|%d", 65535, 65537, 9), "-1 1|9"},
        {format8("%Ls|%LS|%Lc", "text", u"wide", 'c'), "text|wide|c"},
    });
}

TEST(MsvcrtPrintf, CharactersAndTextInBothWidths)
{
    expectAll({
        {format8("%c%3c|%-3c|", 'A', 'x', 'y'), "A  x|y  |"},
        {format8("%C%C", u'\u00E9', u'\u20AC'), "\xE9\x80"},
        {format8("%lc%hc%wc", u'w', 'n', u'W'), "wnW"},
        {format8("%s|%.2s|%5s|%-5s|", "abc", "abc", "abc", "abc"), "abc|ab|  abc|abc  |"},
        {format8("%05s", "ab"), "000ab"}, // the system pads text with zeros too
        {format8("%s|%.3s|%S", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr),
                 static_cast<const char16_t*>(nullptr)),
         "(null)|(nu|(null)"},
        {format8("%S %ls %ws %hs", u"wide", u"\u20ACuro", u"w", "narrow"), "wide \x80uro w narrow"},
    });
    EXPECT_EQ(format16(u"%s|%S|%hs|%ls|%ws", u"wide", "narrow", "\x80 h", u"l", u"w"),
              u"wide|narrow|\u20AC h|l|w");
    EXPECT_EQ(format16(u"%c%C%hc%lc", u'\u0416', 'A', 'b', u'\u4E2D'), u"\u0416Ab\u4E2D");
    EXPECT_EQ(format16(u"%5s|%-4.2S|", u"ab", "xyz"), u"   ab|xy  |");
    EXPECT_EQ(format16(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    EXPECT_EQ(format16(u"%d %I64d %x %5.1f %e", -1, std::int64_t{1} << 40, 255, 2.25, 1500.0),
              u"-1 1099511627776 ff   2.3 1.500000e+003");
}

TEST(MsvcrtPrintf, CharactersTheNarrowSideCannotHold)
{
    // A character writes nothing at all, padding included; the call goes on.
    EXPECT_EQ(format8("[%C|%5lc|%-3wc|%C]", u'\u03A9', u'\u4E2D', u'\u0100', u'\u00E9'), "[|||\xE9]");

    // A text fails the call: what was written up to the character stays,
    // terminated when there is room.
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, sizeof buffer, "%d%6S%s", 1, u"a\u03A9b", "never"), -1);
    EXPECT_STREQ(buffer, "1   a");
    EXPECT_EQ(_snprintf(buffer, sizeof buffer, "%ls", u"\u4E2D"), -1);
    EXPECT_EQ(_snprintf(buffer, sizeof buffer, "%.1ls|%S", u"x\u4E2D", u"\u20AC"), 3);
    EXPECT_STREQ(buffer, "x|\x80");
}

TEST(MsvcrtPrintf, FloatingPointFollowsTheSystemLibrary)
{
    expectAll({
        {format8("%f %lf %.1f", 2.5, 3.0, 1.0), "2.500000 3.000000 1.0"},
        // Halves round away from zero on the decimal digits.
        {format8("%.2f %.1f %.0f %.0f %.0f", 0.125, 0.25, 0.5, 2.5, 1.5), "0.13 0.3 1 3 2"},
        {format8("%.2f %.1f %.0f", 1.005, 0.05, 0.4), "1.00 0.1 0"},
        // Exponents have at least three digits.
        {format8("%e %E %.3e", 1500.0, 1.5e-10, 9.9996), "1.500000e+003 1.500000E-010 1.000e+001"},
        {format8("%e %.0e %#.0e", 0.0, 5.0, 5.0), "0.000000e+000 5e+000 5.e+000"},
        {format8("%e", 1e300), "1.000000e+300"},
        {format8("%g %g %g %g %g", 1e6, 100000.0, 0.0001, 0.00001, 2.5), "1e+006 100000 0.0001 1e-005 2.5"},
        {format8("%g %G %#g %g %.3g", 123456789.0, 1e-10, 2.5, 0.0, 999.5),
         "1.23457e+008 1E-010 2.50000 0 1e+003"},
        {format8("%10.3f|%-10.3f|%010.3f|%+.1f|% .1f", -3.14159, 3.14159, -3.14159, 1.0, 1.0),
         "    -3.142|3.142     |-00003.142|+1.0| 1.0"},
        {format8("%#.0f %f %.3f", 3.0, -0.0, 1e-10), "3. -0.000000 0.000"},
        // Digits past the 17th significant one are zeros.
        {format8("%.20f", 0.1), "0.10000000000000001000"},
        {format8("%.50g", 0.1), "0.10000000000000001"},
        {format8("%.15g %.17g", 0.1, 0.1), "0.1 0.10000000000000001"},
        {format8("%f", 1e20), "100000000000000000000.000000"},
        {format8("%.1f", 123456789012345678901234.0), "123456789012345690000000.0"},
        {format8("%Lf", 2.5L), "2.500000"},
    });
    EXPECT_EQ(format8("%.600f", 1.0).size(), 2u + 512u); // precision capped at 512 digits
    EXPECT_EQ(format8("%f", 1.7976931348623157e308).size(), 309u + 7u);
}

TEST(MsvcrtPrintf, PointersStarsAndPercent)
{
    int value = 0;
    expectAll({
        {format8("%p", reinterpret_cast<void*>(0x1234)), "0000000000001234"},
        {format8("%p", static_cast<void*>(nullptr)), "0000000000000000"},
        {format8("%*d|%-*d|%*d|", 5, 42, 4, 7, -4, 7), "   42|7   |7   |"},
        {format8("%.*f %.*s %.*s", 2, 3.14159, 2, "abc", -1, "abc"), "3.14 ab abc"},
        {format8("100%% %c", 'x'), "100% x"},
    });
    // "%n" is never carried out: it stays in the text and its pointer is used up.
    EXPECT_EQ(format8("ab%n%d", &value, 5), "ab%n5");
    EXPECT_EQ(value, 0);
}

TEST(MsvcrtPrintf, InfinityAndNanAreWrittenAsTheSystemLibraryDoes)
{
    // The library writes these as the digits "1#INF", "1#QNAN", "1#SNAN" or
    // "1#IND" and then cuts and rounds them like any other digits.
    const double inf = std::numeric_limits<double>::infinity();
    const double quiet = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});
    const double indefinite = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});
    const double negativeQuiet = std::bit_cast<double>(std::uint64_t{0xFFF8000000000001});
    const double signalling = std::bit_cast<double>(std::uint64_t{0x7FF0000000000001});
    expectAll({
        {format8("%f|%f|%lf", inf, -inf, inf), "1.#INF00|-1.#INF00|1.#INF00"},
        {format8("%f|%f|%f|%f", quiet, indefinite, negativeQuiet, signalling),
         "1.#QNAN0|-1.#IND00|-1.#QNAN0|1.#SNAN0"},
        {format8("%e|%E|%g|%G|%g", inf, -inf, inf, quiet, indefinite),
         "1.#INF00e+000|-1.#INF00E+000|1.#INF|1.#QNAN|-1.#IND"},
        // Precision cuts the digits and rounds on the character that follows.
        {format8("%.0f|%.1f|%.2f|%.3f|%.4f|%.8f", inf, inf, inf, inf, inf, inf),
         "1|1.$|1.#J|1.#IO|1.#INF|1.#INF0000"},
        {format8("%.2f|%.3e|%.3g|%#.0f", quiet, indefinite, inf, inf), "1.#R|-1.#IOe+000|1.#J|1."},
        // Widths and flags as for any number, zeros included.
        {format8("[%10f][%-10f][%010f][%+f][% .2f]", inf, inf, -inf, inf, inf),
         "[  1.#INF00][1.#INF00  ][-01.#INF00][+1.#INF00][ 1.#J]"},
    });
    EXPECT_EQ(format16(u"%f|%g", -inf, quiet), u"-1.#INF00|1.#QNAN");
}

TEST(MsvcrtPrintf, UnknownConversionsWriteTheirLetter)
{
    // Flags, width and precision of such a conversion are dropped; a "*"
    // still takes its argument. A conversion cut off by the end of the
    // format writes nothing.
    expectAll({
        {format8("%y|%d", 3), "y|3"},
        {format8("%5.2k|%-%|%%"), "k|%|%"},
        {format8("%*y|%d", 4, 3), "y|3"},
        {format8("%Iq %I6d|%d", 5), "Iq I6d|5"},
        {format8("%\xE9|%d", 2), "\xE9|2"},
        {format8("50%"), "50"},
        {format8("ab%-5.2"), "ab"},
    });
    EXPECT_EQ(format16(u"%\u20AC%y|%d", 1), u"\u20ACy|1");
}

TEST(MsvcrtPrintf, ResultWhenTheTextDoesNotFit)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, 5, "%s", "abcd"), 4);
    EXPECT_STREQ(buffer, "abcd");

    // Exactly full: the count, and no terminator.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, 5, "%s", "abcde"), 5);
    EXPECT_EQ(std::string(buffer, 8), "abcde###");

    // Too long: -1, the part that fits and no terminator.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, 5, "%d%s", 12, "abcdef"), -1);
    EXPECT_EQ(std::string(buffer, 8), "12abc###");

    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, 0, ""), 0);
    EXPECT_EQ(_snprintf(buffer, 0, "x"), -1);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(_snprintf(nullptr, 4, "x"), -1);

    // Huge widths and precisions stop at the end of the buffer.
    EXPECT_EQ(_snprintf(buffer, sizeof buffer, "%999999999d", 1), -1);
    EXPECT_EQ(_snprintf(buffer, sizeof buffer, "%.999999999d", 1), -1);
    EXPECT_EQ(_snprintf(buffer, sizeof buffer, "%2147483648d", 1), -1);

    char16_t wide[6];
    std::fill(std::begin(wide), std::end(wide), u'#');
    EXPECT_EQ(_snwprintf(wide, 4, u"%s", u"abcd"), 4);
    EXPECT_EQ(std::u16string(wide, 6), u"abcd##");
    EXPECT_EQ(_snwprintf(wide, 4, u"%S", "abcdef"), -1);
    EXPECT_EQ(_snwprintf(wide, 6, u"%I64d", std::int64_t{-42}), 3);
    EXPECT_EQ(std::u16string(wide), u"-42");
}
