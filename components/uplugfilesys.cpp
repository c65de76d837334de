/*
 * Reads a plug-in's files through one call, readFile, used twice: without a buffer for the size,
 * then with one for the bytes. openStream refuses write modes and sizes outside its limits before
 * reading, then copies the bytes into a memory stream that belongs to the caller. closeStream and
 * getStreamSize accept only memory streams.
 */
#include "components/uplugfilesys.h"

#include "components/iplugcontroller.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"
#include "files/fpath.h"

#include <vector>

MetaClass UPlugFileSys::metaClassRecord("UPlugFileSys", nullptr, nullptr, &FFileSystem::metaClassRecord);

namespace
{
String fullPathOf(FPath* path)
{
    String text;
    if (path)
        static_cast<void>(path->getFullPath(text));
    text.toWideString(0);
    return text;
}
} // namespace

UPlugFileSys::UPlugFileSys(IPlugResourceFiles* files) : files(files) {}

UPlugFileSys::~UPlugFileSys()
{
    if (files)
        files->release();
}

std::int32_t UPlugFileSys::sizeOf(const String& fullPath) const
{
    std::int32_t size = 0;
    // A failed call and a negative size both give 0, which openStream treats as nothing to open.
    if (!files || files->readFile(fullPath.text16(), nullptr, &size) != 0 || size < 0)
        return 0;
    return size;
}

FStream* UPlugFileSys::openStream(FPath* path, std::int32_t mode, std::int32_t*)
{
    constexpr std::int32_t kReadBits = FFileStream::kRead | FFileStream::kShareRead;
    // A bit outside the two read bits refuses the open; kShareRead alone or a mode of 0 passes.
    if (!files || !path || (mode & ~kReadBits) != 0)
        return nullptr;
    const String fullPath = fullPathOf(path);
    std::int32_t size = sizeOf(fullPath);
    if (size <= 0 || size > kMaxFileSize)
        return nullptr;
    std::vector<char> data(static_cast<std::size_t>(size));
    // The plug-in may say that it wrote less than it first reported, never
    // more than the buffer holds.
    if (files->readFile(fullPath.text16(), data.data(), &size) != 0 || size <= 0 ||
        size > static_cast<std::int32_t>(data.size()))
        return nullptr;
    auto* stream = new FMemoryStream;
    if (stream->writeRaw(data.data(), size) != size)
    {
        stream->release();
        return nullptr;
    }
    // Writing left the position at the end, so without this the first read would find nothing.
    stream->rewind();
    return stream;
}

bool UPlugFileSys::closeStream(FStream* stream)
{
    if (!files || !stream || !stream->isTypeOf("FMemoryStream", true))
        return false;
    stream->release();
    return true;
}

bool UPlugFileSys::exists(FPath*)
{
    return true;
}

std::int64_t UPlugFileSys::getStreamSize(FStream* stream)
{
    if (!stream || !stream->isTypeOf("FMemoryStream", true))
        return 0;
    return static_cast<FMemoryStream*>(stream)->getSize();
}

std::int64_t UPlugFileSys::getFileSize(FPath* path)
{
    return files && path ? sizeOf(fullPathOf(path)) : 0;
}
