#include "ui/values/uvaluecontrol.h"

#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"

#include <algorithm>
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
    if (!value)
        return 0;
    if (auto* list = dynamic_cast<UStringListValue*>(value))
        return list->countStrings();
    const std::int64_t count = static_cast<std::int64_t>(value->getMax()) - value->getMin() + 1;
    return count > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX)) : 0;
}

void UValueControl::choiceText(std::int32_t index, String& out) const
{
    out.assign16(u"");
    if (value && index >= 0 && index < countChoices())
        value->toStringAt(value->getMin() + index, out);
}

std::int32_t UValueControl::currentChoice() const
{
    if (!value)
        return -1;
    const std::int64_t choice = static_cast<std::int64_t>(value->getValue()) - value->getMin();
    return choice >= 0 && choice < countChoices() ? static_cast<std::int32_t>(choice) : -1;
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
    static const UFont plain;
    UScheme* scheme = getScheme();
    return scheme ? scheme->getFont(index) : plain;
}

std::int32_t UValueControl::schemeMetric(std::int32_t index, std::int32_t fallback)
{
    UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(index) : fallback;
}
