#pragma once

// GKeyCommand: one binding of the key table, a key bound to a command by
// category and name. Lookups compare the packed code of the normalised key.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/values/ukeycode.h"

#include <cstdint>

class GKeyCommand : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GKeyCommand, CmObject)

    GKeyCommand() = default;
    // An upper-case letter is kept lower-cased.
    GKeyCommand(const char* category, const char* name, const UKeyCode& key);
    GKeyCommand(const GKeyCommand& other) = default;
    CmObject* clone() const override { return new GKeyCommand(*this); }

    // The packed code of a normalised copy of the key.
    static std::int32_t codeOf(const UKeyCode& key);

    const UKeyCode& getKey() const { return key; }
    std::int32_t getCode() const { return code; }
    const FString& getCategory() const { return category; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name.assign8(text); }
    bool isCommand(const char* categoryText, const char* nameText) const;

    // The record of the legacy key command file: category and name as
    // strings, then three bytes: the character's low byte, the key number
    // (or the character's high byte, flagged by bit 7 of the third byte)
    // and the modifiers. A record without key says the command has none.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    bool hasKey() const { return key.character != 0 || key.virtualKey != 0; }

    // Equal command (case-sensitive); ordered by category, then name.
    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;

private:
    UKeyCode key;
    std::int32_t code = 0;
    FString category;
    FString name;
};
