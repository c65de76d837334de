#pragma once

// Calendar time of the operating system: the local time of the host and the
// date and time formats of the locale.
//
// The layer has the formats of one locale, US English (0x409), which is
// also the system's and the user's default locale here. They are fixed data
// of the layer, whatever the host's locale settings, and every other locale
// uses them too: a locale without formats of its own never makes a date or
// time text fail. Local time follows the host's time zone (TZ).

#include "platform/win32/wintypes.h"

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 Sunday to 6 Saturday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

using LCID = DWORD;
using LANGID = WORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;
constexpr LANGID LANG_ENGLISH = 0x09;
constexpr LANGID SUBLANG_DEFAULT = 0x01;
constexpr LANGID SUBLANG_ENGLISH_US = 0x01;

constexpr LANGID MAKELANGID(LANGID primary, LANGID sublanguage)
{
    return static_cast<LANGID>(sublanguage << 10 | primary);
}

// Ignores the user's changes to the locale's formats; there are none here.
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;

constexpr DWORD DATE_SHORTDATE = 0x1;
constexpr DWORD DATE_LONGDATE = 0x2;

constexpr DWORD TIME_NOMINUTESORSECONDS = 0x1;
constexpr DWORD TIME_NOSECONDS = 0x2;
constexpr DWORD TIME_NOTIMEMARKER = 0x4;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x8;

// The current local time, milliseconds included.
void GetLocalTime(LPSYSTEMTIME time);

// Formats the date of *date (the current local date when null) for the
// locale. A null format takes the locale's short date ("M/d/yyyy"; the
// default, or DATE_SHORTDATE) or long date ("dddd, MMMM d, yyyy";
// DATE_LONGDATE); a format picture takes d, dd (day), ddd, dddd (day name),
// M, MM (month), MMM, MMMM (month name), y, yy (year in two digits), yyyy
// (year) and text in single quotes ('' is a quote); any other character
// stands as it is. The day of the week is computed, never taken from *date.
//
// Returns the units written, terminator included; with size 0 the units
// needed. 0 on failure, with the last error: ERROR_INVALID_PARAMETER for a
// date outside the system's range (years 1601-30827) or a missing buffer;
// ERROR_INVALID_FLAGS for unknown flags, both date styles, or a style
// together with a format; ERROR_INSUFFICIENT_BUFFER when the text does not
// fit.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size);

// Formats the time of *time (the current local time when null) for the
// locale: by default "h:mm:ss tt" with the markers "AM" and "PM"; a format
// picture takes h, hh (12 hours), H, HH (24 hours), m, mm, s, ss, t, tt (the
// marker or its first letter) and quoted text as above. TIME_NOSECONDS and
// TIME_NOMINUTESORSECONDS leave out those elements, TIME_NOTIMEMARKER the
// marker, each with the separator before it; TIME_FORCE24HOURFORMAT writes
// the hours in 24-hour form. The date fields are not looked at. Results and
// errors as GetDateFormatW; an hour, minute, second or millisecond out of
// range is ERROR_INVALID_PARAMETER.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size);
