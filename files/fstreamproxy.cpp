/*
 * Maps a window of a source stream onto a stream of its own. The position is kept as an absolute
 * source offset and only tell and seek convert it to one counted from the window's start. Reads
 * and writes share one transfer routine.
 */
#include "files/fstreamproxy.h"

#include <algorithm>

MetaClass FStreamProxy::metaClassRecord("FStreamProxy", createObject<FStreamProxy>, nullptr,
                                        &FStream::metaClassRecord);

FStreamProxy::FStreamProxy(FStream* source, std::int64_t start, std::int64_t length)
    : source(source), start(start), position(start), length(length)
{
    if (source)
    {
        setFileType(source->getFileType());
        byteSwap = source->byteSwap;
    }
}

template <typename Transfer> std::int64_t FStreamProxy::transfer(std::int64_t size, Transfer move)
{
    if (!source)
        return -1;
    if (length > 0)
    {
        // With start 100, length 50 and position 130, 20 bytes are left, so a request for 40 is
        // cut to 20.
        const std::int64_t left = start + length - position;
        if (left < 0)
            return -1;
        size = std::min(size, left);
        if (size <= 0)
            return 0;
    }
    // The source may have been moved since the last transfer, by another proxy for instance, so it
    // is positioned anew each time.
    if (source->seek(position, 0) < 0)
        return -1;
    const std::int64_t moved = move(size);
    const std::int64_t at = source->tell();
    if (at >= 0)
        position = at;
    return moved;
}

std::int64_t FStreamProxy::readRaw(void* buffer, std::int64_t size)
{
    return transfer(size, [&](std::int64_t count) { return source->readRaw(buffer, count); });
}

std::int64_t FStreamProxy::writeRaw(const void* buffer, std::int64_t size)
{
    return transfer(size, [&](std::int64_t count) { return source->writeRaw(buffer, count); });
}

std::int64_t FStreamProxy::seek(std::int64_t offset, std::int32_t mode)
{
    if (!source)
        return -1;
    std::int64_t target = start;
    if (mode == 0)
    {
        target = start + offset;
    }
    else if (mode == 1)
    {
        target = position + offset;
    }
    else if (mode == 2)
    {
        if (length > 0)
        {
            // A negative offset goes back from the end: with start 100 and length 50, -10 gives
            // 140, which tell reports as 40.
            target = start + length + offset;
        }
        else
        {
            target = source->seek(offset, 2);
            if (target < 0)
                return -1;
        }
    }
    target = std::max(target, start);
    if (length > 0)
        target = std::min(target, start + length);
    position = target;
    return tell();
}

std::int64_t FStreamProxy::tell()
{
    return source ? position - start : -1;
}

void FStreamProxy::flush()
{
    if (source)
        source->flush();
}
