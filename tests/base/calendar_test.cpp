/*
 * Checks the conversion between dates and Julian day numbers, the validity and length rules of the
 * Gregorian calendar, and the lookup of English day and month names. Failure is reported through
 * values, not errors: 0 for a day number, month length or name index, and null for a name. The
 * conversions are checked in both directions against fixed numbers, so an error that cancels out
 * in a round trip would still be seen.
 */
#include "base/calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(Calendar, DayNumbersOfKnownDatesAndBack)
{
    // 28 February and 1 March 1900 have consecutive numbers, as 1900 is no leap year. The
    // Gregorian rules also run back before 1582: year 100 is counted with them.
    const struct
    {
        std::uint32_t day, month, year;
        std::uint32_t julian;
    } cases[] = {
        {1, 1, 1901, 2415386},   {2, 1, 1901, 2415387},   {28, 2, 1900, 2415079}, {1, 3, 1900, 2415080},
        {31, 12, 1999, 2451544}, {1, 1, 2000, 2451545},   {29, 2, 2000, 2451604}, {29, 2, 2004, 2453065},
        {4, 7, 1776, 2369916},   {15, 10, 1582, 2299161}, {1, 1, 1970, 2440588},  {31, 12, 2037, 2465424},
        {1, 1, 100, 1757585},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(dateToJulian(c.day, c.month, c.year), c.julian) << c.year << "-" << c.month << "-" << c.day;
        std::uint32_t day = 0, month = 0, year = 0;
        julianToDate(c.julian, day, month, year);
        EXPECT_EQ(day, c.day) << c.julian;
        EXPECT_EQ(month, c.month) << c.julian;
        EXPECT_EQ(year, c.year) << c.julian;
    }
    // A year below 100 is one of the 1900s.
    EXPECT_EQ(dateToJulian(31, 12, 99), 2451544u);
    EXPECT_EQ(dateToJulian(1, 1, 0), dateToJulian(1, 1, 1900));
}

TEST(Calendar, InvalidDatesAndFarYearsGiveNoDayNumber)
{
    // The year 6000000 would need about 2.19 billion days, more than the largest day number
    // 0x7FFFFFFF used below.
    const struct
    {
        std::uint32_t day, month, year;
    } cases[] = {
        {29, 2, 1900}, {29, 2, 2100}, {29, 2, 2003}, {30, 2, 2000},   {31, 4, 2004},      {0, 1, 2004},
        {1, 0, 2004},  {1, 13, 2004}, {32, 1, 2004}, {1, 1, 6000000}, {1, 1, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(dateToJulian(c.day, c.month, c.year), 0u) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_FALSE(isValidDate(c.day, c.month, c.year));
    }
    EXPECT_TRUE(isValidDate(29, 2, 2000));
    EXPECT_TRUE(isValidDate(29, 2, 96)); // 1996
    // The largest day numbers still split into their dates.
    std::uint32_t day = 0, month = 0, year = 0;
    julianToDate(0x7FFFFFFF, day, month, year);
    EXPECT_EQ(dateToJulian(day, month, year), 0x7FFFFFFFu);
}

TEST(Calendar, DayNumbersBeforeTheCalendarSplitIntoNoDate)
{
    for (std::uint32_t julian : {0u, 1u, 1721119u})
    {
        // Starting from 9 shows that all three outputs are set to 0, not left alone.
        std::uint32_t day = 9, month = 9, year = 9;
        julianToDate(julian, day, month, year);
        EXPECT_EQ(day + month + year, 0u) << julian;
    }
    std::uint32_t day = 0, month = 0, year = 0;
    // The first day number that splits is 1 March of year 0. It does not convert back, because
    // dateToJulian reads year 0 as 1900.
    julianToDate(1721120, day, month, year);
    EXPECT_EQ(day, 1u);
    EXPECT_EQ(month, 3u);
    EXPECT_EQ(year, 0u);
}

TEST(Calendar, LeapYearsAndMonthLengths)
{
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_TRUE(isLeapYear(2004));
    EXPECT_FALSE(isLeapYear(2001));
    EXPECT_EQ(daysInMonth(2, 1900), 28u);
    EXPECT_EQ(daysInMonth(2, 2000), 29u);
    EXPECT_EQ(daysInMonth(12, 2001), 31u);
    EXPECT_EQ(daysInMonth(9, 2001), 30u);
    EXPECT_EQ(daysInMonth(0, 2001), 0u);
    EXPECT_EQ(daysInMonth(13, 2001), 0u);
}

TEST(Calendar, NamesOfDaysAndMonths)
{
    // Weekdays count from Monday = 1 to Sunday = 7, and 0 means no match. Case is ignored but the
    // whole name must match, so "Mon" and "Mondays" both fail.
    const struct
    {
        const char16_t* name;
        std::int32_t weekday, month;
    } cases[] = {
        {u"sunday", 7, 0},    {u"MONDAY", 1, 0},
        {u"Wednesday", 3, 0}, {u"mAy", 0, 5},
        {u"December", 0, 12}, {u"Sonntag", 0, 0},
        {u"Mon", 0, 0},       {u"", 0, 0},
        {u"Mondays", 0, 0},   {u"a name much longer than every day name", 0, 0},
        {nullptr, 0, 0},
    };
    // Each name goes through both lookups, so a month must not pass as a weekday or the other way
    // round.
    for (const auto& c : cases)
    {
        EXPECT_EQ(weekdayIndex(c.name), c.weekday);
        EXPECT_EQ(monthIndex(c.name), c.month);
    }
    EXPECT_EQ(std::u16string(dayName(1)), u"Monday");
    EXPECT_EQ(std::u16string(dayName(7)), u"Sunday");
    EXPECT_EQ(std::u16string(monthName(2)), u"February");
    EXPECT_EQ(dayName(0), nullptr);
    EXPECT_EQ(dayName(8), nullptr);
    EXPECT_EQ(monthName(13), nullptr);
}
} // namespace
