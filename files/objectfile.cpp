#include "files/objectfile.h"

#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/safesave.h"

#include <initializer_list>

namespace
{

// The file of the name in a standard folder; unresolved when the name is no
// plain name or the folders are not set up.
FNPath documentPath(const ConstString& name, std::int32_t kind)
{
    FNPath path(name, kind, FPath::kFile, nullptr, kind == FNPath::kSettingsFolder);
    path.setFileType(FXmlAttrArchive::fileType());
    path.addExtension(false);
    return path;
}

} // namespace

bool saveObjectFileAs(const ConstString& name, const char* rootName, FAttributes* set,
                      bool askBeforeReplacing)
{
    const FNPath path = documentPath(name, FNPath::kSettingsFolder);
    if (!set || !path.isResolved())
        return false;
    FNPath existing(path);
    if (askBeforeReplacing && FNFileSystem::instance()->exists(&existing))
        return false;
    return saveFileSafely(path,
                          [rootName, set](FStream* stream)
                          {
                              FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
                              return archive.writeDocument(rootName, set);
                          });
}

bool saveObjectFile(const ConstString& name, const char* rootName, CmObject* object, bool askBeforeReplacing)
{
    if (!object)
        return false;
    SharedRef<FAttributes> set(new FAttributes);
    return object->storeAttributes(set) && saveObjectFileAs(name, rootName, set, askBeforeReplacing);
}

bool loadObjectFileAs(const ConstString& name, const char* rootName, FAttributes* target)
{
    if (!target)
        return false;
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    for (std::int32_t kind : {FNPath::kSettingsFolder, FNPath::kApplicationFolder})
    {
        FNPath path = documentPath(name, kind);
        if (!path.isResolved())
            continue;
        FStream* stream = fileSystem.openStream(&path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
        if (!stream)
            continue;
        bool read;
        {
            FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
            read = archive.readObject(rootName, target);
        }
        fileSystem.closeStream(stream);
        return read;
    }
    return false;
}

bool loadObjectFile(const ConstString& name, const char* rootName, CmObject* object)
{
    if (!object)
        return false;
    SharedRef<FAttributes> set(new FAttributes);
    return loadObjectFileAs(name, rootName, set) && object->restoreAttributes(set);
}

bool removeObjectFile(const ConstString& name)
{
    FNPath path = documentPath(name, FNPath::kSettingsFolder);
    return path.isResolved() && FNFileSystem::instance()->removeFile(&path);
}
