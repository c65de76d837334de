#pragma once

// BlockReader: the input side of the binary attribute format, the mirror of
// BlockWriter. A reader takes numbers and texts from it in the stream's byte
// order. From a memory stream (remote calls and trees stored inside other
// files arrive in one) it reads straight from the stream's bytes, with no
// call per value; any other stream is read through its own operations.
//
// Whatever the bytes at hand cannot serve (too few of them left, a count
// out of range) goes through the stream's own operations from the same
// place, so that the outcome and where the stream is left are those of
// reading the stream directly. Code that reads the stream itself in between
// calls sync() first and resume() after; the destructor syncs.
//
// One reader serves one read on the calling thread.

#include "base/fstreamer.h"

#include <cstdint>
#include <cstring>

class FMemoryStream;
class FStream;
class String;

class BlockReader
{
public:
    explicit BlockReader(FStream& stream);
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;
    ~BlockReader() { sync(); }

    // A number of the stream's layout (int16, int32, int64 or double); on
    // failure 0 and false, as the stream's readers answer.
    template <class T> [[nodiscard]] bool read(T& value)
    {
        if (end - cursor >= static_cast<std::ptrdiff_t>(sizeof(T)))
        {
            std::uint8_t bytes[sizeof(T)];
            std::memcpy(bytes, cursor, sizeof(T));
            cursor += sizeof(T);
            if (swap)
                for (std::size_t low = 0, high = sizeof(T) - 1; low < high; ++low, --high)
                {
                    const std::uint8_t byte = bytes[low];
                    bytes[low] = bytes[high];
                    bytes[high] = byte;
                }
            std::memcpy(&value, bytes, sizeof(T));
            return true;
        }
        return readFromStream(value);
    }

    // A text in the string binary form, as String::read reads it.
    [[nodiscard]] bool readString(String& out);
    // A text of the string binary form at hand whose content ends with a
    // terminator inside its bytes, seen in place and not yet taken: what
    // String::read gives is the content up to its first zero byte, 8-bit or
    // (utf8) widened from UTF-8. take(bytes) takes it. False for any other
    // form or when the bytes are not at hand; readString then reads it.
    struct TextView
    {
        const char* content = nullptr;
        bool utf8 = false;
        // The whole form, count included.
        std::int32_t bytes = 0;
    };
    [[nodiscard]] bool peekText(TextView& view) const;
    // count bytes in the stream's memory, taken; null, with nothing taken,
    // when they are not at hand.
    const std::uint8_t* take(std::int64_t count)
    {
        if (count < 0 || end - cursor < count)
            return nullptr;
        const std::uint8_t* bytes = cursor;
        cursor += count;
        return bytes;
    }
    // The bytes left in memory; -1 when the stream is read through its
    // operations.
    std::int64_t bytesLeft() const { return memory ? end - cursor : -1; }

    FStream& getStream() const { return stream; }
    // The stream's position made that of the reader, and the reverse.
    void sync();
    void resume();

private:
    bool readFromStream(std::int16_t& value);
    bool readFromStream(std::int32_t& value);
    bool readFromStream(std::int64_t& value);
    bool readFromStream(double& value);

    FStream& stream;
    // The stream's bytes when it is exactly a memory stream.
    FMemoryStream* memory = nullptr;
    const std::uint8_t* start = nullptr;
    const std::uint8_t* cursor = nullptr;
    const std::uint8_t* end = nullptr;
    bool swap = false;
};
