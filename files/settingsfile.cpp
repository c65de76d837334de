#include "files/settingsfile.h"

#include "files/ffilestream.h"
#include "files/fnfilesystem.h"

#include <initializer_list>

FNPath settingsFilePath(const ConstString& name, std::int32_t folderKind, const FFileType& type)
{
    FNPath path(name, folderKind, FPath::kFile, nullptr, folderKind == FNPath::kSettingsFolder);
    path.setFileType(type);
    path.addExtension(false);
    return path;
}

bool readSettingsFile(const ConstString& name, const FFileType& type,
                      const std::function<bool(FStream*)>& read)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    for (std::int32_t kind : {FNPath::kSettingsFolder, FNPath::kApplicationFolder})
    {
        FNPath path = settingsFilePath(name, kind, type);
        if (!path.isResolved())
            continue;
        FStream* stream = fileSystem.openStream(&path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
        if (!stream)
            continue;
        const bool done = read(stream);
        fileSystem.closeStream(stream);
        return done;
    }
    return false;
}
