#pragma once

// FArchiveManager: the registry of mounted archives, so that their contents
// are reached through archive paths (files/archivepaths.h) like any other
// path. Each archive is known by a name (its scheme) and a 16-byte ID and
// serves its contents through its own file system (an FFileArchive, or any
// FFileSystem). The native file system hands every path with an archive
// scheme to the manager, which passes the path inside the archive to the
// archive's file system; folder listings come back as archive paths
// (FFileIteratorUrlWrapper).
//
// The same archive may be mounted several times; it stays until the last
// mount is undone (or at once, forced). The manager holds a reference to
// each archive's file system while it is mounted.
//
// No lock: archives are mounted and unmounted on the main thread while no
// other thread opens archive paths.

#include "base/cmhashdictionary.h"
#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class CmContainer;
class FFileIterator;
class FFileSystem;
class FNPath;
class FPath;
class FUID;

// One mounted archive.
class ArchiveEntry : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(ArchiveEntry, CmObject)

    // Counts the file system.
    ArchiveEntry(FFileSystem* fileSystem, const ConstString& name, const ConstString& idText);
    ArchiveEntry(const ArchiveEntry& other);
    ArchiveEntry& operator=(const ArchiveEntry&) = delete;
    ~ArchiveEntry() override;
    CmObject* clone() const override { return new ArchiveEntry(*this); }

    FString name;
    FString idText; // 32 upper-case hexadecimal digits
    FFileSystem* fileSystem;
    std::int32_t mountCount = 1;
};

class FArchiveManager : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FArchiveManager, CmObject)

    // The one manager, made on first use.
    static FArchiveManager* instance();

    // False for an empty name or an all-zero ID. Mounting an ID again counts
    // one more mount.
    bool addArchive(FFileSystem* fileSystem, const ConstString& name, const FUID& id);
    // The same with the ID as 32 hexadecimal digits (false for any other
    // text).
    bool addArchiveByIDText(FFileSystem* fileSystem, const ConstString& name, const ConstString& idText);
    // Undoes one mount (false while mounts remain), or all with force. False
    // when no archive of that ID and name (case-sensitive) is mounted.
    bool removeArchive(const ConstString& name, const FUID& id, bool force);
    bool removeArchiveByIDText(const ConstString& name, const ConstString& idText, bool force);
    // The entry of the ID text as given, upper-cased or lower-cased; null
    // when none. Borrowed.
    ArchiveEntry* findEntry(const ConstString& idText) const;
    bool hasArchive(const ConstString& idText) const { return findEntry(idText) != nullptr; }
    // The path's ID text names a mounted archive.
    bool isArchivePath(const FPath* path) const;
    bool isArchivePathText(const ConstString& text) const;
    // The file system of the archive the path names, or null. Borrowed.
    FFileSystem* fileSystemFor(const FPath* path) const;
    // A new iterator over a folder of a mounted archive, handing out archive
    // paths; null when the path names none.
    [[nodiscard]] FFileIterator* newIterator(FPath* folder) const;
    // The archive's root folder ("name:\ID") as a new path, or null.
    FNPath* rootPathOf(const ConstString& idText) const;
    // Adds the root folder of every mounted archive to the list.
    void listRoots(CmContainer& list) const;
    // The archive's own answer for the path inside it; false when the path
    // names no mounted archive.
    bool askArchive(const FPath* path) const;
    std::int32_t count() const { return entries.count(); }

    CmObject* clone() const override { return nullptr; }

private:
    FArchiveManager();

    CmHashDictionary entries; // CmString ID text -> ArchiveEntry, owning
};
