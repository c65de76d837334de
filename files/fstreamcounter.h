#pragma once

// FStreamCounter: a stream that keeps nothing and only counts: it takes every
// write and remembers the highest position written, so a writer can be run
// once to learn how many bytes it would produce.

#include "base/fstream.h"

#include <cstdint>

class FStreamCounter : public FStream
{
public:
    DECLARE_CLASS_NAMES(FStreamCounter, FStream)

    FStreamCounter() = default;
    FStreamCounter(const FStreamCounter& other) = default;
    CmObject* clone() const override { return new FStreamCounter(*this); }

    // Nothing to read: 0.
    [[nodiscard]] std::int64_t readRaw(void*, std::int64_t) override { return 0; }
    // Counts the bytes; returns size.
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    // Mode 2 counts back from the size (size - offset); other modes than 0,
    // 1 and 2 give -1. A negative result becomes 0, one beyond the size
    // raises it.
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;
    std::int64_t tell() override { return position; }
    using FStream::seek;
    using FStream::tell;
    void rewind() override { size = position = 0; }

    std::int64_t getSize() const { return size; }

private:
    std::int64_t size = 0;
    std::int64_t position = 0;
};
