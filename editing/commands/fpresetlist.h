#pragma once

// FPresetList: named presets and named sub-lists. A list is saved inside
// the pool file (storage kind 0); FPresetListOwnFile is saved in a file of
// its own (kind 1); a folder list keeps one file per preset (kind 2).
// Index arguments count from 0; an index outside the list answers null,
// false or 0.
//
// Whatever a list holds is stored and read back whole: there is no bound on
// the number of presets or sub-lists (reading is linear in the file, whose
// size the pool bounds), and lists nest at most kMaxDepth levels, which
// adding a sub-list keeps to as reading does (storing and reading recurse
// once a level).
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "editing/commands/presetfilemembers.h"
#include "files/readextent.h"

#include <cstdint>
#include <string>
#include <vector>

class FPreset;

class FPresetList : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FPresetList, CmObject)

    // Storage kinds.
    static constexpr std::int32_t kInPoolFile = 0;
    static constexpr std::int32_t kOwnFile = 1;
    static constexpr std::int32_t kFolder = 2;
    // Levels of nested lists, the list of the pool the first.
    static constexpr std::int32_t kMaxDepth = 32;

    explicit FPresetList(const char16_t* name = nullptr);
    // Copies of the presets (sharing their objects) and of the sub-lists.
    FPresetList(const FPresetList& other);
    FPresetList& operator=(const FPresetList&) = delete;
    ~FPresetList() override;
    CmObject* clone() const override { return new FPresetList(*this); }

    const String& getName() const { return name; }
    void setName(const char16_t* text) { name.assign16(text); }

    virtual std::int32_t countPresets();
    // Owned by the preset.
    virtual const char16_t* getPresetName(std::int32_t index);
    // Borrowed (a folder list reads it and hands out a reference of the
    // caller's: see there).
    virtual CmObject* getPresetObject(std::int32_t index);
    virtual bool renamePreset(std::int32_t index, const char16_t* text);
    virtual bool canModifyPreset(std::int32_t index);
    virtual bool isPresetRenamed(std::int32_t index);
    virtual void clearPresetRenamed(std::int32_t index);
    // Takes over the caller's reference to the object. Index -1 appends;
    // answers the preset's index, -1 when it was not added.
    virtual std::int32_t addPreset(CmObject* object, const char16_t* name, bool modifiable,
                                   std::int32_t index);
    // Only a modifiable preset.
    virtual bool removePreset(std::int32_t index);
    // True when any was removed.
    virtual bool removeReadOnlyPresets();
    // The objects of the presets that have one (borrowed).
    virtual bool collectPresetObjects(std::vector<CmObject*>& out);
    virtual void retain() {}
    virtual void releaseList() {}
    virtual std::int32_t countSubLists();
    virtual FPresetList* getSubList(std::int32_t index);
    // Exact name, case-sensitive.
    virtual FPresetList* findSubList(const char16_t* listName);
    // Null when the new list would lie deeper than kMaxDepth levels.
    virtual FPresetList* addSubList(const char16_t* listName);
    virtual std::int32_t getStorageKind() const { return kInPoolFile; }

    // Moves the other list's presets here (appended, names not compared)
    // and its sub-lists, merging those of the same name; the other list is
    // left empty. Both lists stand at the same level (the pool merges the
    // lists it reads into its own).
    void mergeFrom(FPresetList& other);
    void removeAll();
    FPreset* getPreset(std::int32_t index);

    // The legacy binary form: the name and a container of the modifiable
    // presets (sub-lists are not part of it), in a container that owns
    // them. Reading replaces the presets; a preset that would hold the list
    // (or itself), or a container that does not own its presets, fails it.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // Hands the presets over (the caller gets their references); the list
    // keeps none.
    std::vector<FPreset*> takePresets();

    // A name as the key of lookups by exact name.
    static std::u16string keyOf(const String& name);

    // "ID", "Presets" (the modifiable presets that have an object) and
    // "SubLists" (those that wrote anything); false when nothing was
    // written. Restoring (restoreFrom) needs "ID", without which it takes
    // nothing (None), and takes every stored preset (with its object) and
    // sub-list that restores, as far as it does; those that do not, and
    // lists deeper than kMaxDepth levels, are left out and make it Part: a
    // list taken in part would be saved again without the rest, so whoever
    // read it keeps its file aside. From the pool's files a list, or a
    // preset in it, not read as the pool writes it (anything besides the
    // names the pool writes there: PresetFileMembers) is Part too.
    // restoreAttributes, for lists stored in other documents, passes over
    // names it does not know and answers true only for a list taken whole.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    [[nodiscard]] ReadExtent restoreFrom(FAttributes* attributes,
                                         PresetSource source = PresetSource::PoolFile);

protected:
    bool isIndex(std::int32_t index, std::size_t size) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    }

    FString name;
    std::vector<FPreset*> presets;      // counted
    std::vector<FPresetList*> subLists; // counted
    std::int32_t depth = 0;             // the lists above this one
};

class FPresetListOwnFile : public FPresetList
{
public:
    DECLARE_CMOBJECT_CLASS(FPresetListOwnFile, FPresetList)

    explicit FPresetListOwnFile(const char16_t* name = nullptr) : FPresetList(name) {}
    FPresetListOwnFile(const FPresetListOwnFile& other) = default;
    CmObject* clone() const override { return new FPresetListOwnFile(*this); }
    std::int32_t getStorageKind() const override { return kOwnFile; }
};
