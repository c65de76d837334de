#pragma once

// Variant time of the automation library: a DATE is a count of days since
// 30 December 1899 with the time of day as its fraction. Before that day the
// fraction still counts forwards from midnight: -1.25 is 29 December 1899,
// 06:00.

#include "platform/win32/kernel32time.h"
#include "platform/win32/wintypes.h"

using DATE = double;
using OLECHAR = WCHAR;
using LPCOLESTR = const OLECHAR*;

constexpr ULONG VAR_TIMEVALUEONLY = 0x1;
constexpr ULONG VAR_DATEVALUEONLY = 0x2;

constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);

// Parses a date, a time or both in the US English forms, which every locale
// uses (see kernel32time.h): a
// date as month/day/year, month/day (this year) or year/month/day with "/",
// "-" or "." between the numbers, or with the month's name or its
// abbreviation ("January 5, 2004", "5 Jan 2004"; a day name before it is
// passed over); a time as h:mm or h:mm:ss, with "AM"/"PM" ("A"/"P") for the
// 12-hour form. Years of two digits mean 1930-2029; years must lie in
// 100-9999. A text without a date gives day 0 (30 December 1899).
// VAR_DATEVALUEONLY drops the time, VAR_TIMEVALUEONLY the date.
// DISP_E_TYPEMISMATCH when the text is no date or time, E_INVALIDARG for a
// missing argument.
HRESULT VarDateFromStr(LPCOLESTR text, LCID locale, ULONG flags, DATE* result);

// Splits a variant time into calendar fields (the day of week computed,
// seconds rounded to the nearest second, milliseconds 0). FALSE for a value
// whose day lies outside 1 January 100 to 31 December 9999.
INT VariantTimeToSystemTime(DATE time, LPSYSTEMTIME systemTime);
