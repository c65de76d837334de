/*
 * The preference is the target of its default and edit values, and with a callback of its live
 * value too, so their changes arrive in updateFrom, which tells them apart by pointer. Data runs
 * from the program into the live value (callback with 0), from there into the edit value, back on
 * apply, and out to the program (callback with 1). The live value is therefore refreshed before it
 * is copied or stored. Strings, floats and integers take separate routes to the defaults.
 */
#include "editing/commands/gpreferencevalue.h"

#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/values/ufloatvalue.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"

MetaClass GPreferenceValue::metaClassRecord("GPreferenceValue", nullptr, nullptr, nullptr);

std::int32_t GPreferenceValue::labelWidth = 80;

namespace
{
// The range of the number values made for kinds that show a number.
constexpr std::int32_t kNumberMaximum = 1000;

// Only the number kinds get the range 0 to 1000; check boxes and buttons fall to the plain UValue.
UValue* makeValue(std::int32_t kind, const char16_t* name)
{
    switch (kind)
    {
    case GPreferenceValue::kTextEdit:
    case GPreferenceValue::kPassword:
        return new UStringValue(name);
    case GPreferenceValue::kOptionMenu:
    case GPreferenceValue::kValueBox:
    case GPreferenceValue::kSlider:
    case GPreferenceValue::kFramedSlider:
        return new UIntValue(0, kNumberMaximum);
    default:
        return new UValue;
    }
}

bool isString(UValue* value)
{
    return value->isTypeOf("UStringValue", true);
}

bool isFloat(UValue* value)
{
    return value->isTypeOf("UFloatValue", true);
}

String textOf(UValue* value)
{
    String text;
    value->toString(text);
    return text;
}
} // namespace

GPreferenceValue::GPreferenceValue(std::int32_t viewKind, const char16_t* title, UValue* value)
    : GPreferenceValue(viewKind, title, nullptr, 0, value)
{
}

GPreferenceValue::GPreferenceValue(std::int32_t viewKind, const char16_t* title, Callback function,
                                   std::int32_t tag, UValue* value)
    : kind(viewKind), callback(function)
{
    name.assign16(title);
    // A value passed in gains a reference here, while a made one already has its first, so the
    // destructor's single release fits both.
    if (value)
        value->addRef();
    liveValue = value ? value : makeValue(kind, title);
    if (callback)
    {
        liveValue->setTarget(this, tag, false);
        // The callback must fill the live value before the clone below, or the default would hold
        // the value's initial content instead of the program's state.
        callback(liveValue, 0);
    }
    defaultValue = static_cast<UValue*>(liveValue->clone());
    defaultValue->setTarget(this, kDefaultValueTag, false);
}

// The copy shares the live value but has its own default and starts without an edit value. The
// live value's target is left as it is.
GPreferenceValue::GPreferenceValue(const GPreferenceValue& other)
    : GPreference(other), liveValue(other.liveValue), kind(other.kind), callback(other.callback),
      unit(other.unit), commandName(other.commandName)
{
    liveValue->addRef();
    defaultValue = static_cast<UValue*>(other.defaultValue->clone());
    defaultValue->setTarget(this, kDefaultValueTag, false);
}

GPreferenceValue::~GPreferenceValue()
{
    discardEdit();
    // The live value is the program's and may outlive the preference.
    detachTarget(liveValue);
    liveValue->release();
    defaultValue->release();
}

void GPreferenceValue::detachTarget(UValue* value)
{
    // The target is cleared only if it is still this preference, as the program may have set
    // another one since.
    if (value && value->getTarget() == this)
        value->setTarget(nullptr, value->getTag(), false);
}

void GPreferenceValue::refresh()
{
    if (callback)
        callback(liveValue, 0);
}

// A null function ends the callback but leaves the live value's target alone. The default is not
// copied again in either case.
void GPreferenceValue::setCallback(Callback function, std::int32_t tag)
{
    callback = function;
    if (!callback)
        return;
    liveValue->setTarget(this, tag, false);
    callback(liveValue, 0);
}

void GPreferenceValue::resetToDefault()
{
    // Only the edit value goes back, so the program sees the default after apply. Buttons are left
    // out because updateFrom passes a change of their edit value straight to the live value.
    if (kind != kButton && editValue)
        editValue->assign(defaultValue);
}

void GPreferenceValue::apply()
{
    // When the live value reports this change, updateFrom runs the callback with 1, which is how
    // the program learns of it.
    if (kind != kButton && editValue)
        liveValue->assign(editValue);
}

void GPreferenceValue::discardEdit()
{
    if (!editValue)
        return;
    // Another holder may keep the value alive after the release, so it must not go on pointing to
    // this preference.
    detachTarget(editValue);
    editValue->release();
    editValue = nullptr;
}

UValue* GPreferenceValue::beginEdit()
{
    // An existing edit value is kept, so controls already bound to it stay valid, but its content
    // is overwritten from the live value below.
    if (!editValue)
    {
        editValue = static_cast<UValue*>(liveValue->clone());
        editValue->setTarget(this, kEditValueTag, false);
    }
    refresh();
    // A button's edit value must not press the button by being filled.
    if (kind == kButton)
        editValue->setTarget(nullptr, kEditValueTag, false);
    editValue->assign(liveValue);
    if (kind == kButton)
        editValue->setTarget(this, kEditValueTag, false);
    return editValue;
}

void GPreferenceValue::setDefaultsKey(const char* groupText, const char* keyText)
{
    GPreference::setDefaultsKey(groupText, keyText);
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* defaults = pool.getDefaults(groupText, 0, true);
    if (!defaults)
        return;
    refresh();
    // The order of the type tests and the stored types must match storeToDefaults and
    // loadFromDefaults, or a value would be read back as another type.
    if (isString(liveValue))
        defaults->setWideStringIfMissing(keyText, textOf(liveValue).text16());
    else if (isFloat(liveValue))
        defaults->setFloatIfMissing(keyText, static_cast<UFloatValue*>(liveValue)->getFloat());
    else
        defaults->setIntIfMissing(keyText, liveValue->getValue());
}

void GPreferenceValue::storeToDefaults()
{
    // Without both a group and a key the preference is not kept in the defaults.
    if (group.isEmpty() || key.isEmpty())
        return;
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* defaults = pool.getDefaults(group.text8(), 0, true);
    if (!defaults)
        return;
    refresh();
    if (isString(liveValue))
        defaults->setWideString(key.text8(), textOf(liveValue).text16());
    else if (isFloat(liveValue))
        defaults->setFloat(key.text8(), static_cast<UFloatValue*>(liveValue)->getFloat());
    else
        defaults->setInt(key.text8(), liveValue->getValue());
}

void GPreferenceValue::loadFromDefaults()
{
    if (group.isEmpty() || key.isEmpty())
        return;
    FDefaultPool& pool = FDefaultPool::instance();
    UValue* temporary = nullptr;
    {
        // The guard lives only in this block, so the lock is released before the callback at the
        // end.
        const auto guard = pool.lock();
        FDefaults* defaults = pool.getDefaults(group.text8(), 0, true);
        if (!defaults)
            return;
        const char* keyText = key.text8();
        if (isString(liveValue))
        {
            const char16_t* stored = defaults->getWideString(keyText);
            if (!stored)
                return;
            if (!callback)
            {
                // The live value is set only when the text differs, so loading an equal text
                // causes no change.
                if (textOf(liveValue).differs16(stored))
                    liveValue->setString(stored);
                return;
            }
            temporary = new UStringValue(stored);
        }
        else
        {
            // The clone has the live value's type, and it loses its target so that filling it does
            // not come back to updateFrom.
            temporary = static_cast<UValue*>(liveValue->clone());
            temporary->setTarget(nullptr, 0, false);
            if (isFloat(liveValue))
                static_cast<UFloatValue*>(temporary)->setFloat(
                    static_cast<float>(defaults->getDouble(keyText)));
            else
                temporary->setValue(defaults->getInt(keyText));
            if (!callback)
            {
                liveValue->assign(temporary);
                temporary->release();
                return;
            }
        }
    }
    // The callback runs without the pool's lock: it may read defaults too.
    temporary->setTag(liveValue->getTag());
    // The program gets the loaded value through a temporary with the live value's tag, so a
    // callback that serves several values can tell which one is meant.
    callback(temporary, 1);
    temporary->release();
    // The live value then takes what the program holds now, which may differ from what was loaded.
    refresh();
}

bool GPreferenceValue::storeAttributes(FAttributes* attributes)
{
    if (editValue)
        return editValue->storeAttributes(attributes);
    refresh();
    return liveValue->storeAttributes(attributes);
}

bool GPreferenceValue::restoreAttributes(FAttributes* attributes)
{
    // During editing the restored state goes into the edit value, and reaches the live value only
    // through apply.
    if (editValue)
        return editValue->restoreAttributes(attributes);
    const bool restored = liveValue->restoreAttributes(attributes);
    if (callback)
        callback(liveValue, 1);
    return restored;
}

void GPreferenceValue::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message != UValue::kChanged)
        return;
    if (changed == defaultValue)
    {
        // The target is taken off during the assignment so that updateFrom does not run the
        // callback for it, then put back with the same tag.
        CmObject* target = liveValue->getTarget();
        const std::int32_t tag = liveValue->getTag();
        liveValue->setTarget(nullptr, tag, false);
        liveValue->assign(defaultValue);
        liveValue->setTarget(target, tag, false);
    }
    else if (changed == liveValue)
    {
        if (callback)
            callback(liveValue, 1);
    }
    else if (changed == editValue && kind == kButton)
    {
        // A button acts at once instead of waiting for apply; for other kinds a change of the edit
        // value is ignored here.
        liveValue->assign(editValue);
    }
}

std::int32_t GPreferenceValue::step()
{
    // While an edit value exists, a step would change the live value behind the editor, and apply
    // would overwrite it.
    if (!editValue && (kind == kCheckBox || kind == kOptionMenu))
    {
        const std::int32_t value = liveValue->getValue();
        // With a range of 0 to 2, a value of 1 becomes 2, and 2 wraps to 0.
        liveValue->editIntValue(value == liveValue->getMax() ? liveValue->getMin() : value + 1);
    }
    return liveValue->getValue();
}
