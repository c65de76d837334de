/*
 * Checks the conversions between values and the texts shown for them: numbers with units, clock
 * times, floats, byte sizes, dates and names for copies. Most helpers write into a string passed
 * in and return it, so the checks read the result directly.
 */
#include "ui/values/uformatedvalue.h"

#include "base/cmtime.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::u16string textOf(const String& text)
{
    // The cast is needed to call `text16` on a const string; the result is a copy of the
    // characters.
    return std::u16string(const_cast<String&>(text).text16());
}
} // namespace

TEST(UFormatedValueTest, FormatTexts)
{
    struct Case
    {
        std::int32_t format;
        std::int64_t value;
        const char16_t* text;
    };
    // Byte sizes divide by 1024, so 1536 gives 1.50 KB. Durations show two units at most: 3661
    // seconds drop the last second, and 90000 stay 25 hours instead of becoming days.
    const Case cases[] = {
        {0, 44100, u"44.100 kHz"}, {3, 128000, u"128 kBit/s"},
        {2, 24, u"24 bit"},        {2, 32, u"32 bit float"},
        {1, 1, u"Mono"},           {1, 2, u"Stereo"},
        {1, 6, u"6 Channels"},     {4, 1024, u"1024 Bytes"},
        {4, 1048577, u"1.00 MB"},  {4, 1536, u"1.50 KB"},
        {6, 60, u"60 seconds"},    {6, 61, u"1 minute 1 second"},
        {6, 3600, u"1 hour"},      {6, 3661, u"1 hour 1 minute"},
        {6, 90000, u"25 hours"},   {-1, -5, u"-5"},
    };
    for (const Case& c : cases)
    {
        String out;
        EXPECT_EQ(textOf(formatValueText(out, c.value, c.format)), c.text);
    }
    // An unknown format leaves the string as it was.
    String untouched(u"keep");
    EXPECT_EQ(textOf(formatValueText(untouched, 1, 9)), u"keep");
}

TEST(UFormatedValueTest, ClockAndFloatTexts)
{
    String out;
    // 3725 is 1 * 3600 + 2 * 60 + 5.
    EXPECT_EQ(textOf(formatClock(out, 3725, false, 1)), u"1:02:05 h");
    EXPECT_EQ(textOf(formatClock(out, 65, true, 2)), u"01:05 minute");
    EXPECT_EQ(textOf(formatFloat(out, 3.0, -1)), u"3.");
    EXPECT_EQ(textOf(formatFloat(out, 3.1, -1)), u"3.1");
    // Rounded to zero, the value must also lose its minus sign.
    EXPECT_EQ(textOf(formatFloat(out, -0.001, 2)), u"0.00");
}

TEST(UFormatedValueTest, ByteSizesParse)
{
    std::int64_t bytes = 0;
    EXPECT_TRUE(parseByteSize(ConstString(u"1.5 kb"), &bytes));
    EXPECT_EQ(bytes, 1536);
    EXPECT_TRUE(parseByteSize(ConstString(u"2,5M"), &bytes));
    // 2.5 * 1024 * 1024, with a comma as the decimal sign.
    EXPECT_EQ(bytes, 2621440);
    EXPECT_FALSE(parseByteSize(ConstString(u"KB"), &bytes));
}

TEST(UFormatedValueTest, DateWithoutTimeIsMidnight)
{
    String date;
    CmDate(2u, 3u, 2004u).toString(date, 0);
    std::int64_t seconds = 0;
    ASSERT_TRUE(parseDateTime(date, &seconds));
    const CmTime time(static_cast<std::uint32_t>(seconds));
    EXPECT_EQ(time.getHours(), 0);
    EXPECT_EQ(time.getMinutes(), 0);
    EXPECT_EQ(time.getDate().getDay(), 2u);
}

TEST(UFormatedValueTest, CopyNames)
{
    // The name is changed in place, so each call continues from the previous result.
    String name(u"Name");
    EXPECT_EQ(textOf(makeCopyName(name)), u"Name Copy");
    EXPECT_EQ(textOf(makeCopyName(name)), u"Name Copy 2");
    EXPECT_EQ(textOf(makeCopyName(name)), u"Name Copy 3");
}
