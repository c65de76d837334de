/*
 * Applies and undoes registry string changes in an order that leaves something to go back to when
 * a step fails. A write reads the value, stores its old text in the backup and only then writes
 * the new text; a restore puts the value back first and deletes the backup last. Both find the
 * backup through backupPathFor, so a restore needs the same root, path and backup name as the
 * write it undoes.
 */
#include "ui/shell/fregistrybackup.h"

#include "files/fnpath.h"
#include "ui/shell/fregistry.h"
#include "ui/shell/uapplication.h"

MetaClass FRegistryBackup::metaClassRecord("FRegistryBackup", createObject<FRegistryBackup>, nullptr,
                                           &CmObject::metaClassRecord);

namespace
{
// Three or more tildes and nothing else.
bool isTildes(const String& text, std::int32_t least)
{
    if (text.length() < least)
        return false;
    for (std::int32_t i = 0; i < text.length(); ++i)
    {
        if (text.getChar16(i) != u'~')
            return false;
    }
    return true;
}
} // namespace

FRegistryBackup::FRegistryBackup(const char16_t* name)
{
    if (name && *name)
    {
        backupName.assign16(name);
        return;
    }
    UApplication* application = UApplication::get();
    backupName.assign16(application ? application->getName().c_str() : u"Application");
    backupName.append16(u".bak");
}

FNPath* FRegistryBackup::backupPathFor(const FNPath* path) const
{
    if (!path)
        return nullptr;
    auto* backup = new FNPath(*path);
    // A folder path stands for the key itself, so its full path becomes the directory of the new
    // value path. For other paths the copy keeps its directory and only the name changes: with the
    // backup name "App.bak", "Font" becomes "App.bak.Font".
    if (path->isFolder())
    {
        String key;
        path->getFullPath(key);
        backup->setPathType(FPath::kFile);
        backup->setDirectory(key);
        backup->setName(backupName);
    }
    else
    {
        String name(backupName);
        name.append16(u".").append(path->name());
        backup->setName(name);
    }
    return backup;
}

bool FRegistryBackup::writeWithBackup(std::int32_t root, const FNPath* path, const char16_t* text)
{
    FNPath* backup = backupPathFor(path);
    if (!backup)
        return false;
    const String wanted(text ? text : u"");
    String current;
    const bool exists = FRegistry::readString(root, path, current);
    bool written = true;
    // A missing value is not the same as an empty one: it is marked and written even when the
    // wanted text is empty. Skipping equal text also keeps a repeated write from replacing the
    // older backup with the new text.
    if (!exists || !current.equals16(wanted.text16()))
    {
        String kept(exists ? current : String(kNoValueMark));
        if (exists && isTildes(current, 3))
            kept.insert16(0, u"~");
        // Without a backup the change could not be undone: leave the value.
        written = FRegistry::writeString(root, backup, kept.text16()) &&
                  FRegistry::writeString(root, path, wanted.text16());
    }
    backup->release();
    return written;
}

bool FRegistryBackup::restore(std::int32_t root, const FNPath* path)
{
    FNPath* backup = backupPathFor(path);
    if (!backup)
        return false;
    String kept;
    bool restored = FRegistry::readString(root, backup, kept);
    if (restored)
    {
        // The mark is tested before a tilde is taken off. In the other order a kept "~~~~", which
        // stands for the text "~~~", would be shortened first and then taken for a missing value.
        if (kept.equals16(kNoValueMark))
            FRegistry::deleteValue(root, path);
        else
        {
            if (isTildes(kept, 4))
                kept.remove(0, 1);
            restored = FRegistry::writeString(root, path, kept.text16());
        }
    }
    if (restored)
        FRegistry::deleteValue(root, backup);
    backup->release();
    return restored;
}
