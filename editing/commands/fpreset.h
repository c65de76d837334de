#pragma once

// FPreset: a stored object under a name (a device's parameters, a set of
// preferences, a configuration). A preset without the modifiable flag is a
// factory preset: it cannot be renamed, replaced or removed.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "editing/commands/presetfilemembers.h"
#include "files/readextent.h"

#include <cstdint>

class FPreset : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FPreset, CmObject)

    // Flags.
    static constexpr std::int32_t kModifiable = 1;
    // The user gave the preset a name of his own.
    static constexpr std::int32_t kRenamed = 2;

    FPreset() = default;
    // Takes over the caller's reference to the object.
    FPreset(CmObject* object, const char16_t* name, std::int32_t flags);
    // The same object, with a reference of the copy's.
    FPreset(const FPreset& other);
    FPreset& operator=(const FPreset&) = delete;
    ~FPreset() override;
    CmObject* clone() const override { return new FPreset(*this); }

    // By name, case-sensitive.
    std::int32_t compare(const CmObject* other) const override;
    // The legacy binary form: the name, the object as one entry, the flags.
    // Reading refuses an object that would hold the preset (the preset
    // itself, or a list being read around it).
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // "Name", "Object" (shared), "No Modify" for a factory preset and
    // "Unrenamed" while the name is the program's. Restoring (restoreFrom)
    // takes nothing (None) when no object comes back: the preset did not
    // read. From the pool's files it is Part when the preset was not read
    // as the pool writes it: its name missing, or anything besides these
    // four (PresetFileMembers). restoreAttributes, for presets stored in
    // other documents, passes over what it does not know and fails only
    // when an "Object" is stored but gives no object.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    [[nodiscard]] ReadExtent restoreFrom(FAttributes* attributes, PresetSource source);

    const String& getName() const { return name; }
    void setName(const char16_t* text) { name.assign16(text); }
    // Borrowed.
    CmObject* getObject() const { return object; }
    // Takes over the caller's reference.
    void setObject(CmObject* newObject);
    std::int32_t getFlags() const { return flags; }
    void setFlags(std::int32_t value) { flags = value; }
    bool isModifiable() const { return (flags & kModifiable) != 0; }
    // Only a modifiable preset; sets the renamed flag.
    bool rename(const char16_t* text);

private:
    FString name;
    CmObject* object = nullptr;
    std::int32_t flags = 0;
};
