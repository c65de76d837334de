/*
 * Turns a name relative to the skin's folder into a full path and hands it to the file system.
 * open, exists and getFileSize all go through fullPath first, so a name it refuses reaches no file
 * system call. makePath then wraps the text in the path class that suits the file system.
 */
#include "ui/description/skinfolder.h"

#include "base/sharedref.h"
#include "files/ffilestream.h"
#include "files/ffilesystem.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "ui/description/descriptionpath.h"

MetaClass SkinFolder::metaClassRecord("SkinFolder", nullptr, nullptr, &CmObject::metaClassRecord);

SkinFolder::SkinFolder(const ConstString& folderText, FFileSystem* system)
    : fileSystem(system ? system : FNFileSystem::instance()), folder(folderText)
{
    fileSystem->addRef();
    folder.toWideString(0);
    // Trailing separators go because fullPath adds its own: "C:\skins\" is kept as "C:\skins", and
    // "/" becomes empty.
    while (!folder.isEmpty() &&
           (folder.text16()[folder.length() - 1] == u'\\' || folder.text16()[folder.length() - 1] == u'/'))
        folder.remove(folder.length() - 1);
}

SkinFolder::~SkinFolder()
{
    fileSystem->release();
}

bool SkinFolder::fullPath(const String& name, String& out) const
{
    // Names are checked again here: some are put together by code (an
    // include's folder and name), not read as they stand.
    String utf8(name);
    utf8.toMultiByte(65001);
    String checked;
    if (utf8.isEmpty() || !readDescriptionPath(utf8.text8(), checked))
        return false;
    // An empty folder still gets the separator, so the path then starts with "\".
    out.assign(folder);
    out.append16(u"\\");
    out.append(checked);
    return true;
}

FPath* SkinFolder::makePath(const String& text) const
{
    if (fileSystem == FNFileSystem::instance())
        return new FNPath(text, FPath::kFile);
    return new FPath(text, FPath::kFile);
}

FStream* SkinFolder::open(const String& name)
{
    String text;
    if (!fullPath(name, text))
        return nullptr;
    // The stream keeps a reference to its path.
    SharedRef<FPath> path(makePath(text));
    return fileSystem->openStream(path, FFileStream::kRead, nullptr);
}

void SkinFolder::close(FStream* stream)
{
    if (stream)
        fileSystem->closeStream(stream);
}

bool SkinFolder::exists(const String& name)
{
    String text;
    if (!fullPath(name, text))
        return false;
    SharedRef<FPath> path(makePath(text));
    return fileSystem->exists(path);
}

std::int64_t SkinFolder::getFileSize(const String& name)
{
    String text;
    if (!fullPath(name, text))
        return 0;
    SharedRef<FPath> path(makePath(text));
    return fileSystem->getFileSize(path);
}

void SkinFolder::folderOf(const String& name, String& out)
{
    out.assign(name);
    out.toWideString(0);
    // cut ends at the last separator: in "sub\a.xml" that is index 3, which leaves "sub". Without
    // a separator it stays 0 and the whole name is removed.
    std::int32_t cut = 0;
    for (std::int32_t i = 0; i < out.length(); ++i)
        if (out.text16()[i] == u'\\' || out.text16()[i] == u'/')
            cut = i;
    out.remove(cut);
}
