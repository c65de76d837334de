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
// uses (see kernel32time.h). Spaces (U+3000 too) and commas separate freely.
//
// A date is numbers with "/", "-" or spaces between them, or the month's
// name or its abbreviation with one or two numbers ("January 5, 2004",
// "5 Jan 2004"; a day name is passed over). The numbers read, in this order,
// whichever way first names a day that exists: three as month/day/year,
// year/month/day ("14 2 3" is 3 February 2014), day/month/year ("13-1-1970"
// is 13 January 1970); two as month/day and day/month of this year, then
// year/month on its first day ("30 2" is 1 February 1930); one beside a month
// name as the day of this year, or the year when it can be no day of the
// month ("Jan 35" is 1 January 1935). A number of more than two digits is
// only ever a year; years of two digits mean 1930-2029; years must lie in
// 100-9999. "/" and "-" only follow a number or month name of the date.
//
// A time is h:mm or h:mm:ss with ":" or "." between the fields ("1.30" is
// 01:30, "1.5.2" is 01:05:02), or an hour alone before its marker ("1 am").
// "AM"/"PM" ("A"/"P") turn hours 0-12 into the 24-hour form ("12:30 AM" is
// 00:30, "0:00 PM" is 12:00) and are ignored after a larger hour ("13:00 PM"
// is 13:00). A text without a date gives day 0 (30 December 1899).
//
// VAR_DATEVALUEONLY drops the time, VAR_TIMEVALUEONLY the date.
// DISP_E_TYPEMISMATCH when the text is null or no date or time, E_INVALIDARG
// without a result.
HRESULT VarDateFromStr(LPCOLESTR text, LCID locale, ULONG flags, DATE* result);

// Splits a variant time into calendar fields (the day of week computed,
// seconds rounded to the nearest second, milliseconds 0). FALSE for a value
// whose day lies outside 1 January 100 to 31 December 9999.
INT VariantTimeToSystemTime(DATE time, LPSYSTEMTIME systemTime);
