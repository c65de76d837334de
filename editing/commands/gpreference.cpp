/*
 * Gives a setting its plain behaviour: no view, and a group and key naming its place in the
 * defaults.
 */
#include "editing/commands/gpreference.h"

MetaClass GPreference::metaClassRecord("GPreference", nullptr, nullptr, nullptr);

UView* GPreference::createView(const URect&)
{
    return nullptr;
}

void GPreference::setDefaultsKey(const char* groupText, const char* keyText)
{
    group.assign8(groupText);
    key.assign8(keyText);
}

bool GPreference::getPersistentName(String& out) const
{
    if (key.isEmpty())
        return false;
    // Joined without a separator: group "Edit" and key "Snap" give "EditSnap".
    out.assign(group);
    out.append(key);
    return true;
}

void GPreference::setKey(const char* keyText)
{
    group.assign8("");
    key.assign8(keyText);
}
