#pragma once

// IBStreamer: the typed streamer on top of a bare byte-stream interface, for
// code that is handed an IByteStream (by a component, say) instead of a
// framework stream. The streamer does not count a reference to the stream:
// whoever made it keeps the stream alive while it is used.

#include "base/fstreamer.h"

class IByteStream;

class IBStreamer final : public FStreamer
{
public:
    explicit IBStreamer(IByteStream* stream, std::int16_t byteSwap = 0);

    // Transfers of more than 2 GB at once are cut to what a 32-bit count
    // holds. The interface's result codes are not looked at: the counts and
    // positions it reports are.
    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    // The position the stream reports, or -1 when it reports none.
    std::int64_t seek(std::int64_t position, std::int32_t mode) override;
    // The position the stream reports, or 0 when it reports none.
    std::int64_t tell() override;

    IByteStream* stream;
};
