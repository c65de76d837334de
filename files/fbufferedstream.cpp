/*
 * Keeps one block of the inner stream in memory and serves reads and smaller writes from it. The
 * block's fill size tells how many of its bytes are valid; 0 means nothing is loaded. Loading is
 * lazy: when the position leaves the block, seek flushes it and changes blockIndex, and the next
 * readRaw or writeRaw calls loadBlock. Both loops advance through seek, so crossing a block
 * boundary writes changes back by itself. Code that moves the inner stream must update
 * innerPosition, or placeInner would skip a seek that is needed.
 */
#include "files/fbufferedstream.h"

#include "base/progressreporter.h"
#include "files/bufferpool.h"

#include <algorithm>
#include <cstring>

FBufferedStream::FBufferedStream(FStream* stream, std::int32_t blockSize, bool writable, BufferPool* pool)
    : flags(writable ? kWritable : 0), pool(pool)
{
    if (pool)
        pool->acquire(block, static_cast<std::uint32_t>(blockSize));
    else
        block.grow(blockSize);
    // flush clears only the filled bytes, so the block has to start out zeroed, also when it comes
    // from the pool.
    if (block.getData())
        std::memset(block.getData(), 0, static_cast<std::size_t>(block.getSize()));
    block.setFillSize(0);
    setStream(stream);
}

FBufferedStream::~FBufferedStream()
{
    // The order matters: flush needs both the stream and the block, setStream(nullptr) drops the
    // changed flag, and the pool gets the block last.
    if ((flags & kWritable) && stream)
        flush();
    setStream(nullptr);
    if (pool)
        pool->release(block);
}

void FBufferedStream::setStream(FStream* newStream)
{
    if (stream)
        stream->release();
    stream = newStream;
    if (!stream)
        return;
    stream->addRef();
    byteSwap = stream->byteSwap;
    position = std::max<std::int64_t>(stream->tell(), 0);
    const std::int64_t blockSize = block.getSize();
    blockIndex = blockSize > 0 ? position / blockSize : 0;
    block.setFillSize(0);
    // Seeking to the end is how the size is learnt; the inner stream is then put back where it
    // stood.
    size = std::max<std::int64_t>(stream->seek(0, 2), 0);
    if (position != size)
        stream->seek(position, 0);
    innerPosition = -1;
    flags &= ~kChanged;
}

bool FBufferedStream::placeInner(std::int64_t offset)
{
    if (innerPosition == offset)
        return true;
    innerPosition = stream->seek(offset, 0);
    if (innerPosition >= 0)
        return true;
    innerPosition = -1;
    return false;
}

bool FBufferedStream::cancelled() const
{
    return progress && progress->isAborted();
}

void FBufferedStream::loadBlock()
{
    const std::int64_t blockSize = block.getSize();
    const std::int64_t offset = blockIndex * blockSize;
    block.setFillSize(0);
    if (!stream || offset >= size || !placeInner(offset))
        return;
    // The last block asks only for what exists: with 4096-byte blocks and a size of 5000, block 1
    // starts at 4096 and asks for 904 bytes.
    const std::int64_t read = stream->readRaw(block.getData(), std::min(blockSize, size - offset));
    innerPosition = read >= 0 ? offset + read : -1;
    block.setFillSize(static_cast<std::int32_t>(std::max<std::int64_t>(read, 0)));
}

void FBufferedStream::flush()
{
    const std::int64_t blockSize = block.getSize();
    if ((flags & kChanged) && stream)
    {
        const std::int64_t offset = blockIndex * blockSize;
        const std::int64_t count = std::min(blockSize, size - offset);
        if (count > 0)
        {
            const std::int64_t written = placeInner(offset) ? stream->writeRaw(block.getData(), count) : -1;
            innerPosition = written >= 0 ? offset + written : -1;
            if (written != count)
                writeFailed = true;
        }
        // Cleared after a failed write too: the block is not tried again, and writeFailed keeps
        // the failure.
        flags &= ~kChanged;
    }
    // Bytes past the fill size are zero already (every load and write
    // moves the fill size past what it put in the block): only the filled
    // part is cleared, so that a gap left by a later seek reads as zeros.
    if (block.getData() && block.getFillSize() > 0)
        std::memset(block.getData(), 0, static_cast<std::size_t>(block.getFillSize()));
    block.setFillSize(0);
}

std::int64_t FBufferedStream::seek(std::int64_t offset, std::int32_t mode)
{
    if (mode == 0)
        position = offset;
    else if (mode == 1)
        position += offset;
    else if (mode == 2)
        position = size + offset;
    if (progress)
        progress->setPosition(static_cast<std::int32_t>(position));
    const std::int64_t blockSize = block.getSize();
    // A move inside the block keeps it, changes included. With 4096-byte blocks, going from 4000
    // to 4095 stays in block 0, while 4096 flushes it and selects block 1.
    if (blockSize > 0 && position >= 0 && position / blockSize != blockIndex)
    {
        flush();
        blockIndex = position / blockSize;
    }
    return position;
}

std::int64_t FBufferedStream::readRaw(void* buffer, std::int64_t count)
{
    if (cancelled())
        return -1;
    const std::int64_t blockSize = block.getSize();
    if (count <= 0 || !stream || blockSize <= 0 || position < 0)
        return 0;
    auto* target = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count)
    {
        if (block.getFillSize() == 0)
            loadBlock();
        const std::int64_t offset = position % blockSize;
        // Nothing at this offset even after loading means the data end here or the read fell
        // short, so the count so far is returned.
        if (offset >= block.getFillSize())
            break;
        const std::int64_t take = std::min(block.getFillSize() - offset, count - done);
        std::memcpy(target + done, block.getData() + offset, static_cast<std::size_t>(take));
        done += take;
        seek(position + take, 0);
    }
    return done;
}

std::int64_t FBufferedStream::writeRaw(const void* buffer, std::int64_t count)
{
    // Writers go value by value: a write inside the block being changed,
    // short of its end, is a copy and nothing else.
    const std::int64_t blockSize = block.getSize();
    const std::int64_t inBlock = position - blockIndex * blockSize;
    // The strict comparison keeps the position inside the block, so no flush or index change is
    // due: at byte 4090 of 4096, 5 bytes pass here, but 6 would reach the boundary and take the
    // loop below. kChanged is set only after the writable check, so that check need not be
    // repeated.
    if ((flags & kChanged) && stream && !progress && count > 0 && inBlock >= 0 && count < blockSize - inBlock)
    {
        std::memcpy(block.getData() + inBlock, buffer, static_cast<std::size_t>(count));
        position += count;
        if (position - blockIndex * blockSize > block.getFillSize())
            block.setFillSize(static_cast<std::int32_t>(position - blockIndex * blockSize));
        size = std::max(size, position);
        return count;
    }

    if (cancelled() || !(flags & kWritable))
        return -1;
    if (count <= 0 || !stream || blockSize <= 0 || position < 0)
        return 0;
    const auto* source = static_cast<const std::uint8_t*>(buffer);
    if (count % blockSize == 0 && position % blockSize == 0)
    {
        // Puts out pending changes first and empties the block, so that no older copy of the bytes
        // written here stays in memory.
        flush();
        if (!placeInner(position))
        {
            writeFailed = true;
            return 0;
        }
        const std::int64_t written = stream->writeRaw(source, count);
        innerPosition = written >= 0 ? position + written : -1;
        if (written != count)
            writeFailed = true;
        // Follows the inner stream to where the write left it, but never moves back, even if tell
        // answers less than the old position.
        seek(std::max<std::int64_t>(innerPosition >= 0 ? innerPosition : stream->tell(), position), 0);
        size = std::max(size, position);
        return written;
    }
    std::int64_t done = 0;
    while (done < count)
    {
        const std::int64_t offset = position % blockSize;
        const std::int64_t take = std::min(blockSize - offset, count - done);
        // Existing bytes around the write must survive it.
        if (blockIndex * blockSize < size && block.getFillSize() == 0)
            loadBlock();
        // Set on each pass, because the seek that ends a pass clears it when it flushes.
        flags |= kChanged;
        std::memcpy(block.getData() + offset, source + done, static_cast<std::size_t>(take));
        block.setFillSize(
            static_cast<std::int32_t>(std::max<std::int64_t>(block.getFillSize(), offset + take)));
        done += take;
        // Must come before the seek, whose flush writes only up to size. For 5000 bytes into an
        // empty stream, size becomes 4096 before block 0 is flushed; were it still 0, nothing
        // would be written.
        size = std::max(size, position + take);
        seek(position + take, 0);
    }
    return count;
}
