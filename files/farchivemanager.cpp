/*
 * Keeps mounted archives in one dictionary keyed by ID text and passes requests for archive paths
 * on to their file systems. Mounting turns the FUID into text and either adds an ArchiveEntry or
 * raises the mount count of the one already there. The path methods take the ID text out of the
 * path and find the entry by it; where work inside the archive is needed, innerPathOf makes the
 * path given to the entry's file system. Removing the last mount destroys the entry, so a pointer
 * from findEntry is good only until then.
 */
#include "files/farchivemanager.h"

#include "base/cmassociation.h"
#include "base/cmiterator.h"
#include "base/cmstring.h"
#include "base/fuid.h"
#include "base/sharedref.h"
#include "files/archivepaths.h"
#include "files/ffileiteratorurlwrapper.h"
#include "files/ffilesystem.h"
#include "files/fnpath.h"

#include <memory>

MetaClass ArchiveEntry::metaClassRecord("ArchiveEntry", nullptr, nullptr, &CmObject::metaClassRecord);
MetaClass FArchiveManager::metaClassRecord("FArchiveManager", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{
constexpr std::int32_t kBuckets = 10;

// 32 hexadecimal digits.
bool isIDText(const ConstString& text)
{
    String copy(text);
    // The length test has to come before the loop, which reads 32 characters without looking for
    // the end.
    if (copy.length() != 32)
        return false;
    const char* characters = copy.text8();
    for (std::int32_t i = 0; i < 32; ++i)
    {
        const char c = characters[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

String idTextOf(const FUID& id)
{
    char text[FUID::kStringSize] = {};
    id.toString(text);
    return String(text);
}
} // namespace

ArchiveEntry::ArchiveEntry(FFileSystem* fileSystem, const ConstString& name, const ConstString& idText)
    : name(name), idText(idText), fileSystem(fileSystem)
{
    // This reference is the one the destructor gives back; a null file system is accepted and then
    // skipped in both places.
    if (fileSystem)
        fileSystem->addRef();
}

ArchiveEntry::ArchiveEntry(const ArchiveEntry& other)
    : CmObject(other), name(other.name), idText(other.idText), fileSystem(other.fileSystem),
      mountCount(other.mountCount)
{
    // The copy needs a reference of its own, because the original and the copy each release one
    // when destroyed.
    if (fileSystem)
        fileSystem->addRef();
}

ArchiveEntry::~ArchiveEntry()
{
    if (fileSystem)
        fileSystem->release();
}

FArchiveManager::FArchiveManager() : entries(kBuckets)
{
    // Owning means that removing a key also deletes its entry, and the entry's destructor then
    // releases the file system.
    entries.setOwnership(CmContainer::kOwning);
}

FArchiveManager* FArchiveManager::instance()
{
    static FArchiveManager* manager = new FArchiveManager; // kept to the end, as the native file system
    return manager;
}

bool FArchiveManager::addArchive(FFileSystem* fileSystem, const ConstString& name, const FUID& id)
{
    if (name.isEmpty() || !id.isValid() || !fileSystem)
        return false;
    const String idText = idTextOf(id);
    if (ArchiveEntry* existing = findEntry(idText))
    {
        // Only the count changes: the first mount's name and file system stay. If an ID is mounted
        // as "A" and again as "B", the entry is still "A" with a count of 2, and removeArchive
        // must be given "A".
        ++existing->mountCount;
        return true;
    }
    return entries.add(new CmString(idText), new ArchiveEntry(fileSystem, name, idText));
}

bool FArchiveManager::addArchiveByIDText(FFileSystem* fileSystem, const ConstString& name,
                                         const ConstString& idText)
{
    FUID id;
    String copy(idText);
    // The text is parsed to an ID and written out again by addArchive, so the stored key has the
    // form toString gives, whatever case the caller used.
    return isIDText(copy) && id.fromString(copy.text8()) && addArchive(fileSystem, name, id);
}

bool FArchiveManager::removeArchive(const ConstString& name, const FUID& id, bool force)
{
    ArchiveEntry* entry = findEntry(idTextOf(id));
    if (!entry || !entry->name.equals(name))
        return false;
    if (entry->mountCount >= 2 && !force)
    {
        // With three mounts, two unforced calls bring the count to 2 and then 1 and answer false;
        // the third removes the entry and answers true.
        --entry->mountCount;
        return false;
    }
    // The key is a separate string because the entry, with its idText, is destroyed while
    // removeKey runs.
    CmString key(entry->idText);
    return entries.removeKey(&key);
}

bool FArchiveManager::removeArchiveByIDText(const ConstString& name, const ConstString& idText, bool force)
{
    FUID id;
    String copy(idText);
    return isIDText(copy) && id.fromString(copy.text8()) && removeArchive(name, id, force);
}

ArchiveEntry* FArchiveManager::findEntry(const ConstString& idText) const
{
    String tries[3] = {String(idText), String(idText), String(idText)};
    tries[1].toUpper();
    tries[2].toLower();
    for (String& text : tries)
    {
        CmString key(text);
        if (auto* entry = static_cast<ArchiveEntry*>(entries.getValue(&key)))
            return entry;
    }
    return nullptr;
}

bool FArchiveManager::isArchivePath(const FPath* path) const
{
    String idText;
    return archiveIDTextOfPath(path, idText) && hasArchive(idText);
}

bool FArchiveManager::isArchivePathText(const ConstString& text) const
{
    String idText;
    return archiveIDTextOf(text, idText) && hasArchive(idText);
}

FFileSystem* FArchiveManager::fileSystemFor(const FPath* path) const
{
    String idText;
    ArchiveEntry* entry = archiveIDTextOfPath(path, idText) ? findEntry(idText) : nullptr;
    return entry ? entry->fileSystem : nullptr;
}

FFileIterator* FArchiveManager::newIterator(FPath* folder) const
{
    String idText;
    ArchiveEntry* entry = archiveIDTextOfPath(folder, idText) ? findEntry(idText) : nullptr;
    // The inner path is made only when an entry was found, so the test of inner below also
    // guarantees a non-null entry.
    SharedRef<FPath> inner(entry ? innerPathOf(folder) : nullptr);
    if (!inner)
        return nullptr;
    // Set before the file system sees the path, so that it is listed as a folder however the
    // caller's path was typed.
    inner->setPathType(FPath::kFolder);
    FFileIterator* listing = entry->fileSystem->newIterator(inner, 1);
    if (!listing)
        return nullptr;
    // The root uses the stored name and ID text, the same form as rootPathOf, not the spelling in
    // the caller's path.
    String root(entry->name);
    root.append16(u":\\").append(entry->idText);
    return new FFileIteratorUrlWrapper(inner, root, listing);
}

FNPath* FArchiveManager::rootPathOf(const ConstString& idText) const
{
    ArchiveEntry* entry = findEntry(idText);
    if (!entry)
        return nullptr;
    String text(entry->name);
    text.append16(u":\\").append(entry->idText);
    return new FNPath(text, FPath::kFolder);
}

void FArchiveManager::listRoots(CmContainer& list) const
{
    std::unique_ptr<CmIterator> iterator(entries.newIterator());
    for (iterator->first(); !iterator->isDone(); iterator->next())
    {
        auto* association = static_cast<CmAssociation*>(iterator->current());
        auto* entry = static_cast<ArchiveEntry*>(association->getValue());
        if (FNPath* root = rootPathOf(entry->idText))
            list.add(root);
    }
}

bool FArchiveManager::askArchive(const FPath* path) const
{
    FFileSystem* fileSystem = fileSystemFor(path);
    SharedRef<FPath> inner(fileSystem ? innerPathOf(path) : nullptr);
    return inner && fileSystem->askArchive(inner);
}
