#pragma once

// FRegistryEntry: one change of a registry string value held as an object
// (root number, path, new text) that can be applied, undone and tested.
// With a backup (FRegistryBackup) applying keeps the previous text, so that
// restore can put it back.
//
// Threads: main thread, like the objects that hold entries.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class FNPath;
class FRegistryBackup;

class FRegistryEntry : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FRegistryEntry, CmObject)

    // Root 0, no path, no text.
    FRegistryEntry() = default;
    // Takes over the caller's reference to the path (may be null).
    FRegistryEntry(std::int32_t root, FNPath* path, const char16_t* text);
    // Holds its own reference to the same path.
    FRegistryEntry(const FRegistryEntry& other);
    FRegistryEntry& operator=(const FRegistryEntry&) = delete;
    ~FRegistryEntry() override;
    CmObject* clone() const override { return new FRegistryEntry(*this); }

    std::int32_t getRoot() const { return root; }
    FNPath* getPath() const { return path; }
    const String& getText() const { return text; }

    // Writes the text, through the backup when one is given.
    virtual bool write(FRegistryBackup* backup);
    // Undoes a write through the backup; false without one.
    virtual bool restore(FRegistryBackup* backup);
    // The value holds exactly the entry's text.
    [[nodiscard]] virtual bool isCurrent();

private:
    std::int32_t root = 0;
    FNPath* path = nullptr;
    FString text;
};
