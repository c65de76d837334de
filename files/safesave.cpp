#include "files/safesave.h"

#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"

bool saveFileSafely(const FNPath& target, const std::function<bool(FStream*)>& write)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FNPath path(target);
    FNPath fresh(target);
    fresh.setName(FFileSystem::concatText(target.name(), u".new"));
    fresh.makeUniqueName();
    auto* stream = static_cast<FFileStream*>(fileSystem.openFile(&fresh, FFileStream::kWrite, nullptr));
    if (!stream)
        return false;
    bool written = write(stream);
    stream->flush();
    written = written && stream->isValid();
    fileSystem.closeStream(stream);
    if (!written || !fileSystem.replaceFile(&fresh, &path))
    {
        fileSystem.removeFile(&fresh);
        return false;
    }
    return true;
}
