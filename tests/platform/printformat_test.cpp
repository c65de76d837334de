/*
 * Checks the formatters that get their arguments as an array of typed values and compare each
 * conversion with the type it is given. Tables of format, arguments and expected text go through
 * two small wrappers, one for 8-bit and one for 16-bit text. The first test covers matching
 * arguments, the second mismatched or missing ones, the third a buffer that is too small.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::string checked8(const char* format, const std::vector<FormatArgument>& arguments)
{
    char buffer[256];
    // The text is built from the returned length, not up to a terminator; a negative length
    // becomes a marker that no expected text contains.
    const int length = formatChecked8(buffer, sizeof buffer, format, arguments.data(), arguments.size());
    return length < 0 ? std::string("<overflow>") : std::string(buffer, static_cast<std::size_t>(length));
}

std::u16string checked16(const char16_t* format, const std::vector<FormatArgument>& arguments)
{
    char16_t buffer[256];
    const int length = formatChecked16(buffer, std::size(buffer), format, arguments.data(), arguments.size());
    return length < 0 ? std::u16string(u"<overflow>")
                      : std::u16string(buffer, static_cast<std::size_t>(length));
}
} // namespace

TEST(FormatChecked, MatchingArgumentsFormatLikeTheLibrary)
{
    // 2 to the 40th has only zeros in its low 32 bits, so a value cut to 32 bits would print as 0.
    const std::int64_t big = std::int64_t{1} << 40;
    const int local = 0;
    struct Case
    {
        const char* format;
        std::vector<FormatArgument> arguments;
        const char* expected;
    };
    // A star takes its number from the arguments first: in "%*d" 4 is the width and 7 the value.
    // The short -1 widens to int before %u reads it, hence 4294967295. The tie 2.25 rounds up to
    // 2.3.
    const Case cases[] = {
        {"%d of %s", {3, "ten"}, "3 of ten"},
        {"%05.1f|%-4c|%x", {2.25, 'z', 255u}, "002.3|z   |ff"},
        {"%I64d %lld %I64u",
         {big, big, std::uint64_t{18446744073709551615u}},
         "1099511627776 1099511627776 18446744073709551615"},
        {"%S|%hs|%ls", {u"wide", "narrow", u"\u20AC"}, "wide|narrow|\x80"},
        {"%*d|%.*s", {4, 7, 2, "abc"}, "   7|ab"},
        {"%c%C", {'a', u'\u00E9'}, "a\xE9"},
        {"%s", {static_cast<const char*>(nullptr)}, "(null)"},
        {"%p", {reinterpret_cast<const void*>(0xABC)}, "0000000000000ABC"},
        {"%u %d", {static_cast<short>(-1), true}, "4294967295 1"},
        {"%Lf %f", {2.5, 1.5f}, "2.500000 1.500000"},
        {"%d", {1, 2, 3}, "1"}, // extra arguments are left alone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(checked8(c.format, c.arguments), c.expected);
    }
    // The address differs between runs, so only its width is checked: 16 hex digits for 64 bits.
    EXPECT_EQ(checked8("%p", {&local}).size(), 16u);
    EXPECT_EQ(checked16(u"%s von %d: %S %c %I64d", {u"f\u00FCnf", 10, "x", u'\u0416', big}),
              u"f\u00FCnf von 10: x \u0416 1099511627776");
}

TEST(FormatChecked, ConversionsThatDoNotMatchTheirArgumentAreWrittenAsTheyStand)
{
    int target = 0;
    struct Case
    {
        const char* format;
        std::vector<FormatArgument> arguments;
        const char* expected;
    };
    // A mismatched conversion still uses up its argument, which keeps later ones in step: with
    // 64-bit 5, then 6 and 7, "%d|%I64d|%d" leaves the first two as written and prints 7 for the
    // third.
    const Case cases[] = {
        // A translation that swapped the conversions: each keeps its own argument.
        {"%s von %d", {3, "ten"}, "%s von %d"},
        {"%d %d %d", {1}, "1 %d %d"},
        {"%s", {}, "%s"},
        {"%d|%I64d|%d", {std::int64_t{5}, 6, 7}, "%d|%I64d|7"},
        {"%f|%d", {1, 2.0}, "%f|%d"},
        {"%S", {"narrow"}, "%S"}, // %S in 8-bit formats takes 16-bit text
        {"%s", {u"wide"}, "%s"},
        {"%c", {"x"}, "%c"},
        {"%*d|%d", {"4", 5, 6}, "%*d|6"}, // the star and the value are both used up
        {"%.*f|%d", {2, 1.5, 6}, "1.50|6"},
        {"%p", {1}, "%p"},
        // "%n" is never carried out and uses up its argument; an unknown
        // conversion writes its letter and takes only what its "*" takes.
        {"%n|%d", {&target, 4}, "%n|4"},
        {"%y %5k|%d", {4}, "y k|4"},
        {"%*y|%d", {"x", 4}, "y|4"},
        {"100%% %", {}, "100% "},
        // "I" is pointer-sized: it wants a 64-bit value here.
        {"%Iu|%Iu", {std::size_t{7}, 8}, "7|%Iu"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(checked8(c.format, c.arguments), c.expected);
    }
    // Still 0, so %n did not write through the pointer it was given.
    EXPECT_EQ(target, 0);
    EXPECT_EQ(checked16(u"%S von %d", {3, u"zehn"}), u"%S von %d");
    EXPECT_EQ(checked16(u"%s %S", {u"ok", u"not narrow"}), u"ok %S");

    // With a count of 0 the argument pointer may be null; the two characters fit and are
    // terminated.
    char buffer[8];
    EXPECT_EQ(formatChecked8(buffer, sizeof buffer, "%d", nullptr, 0), 2);
    EXPECT_STREQ(buffer, "%d");
}

TEST(FormatChecked, OverflowResultMatchesTheUncheckedForm)
{
    char buffer[4];
    const FormatArgument argument("abcdef");
    EXPECT_EQ(formatChecked8(buffer, sizeof buffer, "%s", &argument, 1), -1);
    // All four places hold text and none a terminator, so the length must be given here.
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // Exactly four characters fill the buffer, which counts as success although no terminator
    // fits.
    EXPECT_EQ(formatChecked8(buffer, sizeof buffer, "%.4s", &argument, 1), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
}
