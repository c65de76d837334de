#pragma once

// Gregorian calendar arithmetic shared by the time services of the layer
// (the date and time formats and the variant time of the automation
// library). Days are counted from 1 January 1970; negative before it.

#include <cstdint>

namespace civil
{
bool isLeapYear(std::int64_t year);
// 0 for a month outside 1-12.
int daysInMonth(std::int64_t year, int month);
// The day count of a calendar date (proleptic Gregorian, any year).
std::int64_t daysFromDate(std::int64_t year, int month, int day);
void dateFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);
// 0 Sunday to 6 Saturday, as the system numbers weekdays.
int dayOfWeek(std::int64_t days);
} // namespace civil
