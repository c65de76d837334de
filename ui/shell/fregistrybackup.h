#pragma once

// FRegistryBackup: changes a string value of the registry so that the change
// can be undone: the value's previous text is kept in a sibling value, the
// backup, beside it in the same key. The backup of a value is named by the
// backup name, a full stop and the value's name; the backup of a key's
// default value by the backup name alone. The backup name defaults to the
// application's name followed by ".bak".
//
// A value that did not exist is backed up as "~~~", so that restoring
// deletes it again. A previous text made of tildes only (three or more) is
// kept with one tilde more, so that it is not taken for that mark.
//
// Threads: no lock; a write with backup and its restore are not atomic, and
// another writer between their steps is not noticed.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class FNPath;

class FRegistryBackup : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FRegistryBackup, CmObject)

    // The backup text of a value that did not exist.
    static constexpr const char16_t* kNoValueMark = u"~~~";

    // Null or empty: the application's name and ".bak".
    explicit FRegistryBackup(const char16_t* backupName = nullptr);
    FRegistryBackup(const FRegistryBackup& other) = default;
    CmObject* clone() const override { return new FRegistryBackup(*this); }

    const String& getBackupName() const { return backupName; }
    // A new path for the caller to release; null for a null path.
    [[nodiscard]] FNPath* backupPathFor(const FNPath* path) const;
    // Writes the text to the value after keeping its current text in the
    // backup (an older backup is replaced). Nothing is written when the
    // value already holds the text. False, with the value unchanged, when
    // the backup cannot be written.
    bool writeWithBackup(std::int32_t root, const FNPath* path, const char16_t* text);
    // Puts the backup's text back (deletes the value for "~~~") and deletes
    // the backup; false, with nothing changed, when there is no backup or
    // the text cannot be written back.
    bool restore(std::int32_t root, const FNPath* path);

private:
    FString backupName;
};
