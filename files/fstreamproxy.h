#pragma once

// FStreamProxy: a window of another stream (the source), from a start offset
// with an optional length (0 or less: to the source's end). Reads and writes
// stay inside the window; positions are counted from its start. The source
// is neither counted nor closed: whoever made the proxy keeps it open for the
// proxy's lifetime. Archive entries are read this way.

#include "base/fstream.h"

#include <cstdint>

class FStreamProxy : public FStream
{
public:
    DECLARE_CMOBJECT_CLASS(FStreamProxy, FStream)

    // Takes the source's file type and byteSwap; a null source answers -1
    // to every transfer, seek and tell.
    explicit FStreamProxy(FStream* source = nullptr, std::int64_t start = 0, std::int64_t length = 0);
    FStreamProxy(const FStreamProxy& other) = default;
    CmObject* clone() const override { return new FStreamProxy(*this); }

    // At most the bytes left in the window; 0 at its end, -1 past it.
    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    // Kept inside the window; from the end of an open-ended window the
    // source itself is asked.
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;
    std::int64_t tell() override;
    using FStream::seek;
    using FStream::tell;
    void rewind() override { position = start; }
    void flush() override;

    // The window's length; 0 or less for a window open to the source's end.
    std::int64_t getLength() const { return length; }

private:
    // Cuts size to the window, moves the source to the position, lets move
    // transfer the bytes and follows the source's position.
    template <typename Transfer> std::int64_t transfer(std::int64_t size, Transfer move);

    FStream* source;
    std::int64_t start;
    std::int64_t position;
    std::int64_t length;
};
