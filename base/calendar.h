#pragma once

// The calendar of CmDate and CmTime: Gregorian dates as Julian day numbers,
// and the English names of days and months.
//
// A Julian day number counts days; 2415386 is 1 January 1901, and n mod 7 is
// the weekday (0 Monday to 6 Sunday). 0 stands for no date.

#include <cstdint>

constexpr std::uint32_t kJulianOf1901 = 2415386;

bool isLeapYear(std::uint32_t year);
// The days of the month in that year; 0 for a month outside 1-12.
std::uint32_t daysInMonth(std::uint32_t month, std::uint32_t year);
// True when dateToJulian gives a day number for the date.
bool isValidDate(std::uint32_t day, std::uint32_t month, std::uint32_t year);

// The Julian day number of a date. A year below 100 counts as 1900 + year.
// 0 when the day is 0, the month is outside 1-12, the day exceeds the
// month's days, or the day number would not fit in 31 bits.
std::uint32_t dateToJulian(std::uint32_t day, std::uint32_t month, std::uint32_t year);
// The calendar date of a day number; all three 0 for a day number before 1
// March of the year 0, where the calendar stops (0, no date, among them).
void julianToDate(std::uint32_t julian, std::uint32_t& day, std::uint32_t& month, std::uint32_t& year);

// 1 (Monday) to 7 (Sunday) for a day name in any letter case, 0 otherwise.
std::int32_t weekdayIndex(const char16_t* name);
// 1 to 12 for a month name in any letter case, 0 otherwise.
std::int32_t monthIndex(const char16_t* name);
// The name of weekday 1-7 or month 1-12; null for other indexes.
const char16_t* dayName(std::int32_t index);
const char16_t* monthName(std::int32_t index);
