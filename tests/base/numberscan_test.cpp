/*
 * Checks how integers, hex bytes and floating-point values are read from text, both by free
 * functions on raw pointers and by members of ConstString that start at an index. The integer and
 * float tables send each row through 8-bit and 16-bit text, so both widths must agree case by
 * case. Targets are loaded beforehand with a value no row expects, which shows that a failed scan
 * leaves its target alone.
 */
#include "base/numberscan.h"

#include "base/fstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Returns a copy, because text16 points into the buffer of a String that ends with this function.
std::u16string widened(const char* text)
{
    String s(text);
    s.toWideString(0);
    return s.text16();
}

TEST(NumberScan, Int64WithAndWithoutSkippingLeadingText)
{
    struct Case
    {
        const char* text;
        bool skipLeading;
        bool found;
        // Compared only where found is true; in the other rows the preloaded 77 has to survive.
        std::int64_t value;
    };
    // Skipping stops at a sign as well as at a digit, so "a-1" gives -1 and not 1. The last number
    // is 2^64 + 1, whose low 64 bits are 1.
    const Case cases[] = {
        {"123", false, true, 123},
        {"  -42 rest", false, true, -42}, // the scan itself skips white space
        {"abc 12", false, false, 0},
        {"abc 12", true, true, 12},
        {"a-1", true, true, -1},
        {"x", true, false, 0},
        {"", true, false, 0},
        {"-9223372036854775808", false, true, INT64_MIN},
        {"18446744073709551617", false, true, 1}, // too large: the low bits stay
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + (c.skipLeading ? " skipping" : ""));
        std::int64_t value = 77;
        EXPECT_EQ(scanInt64(c.text, value, c.skipLeading), c.found);
        EXPECT_EQ(value, c.found ? c.value : 77); // unchanged when nothing was read

        std::int64_t wideValue = 77;
        EXPECT_EQ(scanInt64Wide(widened(c.text).c_str(), wideValue, c.skipLeading), c.found);
        EXPECT_EQ(wideValue, c.found ? c.value : 77);

        // Started at index 0, the member has to give the same answer as the free function.
        std::int64_t member = 77;
        EXPECT_EQ(ConstString(c.text).scanInt64(member, 0, c.skipLeading), c.found);
        EXPECT_EQ(member, c.found ? c.value : 77);
    }
    std::int64_t value = 0;
    EXPECT_FALSE(scanInt64(nullptr, value, true));
    EXPECT_FALSE(scanInt64Wide(nullptr, value, true));
}

TEST(NumberScan, OtherTypes)
{
    std::uint64_t unsignedValue = 0;
    EXPECT_TRUE(scanUInt64("18446744073709551615", unsignedValue, false));
    EXPECT_EQ(unsignedValue, UINT64_MAX);
    EXPECT_TRUE(scanUInt64Wide(u"x 7", unsignedValue, true));
    EXPECT_EQ(unsignedValue, 7u);

    std::uint8_t byte = 0;
    EXPECT_TRUE(scanHex("1FF", byte, false)); // only the low byte is stored
    EXPECT_EQ(byte, 0xFF);
    // The prefix is stepped over; reading it as the digit 0 followed by other text would give 0.
    EXPECT_TRUE(scanHexWide(u"0x2a", byte, false));
    EXPECT_EQ(byte, 0x2A);
    byte = 5;
    EXPECT_FALSE(scanHex("zz", byte, false));
    EXPECT_EQ(byte, 5);

    // 4294967297 is 2^32 + 1, so 1 is left in the low 32 bits.
    std::int32_t small = 0;
    EXPECT_TRUE(scanInt32Wide(u"4294967297", small, false)); // the low 32 bits
    EXPECT_EQ(small, 1);
    EXPECT_TRUE(ConstString("-2147483648").scanInt32(small));
    EXPECT_EQ(small, INT32_MIN);
    // Index 1 steps over the '#'. The value 0x1FF is then cut to its low byte, as above.
    EXPECT_TRUE(ConstString(u"#1ff").scanHex(byte, 1));
    EXPECT_EQ(byte, 0xFF);
    EXPECT_TRUE(ConstString("id=12").scanUInt64(unsignedValue, 3));
    EXPECT_EQ(unsignedValue, 12u);
}

TEST(NumberScan, MembersReadFromAnIndex)
{
    const ConstString text("ab 12 34");
    std::int64_t value = 0;
    // Index 5 is the blank before "34", which the scan passes without being asked to skip leading
    // text.
    EXPECT_TRUE(text.scanInt64(value, 5));
    EXPECT_EQ(value, 34);
    EXPECT_TRUE(text.scanInt64(value, 0, true));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(text.scanInt64(value, 0, false));

    // The text has 8 characters, so index 8 is already behind the last one. One check after the
    // group is enough, since none of the four calls may touch the 9.
    value = 9;
    EXPECT_FALSE(text.scanInt64(value, 8)); // at the end
    EXPECT_FALSE(text.scanInt64(value, 99));
    EXPECT_FALSE(text.scanInt64(value, -1));
    EXPECT_FALSE(String().scanInt64(value, 0, true));
    EXPECT_EQ(value, 9);

    // A 16-bit string is read through a narrowed copy and stays as it is.
    const String wide(u"\u03A9 5");
    EXPECT_TRUE(wide.scanInt64(value, 0, true));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(wide.isWideString());
}

TEST(NumberScan, FloatsWithDecimalPointOrComma)
{
    struct Case
    {
        const char* text;
        std::int32_t index;
        bool skipLeading;
        bool found;
        double value;
    };
    // The index picks the number: in "1,5;2,5" index 4 is the second 2, and in "3.25" index 4 is
    // the end, where nothing is left to read.
    const Case cases[] = {
        {"3.25", 0, false, true, 3.25},   {"3,25", 0, false, true, 3.25},  {"x=2,5", 2, false, true, 2.5},
        {"1,5;2,5", 4, false, true, 2.5}, // the first comma from the index on
        {"1.000,5", 0, false, true, 1.0}, // a point stops at the comma
        {"v 1e3", 0, true, true, 1000.0}, {"v 1e3", 0, false, false, 0.0}, {"3.25", 4, false, false, 0.0},
        {"3.25", -1, false, false, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.index));
        double value = -1.0;
        EXPECT_EQ(ConstString(c.text).scanFloat(value, c.index, c.skipLeading), c.found);
        EXPECT_EQ(value, c.found ? c.value : -1.0);
        double wideValue = -1.0;
        // The temporary wide text lives until the end of the whole statement, so the pointer stays
        // valid during the scan.
        EXPECT_EQ(ConstString(widened(c.text).c_str()).scanFloat(wideValue, c.index, c.skipLeading), c.found);
        EXPECT_EQ(wideValue, c.found ? c.value : -1.0);
    }

    // The string itself keeps its comma.
    const String text("3,5");
    double value = 0;
    EXPECT_TRUE(text.scanFloat(value));
    EXPECT_EQ(std::string(text.text8()), "3,5");
}
} // namespace
