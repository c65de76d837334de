/*
 * Ties a view to one value by two links: a counted reference that keeps the value alive and a
 * dependent entry that brings its messages to updateFrom. setValue swaps both links, updateFrom
 * turns messages into repaints, and the choice methods pass the value on to shared functions.
 */
#include "ui/values/uvaluecontrol.h"

#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/valuechoices.h"
#include "ui/values/uvalue.h"

#include <cstdint>

UValueControl::UValueControl(const Rect& frame, UValue* value, const char16_t* title) : UView(frame, title)
{
    setValue(value);
}

UValueControl::UValueControl(const UValueControl& other) : UView(other), value(other.value)
{
    if (value)
        value->addRef();
}

UValueControl::~UValueControl()
{
    if (value)
    {
        // The dependent entry goes first, since the release may drop the last reference and end
        // the value.
        value->removeDependent(this);
        value->release();
    }
}

void UValueControl::setValue(UValue* newValue)
{
    checkThread();
    if (newValue == value)
        return;
    if (value)
    {
        value->removeDependent(this);
        value->release();
    }
    value = newValue;
    if (value)
    {
        value->addRef();
        value->addDependent(this);
    }
    invalidate();
}

bool UValueControl::isValueEnabled() const
{
    return value && value->isEnabled();
}

std::int32_t UValueControl::countChoices() const
{
    return countValueChoices(value);
}

void UValueControl::choiceText(std::int32_t index, String& out) const
{
    valueChoiceText(value, index, out);
}

std::int32_t UValueControl::currentChoice() const
{
    return currentValueChoice(value);
}

void UValueControl::updateFrom(CmObject* changed, std::int32_t message)
{
    checkThread();
    if (changed != value || !value)
        return;
    if (message == UValue::kDestroyed)
    {
        value->removeDependent(this);
        value = nullptr;
        invalidate();
        return;
    }
    if (message == UValue::kChanged)
        invalidate();
}

const UFont& UValueControl::schemeFont(std::int32_t index)
{
    // The plain font is static because the method answers a reference; a local one would be gone
    // on return.
    static const UFont plain;
    UScheme* scheme = getScheme();
    return scheme ? scheme->getFont(index) : plain;
}

std::int32_t UValueControl::schemeMetric(std::int32_t index, std::int32_t fallback)
{
    UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(index) : fallback;
}
