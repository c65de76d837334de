/*
 * Keeps values in one array and their names in a second, where an index means the same entry in
 * both. The add methods build a value of the wanted class and pass it on to addValueObject, where
 * both arrays grow together. Methods by tag or name search for the first match and hand the call
 * to it, or do nothing when there is none. Named values can be saved to an attribute set or a
 * defaults group with the name as key; restoring goes through the edit methods of the values.
 */
#include "ui/values/uvaluecontainer.h"

#include "base/cmstring.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ubitmapvalue.h"
#include "ui/values/ufloatvalue.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalueproxy.h"

MetaClass UValueContainer::metaClassRecord("UValueContainer", createObject<UValueContainer>, nullptr,
                                           &FController::metaClassRecord);

namespace
{
// Accepts null, so the result of a tag or name lookup can be passed in untested. A value of
// another class also gives null, as the cast is made only after the class check.
UStringValue* asStringValue(UValue* value)
{
    return value && value->isTypeOf("UStringValue", true) ? static_cast<UStringValue*>(value) : nullptr;
}
} // namespace

UValueContainer::UValueContainer() : values(0, 10), names(0, 10)
{
    values.setOwnership(CmContainer::kOwning);
    names.setOwnership(CmContainer::kOwning);
}

UValueContainer::UValueContainer(const UValueContainer& other)
    : FController(other), values(other.values), names(other.names)
{
}

// Sets target and tag before the value enters the arrays, so it is complete once a search can find
// it. Without a target only the tag is set. The value must not be null here; the add methods pass
// a fresh object.
UValue* UValueContainer::adopt(UValue* value, CmObject* target, std::int32_t tag, const char* name)
{
    if (target)
        value->setTarget(target, tag, false);
    else
        value->setTag(tag);
    return addValueObject(value, name);
}

UValue* UValueContainer::addValueObject(UValue* value, const char* name)
{
    if (!value)
        return nullptr;
    values.add(value);
    // A null name is stored as an empty string rather than left out, or the names after it would
    // move to the wrong values. With values A, B, C and no name for B, C is still at index 2 in
    // both arrays.
    names.add(new CmString(name ? name : ""));
    return value;
}

UValue* UValueContainer::addValue(CmObject* target, std::int32_t tag, const char* name)
{
    return adopt(new UValue, target, tag, name);
}

UValue* UValueContainer::addStringValue(CmObject* target, std::int32_t tag, const char* name)
{
    return adopt(new UStringValue, target, tag, name);
}

UValue* UValueContainer::addStringListValue(CmObject* target, std::int32_t tag, const char* name)
{
    return adopt(new UStringListValue, target, tag, name);
}

UValue* UValueContainer::addBitmapValue(CmObject* target, std::int32_t tag, const char* name)
{
    return adopt(new UBitmapValue, target, tag, name);
}

// The tag given here lasts until the proxy gets a source, as takeOverTarget then replaces it with
// the source's tag. An alias keeps its tag, so use that where the value must stay reachable by it.
UValue* UValueContainer::addProxyValue(CmObject* target, std::int32_t tag, const char* name)
{
    return adopt(new UValueProxy, target, tag, name);
}

UValue* UValueContainer::addAliasValue(CmObject* target, std::int32_t tag, const char* name)
{
    return adopt(new UAliasValue, target, tag, name);
}

UValue* UValueContainer::addIntValue(std::int32_t minimum, std::int32_t maximum, CmObject* target,
                                     std::int32_t tag, const char* name)
{
    return adopt(new UIntValue(minimum, maximum), target, tag, name);
}

UValue* UValueContainer::addIntDefValue(std::int32_t minimum, std::int32_t maximum, std::int32_t defaultValue,
                                        CmObject* target, std::int32_t tag, const char* name)
{
    return adopt(new UIntDefValue(minimum, maximum, defaultValue), target, tag, name);
}

UValue* UValueContainer::addFloatValue(float minimum, float maximum, CmObject* target, std::int32_t tag,
                                       const char* name)
{
    return adopt(new UFloatValue(minimum, maximum), target, tag, name);
}

UValue* UValueContainer::addFloatDefValue(float minimum, float maximum, float defaultValue, CmObject* target,
                                          std::int32_t tag, const char* name)
{
    return adopt(new UFloatDefValue(minimum, maximum, defaultValue), target, tag, name);
}

// The command becomes the target, with tag 0. Every value made here gets that same tag, so a
// search by tag cannot tell them apart; use the name.
UValue* UValueContainer::addCommandValue(const char* category, const char* command, const char* name)
{
    auto* value = new UValue;
    value->setTarget(findCommand(category, command), 0, false);
    return addValueObject(value, name);
}

// An empty name is turned away before the search, since unnamed values are stored with an empty
// string and would match it. Of two values with the same name, the one added first is answered.
UValue* UValueContainer::findValue(const char* name)
{
    if (!name || !*name)
        return nullptr;
    for (std::int32_t i = 0; i < names.count(); ++i)
        if (static_cast<CmString*>(names.at(i))->equals8(name))
            return getValueAt(i);
    return nullptr;
}

// Tags need not be unique: with tags 5, 7, 7 a search for 7 answers index 1, and the last value
// needs its index or name. The tag is asked from the value each time, so a later change of tag
// counts at once.
UValue* UValueContainer::getValueByTag(std::int32_t tag)
{
    for (std::int32_t i = 0; i < values.count(); ++i)
    {
        UValue* value = getValueAt(i);
        if (value->getTag() == tag)
            return value;
    }
    return nullptr;
}

UValue* UValueContainer::getValueAt(std::int32_t index) const
{
    return static_cast<UValue*>(values.at(index));
}

std::int32_t UValueContainer::indexOfValue(UValue* value) const
{
    return values.indexOf(value);
}

// Turns the stored empty string into null, so callers test for an unnamed value in one way. The
// text belongs to the name object in the array and must not be used after removeAll.
const char* UValueContainer::getNameAt(std::int32_t index) const
{
    auto* name = static_cast<CmString*>(names.at(index));
    return name && !name->isEmpty() ? name->text8() : nullptr;
}

const char* UValueContainer::getNameOfValue(UValue* value) const
{
    return getNameAt(indexOfValue(value));
}

const char* UValueContainer::getNameByTag(std::int32_t tag)
{
    return getNameOfValue(getValueByTag(tag));
}

// Looks at the first value with the tag and no further: if that one is not a proxy the answer is
// null, even when a proxy with the same tag follows.
UValue* UValueContainer::getValueProxy(std::int32_t tag)
{
    UValue* value = getValueByTag(tag);
    return value && value->isTypeOf("UValueProxy", true) ? value : nullptr;
}

// Both arrays must be emptied together; names left behind would be matched to the values added
// next.
void UValueContainer::removeAll()
{
    values.removeAll();
    names.removeAll();
}

std::int32_t UValueContainer::getIntValue(std::int32_t tag)
{
    UValue* value = getValueByTag(tag);
    return value ? value->getValue() : 0;
}

void UValueContainer::setIntValue(std::int32_t tag, std::int32_t number)
{
    if (UValue* value = getValueByTag(tag))
        value->setValue(number);
}

void UValueContainer::editIntValue(std::int32_t tag, std::int32_t number)
{
    if (UValue* value = getValueByTag(tag))
        value->editIntValue(number);
}

float UValueContainer::getNormalized(std::int32_t tag)
{
    UValue* value = getValueByTag(tag);
    return value ? value->getNormalized() : 0.0f;
}

void UValueContainer::setNormalized(std::int32_t tag, float position)
{
    if (UValue* value = getValueByTag(tag))
        value->setNormalized(position);
}

UValue* UValueContainer::setEnabled(std::int32_t tag, bool on)
{
    UValue* value = getValueByTag(tag);
    if (value)
        value->setEnabled(on);
    return value;
}

bool UValueContainer::isEnabled(std::int32_t tag)
{
    UValue* value = getValueByTag(tag);
    return value && value->isEnabled();
}

void UValueContainer::toString(std::int32_t tag, String& out)
{
    if (UValue* value = getValueByTag(tag))
        value->toString(out);
}

void UValueContainer::setString(std::int32_t tag, const char16_t* text)
{
    if (UValue* value = getValueByTag(tag))
        value->setString(text);
}

void UValueContainer::setText(std::int32_t tag, const char16_t* text, bool tellTarget)
{
    if (UValue* value = getValueByTag(tag))
        value->setText(text, tellTarget);
}

// Goes through editIntValue, so the switch counts as an edit, unlike setIntValue. 0 asks for 1 and
// any other number asks for 0, so a value at 5 goes to 0 first.
void UValueContainer::toggle(std::int32_t tag)
{
    if (UValue* value = getValueByTag(tag))
        value->editIntValue(value->getValue() == 0 ? 1 : 0);
}

// The answer -1.0 can also be the real number of a float value, so it does not prove that the tag
// is missing.
float UValueContainer::getFloat(std::int32_t tag)
{
    UFloatValue* value = asFloatValue(getValueByTag(tag));
    return value ? value->getFloat() : -1.0f;
}

void UValueContainer::setFloat(std::int32_t tag, float number)
{
    if (UFloatValue* value = asFloatValue(getValueByTag(tag)))
        value->setFloat(number);
}

void UValueContainer::setStringValue(std::int32_t tag, const ConstString& text)
{
    if (UStringValue* value = asStringValue(getValueByTag(tag)))
        value->setString(text);
}

std::int32_t UValueContainer::getIntValueByName(const char* name)
{
    UValue* value = findValue(name);
    return value ? value->getValue() : 0;
}

void UValueContainer::setIntValueByName(const char* name, std::int32_t number)
{
    if (UValue* value = findValue(name))
        value->setValue(number);
}

void UValueContainer::editIntValueByName(const char* name, std::int32_t number)
{
    if (UValue* value = findValue(name))
        value->editIntValue(number);
}

void UValueContainer::setEnabledByName(const char* name, bool on)
{
    if (UValue* value = findValue(name))
        value->setEnabled(on);
}

bool UValueContainer::isEnabledByName(const char* name)
{
    UValue* value = findValue(name);
    return value && value->isEnabled();
}

void UValueContainer::toStringByName(const char* name, String& out)
{
    if (UValue* value = findValue(name))
        value->toString(out);
}

void UValueContainer::setStringByName(const char* name, const char16_t* text)
{
    if (UValue* value = findValue(name))
        value->setString(text);
}

void UValueContainer::toggleByName(const char* name)
{
    if (UValue* value = findValue(name))
        value->editIntValue(value->getValue() == 0 ? 1 : 0);
}

float UValueContainer::getFloatByName(const char* name)
{
    UFloatValue* value = asFloatValue(findValue(name));
    return value ? value->getFloat() : 0.0f;
}

void UValueContainer::setFloatByName(const char* name, float number)
{
    if (UFloatValue* value = asFloatValue(findValue(name)))
        value->setFloat(number);
}

void UValueContainer::setStringValueByName(const char* name, const ConstString& text)
{
    if (UStringValue* value = asStringValue(findValue(name)))
        value->setString(text);
}

void UValueContainer::setAllEnabled(bool on)
{
    for (std::int32_t i = 0; i < values.count(); ++i)
        getValueAt(i)->setEnabled(on);
}

// Unnamed values are passed over, as there is no key to file them under. The class decides the
// form, and a value that is neither text nor float is stored as the integer from getValue. Two
// values that share a name write to the same key.
bool UValueContainer::storeValues(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (std::int32_t i = 0; i < values.count(); ++i)
    {
        const char* name = getNameAt(i);
        UValue* value = getValueAt(i);
        if (!name)
            continue;
        if (UStringValue* text = asStringValue(value))
        {
            String copy;
            text->toString(copy);
            copy.toWideString(0);
            attributes->setString(name, copy, true);
        }
        else if (UFloatValue* number = asFloatValue(value))
            attributes->setDouble(name, number->getFloat());
        else
            attributes->setInt64(name, value->getValue());
    }
    return true;
}

// A value whose name is missing from the attributes keeps its state and the loop goes on, so true
// means only that attributes were given. The class tests must match those of storeValues, or a
// value would be read in another form than it was written.
bool UValueContainer::restoreValues(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (std::int32_t i = 0; i < values.count(); ++i)
    {
        const char* name = getNameAt(i);
        UValue* value = getValueAt(i);
        if (!name)
            continue;
        if (UStringValue* text = asStringValue(value))
        {
            String stored;
            if (attributes->getString(name, stored))
                text->editString(stored);
        }
        else if (UFloatValue* number = asFloatValue(value))
        {
            float stored = 0.0f;
            if (attributes->getFloat(name, stored))
                number->editFloat(stored);
        }
        else
        {
            std::int64_t stored = 0;
            if (attributes->getInt64(name, stored))
                value->editIntValue(static_cast<std::int32_t>(stored));
        }
    }
    return true;
}

void UValueContainer::storeValueToDefaults(const char* group, UValue* value, const char* key)
{
    if (!key)
        key = getNameOfValue(value);
    if (!value || !key || !*key)
        return;
    FDefaultPool& pool = FDefaultPool::instance();
    // The guard lives to the end of the method, so the group is fetched and written under one
    // lock.
    const auto guard = pool.lock();
    FDefaults* defaults = pool.getDefaults(group, 0, true);
    if (!defaults)
        return;
    if (UStringValue* text = asStringValue(value))
    {
        String copy;
        text->toString(copy);
        defaults->setWideString(key, copy.text16());
    }
    else if (UFloatValue* number = asFloatValue(value))
        defaults->setFloat(key, number->getFloat());
    else
        defaults->setInt(key, value->getValue());
}

bool UValueContainer::restoreValueFromDefaults(const char* group, UValue* value, const char* key)
{
    if (!key)
        key = getNameOfValue(value);
    if (!value || !key || !*key)
        return false;
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* defaults = pool.getDefaults(group, 0, true);
    if (!defaults)
        return false;
    if (UStringValue* text = asStringValue(value))
    {
        const char16_t* stored = defaults->getWideString(key);
        if (!stored)
            return false;
        text->editString(ConstString(stored));
    }
    else if (UFloatValue* number = asFloatValue(value))
    {
        double stored = 0.0;
        if (!defaults->getFloat(key, stored))
            return false;
        number->editFloat(static_cast<float>(stored));
    }
    else
    {
        std::int32_t stored = 0;
        if (!defaults->getIntValue(key, stored))
            return false;
        value->editIntValue(stored);
    }
    return true;
}

// An unnamed value arrives in storeValueToDefaults with a null key, finds no name on the second
// look either and is skipped. The answer is true whatever was stored.
bool UValueContainer::storeToDefaults(const char* group)
{
    for (std::int32_t i = 0; i < values.count(); ++i)
        storeValueToDefaults(group, getValueAt(i), getNameAt(i));
    return true;
}

bool UValueContainer::restoreFromDefaults(const char* group)
{
    if (!FDefaultPool::instance().getDefaults(group, 0, true))
        return false;
    for (std::int32_t i = 0; i < values.count(); ++i)
    {
        const char* name = getNameAt(i);
        // Unnamed values are skipped before the call, since restoreValueFromDefaults answers false
        // for them and would end the loop. Values restored before a missing key keep their new
        // state: with a and c stored, the names a, b, c restore a and stop at b.
        if (name && !restoreValueFromDefaults(group, getValueAt(i), name))
            return false;
    }
    return true;
}

void UValueContainer::storeValueByName(const char* name, const char* group, const char* key)
{
    storeValueToDefaults(group, findValue(name), key ? key : name);
}

bool UValueContainer::restoreValueByName(const char* name, const char* group, const char* key)
{
    return restoreValueFromDefaults(group, findValue(name), key ? key : name);
}
