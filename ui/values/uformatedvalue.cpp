/*
 * Turns integers into display text and reads them back, steered by a format number. A
 * UFormatedValue first lets a representation supply or read the text (setString does so itself
 * just for format 5) and otherwise relies on formatValueText or its base class. formatValueText
 * and parseValueText hand byte sizes and dates to a matching pair of functions, so a change to one
 * side usually needs the same change on the other. Dates are CmTime seconds, unsigned 32 bit, kept
 * in the signed value and cast back when used.
 */
#include "ui/values/uformatedvalue.h"

#include "base/cmtime.h"
#include "base/formatduration.h"
#include "files/translatedtext.h"

#include <cmath>
#include <limits>

namespace
{
// Unit words shown to the user in the current language. The copy word is
// looked up as "Copy{{Noun}}", which tells translators it is the noun; a
// language without it shows the plain English word.
const TranslatedText monoText("Mono");
const TranslatedText stereoText("Stereo");
const TranslatedText channelsText("Channels");
const TranslatedText sizeUnits[] = {TranslatedText("Bytes"), TranslatedText("KB"), TranslatedText("MB"),
                                    TranslatedText("GB")};
const TranslatedText copyText("Copy{{Noun}}");
// Indexed by field, then by number: column 0 is the plural, column 1 the singular. timeUnitName
// relies on this order.
const TranslatedText unitNames[3][2] = {{TranslatedText("hours"), TranslatedText("hour")},
                                        {TranslatedText("minutes"), TranslatedText("minute")},
                                        {TranslatedText("seconds"), TranslatedText("second")}};
constexpr const char16_t* kUnitLetters[3] = {u"h", u"m", u"s"};
} // namespace

UFormatedValue::UFormatedValue(std::int32_t format, std::int32_t minimum, std::int32_t maximum)
    : UIntValue(minimum, maximum), format(format)
{
    // Format 5 ignores the range passed in. Its seconds are unsigned but stored as int32, so those
    // from 2147483648 up are negative numbers and must still be in range.
    if (format == 5)
    {
        this->minimum = std::numeric_limits<std::int32_t>::min();
        this->maximum = std::numeric_limits<std::int32_t>::max();
    }
}

void UFormatedValue::toString(String& out)
{
    // A representation that supplies a text wins; the format is used only when there is none.
    if (toStringByRepresentation(out))
        return;
    formatValueText(out, value, format);
}

void UFormatedValue::setString(const char16_t* text)
{
    if (format != 5)
    {
        UIntValue::setString(text);
        return;
    }
    if (fromStringByRepresentation(text))
        return;
    // Starting from the current value means that a null text enters the same seconds again.
    CmTime time(static_cast<std::uint32_t>(value));
    if (text)
        time.fromString(text);
    editIntValue(static_cast<std::int32_t>(time.getTotalSeconds()));
}

void UFormatedValue::setTime(const CmTime* time)
{
    if (time)
        setValue(static_cast<std::int32_t>(time->getTotalSeconds()));
}

bool UFormatedValue::getTime(CmTime* out)
{
    // On false, out keeps what it held.
    if (format != 5 || !out)
        return false;
    // The cast undoes the one in setTime: 3000000000 seconds are stored as -1294967296 and come
    // back as 3000000000.
    out->setTotalSeconds(static_cast<std::uint32_t>(value));
    return true;
}

String& formatValueText(String& out, std::int64_t value, std::int32_t format)
{
    switch (format)
    {
    case -1:
        out.printf16(u"%I64d", value);
        break;
    case 0:
        // Three decimals keep the single Hz visible: 44100 gives "44.100 kHz".
        out.printf16(u"%.3f kHz", static_cast<double>(value) / 1000.0);
        break;
    case 1:
        if (value == 1)
            out.assign16(monoText.text());
        else if (value == 2)
            out.assign16(stereoText.text());
        else
            out.printf16(u"%d %s", static_cast<std::int32_t>(value), channelsText.text());
        break;
    case 2:
        // A depth of 32 is shown as float; other depths are shown as plain numbers, such as "24
        // bit".
        if (value == 32)
            out.assign16(u"32 bit float");
        else
            out.printf16(u"%d bit", static_cast<std::int32_t>(value));
        break;
    case 3:
        // Integer division drops the remainder: 128500 gives "128 kBit/s", 999 gives "0 kBit/s".
        out.printf16(u"%I64d kBit/s", value / 1000);
        break;
    case 4:
        formatByteSize(out, static_cast<double>(value));
        break;
    case 5:
        formatDateTime(out, static_cast<std::int32_t>(value));
        break;
    case 6:
        formatDuration(out, static_cast<std::uint32_t>(value), true);
        break;
    default:
        break;
    }
    return out;
}

bool parseValueText(const ConstString& text, std::int64_t* out, std::int32_t format)
{
    if (format == 4)
        return parseByteSize(text, out);
    if (format == 5)
        return parseDateTime(text, out);
    // The number is taken in the value's own unit, so for format 0 an entered 44100 means Hz, not
    // kHz.
    std::int64_t number = 0;
    if (!out || !text.scanInt64(number, 0, true))
        return false;
    *out = number;
    return true;
}

String& formatFloat(String& out, double value, std::int32_t decimals)
{
    if (decimals < 0)
    {
        out.printf16(u"%.2lf", value);
        const std::int32_t length = out.length();
        // At most the two decimals go, so zeros before the point survive: "100.00" becomes "100.",
        // not "1".
        if (length >= 2 && out.getChar16(length - 1) == u'0' && out.getChar16(length - 2) == u'0')
            out.remove(length - 2, 2);
        else if (length >= 1 && out.getChar16(length - 1) == u'0')
            out.remove(length - 1, 1);
        return out;
    }
    // A negative value that would round to zero loses its sign first. With 2 decimals, -0.004
    // scales to 0.4 and becomes 0, while -0.006 scales to 0.6 and prints as "-0.01".
    if (value < 0 && std::fabs(value * std::pow(10.0, decimals)) < 0.5)
        value = 0.0;
    String pattern;
    // Builds the pattern at run time: decimals 3 gives "%.3lf".
    pattern.printf16(u"%%.%dlf", decimals);
    out.printChecked(pattern, value);
    return out;
}

String& formatByteSize(String& out, double bytes)
{
    // The level counts from 1 (bytes) to 4 (GB), one more than the index into sizeUnits. The
    // comparison is strict, so exactly 1048576 stops at "1024.00 KB". Beyond GB the number just
    // grows, and a negative size stays in bytes.
    int level = 1;
    while (bytes > 1024 && level < 4)
    {
        bytes /= 1024;
        ++level;
    }
    if (level == 1)
        out.printf16(u"%d %s", truncToInt32(bytes), sizeUnits[0].text());
    else
        out.printf16(u"%.2f %s", bytes, sizeUnits[level - 1].text());
    return out;
}

bool parseByteSize(const ConstString& text, std::int64_t* out)
{
    String upper(text);
    upper.toUpper();
    double multiplier = 1.0;
    // The letter may stand anywhere in the text, so "1.5 KB" and "1.5k" read alike. K is tested
    // before M and M before G; the first one found decides.
    if (upper.findFirstChar16(0, u'K') >= 0)
        multiplier = 1024.0;
    else if (upper.findFirstChar16(0, u'M') >= 0)
        multiplier = 1048576.0;
    else if (upper.findFirstChar16(0, u'G') >= 0)
        multiplier = 1073741824.0;
    double number = 0.0;
    if (!out || !text.scanFloat(number, 0, true))
        return false;
    // For positive sizes, adding a half and truncating rounds to the nearest byte: "0.3K" is
    // 307.2, then 307.7, then 307.
    const double result = std::trunc(multiplier * number + 0.5);
    // The limit lies just below the largest int64, so the cast cannot overflow. Written as a
    // negation, the test also turns away NaN, for which each comparison is false.
    if (!(std::fabs(result) < 9.2e18))
        return false;
    *out = static_cast<std::int64_t>(result);
    return true;
}

String& formatClock(String& out, std::uint32_t seconds, bool zeroFill, std::int32_t unitMode)
{
    const auto hours = static_cast<std::int32_t>(seconds / 3600);
    const auto minutes = static_cast<std::int32_t>(seconds % 3600 / 60);
    const auto rest = static_cast<std::int32_t>(seconds % 60);
    // Remembers the largest field shown, numbered as in timeUnitName, and its value, which picks
    // singular or plural. Seconds are the default, so 0 still prints "0".
    std::int32_t field = 2;
    std::int32_t fieldValue = rest;
    if (hours)
    {
        out.printf16(zeroFill ? u"%.2d:%.2d:%.2d" : u"%d:%.2d:%.2d", hours, minutes, rest);
        field = 0;
        fieldValue = hours;
    }
    else if (minutes)
    {
        out.printf16(zeroFill ? u"%.2d:%.2d" : u"%d:%.2d", minutes, rest);
        field = 1;
        fieldValue = minutes;
    }
    else
        out.printf16(zeroFill ? u"%.2d" : u"%d", rest);
    // The unit belongs to the leading field alone: with names, 3725 gives "1:02:05 hour" and 7325
    // gives "2:02:05 hours".
    if (unitMode != 0)
    {
        out.appendChar16(u' ');
        out.append16(unitMode == 2 ? timeUnitName(field, fieldValue == 1) : timeUnitLetter(field));
    }
    return out;
}

String& formatClockHMS(String& out, std::uint32_t seconds, bool zeroFill)
{
    // Hours are not wrapped at a day: 90000 gives "25:00:00".
    out.printf16(zeroFill ? u"%.2d:%.2d:%.2d" : u"%d:%.2d:%.2d", static_cast<std::int32_t>(seconds / 3600),
                 static_cast<std::int32_t>(seconds % 3600 / 60), static_cast<std::int32_t>(seconds % 60));
    return out;
}

String& formatDateTime(String& out, std::int32_t seconds)
{
    const CmTime time(static_cast<std::uint32_t>(seconds));
    String date;
    String clock;
    time.getDate().toString(date, 0);
    time.toString(clock, true);
    out = date;
    // parseDateTime splits at the first blank, so this separator must stay in step with it.
    out.appendChar16(u' ');
    out.append(clock);
    return out;
}

bool parseDateTime(const ConstString& text, std::int64_t* out)
{
    String whole(text);
    whole.toWideString(0);
    // A blank at index 10 makes the first 10 characters the date and the text from index 11 the
    // time.
    const std::int32_t blank = whole.findFirstChar16(0, u' ');
    String datePart(whole, blank < 0 ? -1 : blank);
    String timePart(blank < 0 ? ConstString(u"0:00:00") : ConstString(whole, blank + 1));
    CmDate date;
    CmTime timeOfDay;
    // Both parts must read before out is written, so a failure leaves it alone.
    if (!out || !date.fromString(datePart.text16()) || !timeOfDay.fromString(timePart.text16()))
        return false;
    *out = CmTime(date, timeOfDay).getTotalSeconds();
    return true;
}

namespace
{
const char16_t* copyWord()
{
    const char16_t* word = copyText.text();
    // Getting the source text back means there is no translation; without this test the braces
    // would show up in names.
    if (!word || !*word || ConstString(word).equals16(copyText.source()))
        return u"Copy";
    return word;
}
} // namespace

String& makeCopyName(String& text)
{
    const char16_t* word = copyWord();
    // The word counts wherever it stands in the name, so a name that already holds it gets a
    // number instead of a second word.
    if (text.findFirst(0, ConstString(word)) >= 0)
        text.incrementTrailingNumber(0, u' ', 2);
    else
    {
        text.appendChar16(u' ');
        text.append16(word);
    }
    return text;
}

const char16_t* timeUnitName(std::int32_t field, bool singular)
{
    // The check guards the table index; callers can append the result without testing it.
    if (field < 0 || field > 2)
        return u"";
    return unitNames[field][singular ? 1 : 0].text();
}

const char16_t* timeUnitLetter(std::int32_t field)
{
    if (field < 0 || field > 2)
        return u"";
    return kUnitLetters[field];
}
