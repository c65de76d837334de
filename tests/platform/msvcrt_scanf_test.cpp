/*
 * Checks how _snscanf turns narrow text into integers, floating-point numbers and characters. Most
 * cases go through scan, which passes the text's full length. Table rows preset their targets to
 * 99 or -1.0, so finding that value again shows that nothing was stored. The result counts stored
 * conversions: 0 means the text did not match, -1 that it was empty or only blanks.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// The whole text, as the framework scans terminated texts.
template <typename... Targets> int scan(const char* input, const char* format, Targets... targets)
{
    // The targets travel as variadic arguments, so each must be a pointer of exactly the size its
    // conversion writes.
    return _snscanf(input, std::strlen(input), format, targets...);
}
} // namespace

TEST(MsvcrtScanf, SixtyFourBitIntegers)
{
    std::int64_t value = 0;
    // The 20 is the whole text: a sign and 19 digits.
    EXPECT_EQ(_snscanf("-9223372036854775808", 20, "%I64d", &value), 1);
    EXPECT_EQ(value, std::numeric_limits<std::int64_t>::min());
    std::uint64_t unsignedValue = 0;
    EXPECT_EQ(scan("18446744073709551615", "%I64u", &unsignedValue), 1);
    EXPECT_EQ(unsignedValue, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(scan("-42", "%I64u", &unsignedValue), 1); // a minus sign is taken, as the writer relies on
    EXPECT_EQ(static_cast<std::int64_t>(unsignedValue), -42);
    EXPECT_EQ(scan("  +17xyz", "%lld", &value), 1);
    EXPECT_EQ(value, 17);
    // Too large for the type: the low bits stay.
    EXPECT_EQ(scan("18446744073709551617", "%I64d", &value), 1);
    // The input is 2^64 + 1, so 1 remains.
    EXPECT_EQ(value, 1);
}

TEST(MsvcrtScanf, ThirtyTwoBitAndShortIntegers)
{
    struct Case
    {
        const char* input;
        const char* format;
        int result;
        std::int32_t value;
    };
    // "%i" takes its base from the prefix: 0x1A is 26, 017 is 8 + 7 = 15. A literal that fails
    // after a conversion keeps the count, so "1;2" against "%d," still gives 1.
    const Case cases[] = {
        {"42", "%d", 1, 42},      {" \t\n-7 rest", "%d", 1, -7}, {"1FF", "%x", 1, 0x1FF},
        {"0x1f", "%x", 1, 0x1F},  {"ffffffff", "%lx", 1, -1},    {"0x1A", "%i", 1, 26},
        {"017", "%i", 1, 15},     {"-9", "%i", 1, -9},           {"777", "%o", 1, 0777},
        {"-1", "%u", 1, -1},      {"4294967297", "%d", 1, 1}, // low 32 bits
        {"12345", "%3d", 1, 123}, {"abc", "%d", 0, 99},          {"-", "%d", 0, 99},
        {"", "%d", -1, 99},       {"   ", "%d", -1, 99},         {"5%", "%d%%", 1, 5},
        {"1;2", "%d,", 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format << " on '" << c.input << "'");
        std::int32_t value = 99;
        EXPECT_EQ(scan(c.input, c.format, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
    short shortValue = 0;
    EXPECT_EQ(scan("70000", "%hd", &shortValue), 1);
    // 70000 does not fit 16 bits; 4464 is left.
    EXPECT_EQ(shortValue, 70000 - 65536);
    std::int32_t value = 0;
    EXPECT_EQ(_snscanf("12345", 3, "%d", &value), 1); // only length characters are read
    EXPECT_EQ(value, 123);
}

TEST(MsvcrtScanf, HexPrefixNeedsADigitBehindIt)
{
    // "%x" and "%i" take "0x" as a prefix and then convert nothing without a
    // digit; the conversions without a prefix read the 0 alone.
    struct Case
    {
        const char* input;
        const char* format;
        int result;
        std::int32_t value;
    };
    // The width counts the prefix too: on "0x1", "%2x" is used up by "0x" and fails, while "%3x"
    // reaches the 1. In "0xg 5" the failed "%x" ends the scan, so the 5 is not read.
    const Case cases[] = {
        {"0x", "%x", 0, 99},  {"0xg", "%x", 0, 99}, {"0X", "%X", 0, 99},   {"-0x", "%x", 0, 99},
        {"0x", "%i", 0, 99},  {"0xg", "%i", 0, 99}, {"0x1", "%2x", 0, 99}, {"0xg 5", "%x %d", 0, 99},
        {"0x1", "%3x", 1, 1}, {"0x1", "%1x", 1, 0}, {"0xa", "%i", 1, 10},  {"0xg", "%d", 1, 0},
        {"0xg", "%o", 1, 0},  {"0xg", "%u", 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format << " on '" << c.input << "'");
        std::int32_t value = 99;
        std::int32_t second = 99;
        EXPECT_EQ(scan(c.input, c.format, &value, &second), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(second, 99);
    }
}

TEST(MsvcrtScanf, FloatingPoint)
{
    struct Case
    {
        const char* input;
        int result;
        double value;
    };
    // An exponent mark without digits is left out of the number, so "2.5e" gives 2.5. A value
    // beyond double's range still counts as converted and becomes infinity.
    const Case cases[] = {
        {"3.25", 1, 3.25},
        {"1e3", 1, 1000.0},
        {"-.5", 1, -0.5},
        {"2.5e", 1, 2.5},
        {"7.", 1, 7.0},
        {"1E-2x", 1, 0.01},
        {"inf", 0, -1.0},
        {"nan", 0, -1.0},
        {".", 0, -1.0},
        {"", -1, -1.0},
        {"1e400", 1, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        double value = -1.0;
        EXPECT_EQ(scan(c.input, "%lf", &value), c.result);
        EXPECT_EQ(value, c.value);
    }
    float single = 0;
    EXPECT_EQ(scan("0.125", "%f", &single), 1);
    EXPECT_EQ(single, 0.125f);
    long double extended = 0;
    EXPECT_EQ(scan("2.5", "%Lf", &extended), 1);
    EXPECT_EQ(extended, 2.5L);
}

TEST(MsvcrtScanf, WidthsSkippedFieldsAndLiterals)
{
    unsigned red = 0, green = 0, blue = 0;
    // "%*c" drops the "#" without counting it, hence 3 and not 4.
    EXPECT_EQ(scan("#FF8000", "%*c%2x%2x%2x", &red, &green, &blue), 3);
    EXPECT_EQ(red, 0xFFu);
    EXPECT_EQ(green, 0x80u);
    EXPECT_EQ(blue, 0u);

    int a = 0, b = 0, c = 0;
    // "%c" does not skip blanks by itself; the space before it does, so that the second "%*c"
    // takes the comma after "2 " and not the blank.
    EXPECT_EQ(scan("(1, 2 ,3)", " %*c %d %*c %d %*c %d", &a, &b, &c), 3);
    EXPECT_EQ(a * 100 + b * 10 + c, 123);

    // "%2c" writes no terminator; the zeroed third element ends the string.
    char letters[3] = {};
    EXPECT_EQ(scan("xyz", "%2c", letters), 1);
    EXPECT_STREQ(letters, "xy");
    EXPECT_EQ(scan("x", "%2c", letters), -1);

    // Conversions that are not offered stop the scan.
    char text[8];
    // The 12 is stored and counted before "%s" stops the scan.
    EXPECT_EQ(scan("12 abc", "%d %s", &a, text), 1);
}
