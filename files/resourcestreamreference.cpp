#include "files/resourcestreamreference.h"

#include "base/sharedref.h"
#include "files/fmemorystream.h"

namespace
{
ResourceStreamReference::CursorReader cursorReader = nullptr;
} // namespace

void ResourceStreamReference::setCursorReader(CursorReader reader)
{
    cursorReader = reader;
}

LPCWSTR ResourceStreamReference::resourceName() const
{
    if (name)
        return reinterpret_cast<LPCWSTR>(name);
    return MAKEINTRESOURCEW(static_cast<WORD>(identifier & 0xFFFF));
}

std::int32_t ResourceStreamReference::getSize()
{
    if (size > 0 || kindBits() != kData)
        return size;
    HRSRC resource = FindResourceW(module, resourceName(), RT_RCDATA);
    if (!resource)
        return 0;
    size = static_cast<std::int32_t>(SizeofResource(module, resource));
    return size;
}

FMemoryStream* ResourceStreamReference::openStream(LPCWSTR type)
{
    FMemoryStream* stream = copyResource(type);
    // The size kept is that of the data resource.
    if (stream && size == 0 && type == RT_RCDATA)
        size = static_cast<std::int32_t>(stream->getSize());
    return stream;
}

FMemoryStream* ResourceStreamReference::copyResource(LPCWSTR type) const
{
    HRSRC resource = FindResourceW(module, resourceName(), type);
    if (!resource)
        return nullptr;
    const auto length = static_cast<std::int64_t>(SizeofResource(module, resource));
    void* bytes = LockResource(LoadResource(module, resource));
    if (!bytes)
        return nullptr;
    // A copy: the stream can be written to, and the resource's bytes are
    // shared by every reader for as long as the module lives.
    auto* stream = new FMemoryStream;
    if (length > 0 && stream->writeRaw(bytes, length) != length)
    {
        stream->release();
        return nullptr;
    }
    stream->rewind();
    return stream;
}

HCURSOR ResourceStreamReference::loadCursor() const
{
    if (kindBits() != kCursor)
        return nullptr;
    // The system's cursors are no resource of any module here.
    if (!module && !name)
    {
        if (HCURSOR standard = LoadCursorW(nullptr, resourceName()))
            return standard;
    }
    if (!cursorReader)
        return nullptr;
    SharedRef<FMemoryStream> file(copyResource(kCursorResourceType));
    return file ? cursorReader(*file) : nullptr;
}
