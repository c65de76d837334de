#pragma once

// FBlockStreamReader: a forward reader over another stream (counted) that
// refills a block of exactly the block size and passes large reads straight
// into the caller's buffer. Seeks inside the block stay there; others go to
// the inner stream. Read-only: writes take nothing, seeks from the end give
// -1. Not copied (clone gives null): a copy would share the inner stream.

#include "base/cmbuffer.h"
#include "base/fstream.h"

#include <cstdint>

class FBlockStreamReader : public FStream
{
public:
    DECLARE_CLASS_NAMES(FBlockStreamReader, FStream)

    FBlockStreamReader(FStream* stream, std::int32_t blockSize);
    FBlockStreamReader(const FBlockStreamReader&) = delete;
    FBlockStreamReader& operator=(const FBlockStreamReader&) = delete;
    ~FBlockStreamReader() override;

    CmObject* clone() const override { return nullptr; }

    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    [[nodiscard]] std::int64_t writeRaw(const void*, std::int64_t) override { return 0; }
    // Modes 0 and 1 only.
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;
    std::int64_t tell() override { return position; }
    using FStream::seek;
    using FStream::tell;
    void rewind() override { seek(0, 0); }
    // The inner stream's flush; the block is dropped.
    void flush() override;

private:
    FStream* stream;
    CmBuffer block;
    std::int64_t position = 0;
    std::int32_t blockOffset = 0;
    std::int32_t blockRemaining = 0;
};
