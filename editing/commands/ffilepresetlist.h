#pragma once

// FFilePresetList: a preset list kept as a folder, one XML file per preset
// (named after the preset) and a sub-folder per sub-list. The folder is
// read once, at the first use; adding, renaming and removing change the
// files at once. Its presets hold the paths of their files: the content
// is read when asked for.
//
// Threads: main thread only.

#include "editing/commands/fpresetlist.h"

class FNPath;

class FFilePresetList : public FPresetList
{
public:
    DECLARE_CMOBJECT_CLASS(FFilePresetList, FPresetList)

    // The list of the folder; the preset files' document element is the
    // root prefix followed by "Preset" (the name with every character that
    // cannot stand in an element name replaced by "_" when prefix is null).
    FFilePresetList(const FNPath& folder, const char16_t* name, const char* prefix);
    FFilePresetList(const FFilePresetList& other);
    FFilePresetList& operator=(const FFilePresetList&) = delete;
    ~FFilePresetList() override;
    CmObject* clone() const override { return new FFilePresetList(*this); }

    std::int32_t countPresets() override;
    const char16_t* getPresetName(std::int32_t index) override;
    // Reads the preset's file: the caller releases the answer. Null when the
    // file does not read or holds no preset of this list.
    CmObject* getPresetObject(std::int32_t index) override;
    // Renames the file first; the preset keeps its name when that fails.
    bool renamePreset(std::int32_t index, const char16_t* text) override;
    bool canModifyPreset(std::int32_t index) override;
    bool isPresetRenamed(std::int32_t index) override;
    void clearPresetRenamed(std::int32_t index) override;
    // Writes the file "<name>.xml" (the caller keeps its reference to the
    // object); -1 when the name is no file name, the file exists already,
    // the folder is missing or the writing fails. Answers the index in name
    // order; index is not used.
    std::int32_t addPreset(CmObject* object, const char16_t* name, bool modifiable,
                           std::int32_t index) override;
    // Deletes the file first.
    bool removePreset(std::int32_t index) override;
    bool collectPresetObjects(std::vector<CmObject*>& out) override;
    void retain() override { addRef(); }
    // The last holder's release makes the pool forget the list.
    void releaseList() override;
    std::int32_t countSubLists() override;
    FPresetList* getSubList(std::int32_t index) override;
    FPresetList* findSubList(const char16_t* listName) override;
    // The sub-folder of that name (not created here); null for a name that
    // would leave the folder.
    FPresetList* addSubList(const char16_t* listName) override;
    std::int32_t getStorageKind() const override { return kFolder; }

    const FNPath& getFolder() const { return *folder; }
    const FString& getRootPrefix() const { return rootPrefix; }

private:
    void scan();
    void scanOnce()
    {
        if (!scanned)
            scan();
    }
    void sortPresets();

    FNPath* folder; // counted
    FString rootPrefix;
    bool scanned = false;
};
