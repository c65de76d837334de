#pragma once

// A stream over a vector of bytes for the tests, standing in for the
// framework's memory stream, which lives in the files library above this
// one. It is an FStream, so archives and the typed streamer operations use it
// directly, and an IBStreamer can sit on its IByteStream face as on any
// stream of the framework. Every transfer is recorded with its requested
// size, so tests can check that each value moves in exactly one call of its
// own size.

#include "base/fstream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Bytes as upper-case hex pairs separated by blanks: "04 00 61".
inline std::string hexBytes(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes)
    {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// The reverse of hexBytes.
inline std::vector<std::uint8_t> bytesFromHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A run of hex digits as a dump shows it ("0a0b") in the form above ("0A 0B"
// works as well as "0a 0b").
inline std::string spacedHex(const std::string& digits)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    {
        if (!text.empty())
            text.push_back(' ');
        text.append(digits, i, 2);
    }
    return text;
}

// The counted 8-bit text form (writeStr8) of a text, as hex pairs.
inline std::string str8Hex(const char* text)
{
    const auto length = static_cast<std::uint32_t>(std::strlen(text) + 1);
    std::vector<std::uint8_t> bytes = {
        static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
        static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    bytes.insert(bytes.end(), text, text + length);
    return hexBytes(bytes);
}

class MemoryStream : public FStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> content, std::int16_t swap = 0)
        : bytes(std::move(content))
    {
        byteSwap = swap;
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // The raw operations, which the typed streamer and the IByteStream face
    // of FStream both go through.
    std::int64_t readRaw(void* buffer, std::int64_t size) override
    {
        reads.push_back(size);
        if (position < 0)
            return 0;
        const std::int64_t available = static_cast<std::int64_t>(bytes.size()) - position;
        const std::int64_t count = std::min(size, available);
        if (count <= 0)
            return 0;
        std::memcpy(buffer, bytes.data() + position, static_cast<std::size_t>(count));
        position += count;
        return count;
    }
    std::int64_t writeRaw(const void* buffer, std::int64_t size) override
    {
        writes.push_back(size);
        if (size <= 0 || position < 0)
            return 0;
        const auto end = static_cast<std::size_t>(position + size);
        if (end > bytes.size())
            bytes.resize(end);
        std::memcpy(bytes.data() + position, buffer, static_cast<std::size_t>(size));
        position += size;
        return size;
    }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override
    {
        if (mode == 1)
            position += offset;
        else if (mode == 2)
            position = static_cast<std::int64_t>(bytes.size()) + offset;
        else
            position = offset;
        return position;
    }
    std::int64_t tell() override { return position; }
    bool isValid() override { return valid; }

    std::string hex() const { return hexBytes(bytes); }

    std::vector<std::uint8_t> bytes;
    std::int64_t position = 0;
    // The sizes asked for, in call order.
    std::vector<std::int64_t> reads;
    std::vector<std::int64_t> writes;
    // What isValid answers, for archives that check their stream.
    bool valid = true;
};
