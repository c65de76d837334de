/*
 * Looks up data and cursor resources in a module and gives out their size, a private copy of their
 * bytes or a cursor handle. A size found by getSize or openStream stays in the object for later
 * calls.
 */
#include "ui/shell/resourcestreamreference.h"

#include "files/fmemorystream.h"
#include "platform/win32/kernel32resource.h"
#include "platform/win32/user32cursor.h"

LPCWSTR ResourceStreamReference::resourceName() const
{
    if (name)
        return reinterpret_cast<LPCWSTR>(name);
    // The number travels in the low 16 bits of a pointer value, so the rest of identifier is
    // dropped: 0x10005 finds resource 5.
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

FMemoryStream* ResourceStreamReference::openStream()
{
    HRSRC resource = FindResourceW(module, resourceName(), RT_RCDATA);
    if (!resource)
        return nullptr;
    if (size == 0)
        size = static_cast<std::int32_t>(SizeofResource(module, resource));
    // LockResource passes a failed load on as null, so one test covers both calls.
    void* bytes = LockResource(LoadResource(module, resource));
    if (!bytes)
        return nullptr;
    // A copy: the stream can be written to, and the resource's bytes are
    // shared by every reader for as long as the module lives.
    auto* stream = new FMemoryStream;
    if (size > 0 && stream->writeRaw(bytes, size) != size)
    {
        stream->release();
        return nullptr;
    }
    stream->rewind();
    return stream;
}

HCURSOR ResourceStreamReference::loadCursor() const
{
    return kindBits() == kCursor ? LoadCursorW(module, resourceName()) : nullptr;
}
