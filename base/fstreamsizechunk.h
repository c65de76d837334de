#pragma once

// FStreamSizeChunk: a chunk of a stream that begins with its own size (an
// int32 through the streamer, then that many bytes), so that a reader can
// skip the rest of a chunk it does not understand.
//
// Writing: startWrite puts a placeholder, finishWrite goes back and stores
// the size of what was written since. Reading: startRead reads the size and
// remembers where the chunk ends, finishRead moves there however much of the
// chunk was read. One object serves one chunk, on the stack of its user.

#include <cstdint>

class FStreamer;

class FStreamSizeChunk
{
public:
    explicit FStreamSizeChunk(FStreamer& streamer) : streamer(&streamer) {}

    // Remembers the position and writes a 0 size; returns the bytes written
    // (4, or 0 when the write failed).
    [[nodiscard]] std::int64_t startWrite();
    // Stores the size of the bytes written since startWrite in front of them
    // and returns to the end; returns that size, 0 without a startWrite and
    // -1 when the size could not be stored.
    [[nodiscard]] std::int64_t finishWrite();

    // Reads the size and returns it; the chunk's end is remembered. When the
    // size cannot be read, or is negative (a damaged chunk: its end would lie
    // before its start), 0 is returned and the end is taken to be right after
    // the size field.
    [[nodiscard]] std::int32_t startRead();
    // Moves to the end of the chunk and returns the new position; without a
    // remembered end (negative) returns it without moving.
    std::int64_t finishRead();

private:
    FStreamer* streamer;
    std::int64_t position = -1;
};
