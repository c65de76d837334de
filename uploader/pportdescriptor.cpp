/*
 * Saves a port description as named attributes and reads it back, with one table of names and
 * members driving both directions so that they stay in step.
 */
#include "uploader/pportdescriptor.h"

#include "files/fattributes.h"

MetaClass PPortDescriptor::metaClassRecord("PPortDescriptor", createObject<PPortDescriptor>, nullptr,
                                           &CmObject::metaClassRecord);

namespace
{
struct NamedText
{
    const char* name;
    FString PPortDescriptor::*text;
};

// A further text needs only a row here. Renaming an entry makes attributes saved under the old
// name unreachable.
constexpr NamedText kTexts[] = {
    {"Type", &PPortDescriptor::type},       {"Subtype", &PPortDescriptor::subType},
    {"SysName", &PPortDescriptor::sysName}, {"UserName", &PPortDescriptor::userName},
    {"Role", &PPortDescriptor::role},
};
} // namespace

bool PPortDescriptor::storeAttributes(FAttributes* attributes)
{
    if (!attributes || !PPort::isPortID(id))
        return false;
    attributes->setString("ID", id, true);
    for (const NamedText& entry : kTexts)
    {
        if (!(this->*entry.text).isEmpty())
            attributes->setString(entry.name, this->*entry.text, true);
    }
    return true;
}

bool PPortDescriptor::restoreAttributes(FAttributes* attributes)
{
    if (!attributes || !attributes->getString("ID", id))
        return false;
    // The results are ignored because storeAttributes leaves out empty texts, so a missing one is
    // no failure.
    for (const NamedText& entry : kTexts)
        attributes->getString(entry.name, this->*entry.text);
    return true;
}
