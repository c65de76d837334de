/*
 * Frames stream data with a 4-byte size; position holds the size field's place while writing but
 * the chunk's end while reading.
 */
#include "base/fstreamsizechunk.h"

#include "base/fstreamer.h"

namespace
{
constexpr std::int64_t kSizeFieldBytes = 4;
}

std::int64_t FStreamSizeChunk::startWrite()
{
    position = streamer->tell();
    return streamer->writeInt32(static_cast<std::int32_t>(0)) ? kSizeFieldBytes : 0;
}

std::int64_t FStreamSizeChunk::finishWrite()
{
    if (position == -1)
        return 0;
    const std::int64_t end = streamer->tell();
    // With the field at 100 and the end at 116 the size is 12; the field itself is not counted.
    const std::int64_t size = end - position - kSizeFieldBytes;
    const bool stored =
        streamer->seek(position, 0) == position && streamer->writeInt32(static_cast<std::int32_t>(size));
    // Also runs when storing failed, so that later writes continue behind the chunk, not inside
    // it.
    streamer->seek(end, 0);
    return stored ? size : -1;
}

std::int32_t FStreamSizeChunk::startRead()
{
    const std::int64_t start = streamer->tell();
    std::int32_t size = 0;
    if (!streamer->readInt32(size) || size < 0)
        size = 0;
    position = start + kSizeFieldBytes + size;
    return size;
}

std::int64_t FStreamSizeChunk::finishRead()
{
    if (position < 0)
        return position;
    return streamer->seek(position, 0);
}
