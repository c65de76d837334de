/*
 * Turns a date or time into text by walking a format picture such as M/d/yyyy from left to right.
 * The two public format functions check buffer, flags and value in that order, take the current
 * local time for a null pointer and a default picture for a null format, and then build the text.
 * formatDate and formatTime gather it in a Picture, and deliver decides whether it fits and writes
 * it to the caller's buffer. The helpers rely on the checks made before them: the month, for one,
 * indexes the name tables directly.
 */
#include "platform/win32/kernel32time.h"

#include "platform/win32/civildate.h"
#include "platform/win32/kernel32.h"

#include <ctime>
#include <string>

namespace
{
// US English, the one locale whose formats the layer has; every locale uses them.
const char16_t* const kShortDate = u"M/d/yyyy";
const char16_t* const kLongDate = u"dddd, MMMM d, yyyy";
const char16_t* const kTime = u"h:mm:ss tt";
const char16_t* const kAm = u"AM";
const char16_t* const kPm = u"PM";
// Indexed by weekday with Sunday at 0; the abbreviations below must keep the same order.
const char16_t* const kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kDayAbbreviations[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
// Indexed by wMonth - 1, so month 3 takes index 2, March.
const char16_t* const kMonthNames[12] = {u"January",   u"February", u"March",    u"April",
                                         u"May",       u"June",     u"July",     u"August",
                                         u"September", u"October",  u"November", u"December"};
const char16_t* const kMonthAbbreviations[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                 u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// Digits come out lowest first, so each goes in at the front; zeros then pad up to minimumDigits,
// which never shortens a longer number. 7 with a minimum of 2 gives 07, 2024 with a minimum of 1
// stays 2024.
void appendNumber(std::u16string& text, unsigned value, int minimumDigits)
{
    std::u16string digits;
    // The body runs before the test so that 0 gives one digit instead of an empty text.
    do
    {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    while (static_cast<int>(digits.size()) < minimumDigits)
        digits.insert(digits.begin(), u'0');
    text += digits;
}

// What a picture letter may be dropped with: the separator written since the
// previous element goes with it.
struct Picture
{
    std::u16string text;
    // Length of the text right after the last element written, 0 before the first. Whatever lies
    // beyond it, quoted text included, is what dropSeparator cuts off.
    std::size_t endOfLastElement = 0;

    void dropSeparator() { text.resize(endOfLastElement); }
    void elementDone() { endOfLastElement = text.size(); }
};

// Copies quoted text of the picture; returns the index after it.
std::size_t appendQuoted(Picture& out, const char16_t* format, std::size_t i)
{
    ++i; // the opening quote
    while (format[i] != 0)
    {
        if (format[i] == u'\'')
        {
            // A doubled quote becomes one literal quote, so 'o''clock' gives o'clock; a single one
            // ends the text. Looking one unit ahead stays in bounds because format[i] is a quote,
            // not the terminator.
            if (format[i + 1] != u'\'')
                return i + 1;
            ++i;
        }
        out.text += format[i++];
    }
    // An unclosed quote runs to the end of the picture; the caller gets the terminator's index and
    // its loop stops there.
    return i;
}

// Counts how often the letter at i repeats, itself included. format[i] must not be the terminator:
// for a letter the comparison fails there at the latest, which keeps the scan inside the picture.
std::size_t runLength(const char16_t* format, std::size_t i)
{
    std::size_t n = 1;
    while (format[i + n] == format[i])
        ++n;
    return n;
}

std::u16string formatDate(const SYSTEMTIME& date, const char16_t* format)
{
    const int weekday = civil::dayOfWeek(civil::daysFromDate(date.wYear, date.wMonth, date.wDay));
    Picture out;
    for (std::size_t i = 0; format[i] != 0;)
    {
        const char16_t c = format[i];
        if (c == u'\'')
        {
            i = appendQuoted(out, format, i);
            continue;
        }
        if (c != u'd' && c != u'M' && c != u'y')
        {
            out.text += c;
            ++i;
            continue;
        }
        // The run length selects the form. For Friday, 5 January 2024, d gives 5, dd 05, ddd Fri
        // and four or more letters Friday. y and yy take the year modulo 100, so 2005 gives 5 and
        // 05, while longer runs write at least four digits.
        const std::size_t n = runLength(format, i);
        i += n;
        if (c == u'd')
        {
            if (n <= 2)
                appendNumber(out.text, date.wDay, static_cast<int>(n));
            else
                out.text += n == 3 ? kDayAbbreviations[weekday] : kDayNames[weekday];
        }
        else if (c == u'M')
        {
            if (n <= 2)
                appendNumber(out.text, date.wMonth, static_cast<int>(n));
            else
                out.text += n == 3 ? kMonthAbbreviations[date.wMonth - 1] : kMonthNames[date.wMonth - 1];
        }
        else if (n <= 2)
            appendNumber(out.text, date.wYear % 100, static_cast<int>(n));
        else
            appendNumber(out.text, date.wYear, 4);
        out.elementDone();
    }
    return out.text;
}

// The same walk as formatDate, except that flags can drop an element. At 15:04:09 the default
// picture gives 3:04:09 PM, with TIME_NOSECONDS 3:04 PM and with TIME_NOMINUTESORSECONDS 3 PM.
std::u16string formatTime(const SYSTEMTIME& time, DWORD flags, const char16_t* format)
{
    Picture out;
    for (std::size_t i = 0; format[i] != 0;)
    {
        char16_t c = format[i];
        if (c == u'\'')
        {
            i = appendQuoted(out, format, i);
            continue;
        }
        if (c != u'h' && c != u'H' && c != u'm' && c != u's' && c != u't')
        {
            out.text += c;
            ++i;
            continue;
        }
        const std::size_t n = runLength(format, i);
        i += n;
        // Longer runs count as two, so hhh writes the same as hh.
        const int digits = n >= 2 ? 2 : 1;
        // Changing only the letter keeps the picture's digit count: h gives 15 in the afternoon
        // and 5, not 05, in the morning.
        if (c == u'h' && (flags & TIME_FORCE24HOURFORMAT))
            c = u'H';
        const bool dropped = (c == u's' && (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS))) ||
                             (c == u'm' && (flags & TIME_NOMINUTESORSECONDS)) ||
                             (c == u't' && (flags & TIME_NOTIMEMARKER));
        if (dropped)
        {
            // endOfLastElement stays where it was, so a separator after the dropped element is
            // kept: without seconds, h:mm:ss tt loses the second colon but not the space before
            // tt.
            out.dropSeparator();
            continue;
        }
        switch (c)
        {
        case u'h':
            // Hours 0 and 12 both read 12, and 13 reads 1.
            appendNumber(out.text, time.wHour % 12 == 0 ? 12 : time.wHour % 12, digits);
            break;
        case u'H':
            appendNumber(out.text, time.wHour, digits);
            break;
        case u'm':
            appendNumber(out.text, time.wMinute, digits);
            break;
        case u's':
            appendNumber(out.text, time.wSecond, digits);
            break;
        default:
        {
            const char16_t* marker = time.wHour < 12 ? kAm : kPm;
            out.text += n == 1 ? std::u16string(1, marker[0]) : std::u16string(marker);
            break;
        }
        }
        out.elementDone();
    }
    return out.text;
}

// Copies a finished text out as the format functions return it.
int deliver(const std::u16string& text, LPWSTR buffer, int size)
{
    // Counts the terminator, so 1/5/2024 with its 8 units needs 9. Size 0 only asks for this
    // number, and a buffer that is too small is left untouched.
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return needed;
}

// A null buffer is accepted only with size 0, the query for the needed size. This runs first so
// that deliver can copy without testing the pointer.
bool checkBuffer(LPWSTR buffer, int size)
{
    if (size < 0 || (size > 0 && !buffer))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}
} // namespace

void GetLocalTime(LPSYSTEMTIME time)
{
    timespec now{};
    // One clock reading feeds both the calendar fields and the milliseconds, so they cannot
    // disagree across a second boundary.
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    // localtime_r, unlike localtime, need not read TZ itself, so tzset goes first.
    tzset();
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    // A leap second reads as the last second of its minute.
    time->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

int GetDateFormatW(LCID /*locale: all write US English*/, DWORD flags, const SYSTEMTIME* date, LPCWSTR format,
                   LPWSTR buffer, int size)
{
    if (!checkBuffer(buffer, size))
        return 0;
    const DWORD style = flags & ~LOCALE_NOUSEROVERRIDE;
    // Both date styles together make 3, so the one comparison catches that pair as well as unknown
    // bits.
    if (style > DATE_LONGDATE || (style != 0 && format))
    {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // Declared outside the if because date may point to it until the text is built.
    SYSTEMTIME now;
    if (!date)
    {
        GetLocalTime(&now);
        date = &now;
    }
    if (date->wYear < 1601 || date->wYear > 30827 || date->wDay < 1 ||
        date->wDay > civil::daysInMonth(date->wYear, date->wMonth))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!format)
        format = style == DATE_LONGDATE ? kLongDate : kShortDate;
    return deliver(formatDate(*date, format), buffer, size);
}

int GetTimeFormatW(LCID /*locale: all write US English*/, DWORD flags, const SYSTEMTIME* time, LPCWSTR format,
                   LPWSTR buffer, int size)
{
    if (!checkBuffer(buffer, size))
        return 0;
    constexpr DWORD kKnownFlags = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                                  TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE;
    // Unlike the date styles, the known time flags may be combined with each other and with a
    // format.
    if (flags & ~kKnownFlags)
    {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME now;
    if (!time)
    {
        GetLocalTime(&now);
        time = &now;
    }
    // GetLocalTime holds seconds to 59, so the current time passes this test even in a leap
    // second.
    if (time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return deliver(formatTime(*time, flags, format ? format : kTime), buffer, size);
}
