/*
 * Converts dates to day numbers and back with integer arithmetic on years that begin in March, so
 * that the leap day comes last. The validity test is the conversion itself, which takes the
 * month's length from the leap year rule. Name lookups share one search over upper-case tables,
 * and the index found also selects the mixed-case name.
 */
#include "base/calendar.h"

#include "platform/win32.h"

#include <string>

namespace
{
constexpr std::uint32_t kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The day number of 1 March of the year 0, where the split of day numbers
// (ACM algorithm 199) begins counting.
constexpr std::uint64_t kJulianOfYearZero = 1721119;

const char16_t* const kDayNames[7] = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                      u"Friday", u"Saturday", u"Sunday"};
// Must keep the order of kDayNames, since both share one index: "friday" gives 5 here, and
// dayName(5) gives "Friday".
const char16_t* const kDayNamesUpper[7] = {u"MONDAY", u"TUESDAY",  u"WEDNESDAY", u"THURSDAY",
                                           u"FRIDAY", u"SATURDAY", u"SUNDAY"};
const char16_t* const kMonthNames[12] = {u"January",   u"February", u"March",    u"April",
                                         u"May",       u"June",     u"July",     u"August",
                                         u"September", u"October",  u"November", u"December"};
const char16_t* const kMonthNamesUpper[12] = {u"JANUARY",   u"FEBRUARY", u"MARCH",    u"APRIL",
                                              u"MAY",       u"JUNE",     u"JULY",     u"AUGUST",
                                              u"SEPTEMBER", u"OCTOBER",  u"NOVEMBER", u"DECEMBER"};

// The index (from 1) of the name among the capital names, compared after
// upper-casing it with the platform's folding; 0 when none matches.
std::int32_t indexOfName(const char16_t* name, const char16_t* const* upperNames, std::int32_t count)
{
    // Longer than any name of the tables: no match, and the copy stays bounded.
    constexpr std::size_t kLongestName = 16;
    if (!name)
        return 0;
    char16_t upper[kLongestName + 1];
    std::size_t length = 0;
    while (name[length] != 0)
    {
        if (length == kLongestName)
            return 0;
        upper[length] = name[length];
        ++length;
    }
    upper[length] = 0;
    CharUpperW(upper);
    // The terminator is compared too, so the mere beginning of a name does not match: "MON" ends
    // where "MONDAY" has its D.
    for (std::int32_t i = 0; i < count; ++i)
        if (std::char_traits<char16_t>::compare(upper, upperNames[i], length + 1) == 0)
            return i + 1;
    return 0;
}
} // namespace

bool isLeapYear(std::uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint32_t daysInMonth(std::uint32_t month, std::uint32_t year)
{
    if (month < 1 || month > 12)
        return 0;
    return kDaysPerMonth[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

bool isValidDate(std::uint32_t day, std::uint32_t month, std::uint32_t year)
{
    return dateToJulian(day, month, year) != 0;
}

std::uint32_t dateToJulian(std::uint32_t day, std::uint32_t month, std::uint32_t year)
{
    // Comes before the day check so that the leap rule sees the full year: 29 February of year 0
    // is tested against 1900 and refused.
    if (year < 100)
        year += 1900;
    if (day == 0 || day > daysInMonth(month, year))
        return 0;
    // 64 bits: far years would overflow the products; those give no date.
    std::uint64_t y = year;
    std::uint64_t m = month;
    if (m < 3)
    {
        // January and February become months 13 and 14 of the year before; the month term below
        // then counts the days since 1 March: 0 for March, 31 for April, 306 for January.
        y -= 1;
        m += 12;
    }
    // For 1 January 1901, y is 1900 and m is 13: 693960 + 1 + 306 + 0 + 1721119 = 2415386.
    const std::uint64_t julian =
        y / 100 * 146097 / 4 + day + (153 * m - 457) / 5 + (y % 100 * 1461) / 4 + kJulianOfYearZero;
    return julian > 0x7FFFFFFF ? 0 : static_cast<std::uint32_t>(julian);
}

void julianToDate(std::uint32_t julian, std::uint32_t& day, std::uint32_t& month, std::uint32_t& year)
{
    // Also keeps the unsigned subtraction below from wrapping.
    if (julian <= kJulianOfYearZero)
    {
        day = month = year = 0;
        return;
    }
    std::uint64_t j = 4 * (julian - kJulianOfYearZero);
    // Splits off centuries, then years, then months counted from March as 0. For 2415386, y is 19,
    // j becomes 0, d becomes 307 and m is 10, which the last branch turns into January 1901.
    const std::uint64_t y = (j - 1) / 146097;
    std::uint64_t d = (j - 1 - 146097 * y) / 4;
    j = (4 * d + 3) / 1461;
    d = (4 * d + 3 - 1461 * j + 4) / 4;
    const std::uint64_t m = (5 * d - 3) / 153;
    day = static_cast<std::uint32_t>(((5 * d - 3) % 153 + 5) / 5);
    year = static_cast<std::uint32_t>(100 * y + j);
    if (m < 10)
        month = static_cast<std::uint32_t>(m + 3);
    else
    {
        month = static_cast<std::uint32_t>(m - 9);
        year += 1;
    }
}

std::int32_t weekdayIndex(const char16_t* name)
{
    return indexOfName(name, kDayNamesUpper, 7);
}

std::int32_t monthIndex(const char16_t* name)
{
    return indexOfName(name, kMonthNamesUpper, 12);
}

const char16_t* dayName(std::int32_t index)
{
    return index >= 1 && index <= 7 ? kDayNames[index - 1] : nullptr;
}

const char16_t* monthName(std::int32_t index)
{
    return index >= 1 && index <= 12 ? kMonthNames[index - 1] : nullptr;
}
