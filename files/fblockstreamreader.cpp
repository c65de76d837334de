/*
 * Serves reads from a block filled from the inner stream, so that many small reads cost few inner
 * ones. The inner stream usually stands ahead of position by the unread rest of the block, so
 * other code should not move it in between.
 */
#include "files/fblockstreamreader.h"

#include <algorithm>
#include <cstring>

FBlockStreamReader::FBlockStreamReader(FStream* stream, std::int32_t blockSize) : stream(stream)
{
    if (stream)
    {
        stream->addRef();
        // Numbers read through this stream are decoded in the inner stream's byte order.
        byteSwap = stream->byteSwap;
        position = std::max<std::int64_t>(stream->tell(), 0);
    }
    // A block of size 0 would ask the inner stream for 0 bytes and take the answer for its end, so
    // the size is at least 1.
    block.setSize(blockSize > 0 ? blockSize : 1);
}

FBlockStreamReader::~FBlockStreamReader()
{
    if (stream)
        stream->release();
}

std::int64_t FBlockStreamReader::readRaw(void* buffer, std::int64_t count)
{
    if (!stream || count <= 0)
        return 0;
    auto* target = static_cast<std::uint8_t*>(buffer);
    const std::int64_t blockSize = block.getSize();
    // With a block size of 100 and 30 bytes left, a read of 250 takes 30 from the block, 200
    // directly in two reads, then refills the block and takes 20, leaving 80.
    std::int64_t done = std::min<std::int64_t>(count, blockRemaining);
    std::memcpy(target, block.getData() + blockOffset, static_cast<std::size_t>(done));
    blockOffset += static_cast<std::int32_t>(done);
    blockRemaining -= static_cast<std::int32_t>(done);

    bool exhausted = false;
    while (!exhausted && count - done >= blockSize)
    {
        const std::int64_t read = stream->readRaw(target + done, blockSize);
        if (read <= 0)
            exhausted = true;
        else
            done += read;
    }
    while (!exhausted && done < count)
    {
        const std::int64_t read = stream->readRaw(block.getData(), blockSize);
        // At the inner stream's end the count is simply short; the caller must compare it with
        // what it asked for.
        if (read <= 0)
            break;
        const std::int64_t take = std::min(count - done, read);
        std::memcpy(target + done, block.getData(), static_cast<std::size_t>(take));
        done += take;
        blockOffset = static_cast<std::int32_t>(take);
        blockRemaining = static_cast<std::int32_t>(read - take);
    }
    position += done;
    return done;
}

std::int64_t FBlockStreamReader::seek(std::int64_t offset, std::int32_t mode)
{
    std::int64_t target;
    if (mode == 0)
        target = offset;
    else if (mode == 1)
        target = position + offset;
    else
        return -1;
    const std::int64_t distance = target - position;
    if (distance >= -blockOffset && distance <= blockRemaining)
    {
        blockOffset += static_cast<std::int32_t>(distance);
        blockRemaining -= static_cast<std::int32_t>(distance);
    }
    else
    {
        if (stream)
            stream->seek(target, 0);
        blockOffset = 0;
        blockRemaining = 0;
    }
    position = target;
    return position;
}

void FBlockStreamReader::flush()
{
    if (!stream)
        return;
    stream->flush();
    blockOffset = 0;
    blockRemaining = 0;
    position = stream->tell();
}
