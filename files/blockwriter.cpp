#include "files/blockwriter.h"

#include "base/fstream.h"
#include "files/bufferpool.h"

#include <algorithm>

BlockWriter::BlockWriter(FStream* stream, BufferPool& pool)
    : FStreamer(stream->byteSwap), stream(stream), pool(pool)
{
    // The room beyond the block lets a piece that starts short of the
    // block's end be placed whole; the block then goes out at its size.
    pool.acquire(block, kBlockSize + kMaxPiece);
    start = reinterpret_cast<char*>(block.getData());
    if (start)
        limit = start + kBlockSize + kMaxPiece;
    else
    {
        // Without memory the writer fails; the stand-in keeps the inline
        // paths valid while output is dropped.
        failed = true;
        start = fallback;
        limit = fallback + sizeof fallback;
    }
    cursor = start;
}

BlockWriter::~BlockWriter()
{
    pool.release(block);
}

void BlockWriter::writeOut(std::int32_t count)
{
    if (!failed && count > 0 && stream->writeRaw(start, count) != count)
        failed = true;
}

char* BlockWriter::makeRoom()
{
    const auto filled = static_cast<std::int32_t>(cursor - start);
    if (failed || filled < kBlockSize)
    {
        // Failed: output is dropped. Otherwise a piece longer than kMaxPiece
        // was asked for, which callers never do; the block goes out as it is.
        writeOut(filled);
        cursor = start;
        return cursor;
    }
    writeOut(kBlockSize);
    const std::int32_t rest = filled - kBlockSize;
    std::memmove(start, start + kBlockSize, static_cast<std::size_t>(rest));
    cursor = start + rest;
    return cursor;
}

void BlockWriter::putLong(const char* bytes, std::size_t count)
{
    while (count > 0)
    {
        char* at = room(kMaxPiece);
        // Up to the block's end while short of it, so that whole blocks go
        // out; never past the room.
        auto free = static_cast<std::size_t>(limit - at);
        const auto offset = static_cast<std::size_t>(at - start);
        constexpr auto blockSize = static_cast<std::size_t>(kBlockSize);
        if (offset < blockSize)
            free = std::min(free, blockSize - offset);
        const std::size_t take = std::min(count, free);
        std::memcpy(at, bytes, take);
        commit(at + take);
        bytes += take;
        count -= take;
    }
}

bool BlockWriter::finish()
{
    writeOut(static_cast<std::int32_t>(cursor - start));
    cursor = start;
    return !failed;
}
