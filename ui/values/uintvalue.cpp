/*
 * Keeps an integer with its two limits and notifies dependents when one of them changes. Direct
 * changes go through setValue, which constrains first and stays silent when the result equals the
 * old value. Stepping and typed text go through editIntValue instead, so they are reported as
 * edits. For typed text, readValueArithmetic splits off the number and the closing operator, and
 * setString applies them to the current value.
 */
#include "ui/values/uintvalue.h"

#include <cmath>

MetaClass UIntValue::metaClassRecord("UIntValue", createObject<UIntValue>, nullptr, &UValue::metaClassRecord);
MetaClass UIntDefValue::metaClassRecord("UIntDefValue", createObject<UIntDefValue>, nullptr,
                                        &UIntValue::metaClassRecord);

char16_t readValueArithmetic(const char16_t* text, double& number)
{
    // Null counts as empty text: number 0 and no operator, which setString takes as setting 0.
    String copy(text ? text : u"");
    const std::int32_t length = copy.length();
    const char16_t last = length > 0 ? copy.getChar16(length - 1) : 0;
    const std::int32_t comma = copy.findLastChar16(-1, u',');
    if (comma >= 0)
        copy.replace16(comma, 1, u".");
    number = 0.0;
    if (!copy.scanFloat(number))
        number = 0.0;
    return last;
}

UIntValue::UIntValue(std::int32_t minimum, std::int32_t maximum)
    : value(minimum), minimum(minimum), maximum(maximum)
{
    flags = 0x202;
}

void UIntValue::setValue(std::int32_t newValue)
{
    newValue = constrain(newValue);
    if (newValue == value)
        return;
    value = newValue;
    changed(kChanged);
}

void UIntValue::setMin(std::int32_t newMinimum)
{
    if (newMinimum == minimum)
        return;
    minimum = newMinimum;
    if (maximum < newMinimum)
        maximum = newMinimum;
    // Either branch announces the new limit: setValue notifies when the value has to move,
    // otherwise it is done here.
    if (value < newMinimum)
        setValue(newMinimum);
    else
        changed(kChanged);
}

void UIntValue::setMax(std::int32_t newMaximum)
{
    if (newMaximum == maximum)
        return;
    maximum = newMaximum;
    if (newMaximum < value)
        setValue(newMaximum);
    else
        changed(kChanged);
}

void UIntValue::decrement()
{
    // Computed in double because value - 1 would overflow at the smallest 32-bit integer.
    editIntValue(truncToInt32(static_cast<double>(value) - 1));
}

void UIntValue::increment()
{
    editIntValue(truncToInt32(static_cast<double>(value) + 1));
}

void UIntValue::setNormalized(float position)
{
    // Double, since the difference of two limits can exceed 32 bits. For 0 to 10, position 0.25
    // gives 2.5 + 0.5, truncated to 3.
    const double range = static_cast<double>(maximum) - minimum;
    setValue(truncToInt32(minimum + static_cast<double>(truncToInt32(range * position + 0.5))));
}

void UIntValue::setWrapping(bool on)
{
    setFlag(kWrapping, on);
}

void UIntValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    out.printf16(u"%d", value);
}

void UIntValue::setString(const char16_t* text)
{
    if (fromStringByRepresentation(text))
        return;
    double number = 0.0;
    const double current = value;
    double result = current;
    switch (readValueArithmetic(text, number))
    {
    case u'*':
        result = current * number;
        break;
    case u'+':
        // Adds the whole part: at 10, "2.7+" gives 12, while "1.5*" keeps its fraction and gives
        // 15.
        result = std::trunc(number) + current;
        break;
    case u'-':
        result = current - std::trunc(number);
        break;
    case u'/':
        // A zero or absent divisor leaves the current value.
        if (number != 0.0)
            result = current / number;
        break;
    default:
        result = number;
        break;
    }
    editIntValue(truncToInt32(result));
}

float UIntValue::getNormalized()
{
    // An empty range would divide by zero.
    if (maximum == minimum)
        return 0.0f;
    return static_cast<float>((static_cast<double>(value) - minimum) /
                              (static_cast<double>(maximum) - minimum));
}

UIntDefValue::UIntDefValue(std::int32_t minimum, std::int32_t maximum, std::int32_t defaultValue)
    : UIntValue(minimum, maximum), defaultValue(defaultValue)
{
}

bool UIntDefValue::getDefault(std::int32_t* out)
{
    if (out)
        *out = defaultValue;
    return true;
}

bool UIntDefValue::setDefault(std::int32_t newDefault)
{
    defaultValue = newDefault;
    return true;
}
