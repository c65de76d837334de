/*
 * Keeps a byte vector and one position that reads, writes and seeks share, so a test can write,
 * seek back and read, or inspect the bytes directly. A small holder pairs such a stream with a
 * streamer that works on it. Two helpers turn bytes into readable hex text and back for
 * comparisons and test input.
 */
#pragma once

// A byte stream over a vector for the streamer tests, standing in for the
// framework's memory stream. It records the size of every transfer, so tests
// can check that each value moves in exactly one call of its own size.

#include "base/ibstreamer.h"
#include "base/ibytestream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class MemoryByteStream : public IByteStream
{
public:
    MemoryByteStream() = default;
    explicit MemoryByteStream(std::vector<std::uint8_t> content) : bytes(std::move(content)) {}

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IByteStream::iid || iid == FUnknown::iid)
        {
            *obj = this;
            // No reference is added for the returned pointer; the counting methods are constant,
            // so a caller's release does no harm.
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the stack of its test.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }

    std::int32_t read(void* buffer, std::int32_t size, std::int32_t* bytesRead) override
    {
        // The requested size is logged before any check, so failed and short reads appear in the
        // log too.
        reads.push_back(size);
        if (position < 0)
            return S_FALSE;
        const std::int64_t available = static_cast<std::int64_t>(bytes.size()) - position;
        // A read near the end is cut short and still succeeds: asking for 4 with 3 bytes left
        // copies 3 and reports 3. With nothing left the answer is S_FALSE, and bytesRead is not
        // touched.
        const std::int64_t count = std::min<std::int64_t>(size, available);
        if (count <= 0)
            return S_FALSE;
        std::memcpy(buffer, bytes.data() + position, static_cast<std::size_t>(count));
        position += count;
        if (bytesRead)
            *bytesRead = static_cast<std::int32_t>(count);
        return S_OK;
    }

    std::int32_t write(const void* buffer, std::int32_t size, std::int32_t* bytesWritten) override
    {
        writes.push_back(size);
        if (size <= 0 || position < 0)
            return S_FALSE;
        const auto end = static_cast<std::size_t>(position + size);
        // Writing beyond the end fills the gap with zeros: with 4 bytes stored and position 6,
        // writing 2 grows the vector to 8 and leaves bytes 4 and 5 zero.
        if (end > bytes.size())
            bytes.resize(end);
        std::memcpy(bytes.data() + position, buffer, static_cast<std::size_t>(size));
        position += size;
        if (bytesWritten)
            *bytesWritten = size;
        return S_OK;
    }

    std::int32_t seek(std::int64_t offset, std::int32_t mode, std::int64_t* newPosition) override
    {
        if (mode == 1)
            position += offset;
        else if (mode == 2)
            position = static_cast<std::int64_t>(bytes.size()) + offset;
        else
            position = offset;
        if (newPosition)
            *newPosition = position;
        // The new position is kept even when it is negative. Reads and writes then answer S_FALSE
        // until another seek brings it back to 0 or more; a position past the end is accepted.
        return position >= 0 ? S_OK : S_FALSE;
    }

    std::int32_t tell(std::int64_t* result) override
    {
        if (!result)
            return E_INVALIDARG;
        *result = position;
        return S_OK;
    }

    std::vector<std::uint8_t> bytes;
    std::int64_t position = 0;
    std::vector<std::int32_t> reads;
    std::vector<std::int32_t> writes;
};

// A streamer over its own memory stream.
struct MemoryStreamer
{
    MemoryStreamer() = default;
    explicit MemoryStreamer(std::vector<std::uint8_t> content, std::int16_t byteSwap = 0)
        : stream(std::move(content)), streamer(&stream, byteSwap)
    {
    }
    // The streamer is built on the address of the stream beside it, so a copy could end up working
    // on the stream of another object.
    MemoryStreamer(const MemoryStreamer&) = delete;
    MemoryStreamer& operator=(const MemoryStreamer&) = delete;

    // The stream must be declared before the streamer, because members are built in this order and
    // the streamer receives its address.
    MemoryByteStream stream;
    IBStreamer streamer{&stream};
};

// Bytes as upper-case hex pairs separated by blanks: "04 00 61".
inline std::string hexBytes(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes)
    {
        if (!text.empty())
            text += ' ';
        // The high four bits come first: 0x61 gives '6' and then '1'.
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// The reverse of hexBytes.
inline std::vector<std::uint8_t> bytesFromHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    // Each step skips two digits and a blank. "04 00 61" has 8 characters, so i takes 0, 3 and 6;
    // an empty text gives no bytes, and a single trailing digit is ignored.
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}
