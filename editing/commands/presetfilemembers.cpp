/*
 * Matches the values of an attribute set to a few expected names in one pass, made in the
 * constructor, and notes whether anything else turned up. The getters never go back to the set:
 * each one asks first() for the recorded value of its name, which checks the kind, and then turns
 * it into text, a number, an object or a list. The recorded pointers are borrowed, so the set has
 * to stay alive as long as the getters are used.
 */
#include "editing/commands/presetfilemembers.h"

#include "base/fattributevalue.h"
#include "base/fstring.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fxmlobject.h"

#include <cstring>

namespace
{
bool isOfKind(FStringIDAttribute* value, PresetFileMembers::Kind kind)
{
    using Kind = PresetFileMembers::Kind;
    switch (kind)
    {
    case Kind::Text:
        return value->getType() == FAttributeValue::kText;
    case Kind::Integer:
        return value->getType() == FAttributeValue::kInteger;
    case Kind::Object:
        // Any object: the writer writes an attribute set as a nested set
        // and an attribute list as a list, and both come back as such.
        return value->getType() == FAttributeValue::kObject && value->getCmObject();
    // The cast gives null for a null object too, so that fails here as well. A list also passes as
    // Kind::Object, which takes any non-null object.
    case Kind::Sets:
        return value->getType() == FAttributeValue::kObject && dynamic_cast<FSubList*>(value->getCmObject());
    }
    return false;
}
} // namespace

PresetFileMembers::PresetFileMembers(FAttributes* set, std::initializer_list<Member> members)
{
    // A fifth name would be dropped here, and a value under it would then count as unknown.
    for (const Member& member : members)
        if (count < kMaxMembers)
            found[count++] = {member, nullptr};
    // A null set leaves every value null and onlyThem true.
    if (!set)
        return;
    // The values come in name order, those of one name in the order read.
    const FAttributeList& values = set->getList();
    for (std::int32_t i = 0; i < values.count(); ++i)
    {
        FStringIDAttribute* value = values.at(i);
        Found* known = nullptr;
        for (std::size_t m = 0; m < count && !known; ++m)
            if (value->getName().equals8(found[m].member.name))
                known = &found[m];
        // This test has to come before the value is recorded below, because a value already
        // present is what marks a repeat.
        if (!known || known->value || !isOfKind(value, known->member.kind))
            onlyThem = false;
        // The first value is kept even when its kind is wrong. If a text name comes first as an
        // integer and then as text, the integer stays recorded and text() returns false.
        if (known && !known->value)
            known->value = value;
    }
}

FStringIDAttribute* PresetFileMembers::first(const char* name, Kind kind) const
{
    for (std::size_t m = 0; m < count; ++m)
    {
        const Found& member = found[m];
        // The kind asked for must be the one declared for the name, and the value must really be
        // of it.
        if (std::strcmp(member.member.name, name) == 0)
            return member.value && member.member.kind == kind && isOfKind(member.value, kind) ? member.value
                                                                                              : nullptr;
    }
    return nullptr;
}

bool PresetFileMembers::text(const char* name, String& out) const
{
    FStringIDAttribute* value = first(name, Kind::Text);
    if (!value)
        return false;
    if (value->isWideString())
        out.assign16(value->text16());
    else
        out.assign8(value->text8());
    return true;
}

bool PresetFileMembers::integer(const char* name, std::int64_t& out) const
{
    FStringIDAttribute* value = first(name, Kind::Integer);
    if (!value)
        return false;
    out = value->getInt64();
    return true;
}

CmObject* PresetFileMembers::object(const char* name) const
{
    FStringIDAttribute* value = first(name, Kind::Object);
    CmObject* object = value ? FXmlObject::resolve(value->getCmObject()) : nullptr;
    if (!object || !object->isTypeOf("CmObject", true))
        return nullptr;
    // The reference is added only after the type test, so a null return leaves the caller nothing
    // to release.
    object->addRef();
    return object;
}

FSubList* PresetFileMembers::sets(const char* name) const
{
    FStringIDAttribute* value = first(name, Kind::Sets);
    // The static cast holds because first() has already tested the object with a dynamic_cast.
    return value ? static_cast<FSubList*>(value->getCmObject()) : nullptr;
}
