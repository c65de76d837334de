#include "platform/win32.h"

#include <gtest/gtest.h>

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
    });
}

TEST(MsvcrtPrintf, CharactersAndTextInBothWidths)
{
    expectAll({
        {format8("%c%3c|%-3c|", 'A', 'x', 'y'), "A  x|y  |"},
        {format8("%C%C%C", u'\u00E9', u'\u20AC', u'\u03A9'), "\xE9\x80?"},
        {format8("%lc%hc%wc", u'w', 'n', u'W'), "wnW"},
        {format8("%s|%.2s|%5s|%-5s|", "abc", "abc", "abc", "abc"), "abc|ab|  abc|abc  |"},
        {format8("%05s", "ab"), "000ab"}, // the system pads text with zeros too
        {format8("%s|%.3s|%S", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr),
                 static_cast<const char16_t*>(nullptr)),
         "(null)|(nu|(null)"},
        {format8("%S %ls %ws %hs", u"wide", u"\u20ACuro", u"\u4E2D", "narrow"), "wide \x80uro ? narrow"},
    });
    EXPECT_EQ(format16(u"%s|%S|%hs|%ls|%ws", u"wide", "narrow", "\x80 h", u"l", u"w"),
              u"wide|narrow|\u20AC h|l|w");
    EXPECT_EQ(format16(u"%c%C%hc%lc", u'\u0416', 'A', 'b', u'\u4E2D'), u"\u0416Ab\u4E2D");
    EXPECT_EQ(format16(u"%5s|%-4.2S|", u"ab", "xyz"), u"   ab|xy  |");
    EXPECT_EQ(format16(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    EXPECT_EQ(format16(u"%d %I64d %x %5.1f %e", -1, std::int64_t{1} << 40, 255, 2.25, 1500.0),
              u"-1 1099511627776 ff   2.3 1.500000e+003");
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
        {format8("%f %e %G %5.1f", std::numeric_limits<double>::infinity(),
                 -std::numeric_limits<double>::infinity(), std::nan(""),
                 std::numeric_limits<double>::infinity()),
         "inf -inf NAN   inf"},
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

TEST(MsvcrtPrintf, UnknownConversionsAreWrittenAsTheyStand)
{
    expectAll({
        {format8("%y|%d", 3), "%y|3"},
        {format8("50%"), "50%"},
        {format8("%Id %hhd|%d", 3), "%Id %hhd|3"},
        {format8("%5.2k"), "%5.2k"},
        {format8("%I64s %Lc %hf|%d", 4), "%I64s %Lc %hf|4"},
    });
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
