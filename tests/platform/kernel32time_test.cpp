/*
 * Checks the texts GetDateFormatW and GetTimeFormatW write, the errors they set, and that
 * GetLocalTime fills its fields within range. The tables of cases build their moments with
 * makeTime and mostly go through dateText or timeText, which turn a failed call into "<failed>",
 * so that a failure shows as a plain mismatch of strings. Tests of returned lengths or of
 * GetLastError call the functions directly, and set the last error to 0 before a call that must
 * fail, so that a code left by an earlier call cannot pass for the expected one.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
SYSTEMTIME makeTime(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    // 3 is Wednesday, a day that none of the expected texts names, so a format that copied this
    // field would fail its case.
    time.wDayOfWeek = 3; // wrong on purpose: the formats compute the weekday
    return time;
}

std::u16string dateText(const SYSTEMTIME& date, DWORD flags, const char16_t* format = nullptr,
                        LCID locale = LOCALE_USER_DEFAULT)
{
    char16_t buffer[100];
    const int length = GetDateFormatW(locale, flags, &date, format, buffer, 100);
    // The returned length counts the terminator, so one is taken off: "2/29/2004" returns 10 and
    // gives a string of 9 units.
    return length > 0 ? std::u16string(buffer, static_cast<std::size_t>(length - 1)) : u"<failed>";
}

std::u16string timeText(const SYSTEMTIME& time, DWORD flags, const char16_t* format = nullptr)
{
    char16_t buffer[100];
    const int length = GetTimeFormatW(0x409, flags, &time, format, buffer, 100);
    return length > 0 ? std::u16string(buffer, static_cast<std::size_t>(length - 1)) : u"<failed>";
}

TEST(GetDateFormat, WritesTheUsEnglishStylesAndPictures)
{
    // Flags of 0 without a picture give the short date. In a picture, quoted text is copied as it
    // stands and a doubled quote inside it gives one quote, so 'o''clock' ends as o'clock. For
    // 2007, yy gives 07 and y gives 7.
    const struct
    {
        SYSTEMTIME date;
        DWORD flags;
        const char16_t* format;
        std::u16string expected;
    } cases[] = {
        {makeTime(2004, 2, 29), DATE_SHORTDATE, nullptr, u"2/29/2004"},
        {makeTime(2004, 2, 29), 0, nullptr, u"2/29/2004"},
        {makeTime(2004, 2, 29), DATE_LONGDATE, nullptr, u"Sunday, February 29, 2004"},
        {makeTime(1901, 1, 1), DATE_LONGDATE, nullptr, u"Tuesday, January 1, 1901"},
        {makeTime(2004, 1, 5), DATE_LONGDATE, nullptr, u"Monday, January 5, 2004"},
        {makeTime(2000, 12, 31), DATE_LONGDATE | LOCALE_NOUSEROVERRIDE, nullptr,
         u"Sunday, December 31, 2000"},
        {makeTime(2007, 3, 5), 0, u"ddd dd MMM yy", u"Mon 05 Mar 07"},
        {makeTime(2007, 3, 5), 0, u"d.M.y", u"5.3.7"},
        {makeTime(2007, 3, 5), 0, u"'day' d 'o''clock'", u"day 5 o'clock"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateText(c.date, c.flags, c.format), c.expected);
}

TEST(GetDateFormat, RefusesBadDatesFlagsLocalesAndSmallBuffers)
{
    const SYSTEMTIME good = makeTime(2004, 2, 29);
    char16_t buffer[100];
    // The first four rows are dates that do not exist or lie out of range, with flags that are
    // fine. The last two use a valid date, so only the flags can be refused: two styles at once,
    // or a style together with a picture.
    const struct
    {
        LCID locale;
        SYSTEMTIME date;
        DWORD flags;
        const char16_t* format;
        DWORD error;
    } cases[] = {
        {0x409, makeTime(2003, 2, 29), 0, nullptr, ERROR_INVALID_PARAMETER},  // no leap year
        {0x409, makeTime(1600, 12, 31), 0, nullptr, ERROR_INVALID_PARAMETER}, // before the system's range
        {0x409, makeTime(2004, 13, 1), 0, nullptr, ERROR_INVALID_PARAMETER},
        {0x409, makeTime(2004, 1, 0), 0, nullptr, ERROR_INVALID_PARAMETER},
        {0x409, good, DATE_SHORTDATE | DATE_LONGDATE, nullptr, ERROR_INVALID_FLAGS},
        {0x409, good, DATE_LONGDATE, u"d", ERROR_INVALID_FLAGS},
    };
    for (const auto& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(GetDateFormatW(c.locale, c.flags, &c.date, c.format, buffer, 100), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }

    // "2/29/2004" needs 10 units with its terminator.
    EXPECT_EQ(GetDateFormatW(0x409, 0, &good, nullptr, nullptr, 0), 10);
    SetLastError(0);
    // Nine units would hold the characters but not the terminator, so the call fails; the ten
    // units that the size query above returned are just enough.
    EXPECT_EQ(GetDateFormatW(0x409, 0, &good, nullptr, buffer, 9), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetDateFormatW(0x409, 0, &good, nullptr, buffer, 10), 10);
}

TEST(DateAndTimeFormats, EveryLocaleWritesTheUsEnglishFormats)
{
    // Day and month differ, so a locale that put the day first would show as 5/1. Hour 13 also
    // shows the change to 1 PM.
    const SYSTEMTIME moment = makeTime(2004, 1, 5, 13, 7, 9);
    // German, French, Japanese, British English, neutral, and a locale number no system knows.
    for (LCID locale : {0x407u, 0x40Cu, 0x411u, 0x809u, 0x0u, 0xFFFFu})
    {
        char16_t buffer[100];
        EXPECT_EQ(dateText(moment, DATE_SHORTDATE, nullptr, locale), u"1/5/2004") << locale;
        EXPECT_EQ(dateText(moment, DATE_LONGDATE, nullptr, locale), u"Monday, January 5, 2004") << locale;
        const int length = GetTimeFormatW(locale, 0, &moment, nullptr, buffer, 100);
        EXPECT_EQ(length > 0 ? std::u16string(buffer) : u"<failed>", u"1:07:09 PM") << locale;
    }
}

TEST(GetTimeFormat, WritesTheUsEnglishTimeAndLeavesOutWhatTheFlagsSay)
{
    // On the 12-hour clock, hour 0 is written as 12 AM and hour 12 as 12 PM. Parts left out by a
    // flag are cut, not rounded: 7:30 without minutes is 7 AM.
    const struct
    {
        SYSTEMTIME time;
        DWORD flags;
        const char16_t* format;
        std::u16string expected;
    } cases[] = {
        {makeTime(2004, 1, 1, 0, 5, 9), 0, nullptr, u"12:05:09 AM"},
        {makeTime(2004, 1, 1, 12, 0, 0), 0, nullptr, u"12:00:00 PM"},
        {makeTime(2004, 1, 1, 23, 59, 59), TIME_NOSECONDS, nullptr, u"11:59 PM"},
        {makeTime(2004, 1, 1, 7, 30, 0), TIME_NOMINUTESORSECONDS, nullptr, u"7 AM"},
        {makeTime(2004, 1, 1, 7, 30, 0), TIME_NOTIMEMARKER, nullptr, u"7:30:00"},
        {makeTime(2004, 1, 1, 19, 30, 0), TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr, u"19:30:00"},
        {makeTime(2004, 1, 1, 19, 3, 4), 0, u"HH'h'mm t", u"19h03 P"},
        // The date is not looked at.
        {makeTime(0, 0, 0, 9, 0, 0), TIME_NOSECONDS, nullptr, u"9:00 AM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeText(c.time, c.flags, c.format), c.expected);

    char16_t buffer[100];
    // Hour 24 is one past the last valid hour, 23.
    const SYSTEMTIME late = makeTime(2004, 1, 1, 24, 0, 0);
    SetLastError(0);
    EXPECT_EQ(GetTimeFormatW(0x409, 0, &late, nullptr, buffer, 100), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GetLocalTime, FollowsTheHostTimeZone)
{
    SYSTEMTIME first{}, second{};
    GetLocalTime(&first);
    GetLocalTime(&second);
    EXPECT_GE(first.wYear, 2024);
    EXPECT_TRUE(first.wMonth >= 1 && first.wMonth <= 12);
    EXPECT_TRUE(first.wDay >= 1 && first.wDay <= 31);
    EXPECT_LT(first.wHour, 24);
    EXPECT_LT(first.wMilliseconds, 1000);
    // The null date and time of the formats mean now.
    char16_t nowText[100], firstText[100];
    ASSERT_GT(GetDateFormatW(0x409, 0, nullptr, nullptr, nowText, 100), 0);
    GetDateFormatW(0x409, 0, &second, nullptr, firstText, 100);
    SYSTEMTIME third{};
    GetLocalTime(&third);
    // The call with the null date ran between the readings of second and third. If both have the
    // same day, that call saw this day too, and its text must equal firstText, which is made from
    // second.
    if (third.wDay == second.wDay) // not across midnight
    {
        EXPECT_EQ(std::u16string(nowText), std::u16string(firstText));
    }
}
} // namespace
