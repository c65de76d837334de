/*
 * Implements a number held as a float between a minimum and a maximum, with subclasses that add a
 * default and a transform. Edits from text, archives, attributes and steps end in editFloat, which
 * calls setFloat and then reports the edit; setFloat passes the number through constrainFloat and
 * notifies only on a change. The virtual getDefaultFloat and setDefaultFloat let a subclass serve
 * the integer accessors and resetToDefault without overriding those.
 */
#include "ui/values/ufloatvalue.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "platform/win32/wintypes.h"
#include "ui/values/uformatedvalue.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urationalvalue.h"

#include <cmath>

MetaClass UFloatValue::metaClassRecord("UFloatValue", createObject<UFloatValue>, nullptr,
                                       &UValue::metaClassRecord);
MetaClass UFloatDefValue::metaClassRecord("UFloatDefValue", createObject<UFloatDefValue>, nullptr,
                                          &UFloatValue::metaClassRecord);

UFloatValue::UFloatValue(float minimum, float maximum) : value(minimum), minimum(minimum), maximum(maximum)
{
    flags = 0x202;
}

UFloatValue::UFloatValue(const UFloatValue& other)
    : UValue(other), IValuePrecision(), value(other.value), minimum(other.minimum), maximum(other.maximum),
      step(other.step), precision(other.precision)
{
}

std::int32_t UFloatValue::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IValuePrecision::iid)
    {
        // The reference is counted for the caller. The cast matters because the interface is a
        // second base at its own address, which a plain this in a void pointer would miss.
        addRef();
        *obj = static_cast<IValuePrecision*>(this);
        return S_OK;
    }
    return UValue::queryInterface(iid, obj);
}

bool UFloatValue::readBinary(FObjectArchive& archive)
{
    float number = 0.0f;
    if (!archive.stream || !archive.stream->readFloat(number))
        number = 0.0f;
    editFloat(number);
    return true;
}

bool UFloatValue::writeBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->writeFloat(value) && archive.status() == 0;
}

bool UFloatValue::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setDouble("Value", value);
    return true;
}

bool UFloatValue::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Without a stored "Value" the current number stays, no edit is reported, and the answer is
    // still true.
    float number = 0.0f;
    if (attributes->getFloat("Value", number))
        editFloat(number);
    return true;
}

void UFloatValue::setNormalized(float position)
{
    // Linear: in a range of -12 to 12, position 0.75 gives -12 + 24 * 0.75 = 6. This goes to
    // setFloat, so no edit is reported.
    setFloat(minimum + (maximum - minimum) * position);
}

float UFloatValue::getStepUnit() const
{
    if (step > 0.0f)
        return step;
    if (precision > 0)
    {
        // Precision 2 divides twice and gives 0.01. The test on unit ends the loop once a huge
        // precision has underflowed it to 0.
        float unit = 1.0f;
        for (std::int32_t i = 0; i < precision && unit > 0.0f; ++i)
            unit /= 10.0f;
        return unit;
    }
    return 1.0f;
}

void UFloatValue::decrement()
{
    editFloat(value - getStepUnit());
}

void UFloatValue::increment()
{
    editFloat(value + getStepUnit());
}

void UFloatValue::assign(UValue* other)
{
    if (!other)
        return;
    // Floats come first so that their fraction survives. A ratio is widened to double before
    // dividing, so 3 over 2 gives 1.5 and not 1.
    if (UFloatValue* floatValue = asFloatValue(other))
        editFloat(floatValue->getFloat());
    else if (other->isTypeOf("URationalValue", true))
    {
        auto* ratio = static_cast<URationalValue*>(other);
        editFloat(static_cast<float>(static_cast<double>(ratio->getNumerator()) / ratio->getDenominator()));
    }
    else
        editIntValue(other->getValue());
}

bool UFloatValue::getDefault(std::int32_t* out)
{
    float number = 0.0f;
    if (!getDefaultFloat(&number))
        return false;
    if (out)
        *out = truncToInt32(number);
    return true;
}

bool UFloatValue::setDefault(std::int32_t number)
{
    return setDefaultFloat(static_cast<float>(number));
}

void UFloatValue::setWrapping(bool on)
{
    setFlag(kWrapping, on);
}

void UFloatValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    formatFloat(out, value, precision < 0 ? -1 : precision);
}

void UFloatValue::setFloat(float newValue)
{
    // Constrained before the comparison: with the value at a maximum of 1, a request for 5 becomes
    // 1 and notifies nobody. The value is stored before changed, so that listeners read the new
    // one.
    newValue = constrainFloat(newValue);
    if (newValue == value)
        return;
    value = newValue;
    changed(kChanged);
}

float UFloatValue::constrainFloat(float number)
{
    if (isWrapping() && minimum < maximum)
    {
        // Both ends count as inside. In a range of 0 to 360, 360 stays, 370 becomes 10, and -30
        // leaves a remainder of -30, which the added width turns into 330. An infinite or NaN
        // number makes fmod answer NaN and ends at the minimum.
        if (number >= minimum && number <= maximum)
            return number;
        const double width = static_cast<double>(maximum) - minimum;
        double offset = std::fmod(static_cast<double>(number) - minimum, width);
        if (offset < 0)
            offset += width;
        if (std::isnan(offset))
            return minimum;
        return static_cast<float>(minimum + offset);
    }
    // NaN fails every comparison, so it needs its own test to end at the minimum.
    if (number < minimum || std::isnan(number))
        number = minimum;
    if (number > maximum)
        number = maximum;
    return number;
}

void UFloatValue::editFloat(float number)
{
    setFloat(number);
    // Reported even when setFloat found nothing to change.
    valueEdited();
}

bool UFloatValue::getDefaultFloat(float*)
{
    return false;
}

bool UFloatValue::setDefaultFloat(float)
{
    return false;
}

void UFloatValue::setString(const char16_t* text)
{
    if (fromStringByRepresentation(text))
        return;
    double number = 0.0;
    const double current = value;
    double result = current;
    // An operator works on the current value: with 10 held, '*' and 2 give 20. Dividing by zero
    // keeps the current value, though editFloat still reports an edit. The sum is done in double
    // and narrowed once.
    switch (readValueArithmetic(text, number))
    {
    case u'*':
        result = current * number;
        break;
    case u'+':
        result = current + number;
        break;
    case u'-':
        result = current - number;
        break;
    case u'/':
        if (number != 0.0)
            result = current / number;
        break;
    default:
        result = number;
        break;
    }
    editFloat(static_cast<float>(result));
}

void UFloatValue::setFloatValue(float number, bool edited)
{
    setFloat(number);
    if (edited)
        valueEdited();
}

void UFloatValue::setFloatMin(float number)
{
    if (number == minimum)
        return;
    minimum = number;
    // The maximum has to rise before setFloat, which clamps against it: for a range of 0 to 1, a
    // new minimum of 2 moves the maximum and then the value to 2. Either branch below notifies,
    // since the range itself has changed.
    if (maximum < number)
        maximum = number;
    if (number > value)
        setFloat(number);
    else
        changed(kChanged);
}

void UFloatValue::setFloatMax(float number)
{
    if (number == maximum)
        return;
    maximum = number;
    if (number < value)
        setFloat(number);
    else
        changed(kChanged);
}

float UFloatValue::getNormalized()
{
    // An empty range would divide by zero.
    if (maximum == minimum)
        return 0.0f;
    return (value - minimum) / (maximum - minimum);
}

bool UFloatValue::resetToDefault()
{
    float number = 0.0f;
    if (!getDefaultFloat(&number))
        return false;
    if (number == value)
        return true;
    // Asked once and kept, so that beginEdit and endEdit stay paired whatever the edit sets off in
    // between.
    const bool gestures = hasEditGestures();
    if (gestures)
        beginEdit();
    editFloat(number);
    if (gestures)
        endEdit(true);
    return true;
}

// The value still starts at the minimum; the default is applied only by resetToDefault.
UFloatDefValue::UFloatDefValue(float minimum, float maximum, float defaultValue)
    : UFloatValue(minimum, maximum), defaultValue(defaultValue)
{
}

bool UFloatDefValue::getDefaultFloat(float* out)
{
    if (out)
        *out = defaultValue;
    return true;
}

bool UFloatDefValue::setDefaultFloat(float number)
{
    defaultValue = number;
    return true;
}

UFloatTransformValue::UFloatTransformValue(IValueTransform* newTransform) : UFloatDefValue(0.0f, 1.0f, 0.0f)
{
    setTransform(newTransform);
}

UFloatTransformValue::~UFloatTransformValue()
{
    if (transform)
        transform->release();
}

std::int32_t UFloatTransformValue::queryInterface(const FUID& iid, void** obj)
{
    if (iid == ITransformedValue::iid)
    {
        addRef();
        *obj = static_cast<ITransformedValue*>(this);
        return S_OK;
    }
    return UFloatDefValue::queryInterface(iid, obj);
}

void UFloatTransformValue::setNormalized(float position)
{
    // setFloat still constrains what the transform answers, so the range must match its ends, as
    // setTransform arranges.
    if (transform)
        setFloat(transform->fromNormalized(position));
    else
        UFloatDefValue::setNormalized(position);
}

float UFloatTransformValue::getNormalized()
{
    if (transform)
        return transform->toNormalized(value);
    return UFloatDefValue::getNormalized();
}

void UFloatTransformValue::setTransform(IValueTransform* newTransform)
{
    // The new transform is referenced before the old one is released, so setting the same one
    // again cannot drop its last reference.
    if (newTransform)
        newTransform->addRef();
    if (transform)
        transform->release();
    transform = newTransform;
    // A null transform leaves the range as it was, and positions become linear again.
    if (transform)
    {
        setFloatMin(transform->fromNormalized(0.0f));
        setFloatMax(transform->fromNormalized(1.0f));
    }
}

UFloatValue* asFloatValue(CmObject* object)
{
    // static_cast checks nothing itself, so the type test has to come first.
    return object && object->isTypeOf("UFloatValue", true) ? static_cast<UFloatValue*>(object) : nullptr;
}
