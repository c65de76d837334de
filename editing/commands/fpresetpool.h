#pragma once

// FPresetPool: the program's preset lists, saved with the settings in the
// folder "Presets": the lists kept in the pool file ("RAMPresets.xml"),
// one "<list>.pxml" file per own-file list, and folder lists that keep a
// file per preset (FFilePresetList). Loaded after the defaults, from the
// user's folder or else the factory folder of the program.
//
// The files are outside input: no more than kMaxFileSize bytes of a
// document are read (a longer one reads as a file cut there; bytes after a
// whole document are no part of it), and list names taken from files
// become file names only when they stay inside the folder. A file of the
// user's that does not read whole gives every list and preset that reads,
// and is kept aside whole with a word to the user (loadPool): no save
// writes over it or removes it.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "files/readextent.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class FFilePresetList;
class FFileType;
class FNPath;
class FPresetList;

class FPresetPool : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FPresetPool, CmObject)

    static constexpr std::int64_t kMaxFileSize = 16 * 1024 * 1024;

    FPresetPool() = default;
    FPresetPool(const FPresetPool&) = delete;
    FPresetPool& operator=(const FPresetPool&) = delete;
    ~FPresetPool() override;

    // The program's pool.
    static FPresetPool& instance();

    // The types of the preset files, known only here (not registered): the
    // pool file and the presets of folder lists ("xml"), and the files of
    // lists kept in a file of their own ("pxml").
    static const FFileType& presetFileType();
    static const FFileType& listFileType();

    // The first list of that name (any kind), else a new one; borrowed.
    // Found in constant time: loading asks once for every list it reads.
    FPresetList* findOrCreateList(const char16_t* name, bool ownFile);
    // Kind 0 and 1 as findOrCreateList; any other kind the folder list of
    // that name in the "Presets" folder of the base folder (the user's
    // settings folder without one), with a reference for the caller, who
    // gives it back with releaseList. Null for a name that would leave the
    // folder.
    FPresetList* getPresetList(const char16_t* name, std::int32_t kind, const FNPath* baseFolder);
    void forgetFolderList(FFilePresetList* list);
    std::int32_t countLists() const { return static_cast<std::int32_t>(lists.size()); }
    FPresetList* getList(std::int32_t index) const;

    // Writes the pool file and the own-file lists into the folder; nothing
    // when the pool has no list. A list with nothing to store has no file,
    // unless its file is a damaged one left in place. False when a file
    // could not be written (the one saved before stays).
    [[nodiscard]] bool savePool(const FNPath& folder);
    // What loadPool does with a pool file or list file that opens but does
    // not read whole.
    enum class DamagedPoolFile
    {
        Leave,
        KeepAside, // moved aside whole and the user told (settingsfile.h); a list file left out is told
    };
    // True when the folder's pool file or a list file gave anything. A file
    // read in part (a document cut short or damaged, which reads as far as
    // the damage; a list or preset that does not restore; a name, or a
    // number, that the pool does not write) gives every list and preset
    // that reads; one that gives nothing adds nothing. Either is damaged: with KeepAside it is moved
    // aside whole and the user told, so that no save writes over it or
    // removes it (one that cannot be moved stays, and savePool leaves it).
    // Each list is read from one file: the pool file, else its own list
    // file ("<ID>.pxml"), else the first other list file of its ID by name.
    // Any other list file of that ID (a copy, a file whose ID was changed)
    // is left as it is, unread, so that no start adds its presets again.
    bool loadPool(const FNPath& folder, DamagedPoolFile damaged = DamagedPoolFile::Leave);
    // The user's folder (first filled from the factory folder when it does
    // not exist yet), else the factory folder; then the load callbacks. A
    // damaged pool file or list file of the user's is kept aside.
    void loadAtStartup();
    // The legacy binary pool ("Presets2.bin"): a container of lists whose
    // presets are appended to the pool's lists of the same names. Writing
    // writes nothing.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive&) override { return true; }
    void saveToSettings();
    void addLoadCallback(void (*callback)());

    // "Lists": the lists kept in the pool file. Restoring (restoreFrom)
    // merges every list that restores, as far as it does
    // (FPresetList::restoreFrom); a list without a name is left out. Whole
    // when everything restored as the pool writes it, Part when anything
    // else was taken (a list or preset left out, anything the pool does
    // not write there: PresetFileMembers), None when nothing was.
    // restoreAttributes answers true only for Whole.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    [[nodiscard]] ReadExtent restoreFrom(FAttributes* attributes);

private:
    // "Presets2.bin" of the application folder, read into the pool and
    // deleted.
    void importLegacyPool();

    std::vector<FPresetList*> lists; // counted
    // The first list of each name; lists keep their names and stay until
    // the pool goes.
    std::unordered_map<std::u16string, FPresetList*> listsByName;
    std::vector<FFilePresetList*> folderLists; // not counted: their holders keep them
    std::vector<void (*)()> loadCallbacks;
};
