#include "files/binaryfile.h"

#include "files/fbinaryobjectarchive.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/safesave.h"

#include <initializer_list>

namespace
{
// The file of the name in a standard folder; unresolved when the name is no
// plain name or the folders are not set up.
FNPath binaryPath(const ConstString& name, std::int32_t kind)
{
    FNPath path(name, kind, FPath::kFile, nullptr, kind == FNPath::kSettingsFolder);
    path.setFileType(FBinaryObjectArchive::fileType());
    path.addExtension(false);
    return path;
}

bool writeObject(FStream* stream, CmObject* object)
{
    FBinaryObjectArchive archive(stream, true);
    return object->writeBinary(archive) && archive.status() == 0;
}
} // namespace

bool saveBinaryFile(const ConstString& name, CmObject* object)
{
    const FNPath path = binaryPath(name, FNPath::kSettingsFolder);
    if (!object || !path.isResolved())
        return false;
    return saveFileSafely(path, [object](FStream* stream) { return writeObject(stream, object); });
}

bool loadBinaryFile(const ConstString& name, CmObject* object)
{
    if (!object)
        return false;
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    for (std::int32_t kind : {FNPath::kSettingsFolder, FNPath::kApplicationFolder})
    {
        FNPath path = binaryPath(name, kind);
        if (!path.isResolved())
            continue;
        FStream* stream = fileSystem.openStream(&path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
        if (!stream)
            continue;
        bool read;
        {
            FBinaryObjectArchive archive(stream, false);
            read = object->readBinary(archive) && archive.status() == 0;
        }
        fileSystem.closeStream(stream);
        return read;
    }
    return false;
}

bool removeBinaryFile(const ConstString& name)
{
    FNPath path = binaryPath(name, FNPath::kSettingsFolder);
    return path.isResolved() && FNFileSystem::instance()->removeFile(&path);
}

bool renameBinaryFile(const ConstString& name, const ConstString& newName)
{
    FNPath path = binaryPath(name, FNPath::kSettingsFolder);
    FNPath renamed = binaryPath(newName, FNPath::kSettingsFolder);
    return path.isResolved() && renamed.isResolved() &&
           FNFileSystem::instance()->rename(&path, renamed.name());
}

bool binaryFileExists(const ConstString& name)
{
    FNPath path = binaryPath(name, FNPath::kSettingsFolder);
    return path.isResolved() && FNFileSystem::instance()->exists(&path);
}
