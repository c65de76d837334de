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

bool readTime(const char16_t*& p, long hour, ParsedText& parsed)
{
    parsed.hasTime = true;
    parsed.hour = hour;
    ++p; // ':'
    if (!isDigit(*p))
        return false;
    auto minute = readNumber(p);
    if (!minute)
        return false;
    parsed.minute = minute->value;
    if (*p == u':')
    {
        ++p;
        auto second = isDigit(*p) ? readNumber(p) : std::nullopt;
        if (!second)
            return false;
        parsed.second = second->value;
    }
    return true;
}

bool parse(const char16_t* p, ParsedText& parsed)
{
    while (*p != 0)
    {
        const char16_t c = *p;
        if (c == u' ' || c == u'\t' || c == u',' || c == u'/' || c == u'-' || c == u'.')
        {
            ++p;
        }
        else if (isDigit(c))
        {
            auto number = readNumber(p);
            if (!number)
                return false;
            if (*p == u':')
            {
                if (parsed.hasTime || !readTime(p, number->value, parsed))
                    return false;
            }
            else if (parsed.dateNumbers.size() < 3)
                parsed.dateNumbers.push_back(*number);
            else
                return false;
        }
        else if (isLetter(c))
        {
            std::u16string word;
            while (isLetter(*p))
                word += lowerAscii(*p++);
            int index = indexOfName(word, kMonthNames, 12);
            if (index >= 0 && parsed.month == 0)
                parsed.month = index + 1;
            else if (indexOfName(word, kDayNames, 7) >= 0)
                continue;
            else if (parsed.hasTime && parsed.marker == 0 && (word == u"am" || word == u"a"))
                parsed.marker = 1;
            else if (parsed.hasTime && parsed.marker == 0 && (word == u"pm" || word == u"p"))
                parsed.marker = 2;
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

long currentYear()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wYear;
}

// The calendar date of the parsed text; false when it holds none that exists.
bool resolveDate(const ParsedText& parsed, long& year, long& month, long& day)
{
    const auto& numbers = parsed.dateNumbers;
    if (parsed.month != 0)
    {
        month = parsed.month;
        if (numbers.size() == 1)
        {
            day = numbers[0].value;
            year = currentYear();
        }
        else if (numbers.size() == 2 && numbers[0].digits <= 2)
        {
            day = numbers[0].value;
            year = fullYear(numbers[1]);
        }
        else if (numbers.size() == 2)
        {
            year = fullYear(numbers[0]);
            day = numbers[1].value;
        }
        else
            return false;
    }
    else if (numbers.size() == 2)
    {
        month = numbers[0].value;
        day = numbers[1].value;
        year = currentYear();
    }
    else if (numbers.size() == 3 && numbers[0].digits > 2)
    {
        year = fullYear(numbers[0]);
        month = numbers[1].value;
        day = numbers[2].value;
    }
    else if (numbers.size() == 3)
    {
        month = numbers[0].value;
        day = numbers[1].value;
        year = fullYear(numbers[2]);
    }
    else
        return false;
    return year >= 100 && year <= 9999 && day >= 1 &&
           day <= civil::daysInMonth(year, static_cast<int>(month));
}

bool resolveTime(const ParsedText& parsed, long& seconds)
{
    long hour = parsed.hour;
    if (parsed.marker != 0)
    {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (parsed.marker == 2 ? 12 : 0);
    }
    if (hour > 23 || parsed.minute > 59 || parsed.second > 59)
        return false;
    seconds = hour * 3600 + parsed.minute * 60 + parsed.second;
    return true;
}
} // namespace

HRESULT VarDateFromStr(LPCOLESTR text, LCID /*locale: all read US English*/, ULONG flags, DATE* result)
{
    if (!text || !result)
        return E_INVALIDARG;
    ParsedText parsed;
    if (!parse(text, parsed))
        return DISP_E_TYPEMISMATCH;
    const bool hasDate = parsed.month != 0 || !parsed.dateNumbers.empty();
    if (!hasDate && !parsed.hasTime)
        return DISP_E_TYPEMISMATCH;
    double days = 0;
    if (hasDate)
    {
        long year = 0, month = 0, day = 0;
        if (!resolveDate(parsed, year, month, day))
            return DISP_E_TYPEMISMATCH;
        days = static_cast<double>(civil::daysFromDate(year, static_cast<int>(month), static_cast<int>(day)) -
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
