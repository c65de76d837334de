/*
 * Keeps a check box value and a bool of the program in step. A change of the live value arrives in
 * updateFrom, which writes the bool or calls the callback; loading, and restoring without an open
 * edit, write the bool first and then the value. Storing to the defaults uses the bool itself,
 * while presets prefer the edited value when there is one.
 */
#include "editing/commands/gprefboolvalue.h"

#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/values/uvalue.h"

MetaClass GPrefBoolValue::metaClassRecord("GPrefBoolValue", nullptr, nullptr, nullptr);

namespace
{
constexpr const char* kStateAttribute = "State";

// A value holding the variable's state, handed to the base, which keeps its
// own reference.
UValue* valueOf(bool state)
{
    auto* value = new UValue;
    value->setValue(state ? 1 : 0);
    return value;
}
} // namespace

GPrefBoolValue::GPrefBoolValue(const char16_t* title, bool* target)
    : GPreferenceValue(kCheckBox, title, valueOf(*target)), variable(target)
{
    // The base took its own reference, so the one from valueOf is dropped here and the value lives
    // on.
    getValue()->release();
    getValue()->setTarget(this, 0, false);
}

UView* GPrefBoolValue::createView(const URect& frame)
{
    // The program may have changed the variable directly, so the value catches up before the view
    // is built.
    getValue()->setValue(*variable ? 1 : 0);
    return GPreferenceValue::createView(frame);
}

void GPrefBoolValue::setDefaultsKey(const char* groupText, const char* keyText)
{
    GPreference::setDefaultsKey(groupText, keyText);
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    // Keeps a stored setting; the variable supplies the entry only where none exists.
    if (FDefaults* defaults = pool.getDefaults(groupText, 0, true))
        defaults->setIntIfMissing(keyText, *variable ? 1 : 0);
}

void GPrefBoolValue::storeToDefaults()
{
    if (group.isEmpty() || key.isEmpty())
        return;
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    if (FDefaults* defaults = pool.getDefaults(group.text8(), 0, true))
        defaults->setInt(key.text8(), *variable ? 1 : 0);
}

void GPrefBoolValue::loadFromDefaults()
{
    if (group.isEmpty() || key.isEmpty())
        return;
    std::int32_t stored = 0;
    {
        FDefaultPool& pool = FDefaultPool::instance();
        const auto guard = pool.lock();
        FDefaults* defaults = pool.getDefaults(group.text8(), 0, true);
        if (!defaults)
            return;
        stored = defaults->getInt(key.text8());
    }
    // Outside the pool's lock: the live value's change reaches the callback.
    *variable = stored != 0;
    // With a callback set, updateFrom does not write the variable, so it has to be assigned
    // directly before this.
    getValue()->setValue(*variable ? 1 : 0);
}

bool GPrefBoolValue::storeAttributes(FAttributes* attributes)
{
    const bool state = getEditValue() ? getEditValue()->getValue() != 0 : *variable;
    return attributes->setInt64(kStateAttribute, state ? 1 : 0);
}

bool GPrefBoolValue::restoreAttributes(FAttributes* attributes)
{
    std::int32_t state = 0;
    // A preset without the attribute is no failure and changes nothing.
    if (!attributes->getInt(kStateAttribute, state))
        return true;
    // While editing, only the edited value changes; the variable is left as it is.
    if (UValue* edited = getEditValue())
    {
        edited->setValue(state != 0 ? 1 : 0);
        return true;
    }
    *variable = state != 0;
    getValue()->setValue(*variable ? 1 : 0);
    return true;
}

void GPrefBoolValue::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message != UValue::kChanged || changed != getValue())
    {
        GPreferenceValue::updateFrom(changed, message);
        return;
    }
    if (Callback function = getCallback())
        function(getValue(), 1);
    else
        *variable = getValue()->getValue() != 0;
}
