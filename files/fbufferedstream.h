#pragma once

// FBufferedStream: reads and writes another stream (the inner one, counted)
// in whole blocks held in memory. The block size is rounded up to a multiple
// of 4096 bytes; the block may come from a BufferPool, which gets it back
// when the stream goes. Aligned writes of whole blocks go straight through.
//
// Only the bytes that hold data are written back: the last block of the data
// is written up to the data's end, so no stream gets padding. A write that
// the inner stream did not take whole makes this stream invalid (isValid),
// so the failure reaches whoever checks.
//
// While attached, the inner stream is moved by this stream alone: where it
// stands is remembered rather than asked for, so that a block going through
// to a file costs one system call instead of three (a seek and a tell
// around the write).
//
// A buffered stream is not copied (clone gives null): copies would share
// the block's unwritten changes.

#include "base/cmbuffer.h"
#include "base/fstream.h"

#include <cstdint>

class BufferPool;

class FBufferedStream : public FStream
{
public:
    DECLARE_CLASS_NAMES(FBufferedStream, FStream)

    static constexpr std::int16_t kWritable = 0x1;
    static constexpr std::int16_t kChanged = 0x2;

    FBufferedStream(FStream* stream, std::int32_t blockSize, bool writable, BufferPool* pool = nullptr);
    FBufferedStream(const FBufferedStream&) = delete;
    FBufferedStream& operator=(const FBufferedStream&) = delete;
    // Writes back what is unwritten, releases the inner stream and hands the
    // block back to the pool.
    ~FBufferedStream() override;

    CmObject* clone() const override { return nullptr; }

    // Attaches another inner stream (counted), from its current position.
    void setStream(FStream* stream);

    // -1 when the progress reporter says the user cancelled.
    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    // -1 when cancelled or not writable.
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;
    std::int64_t tell() override { return position; }
    using FStream::seek;
    using FStream::tell;
    void rewind() override { seek(0, 0); }
    // Writes the block back when it changed and empties it.
    void flush() override;
    bool isValid() override { return !writeFailed && stream && stream->isValid(); }
    void setProgress(ProgressReporter* reporter) override { progress = reporter; }

    std::int32_t getBlockSize() const { return block.getSize(); }

private:
    bool cancelled() const;
    void loadBlock();
    // Moves the inner stream to offset unless it stands there; false when
    // the seek failed.
    bool placeInner(std::int64_t offset);

    FStream* stream = nullptr;
    CmBuffer block;
    std::int64_t blockIndex = 0;
    std::int64_t position = 0;
    std::int64_t size = 0;
    // Where the inner stream stands after this stream's last call on it;
    // -1 when not known.
    std::int64_t innerPosition = -1;
    std::int16_t flags = 0;
    ProgressReporter* progress = nullptr;
    BufferPool* pool = nullptr;
    bool writeFailed = false;
};
