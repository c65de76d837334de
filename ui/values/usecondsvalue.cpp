/*
 * Shows and reads a number of seconds by way of CmTime, once a representation of the value has had
 * the first chance in either direction.
 */
#include "ui/values/usecondsvalue.h"

#include "base/cmtime.h"

#include <algorithm>

MetaClass USecondsValue::metaClassRecord("USecondsValue", createObject<USecondsValue>, nullptr,
                                         &UIntValue::metaClassRecord);

USecondsValue::USecondsValue(std::int32_t option) : UIntValue(0, 0x7FFFFFFF), option(option) {}

void USecondsValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    CmTime(static_cast<std::uint32_t>(value)).toString(out, true);
}

void USecondsValue::setString(const char16_t* text)
{
    if (fromStringByRepresentation(text))
        return;
    CmTime time;
    // Totals above 0x7FFFFFFF are capped first, as the cast would turn them negative.
    if (text && time.fromString(text))
        editIntValue(static_cast<std::int32_t>(std::min<std::uint32_t>(time.getTotalSeconds(), 0x7FFFFFFF)));
}
