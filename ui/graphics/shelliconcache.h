#pragma once

// ShellIconCache: the icons the shell shows for files, folders, drives and
// special places, as icon bitmaps in two sizes (index 0 small, 1 large),
// asked of the shell once per file type and kept per type or per name.
// Files whose icons differ from file to file (".exe", ".lnk") are not kept
// by type. The first cache made is the global one, which the file browsers
// read.
//
// UIconEntry: one entry of the cache, its key (a CmString name or a copy of
// a file type) and its two icons.
//
// Threads: main thread only.

#include "base/cmilink.h"
#include "base/cmilinkedlist.h"

#include <cstdint>

class FFileType;
class FPath;
class UBitmap;

class UIconEntry : public CmILink
{
public:
    DECLARE_CMOBJECT_CLASS(UIconEntry, CmILink)

    static constexpr std::int32_t kSizes = 2;

    UIconEntry() = default;
    // Takes over the caller's reference to the key.
    explicit UIconEntry(CmObject* key) : key(key) {}
    UIconEntry(const UIconEntry& other);
    UIconEntry& operator=(const UIconEntry&) = delete;
    ~UIconEntry() override;
    CmObject* clone() const override { return new UIconEntry(*this); }

    CmObject* getKey() const { return key; }
    // Borrowed; null when unset or the index is not 0 or 1.
    UBitmap* getIcon(std::int32_t index) const;
    // Takes over the caller's reference and releases the icon there before.
    void setIcon(std::int32_t index, UBitmap* icon);

private:
    CmObject* key = nullptr;
    UBitmap* icons[kSizes] = {};
};

class ShellIconCache : public CmObject
{
public:
    static constexpr std::int32_t kSmall = 0;
    static constexpr std::int32_t kLarge = 1;

    // Volume kinds of getVolumeIcon (FNFileSystem's drive kinds).
    static constexpr std::int32_t kHardDisk = 2;
    static constexpr std::int32_t kFloppy = 4;
    static constexpr std::int32_t kCompactDisc = 8;
    static constexpr std::int32_t kNetworkDrive = 32;

    // The folder icons are those of the program's folder.
    ShellIconCache();
    ShellIconCache(const ShellIconCache&) = delete;
    ShellIconCache& operator=(const ShellIconCache&) = delete;
    ~ShellIconCache() override;

    // The first cache made while none is; null when there is none.
    static ShellIconCache* getGlobal();

    // "Desktop", "My Computer", "Recycle Bin" and one icon per drive kind
    // ("Harddisk", "Floppy", "CD-ROM", "Network Drive"; a later drive of a
    // kind replaces an earlier one's icon).
    void loadStandardIcons();

    // The entry whose key equals key, or null.
    UIconEntry* findEntry(const CmObject* key) const;
    // Without adopt a reference is added to the icon.
    void setIconForType(const FFileType& type, UBitmap* icon, bool adopt, std::int32_t index);
    void setSkinIconForType(const FFileType& type, const char* bitmapName, std::int32_t index);
    void setIconByName(const char16_t* name, UBitmap* icon, bool adopt, std::int32_t index);
    // Borrowed, or null.
    UBitmap* getIcon(const CmObject* key, std::int32_t index) const;
    UBitmap* getIconByName(const char16_t* name, std::int32_t index) const;
    // 4 "Floppy", 8 "CD-ROM", 32 "Network Drive", any other "Harddisk".
    UBitmap* getVolumeIcon(std::int32_t kind, std::int32_t index) const;

    // The icon of a path, borrowed, or null: an address by its protocol or
    // its file's type, a folder by the folder icons, a file by its type
    // (asked of the shell the first time; never kept for ".exe" and ".lnk",
    // which answer null).
    UBitmap* getIconFor(FPath* path, bool open, std::int32_t index);
    // The icon of a path with a reference for the caller, or null: a drive
    // root's own, else the global cache's, else a native file's own.
    static UBitmap* getIconForPath(FPath* path, std::int32_t index);

protected:
    // The shell's icon of a native path text (a folder's, open or closed,
    // or a file's by its type), a new bitmap or null. Tests count the asks.
    virtual UBitmap* askShell(const char16_t* nativeText, bool folder, bool open, std::int32_t index);
    // The shell's icon of a special folder (CSIDL_...), a new bitmap or null.
    virtual UBitmap* askShellSpecial(int folder, std::int32_t index);

private:
    // Stores under key (adopted), replacing a same key's icon at the index.
    void setIconForKey(CmObject* key, UBitmap* icon, std::int32_t index);
    // The shell's icon of a path object, a new bitmap or null.
    UBitmap* shellIconOf(FPath* path, bool open, std::int32_t index);

    UBitmap* folderIcon = nullptr;
    UBitmap* addressIcon = nullptr;
    UBitmap* openFolderIcon = nullptr;
    CmILinkedList entries;
};
