#include "platform/win32/oleaut32.h"

#include "platform/win32/civildate.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
const char16_t* const kMonthNames[12] = {u"january",   u"february", u"march",    u"april",
                                         u"may",       u"june",     u"july",     u"august",
                                         u"september", u"october",  u"november", u"december"};
const char16_t* const kDayNames[7] = {u"sunday",   u"monday", u"tuesday", u"wednesday",
                                      u"thursday", u"friday", u"saturday"};

// Days from 1 January 1970 to 30 December 1899, day 0 of the variant time.
const std::int64_t kVariantEpoch = civil::daysFromDate(1899, 12, 30);
constexpr DATE kFirstVariantDay = -657434.0;          // 1 January 100
constexpr DATE kLastVariantDay = 2958465.0 + 0.99999; // 31 December 9999, almost midnight

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

// A word matches a name in full or by its first three letters or more.
bool matchesName(const std::u16string& word, const char16_t* name)
{
    if (word.size() < 3)
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (name[i] == 0 || word[i] != name[i])
            return false;
    return true;
}

int indexOfName(const std::u16string& word, const char16_t* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (matchesName(word, names[i]))
            return i;
    return -1;
}

struct Number
{
    long value;
    std::size_t digits;
};

// What the text held last, spaces and commas aside.
enum class Element
{
    none,
    dateNumber,
    monthName,
    dayName,
    time,
    marker
};

struct ParsedText
{
    std::vector<Number> dateNumbers;
    int month = 0; // from a month name
    bool hasTime = false;
    long hour = 0, minute = 0, second = 0;
    int marker = 0; // 0 none, 1 AM, 2 PM
};

// Reads up to six digits; a longer number is refused as no date.
std::optional<Number> readNumber(const char16_t*& p)
{
    Number n{0, 0};
    while (isDigit(*p))
    {
        if (++n.digits > 6)
            return std::nullopt;
        n.value = n.value * 10 + (*p++ - u'0');
    }
    return n;
}

// ":" always separates the fields of a time; "." does when a digit follows,
// so that "1.30" is half past one while "Jan. 5" keeps its full stop.
bool atTimeSeparator(const char16_t* p)
{
    return *p == u':' || (*p == u'.' && isDigit(p[1]));
}

// Reads the minutes and seconds after the hour; p is at the separator.
bool readTime(const char16_t*& p, long hour, ParsedText& parsed)
{
    parsed.hasTime = true;
    parsed.hour = hour;
    for (long* field : {&parsed.minute, &parsed.second})
    {
        if (!atTimeSeparator(p))
            break;
        ++p;
        auto number = isDigit(*p) ? readNumber(p) : std::nullopt;
        if (!number)
            return false;
        *field = number->value;
    }
    return true;
}

bool parse(const char16_t* p, ParsedText& parsed)
{
    Element last = Element::none;
    while (*p != 0)
    {
        const char16_t c = *p;
        if (isSpace(c) || c == u',' || c == u'.')
        {
            ++p;
        }
        else if (c == u'/' || c == u'-')
        {
            // Date separators stand between the numbers and names of a date,
            // never before them or after a time ("-1.1" is no date).
            if (last != Element::dateNumber && last != Element::monthName)
                return false;
            ++p;
        }
        else if (isDigit(c))
        {
            auto number = readNumber(p);
            if (!number)
                return false;
            if (atTimeSeparator(p))
            {
                if (parsed.hasTime || !readTime(p, number->value, parsed))
                    return false;
                last = Element::time;
            }
            else if (parsed.dateNumbers.size() < 4) // a fourth may be the hour before a marker
            {
                parsed.dateNumbers.push_back(*number);
                last = Element::dateNumber;
            }
            else
                return false;
        }
        else if (isLetter(c))
        {
            std::u16string word;
            while (isLetter(*p))
                word += lowerAscii(*p++);
            const int month = indexOfName(word, kMonthNames, 12);
            const int marker = word == u"am" || word == u"a" ? 1 : word == u"pm" || word == u"p" ? 2 : 0;
            if (month >= 0 && parsed.month == 0)
            {
                parsed.month = month + 1;
                last = Element::monthName;
            }
            else if (indexOfName(word, kDayNames, 7) >= 0)
                last = Element::dayName;
            else if (marker != 0 && parsed.marker == 0)
            {
                // A marker right after a number makes it the hour of a time
                // without minutes: "1 am".
                if (!parsed.hasTime && last == Element::dateNumber)
                {
                    parsed.hasTime = true;
                    parsed.hour = parsed.dateNumbers.back().value;
                    parsed.dateNumbers.pop_back();
                }
                if (!parsed.hasTime)
                    return false;
                parsed.marker = marker;
                last = Element::marker;
            }
            else
                return false;
        }
        else
            return false;
    }
    return true;
}

long fullYear(const Number& year)
{
    if (year.digits > 2)
        return year.value;
    return year.value < 30 ? 2000 + year.value : 1900 + year.value;
}

// A number as a day or a month: one of more than two digits can only be a
// year, and 0 is neither.
long dayOrMonth(const Number& number)
{
    return number.digits <= 2 ? number.value : 0;
}

long currentYear()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wYear;
}

struct CalendarDate
{
    long year, month, day;

    bool exists() const
    {
        return year >= 100 && year <= 9999 && day >= 1 &&
               day <= civil::daysInMonth(year, static_cast<int>(month));
    }
};

// The calendar date of the parsed text: the first reading of its numbers
// that names a day that exists.
std::optional<CalendarDate> resolveDate(const ParsedText& parsed)
{
    const auto& n = parsed.dateNumbers;
    std::vector<CalendarDate> readings;
    if (parsed.month != 0)
    {
        const long month = parsed.month;
        // 2000 is a leap year: any day that February can have counts as a day.
        if (n.size() == 1 && dayOrMonth(n[0]) >= 1 &&
            dayOrMonth(n[0]) <= civil::daysInMonth(2000, parsed.month))
            readings = {{currentYear(), month, n[0].value}};
        else if (n.size() == 1) // no day of that month: the year ("Jan 35" is January 1935)
            readings = {{fullYear(n[0]), month, 1}};
        else if (n.size() == 2 && n[0].digits <= 2)
            readings = {{fullYear(n[1]), month, n[0].value}};
        else if (n.size() == 2)
            readings = {{fullYear(n[0]), month, dayOrMonth(n[1])}};
    }
    else if (n.size() == 2)
    {
        // Month and day of this year, day and month, then year and month.
        const long year = currentYear();
        readings = {{year, dayOrMonth(n[0]), dayOrMonth(n[1])},
                    {year, dayOrMonth(n[1]), dayOrMonth(n[0])},
                    {fullYear(n[0]), dayOrMonth(n[1]), 1}};
    }
    else if (n.size() == 3)
    {
        // Month/day/year; a first number that cannot be the month is the
        // year ("14 2 3") or else the day ("13-1-1970").
        readings = {{fullYear(n[2]), dayOrMonth(n[0]), dayOrMonth(n[1])},
                    {fullYear(n[0]), dayOrMonth(n[1]), dayOrMonth(n[2])},
                    {fullYear(n[2]), dayOrMonth(n[1]), dayOrMonth(n[0])}};
    }
    for (const CalendarDate& date : readings)
        if (date.exists())
            return date;
    return std::nullopt;
}

// The seconds of the day. A marker turns hours 0-12 into the 24-hour form and
// is ignored after a larger hour: "12:30 am" is 00:30, "0:00 pm" noon,
// "13:00 pm" 13:00.
bool resolveTime(const ParsedText& parsed, long& seconds)
{
    long hour = parsed.hour;
    if (parsed.marker != 0 && hour <= 12)
        hour = hour % 12 + (parsed.marker == 2 ? 12 : 0);
    if (hour > 23 || parsed.minute > 59 || parsed.second > 59)
        return false;
    seconds = hour * 3600 + parsed.minute * 60 + parsed.second;
    return true;
}
} // namespace

HRESULT VarDateFromStr(LPCOLESTR text, LCID /*locale: all read US English*/, ULONG flags, DATE* result)
{
    if (!result)
        return E_INVALIDARG;
    if (!text)
        return DISP_E_TYPEMISMATCH;
    ParsedText parsed;
    if (!parse(text, parsed))
        return DISP_E_TYPEMISMATCH;
    const bool hasDate = parsed.month != 0 || !parsed.dateNumbers.empty();
    if (!hasDate && !parsed.hasTime)
        return DISP_E_TYPEMISMATCH;
    double days = 0;
    if (hasDate)
    {
        const auto date = resolveDate(parsed);
        if (!date)
            return DISP_E_TYPEMISMATCH;
        days = static_cast<double>(
            civil::daysFromDate(date->year, static_cast<int>(date->month), static_cast<int>(date->day)) -
            kVariantEpoch);
    }
    double fraction = 0;
    if (parsed.hasTime)
    {
        long seconds = 0;
        if (!resolveTime(parsed, seconds))
            return DISP_E_TYPEMISMATCH;
        fraction = seconds / 86400.0;
    }
    if (flags & VAR_TIMEVALUEONLY)
        days = 0;
    if (flags & VAR_DATEVALUEONLY)
        fraction = 0;
    *result = days < 0 ? days - fraction : days + fraction;
    return S_OK;
}

INT VariantTimeToSystemTime(DATE time, LPSYSTEMTIME systemTime)
{
    // The bounds apply to the day: before day 0 the fraction counts forwards,
    // so 1 January 100, 12:00 is -657434.5, below the first day's value.
    double whole = std::trunc(time);
    if (!systemTime || !(whole >= kFirstVariantDay && time <= kLastVariantDay))
        return FALSE;
    auto seconds = static_cast<long>(std::lround(std::fabs(time - whole) * 86400.0));
    if (seconds >= 86400)
    {
        // Rounded up to the next midnight; the fraction counts forwards on
        // either side of day 0, so that is always the following day.
        whole += 1;
        seconds = 0;
    }
    const std::int64_t days = static_cast<std::int64_t>(whole) + kVariantEpoch;
    std::int64_t year = 0;
    int month = 0, day = 0;
    civil::dateFromDays(days, year, month, day);
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    systemTime->wDayOfWeek = static_cast<WORD>(civil::dayOfWeek(days));
    systemTime->wDay = static_cast<WORD>(day);
    systemTime->wHour = static_cast<WORD>(seconds / 3600);
    systemTime->wMinute = static_cast<WORD>(seconds / 60 % 60);
    systemTime->wSecond = static_cast<WORD>(seconds % 60);
    systemTime->wMilliseconds = 0;
    return TRUE;
}
