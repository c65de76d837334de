#pragma once

// FBufferStream: a stream over a Buffer that someone else owns. The buffer's
// fill size is the stream's position and its allocated size the end of the
// readable bytes; writes append at the position and grow the buffer.
//
// A seek from the start (mode 0) or from the position (mode 1) past the
// allocated bytes grows the buffer to the target, whose new bytes read as
// zeros; like a memory stream, it holds at most 0x7FFFFFFF bytes, so a target
// beyond that is refused and leaves the position, as a negative one does. A
// seek from the end (mode 2) counts the offset back from the allocated size
// and never grows: seek(10, 2) stands 10 bytes before the end, and a target
// outside the allocated bytes leaves the position. Without a buffer (a stream
// made through the class registry) every operation answers -1, as a stream
// with nothing beneath it does.

#include "base/fstream.h"

class Buffer;

class FBufferStream : public FStream
{
public:
    DECLARE_CMOBJECT_CLASS(FBufferStream, FStream)

    // The stream neither owns nor frees the buffer, and leaves its contents
    // as they are.
    explicit FBufferStream(Buffer* buffer = nullptr) : buffer(buffer) {}
    // Shares the other's buffer.
    FBufferStream(const FBufferStream& other) = default;

    CmObject* clone() const override { return new FBufferStream(*this); }

    // Reads from the position toward the allocated size.
    [[nodiscard]] std::int64_t readRaw(void* target, std::int64_t size) override;
    // Appends at the position; 0 when the buffer cannot grow.
    [[nodiscard]] std::int64_t writeRaw(const void* data, std::int64_t size) override;
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;
    std::int64_t tell() override;
    using FStream::seek;
    using FStream::tell;
    void rewind() override;

    Buffer* getBuffer() const { return buffer; }

private:
    // Grows the buffer to hold size bytes, the new ones zeroed; false when
    // size is beyond the largest buffer or memory runs out.
    [[nodiscard]] bool growTo(std::int64_t size);

    Buffer* buffer;
};
