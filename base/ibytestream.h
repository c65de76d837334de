#pragma once

// IByteStream: the byte-stream interface through which code that knows only
// interfaces (plug-ins, components) reads and writes a stream. Every stream
// of the framework offers it; IBStreamer puts the typed streamer on top of
// one.
//
// Results: S_OK (0) for success, S_FALSE (1) for a failed transfer or seek,
// E_INVALIDARG for a missing out parameter. Counts are 32-bit, positions
// 64-bit; seek modes are 0 from the start, 1 from the current position and 2
// from the end.

#include "base/funknown.h"

#include <cstdint>

class IByteStream : public FUnknown
{
public:
    [[nodiscard]] virtual std::int32_t read(void* buffer, std::int32_t size, std::int32_t* bytesRead) = 0;
    [[nodiscard]] virtual std::int32_t write(const void* buffer, std::int32_t size,
                                             std::int32_t* bytesWritten) = 0;
    virtual std::int32_t seek(std::int64_t position, std::int32_t mode, std::int64_t* newPosition) = 0;
    virtual std::int32_t tell(std::int64_t* position) = 0;

    static constexpr FUID iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
};
