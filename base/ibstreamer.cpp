#include "base/ibstreamer.h"

#include "base/ibytestream.h"

#include <algorithm>
#include <climits>

namespace
{
std::int32_t toCount(std::int64_t size)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, INT32_MAX));
}
} // namespace

IBStreamer::IBStreamer(IByteStream* stream, std::int16_t byteSwap) : FStreamer(byteSwap), stream(stream) {}

std::int64_t IBStreamer::readRaw(void* buffer, std::int64_t size)
{
    std::int32_t moved = 0;
    if (stream && size > 0)
        // The count the stream reports is the result; its code adds nothing.
        (void)stream->read(buffer, toCount(size), &moved);
    return moved;
}

std::int64_t IBStreamer::writeRaw(const void* buffer, std::int64_t size)
{
    std::int32_t moved = 0;
    if (stream && size > 0)
        // The count the stream reports is the result; its code adds nothing.
        (void)stream->write(buffer, toCount(size), &moved);
    return moved;
}

std::int64_t IBStreamer::seek(std::int64_t position, std::int32_t mode)
{
    std::int64_t newPosition = -1;
    if (stream)
        stream->seek(position, mode, &newPosition);
    return newPosition;
}

std::int64_t IBStreamer::tell()
{
    std::int64_t position = 0;
    if (stream)
        stream->tell(&position);
    return position;
}
