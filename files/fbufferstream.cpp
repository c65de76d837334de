#include "files/fbufferstream.h"

#include "base/buffer.h"

#include <algorithm>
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
    return buffer->get(target, static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, kMaxCount)));
}

std::int64_t FBufferStream::writeRaw(const void* data, std::int64_t size)
{
    if (!buffer)
        return kNoBuffer;
    if (size <= 0 || size > kMaxCount)
        return 0;
    return buffer->put(data, static_cast<std::int32_t>(size)) ? size : 0;
}

std::int64_t FBufferStream::seek(std::int64_t offset, std::int32_t mode)
{
    if (!buffer)
        return kNoBuffer;
    std::int64_t origin = 0;
    if (mode == 1)
        origin = buffer->getFillSize();
    else if (mode == 2)
        origin = buffer->getSize();
    else if (mode != 0)
        return buffer->getFillSize();
    std::int64_t target = 0;
    if (__builtin_add_overflow(origin, offset, &target))
        target = offset < 0 ? -1 : buffer->getSize();
    if (target >= 0)
        buffer->setFillSize(static_cast<std::int32_t>(std::min<std::int64_t>(target, buffer->getSize())));
    return buffer->getFillSize();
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
