/*
 * Stores one group's settings as typed values in an attribute list under their keys. Setters hand
 * the value to the list; getters look the key up and check the stored type before reading, so a
 * value is not converted between integer and float. Integers of both widths are read through the
 * 64-bit getter. The store and restore methods turn name, version and values into nested
 * attributes and back.
 */
#include "files/fdefaults.h"

#include "base/cmstring.h"
#include "files/fattributes.h"

namespace
{

const char* kValuesKey = "Values";

} // namespace

// A null name becomes an empty one. The pool makes such a group and lets restoreAttributes fill in
// the name.
FDefaults::FDefaults(const char* name, std::int32_t version) : name(name ? name : ""), version(version) {}

FDefaults::FDefaults(const FDefaults& other)
    : CmObject(other), name(other.name), values(other.values), version(other.version)
{
}

// Agrees with compare, which gives 0 for the same names, and like it leaves version and values
// out. "View" equals "view" here, although the pool's lookup tells them apart.
bool FDefaults::isEqual(const CmObject* other) const
{
    const auto* group = dynamic_cast<const FDefaults*>(other);
    return group && name.compare(0, group->name, -1, true) == 0;
}

std::int32_t FDefaults::compare(const CmObject* other) const
{
    const auto* group = dynamic_cast<const FDefaults*>(other);
    if (!group)
        return CmObject::compare(other);
    return name.compare(0, group->name, -1, true);
}

bool FDefaults::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setString("Group", name, true);
    // Version 0 is left out. On restoring, a missing "Version" keeps the version the group already
    // has, which is 0 for a newly made one.
    if (version != 0)
        attributes->setInt64("Version", version);
    FAttributes::storeAttributeList(attributes, values, kValuesKey);
    return true;
}

bool FDefaults::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    String group;
    // Without "Group" the old name stays. In a new group that is the empty name, which makes the
    // pool discard it.
    if (attributes->getString("Group", group))
        name.assign8(group.text8());
    std::int64_t stored = 0;
    if (attributes->getInt64("Version", stored))
        version = static_cast<std::int32_t>(stored);
    FAttributes::restoreAttributeList(attributes, values, kValuesKey, false);
    return true;
}

bool FDefaults::setInt(const char* key, std::int32_t value)
{
    return values.setInt(key, value);
}

// The setter runs only when find comes back empty. False means that the key exists or that storing
// failed, and the caller cannot tell which.
bool FDefaults::setIntIfMissing(const char* key, std::int32_t value)
{
    return !values.find(key) && setInt(key, value);
}

std::int32_t FDefaults::getInt(const char* key)
{
    // The 0 remains when the key is missing or holds another type. Use getIntValue to tell that
    // from a stored 0.
    std::int32_t value = 0;
    getIntValue(key, value);
    return value;
}

bool FDefaults::getIntValue(const char* key, std::int32_t& value)
{
    std::int64_t wide = 0;
    if (!getInt64Value(key, wide))
        return false;
    // Only the low 32 bits are kept: a stored 4294967301 is read as 5.
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool FDefaults::setInt64(const char* key, std::int64_t value)
{
    return values.setInt(key, value);
}

bool FDefaults::setInt64IfMissing(const char* key, std::int64_t value)
{
    return !values.find(key) && setInt64(key, value);
}

std::int64_t FDefaults::getInt64(const char* key)
{
    std::int64_t value = 0;
    getInt64Value(key, value);
    return value;
}

bool FDefaults::getInt64Value(const char* key, std::int64_t& value)
{
    FStringIDAttribute* found = values.find(key);
    // On false, value is untouched, so a caller may put its default there beforehand.
    if (!found || found->getType() != FAttributeValue::kInteger)
        return false;
    value = found->getInt64();
    return true;
}

bool FDefaults::setFloat(const char* key, double value)
{
    return values.setFloat(key, value);
}

bool FDefaults::setFloatIfMissing(const char* key, double value)
{
    return !values.find(key) && setFloat(key, value);
}

double FDefaults::getDouble(const char* key)
{
    double value = 0;
    getFloat(key, value);
    return value;
}

bool FDefaults::getFloat(const char* key, double& value)
{
    FStringIDAttribute* found = values.find(key);
    // An integer does not count as a float: after setInt with 2, getDouble for the same key
    // returns 0.
    if (!found || found->getType() != FAttributeValue::kFloat)
        return false;
    value = found->getDouble();
    return true;
}

bool FDefaults::setString(const char* key, const char* text)
{
    return text && values.setString(key, text, 0);
}

bool FDefaults::setStringIfMissing(const char* key, const char* text)
{
    return !values.find(key) && setString(key, text);
}

bool FDefaults::setWideString(const char* key, const char16_t* text)
{
    return text && values.setWideString(key, text, 0);
}

bool FDefaults::setWideStringIfMissing(const char* key, const char16_t* text)
{
    return !values.find(key) && setWideString(key, text);
}

bool FDefaults::setObject(const char* key, CmObject* object)
{
    // A null object is refused before the list is touched, so an earlier value under the key
    // stays.
    return object && values.setObject(key, object, FAttributeList::kOwned);
}

CmObject* FDefaults::getObjectOfClass(const char* key, const char* className)
{
    return values.getObject(key, className);
}

// The text belongs to the stored value, so the pointer must not be used once that value is
// replaced or removed. A number gives null, since it is neither a text nor a CmString.
const char* FDefaults::getString(const char* key)
{
    FStringIDAttribute* found = values.find(key);
    if (!found)
        return nullptr;
    if (found->getType() == FAttributeValue::kText)
        return found->text8();
    if (auto* text = dynamic_cast<CmString*>(found->getCmObject()))
        return text->getText8();
    return nullptr;
}

const char16_t* FDefaults::getWideString(const char* key)
{
    FStringIDAttribute* found = values.find(key);
    if (!found)
        return nullptr;
    if (found->getType() == FAttributeValue::kText)
        return found->text16();
    if (auto* text = dynamic_cast<CmString*>(found->getCmObject()))
        return text->getText16();
    return nullptr;
}

bool FDefaults::removeValue(const char* key)
{
    return values.remove(key);
}
