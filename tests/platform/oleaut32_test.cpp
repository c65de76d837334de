#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
struct Fields
{
    int year, month, day, hour, minute, second;
    bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    return out << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
               << f.second;
}

Fields fieldsOf(DATE time)
{
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(time, &st))
        return {-1, -1, -1, -1, -1, -1};
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

TEST(VariantTime, SplitsDaysAndFractionsOnBothSidesOfDayZero)
{
    const struct
    {
        DATE time;
        Fields expected;
    } cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0}},
        {1.5, {1899, 12, 31, 12, 0, 0}},
        {-1.25, {1899, 12, 29, 6, 0, 0}}, // the fraction counts forwards before day 0
        {367.0, {1901, 1, 1, 0, 0, 0}},
        {38046.75, {2004, 2, 29, 18, 0, 0}},
        {36585.0, {2000, 2, 29, 0, 0, 0}},
        {2.0 - 0.1 / 86400, {1900, 1, 1, 0, 0, 0}}, // rounds up to the next midnight
        {-657434.0, {100, 1, 1, 0, 0, 0}},
        {-657434.5, {100, 1, 1, 12, 0, 0}}, // the bound is the day's, not the value's
        {-657434.75, {100, 1, 1, 18, 0, 0}},
        {2958465.0, {9999, 12, 31, 0, 0, 0}},
        {2958465.5, {9999, 12, 31, 12, 0, 0}},
        {-657435.0, {-1, -1, -1, -1, -1, -1}},
        {-657435.25, {-1, -1, -1, -1, -1, -1}},
        {2958466.0, {-1, -1, -1, -1, -1, -1}},
        {NAN, {-1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldsOf(c.time), c.expected) << c.time;

    SYSTEMTIME st{};
    ASSERT_TRUE(VariantTimeToSystemTime(367.0, &st));
    EXPECT_EQ(st.wDayOfWeek, 2); // 1 January 1901 was a Tuesday
}

TEST(VarDateFromStr, ReadsUsEnglishDatesAndTimes)
{
    const struct
    {
        std::u16string text;
        ULONG flags;
        Fields expected;
    } cases[] = {
        {u"2/29/2004", 0, {2004, 2, 29, 0, 0, 0}},
        {u"2-29-04", 0, {2004, 2, 29, 0, 0, 0}},
        {u"12/31/99", 0, {1999, 12, 31, 0, 0, 0}},
        {u"1/1/29", 0, {2029, 1, 1, 0, 0, 0}},
        {u"1/1/30", 0, {1930, 1, 1, 0, 0, 0}},
        {u"2004/2/29", 0, {2004, 2, 29, 0, 0, 0}},
        {u"Sunday, February 29, 2004", 0, {2004, 2, 29, 0, 0, 0}},
        {u"29 feb 2004", 0, {2004, 2, 29, 0, 0, 0}},
        {u"3/5/2007 1:02:03 PM", 0, {2007, 3, 5, 13, 2, 3}},
        {u"3/5/2007 12:30 am", 0, {2007, 3, 5, 0, 30, 0}},
        {u"3/5/2007 23:59", VAR_DATEVALUEONLY, {2007, 3, 5, 0, 0, 0}},
        {u"3/5/2007 23:59", VAR_TIMEVALUEONLY, {1899, 12, 30, 23, 59, 0}},
        {u"7:45:10 PM", 0, {1899, 12, 30, 19, 45, 10}},
        {u"1/1/1800 6:00", 0, {1800, 1, 1, 6, 0, 0}}, // before day 0
        {u"1/1/100 12:00", 0, {100, 1, 1, 12, 0, 0}}, // the first day, after its midnight
    };
    for (const auto& c : cases)
    {
        DATE value = -1e9;
        ASSERT_EQ(VarDateFromStr(c.text.c_str(), LOCALE_USER_DEFAULT, c.flags, &value), S_OK)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(fieldsOf(value), c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

// The fields VarDateFromStr reads from a text, or -2 in each when it refuses it.
Fields readText(const std::u16string& text)
{
    DATE value = 0;
    if (VarDateFromStr(text.c_str(), LOCALE_USER_DEFAULT, 0, &value) != S_OK)
        return {-2, -2, -2, -2, -2, -2};
    return fieldsOf(value);
}

std::string printable(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

int thisYear()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wYear;
}

TEST(VarDateFromStr, FullStopsSeparateTheFieldsOfATime)
{
    const struct
    {
        std::u16string text;
        Fields expected;
    } cases[] = {
        {u"1.30", {1899, 12, 30, 1, 30, 0}},
        {u"1.5.2", {1899, 12, 30, 1, 5, 2}},
        {u"2.5", {1899, 12, 30, 2, 5, 0}},
        {u"1.30 PM", {1899, 12, 30, 13, 30, 0}},
        {u"1:30.15", {1899, 12, 30, 1, 30, 15}},
        {u"2/29/2004 7.45", {2004, 2, 29, 7, 45, 0}},
        // A full stop without a digit after it is no separator of a time.
        {u"Jan. 5, 2004", {2004, 1, 5, 0, 0, 0}},
        {u"2/29/2004.", {2004, 2, 29, 0, 0, 0}},
        // The seconds of a date written with full stops are out of range.
        {u"02.01.1970", {-2, -2, -2, -2, -2, -2}},
        // "/" and "-" separate a date; before a time they make no date.
        {u"-1.1", {-2, -2, -2, -2, -2, -2}},
        {u"/1:30", {-2, -2, -2, -2, -2, -2}},
        {u"1.30 - 5", {-2, -2, -2, -2, -2, -2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readText(c.text), c.expected) << printable(c.text);
}

TEST(VarDateFromStr, MarkersTurnHoursUpToTwelveIntoTheDaysHours)
{
    const struct
    {
        std::u16string text;
        Fields expected;
    } cases[] = {
        {u"13:00 PM", {1899, 12, 30, 13, 0, 0}}, // a larger hour ignores the marker
        {u"23:59 am", {1899, 12, 30, 23, 59, 0}},
        {u"00:00 AM", {1899, 12, 30, 0, 0, 0}},
        {u"00:00 pm", {1899, 12, 30, 12, 0, 0}},
        {u"12:30 AM", {1899, 12, 30, 0, 30, 0}},
        {u"12:30 PM", {1899, 12, 30, 12, 30, 0}},
        {u"1 am", {1899, 12, 30, 1, 0, 0}}, // an hour alone before its marker
        {u"11pm", {1899, 12, 30, 23, 0, 0}},
        {u"3/5/2007 7 p", {2007, 3, 5, 19, 0, 0}},
        {u"24:00 PM", {-2, -2, -2, -2, -2, -2}},
        {u"1 am 2:00", {-2, -2, -2, -2, -2, -2}}, // two times
        {u"am", {-2, -2, -2, -2, -2, -2}},
        {u"Jan pm", {-2, -2, -2, -2, -2, -2}},
        {u"3/5/2007 pm", {-2, -2, -2, -2, -2, -2}}, // 2007 is no hour
    };
    for (const auto& c : cases)
        EXPECT_EQ(readText(c.text), c.expected) << printable(c.text);
}

TEST(VarDateFromStr, NumbersTakeTheFirstReadingThatNamesADay)
{
    const int year = thisYear();
    const struct
    {
        std::u16string text;
        Fields expected;
    } cases[] = {
        // Three numbers: month/day/year, year/month/day, day/month/year.
        {u"1 2 3", {2003, 1, 2, 0, 0, 0}},
        {u"14 2 3", {2014, 2, 3, 0, 0, 0}},
        {u"13-1-1970", {1970, 1, 13, 0, 0, 0}},
        {u"13/1/2004", {2004, 1, 13, 0, 0, 0}},
        {u"31/12/99", {1999, 12, 31, 0, 0, 0}},
        {u"13/13/2004", {-2, -2, -2, -2, -2, -2}},
        {u"2/30/2004", {-2, -2, -2, -2, -2, -2}},
        {u"100/2/3", {100, 2, 3, 0, 0, 0}},
        {u"1/100/3", {-2, -2, -2, -2, -2, -2}}, // three digits are only ever a year
        // Two numbers: month/day and day/month of this year, then year/month.
        {u"3/5", {year, 3, 5, 0, 0, 0}},
        {u"13 1", {year, 1, 13, 0, 0, 0}},
        {u"30 2", {1930, 2, 1, 0, 0, 0}},
        {u"2004/2", {2004, 2, 1, 0, 0, 0}},
        {u"2 30", {-2, -2, -2, -2, -2, -2}},
        // One number beside a month name: the day, or the year when it can be no day.
        {u"Jan 5", {year, 1, 5, 0, 0, 0}},
        {u"Jan 35", {1935, 1, 1, 0, 0, 0}},
        {u"February 2004", {2004, 2, 1, 0, 0, 0}},
        // U+3000 separates like a space.
        {u"1\u30002\u30002004\u30001:30", {2004, 1, 2, 1, 30, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readText(c.text), c.expected) << printable(c.text);
}

TEST(VarDateFromStr, RefusesTextsThatAreNoDate)
{
    const char16_t* const texts[] = {u"",         u"hello",      u"2/29/2003",       u"5",
                                     u"1/2/3/4",  u"25:00",      u"10:60",           u"1/1/99999",
                                     u"1/1/0050", u"12:00 noon", u"99999999999/1/1", u"January",
                                     u"Jan Feb 5"};
    for (const char16_t* text : texts)
        EXPECT_EQ(readText(text), (Fields{-2, -2, -2, -2, -2, -2})) << printable(text);

    DATE value = 0;
    EXPECT_EQ(VarDateFromStr(nullptr, 0x409, 0, &value), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VarDateFromStr(u"1/1/2004", 0x409, 0, nullptr), E_INVALIDARG);
}

TEST(VarDateFromStr, EveryLocaleReadsTheUsEnglishForms)
{
    // German, French, Japanese, British English, neutral, and a locale number no system knows.
    for (LCID locale : {0x407u, 0x40Cu, 0x411u, 0x809u, 0x0u, 0xFFFFu})
    {
        DATE value = 0;
        ASSERT_EQ(VarDateFromStr(u"1/5/2004 1:07 PM", locale, 0, &value), S_OK) << locale;
        EXPECT_EQ(fieldsOf(value), (Fields{2004, 1, 5, 13, 7, 0})) << locale;
    }
}
} // namespace
