#include "editing/commands/gkeycommand.h"

MetaClass GKeyCommand::metaClassRecord("GKeyCommand", createObject<GKeyCommand>, nullptr,
                                       &CmObject::metaClassRecord);

GKeyCommand::GKeyCommand(const char* categoryText, const char* nameText, const UKeyCode& boundKey)
    : key(boundKey), code(codeOf(boundKey)), category(categoryText), name(nameText)
{
    if (key.character >= u'A' && key.character <= u'Z')
        key.character = static_cast<char16_t>(key.character - u'A' + u'a');
}

std::int32_t GKeyCommand::codeOf(const UKeyCode& key)
{
    UKeyCode normal = key;
    normal.normalize();
    return static_cast<std::int32_t>(normal.toInt());
}

bool GKeyCommand::isCommand(const char* categoryText, const char* nameText) const
{
    return category.equals8(categoryText) && name.equals8(nameText);
}

bool GKeyCommand::isEqual(const CmObject* other) const
{
    auto* entry = dynamic_cast<const GKeyCommand*>(other);
    return entry && category.equals(entry->category) && name.equals(entry->name);
}

std::int32_t GKeyCommand::compare(const CmObject* other) const
{
    auto* entry = dynamic_cast<const GKeyCommand*>(other);
    if (!entry)
        return CmObject::compare(other);
    const std::int32_t byCategory = category.compare(0, entry->category);
    return byCategory != 0 ? byCategory : name.compare(0, entry->name);
}
