/*
 * Forwards one held change to FRegistry or, when the caller passes a backup, to FRegistryBackup.
 * The entry does not record which way a write went, so restore depends on an earlier write through
 * a backup of the same name.
 */
#include "ui/shell/fregistryentry.h"

#include "files/fnpath.h"
#include "ui/shell/fregistry.h"
#include "ui/shell/fregistrybackup.h"

MetaClass FRegistryEntry::metaClassRecord("FRegistryEntry", createObject<FRegistryEntry>, nullptr,
                                          &CmObject::metaClassRecord);

FRegistryEntry::FRegistryEntry(std::int32_t root, FNPath* path, const char16_t* text)
    : root(root), path(path), text(text ? text : u"")
{
}

FRegistryEntry::FRegistryEntry(const FRegistryEntry& other)
    : CmObject(other), root(other.root), path(other.path), text(other.text)
{
    // Each entry's destructor releases the path once, so the copied pointer needs a reference of
    // its own.
    if (path)
        path->addRef();
}

FRegistryEntry::~FRegistryEntry()
{
    if (path)
        path->release();
}

bool FRegistryEntry::write(FRegistryBackup* backup)
{
    if (backup)
        return backup->writeWithBackup(root, path, text.text16());
    return FRegistry::writeString(root, path, text.text16());
}

bool FRegistryEntry::restore(FRegistryBackup* backup)
{
    return backup && backup->restore(root, path);
}

// A value that cannot be read is not current, even when the entry's text is empty.
bool FRegistryEntry::isCurrent()
{
    String stored;
    return FRegistry::readString(root, path, stored) && stored.equals16(text.text16());
}
