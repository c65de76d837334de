/*
 * Saves, loads, removes, renames and looks up binary object files by plain name. Apart from
 * loading, each function first builds a settings folder path from the name and gives up if that
 * path is refused; loading hands the name and file type to readSettingsFile instead. Saving and
 * loading run the object against an archive that lives only for the stream callback.
 */
#include "files/binaryfile.h"

#include "files/fbinaryobjectarchive.h"
#include "files/fnfilesystem.h"
#include "files/safesave.h"
#include "files/settingsfile.h"

namespace
{
FNPath binaryPath(const ConstString& name)
{
    return settingsFilePath(name, FNPath::kSettingsFolder, FBinaryObjectArchive::fileType());
}
} // namespace

bool saveBinaryFile(const ConstString& name, CmObject* object)
{
    const FNPath path = binaryPath(name);
    // Checked before saveFileSafely is called, so the callback can use object without a null test
    // of its own.
    if (!object || !namesSettingsFile(path))
        return false;
    return saveFileSafely(path,
                          [object](FStream* stream)
                          {
                              FBinaryObjectArchive archive(stream, true);
                              // Both must hold: the archive's status also catches an error that
                              // the object's own answer does not report.
                              return object->writeBinary(archive) && archive.status() == 0;
                          },
                          SaveBackup::KeepOld);
}

bool loadBinaryFile(const ConstString& name, CmObject* object)
{
    // An object read with an error is taken as not read at all: the binary
    // form has no part that stands on its own.
    return object && readSettingsFile(name, FBinaryObjectArchive::fileType(),
                                      [object](FStream* stream)
                                      {
                                          FBinaryObjectArchive archive(stream, false);
                                          return object->readBinary(archive) && archive.status() == 0
                                                     ? ReadExtent::Whole
                                                     : ReadExtent::None;
                                      }) == ReadExtent::Whole;
}

bool removeBinaryFile(const ConstString& name)
{
    const FNPath path = binaryPath(name);
    return path.isResolved() && removeSettingsFile(path);
}

bool renameBinaryFile(const ConstString& name, const ConstString& newName)
{
    FNPath path = binaryPath(name);
    FNPath renamed = binaryPath(newName);
    // Both names are resolved first, so a refused new name ends here with the file still under its
    // old one.
    return path.isResolved() && renamed.isResolved() &&
           FNFileSystem::instance()->rename(&path, renamed.name());
}

bool binaryFileExists(const ConstString& name)
{
    FNPath path = binaryPath(name);
    return path.isResolved() && FNFileSystem::instance()->exists(&path);
}
