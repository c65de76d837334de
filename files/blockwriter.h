#pragma once

// BlockWriter: the output side of the whole-file writers (the XML object
// document and the binary attribute format). Writers format straight into a
// block taken from a BufferPool and the block goes to the stream in writes
// of exactly kBlockSize bytes, so that a buffered stream beneath with the
// same block size passes them through without copying, and a value costs a
// few stores instead of a call per piece.
//
// It is also a streamer that only writes, in the byte order of the stream
// it writes to, so that the streamer's own text forms can write into the
// block; putValue places a number in the same layout without a call.
//
// A piece of up to kMaxPiece bytes is placed with room() and commit(); put()
// takes any length. A stream that takes less than it was given makes the
// writer fail: from then on output is dropped and finish() answers false.
// Nothing reaches the stream before the block is full or finish() is called;
// the destructor drops what was not finished.
//
// One writer serves one document on the calling thread; the pool may be
// shared between threads (it locks itself).

#include "base/buffer.h"
#include "base/fstreamer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class BufferPool;
class FStream;

class BlockWriter final : public FStreamer
{
public:
    static constexpr std::int32_t kBlockSize = 64 * 1024;
    static constexpr std::int32_t kMaxPiece = 4096;

    BlockWriter(FStream* stream, BufferPool& pool);
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;
    // Gives the block back to the pool.
    ~BlockWriter();

    // The place for a piece of count bytes (at most kMaxPiece); the caller
    // fills what it needs and passes the end of what it filled to commit.
    char* room(std::int32_t count)
    {
        if (limit - cursor >= count)
            return cursor;
        return makeRoom();
    }
    void commit(char* end) { cursor = end; }

    void put(const void* bytes, std::size_t count)
    {
        if (static_cast<std::size_t>(limit - cursor) >= count)
        {
            std::memcpy(cursor, bytes, count);
            cursor += count;
        }
        else
            putLong(static_cast<const char*>(bytes), count);
    }
    // A literal text without its terminator; its length is known when
    // compiled, so the copy is a few stores.
    template <std::size_t N> void putLiteral(const char (&text)[N])
    {
        static_assert(N - 1 <= kMaxPiece);
        char* at = room(static_cast<std::int32_t>(N - 1));
        std::memcpy(at, text, N - 1);
        commit(at + N - 1);
    }

    // A number in the streamer's layout.
    template <class T> void putValue(T value)
    {
        char* at = room(sizeof(T));
        storeValue(at, value, byteSwap != 0);
        commit(at + sizeof(T));
    }

    // The streamer's raw operations: writes go into the block (a failure
    // shows in finish); nothing can be read, and there is no position.
    [[nodiscard]] std::int64_t readRaw(void*, std::int64_t) override { return 0; }
    [[nodiscard]] std::int64_t writeRaw(const void* bytes, std::int64_t count) override
    {
        if (count <= 0)
            return 0;
        put(bytes, static_cast<std::size_t>(count));
        return count;
    }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }
    std::int64_t tell() override { return -1; }

    bool hasFailed() const { return failed; }
    // Writes what is collected; true when every byte reached the stream.
    [[nodiscard]] bool finish();

private:
    // Writes out the first kBlockSize bytes and moves the rest to the front;
    // answers the cursor.
    char* makeRoom();
    void putLong(const char* bytes, std::size_t count);
    void writeOut(std::int32_t count);

    FStream* stream;
    BufferPool& pool;
    Buffer block;
    char* start = nullptr;
    char* cursor = nullptr;
    // The end of the block's room: kBlockSize + kMaxPiece bytes from start.
    char* limit = nullptr;
    bool failed = false;
    char fallback[kMaxPiece];
};
