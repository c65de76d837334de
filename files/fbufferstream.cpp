/*
 * Maps stream calls onto a Buffer, whose fill size serves as the position, so no position is kept
 * here. Each 64-bit count or target is brought into the 32-bit range before it is cast. seek
 * relies on growTo to provide zeroed bytes before it moves the fill size past the old end.
 */
#include "files/fbufferstream.h"

#include "base/buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

MetaClass FBufferStream::metaClassRecord("FBufferStream", createObject<FBufferStream>, nullptr,
                                         &FStream::metaClassRecord);

namespace
{
constexpr std::int64_t kNoBuffer = -1;
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
} // namespace

std::int64_t FBufferStream::readRaw(void* target, std::int64_t size)
{
    if (!buffer)
        return kNoBuffer;
    // A size of 3000000000 asks for 2147483647 bytes instead of wrapping to a negative count, and
    // a negative size asks for 0.
    return buffer->get(target, static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, kMaxCount)));
}

std::int64_t FBufferStream::writeRaw(const void* data, std::int64_t size)
{
    if (!buffer)
        return kNoBuffer;
    // An oversized write is refused whole rather than cut short as a read is.
    if (size <= 0 || size > kMaxCount)
        return 0;
    return buffer->put(data, static_cast<std::int32_t>(size)) ? size : 0;
}

std::int64_t FBufferStream::seek(std::int64_t offset, std::int32_t mode)
{
    if (!buffer)
        return kNoBuffer;
    const std::int64_t fill = buffer->getFillSize();
    std::int64_t target = 0;
    switch (mode)
    {
    case 0:
        target = offset;
        break;
    case 1:
        if (__builtin_add_overflow(fill, offset, &target))
            return fill;
        break;
    case 2:
        // Counted back from the allocated end; setFillSize refuses a target
        // outside the allocated bytes.
        if (__builtin_sub_overflow(static_cast<std::int64_t>(buffer->getSize()), offset, &target))
            return fill;
        // The range is tested before the cast: a target of 4294967296 would turn into 0 and pass
        // for a valid position.
        if (target >= 0 && target <= kMaxCount)
            buffer->setFillSize(static_cast<std::int32_t>(target));
        return buffer->getFillSize();
    default:
        return fill;
    }
    if (target >= 0 && growTo(target))
        buffer->setFillSize(static_cast<std::int32_t>(target));
    return buffer->getFillSize();
}

bool FBufferStream::growTo(std::int64_t size)
{
    if (size > kMaxCount)
        return false;
    // Taken before the grow, as it marks where the new bytes begin. The size is asked for again
    // afterwards, so whatever length the buffer really got is zeroed.
    const std::int32_t before = buffer->getSize();
    if (size <= before)
        return true;
    if (!buffer->grow(static_cast<std::int32_t>(size)))
        return false;
    // Reads go up to the allocated size: the grown bytes read as zeros,
    // never as what the heap held before.
    std::memset(buffer->getData() + before, 0, static_cast<std::size_t>(buffer->getSize() - before));
    return true;
}

std::int64_t FBufferStream::tell()
{
    return buffer ? buffer->getFillSize() : kNoBuffer;
}

void FBufferStream::rewind()
{
    if (buffer)
        buffer->setFillSize(0);
}
