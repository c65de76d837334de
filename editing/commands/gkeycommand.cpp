/*
 * Binds one key to a command named by category and name, and reads and writes that binding as a
 * record. The key is kept beside an integer code derived from its normalised copy, and
 * construction and reading set both together. Equality and ordering between bindings look at
 * category and name alone, so two bindings of one command with different keys are equal.
 */
#include "editing/commands/gkeycommand.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"

MetaClass GKeyCommand::metaClassRecord("GKeyCommand", createObject<GKeyCommand>, nullptr,
                                       &CmObject::metaClassRecord);

GKeyCommand::GKeyCommand(const char* categoryText, const char* nameText, const UKeyCode& boundKey)
    : key(boundKey), code(codeOf(boundKey)), category(categoryText), name(nameText)
{
    // Runs after the code was taken from the key as passed; only the kept character changes, for
    // example 'S' (0x53) becomes 's' (0x73).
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

namespace
{
constexpr std::uint8_t kWideCharacter = 0x80;
}

bool GKeyCommand::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    String categoryText;
    String nameText;
    std::uint8_t bytes[3] = {};
    // Everything is read into locals first, so a short record leaves the binding unchanged.
    if (!stream || !categoryText.readBinary(*stream) || !nameText.readBinary(*stream) || !stream->readInt8(bytes[0]) ||
        !stream->readInt8(bytes[1]) || !stream->readInt8(bytes[2]))
        return false;
    category.assign8(categoryText.text8());
    name.assign8(nameText.text8());
    const bool wide = (bytes[2] & kWideCharacter) != 0;
    key = UKeyCode(static_cast<char16_t>(bytes[0] | (wide ? bytes[1] << 8 : 0)), wide ? 0 : bytes[1],
                   static_cast<std::uint8_t>(bytes[2] & ~kWideCharacter));
    code = codeOf(key);
    return true;
}

bool GKeyCommand::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    // A character above 0xFF needs both bytes, so its key number is not stored. U+03B1 without
    // modifiers becomes B1 03 80; reading sees bit 7 and rebuilds 0xB1 | 0x03 << 8 = 0x3B1 with
    // key number 0.
    const bool wide = key.character > 0xFF;
    const std::uint8_t bytes[3] = {
        static_cast<std::uint8_t>(key.character & 0xFF),
        static_cast<std::uint8_t>(wide ? key.character >> 8 : key.virtualKey),
        static_cast<std::uint8_t>((key.modifiers & ~kWideCharacter) | (wide ? kWideCharacter : 0)),
    };
    return category.writeBinary(*stream) && name.writeBinary(*stream) && stream->writeInt8(bytes[0]) &&
           stream->writeInt8(bytes[1]) && stream->writeInt8(bytes[2]);
}
