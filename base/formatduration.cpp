/*
 * Turns a number of seconds into translated words by splitting it into hours, minutes and seconds
 * and appending the parts to one string. That string is cleared first, since appendUnit goes by
 * its length to decide whether a blank is due.
 */
#include "base/formatduration.h"

#include "base/fstring.h"
#include "base/translationlanguage.h"

namespace
{
// Appends "<count> <unit>" with the unit word translated, with a blank
// before it when out holds a unit.
void appendUnit(String& out, std::uint32_t count, const char16_t* singular, const char16_t* plural)
{
    FString unit;
    unit.printf16(u"%u %s", count, translateText(count == 1 ? singular : plural));
    if (out.length() > 0)
        out.appendChar16(u' ');
    out.append(unit);
}
} // namespace

String& formatDuration(String& out, std::uint32_t seconds, bool withoutSeconds)
{
    out.assign16(u"");
    // Also gives 0 a text, "0 seconds", where the code below would leave out empty.
    if (seconds <= 60)
    {
        appendUnit(out, seconds, u"second", u"seconds");
        return out;
    }
    const std::uint32_t hours = seconds / 3600;
    // 3903 seconds leave 303 after the hour, hence 5 minutes, and a rest of 3.
    const std::uint32_t minutes = seconds % 3600 / 60;
    const std::uint32_t rest = seconds % 60;
    if (hours != 0)
        appendUnit(out, hours, u"hour", u"hours");
    if (minutes != 0)
        appendUnit(out, minutes, u"minute", u"minutes");
    if (rest != 0 && !(withoutSeconds && hours != 0))
        appendUnit(out, rest, u"second", u"seconds");
    return out;
}
