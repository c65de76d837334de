#include "files/safesave.h"

#include "files/fbufferedstream.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"

namespace
{
constexpr std::int32_t kBlockSize = 64 * 1024;
}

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
    // Writers go value by value; the block keeps that from becoming one
    // system call per value.
    auto* buffered = new FBufferedStream(stream, kBlockSize, true);
    bool written = write(buffered);
    buffered->flush();
    written = written && buffered->isValid();
    buffered->release();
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
