/*
 * Keeps a date as a day number in an integer value and converts at the edges: CmDate formats and
 * parses the text, and dayNumberOf narrows the result. Typed dates go in as edits, setDate as a
 * plain set.
 */
#include "ui/values/udatevalue.h"

MetaClass UDateValue::metaClassRecord("UDateValue", createObject<UDateValue>, nullptr,
                                      &UIntValue::metaClassRecord);

namespace
{
// Day numbers above the int32 range are capped.
std::int32_t dayNumberOf(const CmDate& date)
{
    const std::int64_t day = date.getJulianDay();
    return static_cast<std::int32_t>(day > 0x7FFFFFFF ? 0x7FFFFFFF : day);
}
} // namespace

UDateValue::UDateValue(std::int32_t formatIndex)
    : UIntValue(CmDate(1u, 1u, 1601u).getJulianDay(), CmDate(31u, 12u, 32767u).getJulianDay()),
      format(formatIndex)
{
    flags = 0x8202;
    CmDate today;
    today.setToday();
    // The range passed to the base constructor must be in place before constrain can apply it to
    // today.
    value = constrain(today.getJulianDay());
}

void UDateValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    CmDate(value).toString(out, format);
}

void UDateValue::setString(const char16_t* text)
{
    if (fromStringByRepresentation(text))
        return;
    CmDate date;
    if (text && date.fromString(text))
        editIntValue(dayNumberOf(date));
}

void UDateValue::setFormat(std::int32_t formatIndex)
{
    if (formatIndex == format)
        return;
    format = formatIndex;
    // The day number is the same but its text is not, so dependents are told as if the value had
    // changed.
    changed(kChanged);
}

void UDateValue::setDate(const CmDate& date)
{
    setValue(dayNumberOf(date));
}
