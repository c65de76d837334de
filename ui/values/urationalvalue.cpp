/*
 * Keeps a numerator and a denominator and lets setValue, the setters, the steps and the text input
 * all end in setRatio. There the pair is normalised, compared with the stored one and, when it
 * differs, stored and announced. The steps and setString get there through editRatio, which
 * reports an edit afterwards.
 */
#include "ui/values/urationalvalue.h"

#include <cmath>

MetaClass URationalValue::metaClassRecord("URationalValue", createObject<URationalValue>, nullptr,
                                          &UValue::metaClassRecord);

namespace
{
// The magnitude of an int32 as the unsigned number it is.
std::uint32_t magnitude(std::int32_t number)
{
    // Negating as unsigned also covers the lowest int32: -2147483648 gives 2147483648, which an
    // int32 cannot hold.
    return number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
}

std::int32_t readRatioPart(const ConstString& text)
{
    double number = 0.0;
    // Text without a number counts as 0, which normalizeRatio later turns into 1.
    if (!text.scanFloat(number))
        return 0;
    return truncToInt32(number);
}
} // namespace

URationalValue::URationalValue()
{
    flags = 0x202;
}

void URationalValue::setValue(std::int32_t value)
{
    // 0x00030004 becomes 3/4. The shift keeps the numerator's sign; bit 15 is masked off, so the
    // denominator lies in 0 to 0x7FFF, and 0 becomes 1.
    setRatio(value >> 16, value & 0x7FFF);
}

std::int32_t URationalValue::getValue()
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(numerator) << 16) |
                                     static_cast<std::uint32_t>(denominator));
}

void URationalValue::decrement()
{
    // The step is taken in double, so the subtraction cannot overflow. From 1/4 the numerator
    // reaches 0, which is normalised back to 1.
    editRatio(truncToInt32(static_cast<double>(numerator) - 1), denominator);
}

void URationalValue::increment()
{
    editRatio(truncToInt32(static_cast<double>(numerator) + 1), denominator);
}

void URationalValue::assign(UValue* other)
{
    if (!other)
        return;
    if (other->isTypeOf("URationalValue", true))
    {
        // The pair is taken part by part, since the packed integer has only 16 bits for the
        // numerator.
        auto* ratio = static_cast<URationalValue*>(other);
        editRatio(ratio->getNumerator(), ratio->getDenominator());
    }
    else
        editIntValue(other->getValue());
}

void URationalValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    const bool negative = (numerator < 0) != (denominator < 0);
    out.printf16(negative ? u"-%u/%u" : u"%u/%u", magnitude(numerator), magnitude(denominator));
}

void URationalValue::setString(const char16_t* text)
{
    if (fromStringByRepresentation(text))
        return;
    const ConstString whole(text);
    const std::int32_t slash = whole.findLastChar16(-1, u'/');
    if (slash < 0)
    {
        editRatio(readRatioPart(whole), 1);
        return;
    }
    const String before(whole, slash);
    editRatio(readRatioPart(before), readRatioPart(ConstString(whole, slash + 1)));
}

void URationalValue::setNumerator(std::int32_t newNumerator)
{
    setRatio(newNumerator, denominator);
}

void URationalValue::setDenominator(std::int32_t newDenominator)
{
    setRatio(numerator, newDenominator);
}

void URationalValue::setRatio(std::int32_t newNumerator, std::int32_t newDenominator)
{
    // Normalising comes before the comparison, so 0/4 set over a stored 1/4 changes nothing and
    // sends no notice.
    normalizeRatio(&newNumerator, &newDenominator);
    if (newNumerator == numerator && newDenominator == denominator)
        return;
    numerator = newNumerator;
    denominator = newDenominator;
    changed(kChanged);
}

void URationalValue::getRatio(std::int32_t* outNumerator, std::int32_t* outDenominator)
{
    if (outNumerator)
        *outNumerator = numerator;
    if (outDenominator)
        *outDenominator = denominator;
}

void URationalValue::editRatio(std::int32_t newNumerator, std::int32_t newDenominator)
{
    setRatio(newNumerator, newDenominator);
    // Runs even when setRatio found the pair unchanged.
    valueEdited();
}

void URationalValue::normalizeRatio(std::int32_t* n, std::int32_t* d)
{
    if (*d == 0)
        *d = 1;
    if (*n == 0)
        *n = 1;
    if (options & kPositiveOnly)
    {
        if (*d < 0)
            *d = 1;
        else if (*n < 0)
            *n = 1;
    }
}
