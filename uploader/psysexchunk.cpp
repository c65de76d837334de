/*
 * Keeps message bytes in one growable buffer and moves them to and from a binary stream or an
 * attribute set. Appending and attribute restoring add after the bytes already held, while a
 * binary read replaces them. Each of these checks the size against kMaxSize before the buffer
 * grows, and the fill size marks how many bytes count as content.
 */
#include "uploader/psysexchunk.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"

#include <string>

MetaClass PSysexChunk::metaClassRecord("PSysexChunk", createObject<PSysexChunk>, nullptr,
                                       &CmObject::metaClassRecord);

namespace
{
// Messages are short; appends byte by byte grow the buffer in small steps.
constexpr std::int32_t kGrowthQuantum = 32;
} // namespace

PSysexChunk::PSysexChunk()
{
    buffer.quantum = kGrowthQuantum;
}

bool PSysexChunk::append(const std::uint8_t* bytes, std::int32_t count)
{
    // Comparing with the room left avoids an overflowing sum: with 65530 bytes held, 6 more fit
    // and 7 are refused.
    if (count < 0 || count > kMaxSize - getSize() || (count > 0 && !bytes))
        return false;
    return count == 0 || buffer.put(bytes, count);
}

bool PSysexChunk::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    const std::int32_t size = getSize();
    return stream && stream->writeInt32(size) && stream->writeInt32(size) &&
           (size == 0 || stream->writeRaw(getBytes(), size) == size);
}

bool PSysexChunk::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t size = 0;
    std::int32_t unused = 0;
    if (!stream || !stream->readInt32(size) || !stream->readInt32(unused) || size < 0 || size > kMaxSize)
        return false;
    if (!buffer.grow(size) || !buffer.setFillSize(size))
        return false;
    if (size > 0 && stream->readRaw(buffer.getData(), size) != size)
    {
        // A short read leaves the chunk empty instead of exposing a partly read message.
        buffer.setFillSize(0);
        return false;
    }
    return true;
}

bool PSysexChunk::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setInt64("ChunkSize0", getSize());
    attributes->setBinary("Chunk0", getBytes(), static_cast<std::uint32_t>(getSize()), true);
    return true;
}

bool PSysexChunk::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // storeAttributes writes no counter, so its absence means one pair, number 0.
    std::int64_t counter = 1;
    if (!attributes->getInt64("ChunkCounter", counter))
        counter = 1;
    // The numbered names carry one character each, from "0" on.
    constexpr std::int64_t kMaxChunks = '~' - '0' + 1;
    for (std::int64_t i = 0; i < counter && i < kMaxChunks; ++i)
    {
        const char suffix[2] = {static_cast<char>('0' + i), 0};
        const std::string sizeName = std::string("ChunkSize") + suffix;
        const std::string dataName = std::string("Chunk") + suffix;
        std::uint32_t size = 0;
        if (!attributes->getInt(sizeName.c_str(), size))
            continue;
        if (size > static_cast<std::uint32_t>(kMaxSize - getSize()))
            return false;
        if (size == 0)
            continue;
        // The new bytes land behind the fill size, which rises only once they are read: with 10
        // held and 5 to come, they go to offset 10 and the fill becomes 15.
        const std::int32_t start = getSize();
        if (!buffer.grow(start + static_cast<std::int32_t>(size)) ||
            !attributes->getBinary(dataName.c_str(), buffer.getData() + start, size) ||
            !buffer.setFillSize(start + static_cast<std::int32_t>(size)))
            return false;
    }
    return true;
}
