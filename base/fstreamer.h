#pragma once

// FStreamer: the typed binary layer of every stream.
//
// A stream class derives from FStreamer and supplies the four raw operations;
// the streamer turns integers, floating-point numbers, booleans and texts
// into bytes in a fixed layout on top of them. These layouts are a file and
// wire format: binary object files, attribute files, archives and the string
// binary form are all built from them.
//
// Multi-byte values are stored least significant byte first, unless byteSwap
// is non-zero: then every value is stored byte-reversed (most significant
// byte first). Users read, set, clear or toggle byteSwap at any time, for
// instance when a marker arrives with its bytes reversed.
//
// Every number and boolean moves with exactly one readRaw or writeRaw call of
// its own size and succeeds only when all its bytes moved; array forms make
// one call per element. A reader of 16 bits or more that fails stores 0 (or
// false) in its target; the 8-bit readers leave what the read left.

#include <cstddef>
#include <cstdint>
#include <cstring>

class FStreamer
{
public:
    explicit FStreamer(std::int16_t byteSwap = 0) : byteSwap(byteSwap) {}

    // Reads up to size bytes; returns the number read, 0 or less when nothing
    // could be read.
    [[nodiscard]] virtual std::int64_t readRaw(void* buffer, std::int64_t size) = 0;
    // Writes size bytes; returns the number written.
    [[nodiscard]] virtual std::int64_t writeRaw(const void* buffer, std::int64_t size) = 0;
    // Mode 0 from the start, 1 from the current position, 2 from the end;
    // returns the new position, negative on failure.
    virtual std::int64_t seek(std::int64_t position, std::int32_t mode) = 0;
    virtual std::int64_t tell() = 0;

    [[nodiscard]] bool writeInt8(std::int8_t value);
    [[nodiscard]] bool writeInt8(std::uint8_t value);
    [[nodiscard]] bool readInt8(std::int8_t& value);
    [[nodiscard]] bool readInt8(std::uint8_t& value);

    [[nodiscard]] bool writeInt16(std::int16_t value);
    [[nodiscard]] bool writeInt16(std::uint16_t value);
    [[nodiscard]] bool writeInt16(char16_t value);
    [[nodiscard]] bool readInt16(std::int16_t& value);
    [[nodiscard]] bool readInt16(std::uint16_t& value);
    [[nodiscard]] bool readInt16(char16_t& value);

    [[nodiscard]] bool writeInt32(std::int32_t value);
    [[nodiscard]] bool writeInt32(std::uint32_t value);
    [[nodiscard]] bool readInt32(std::int32_t& value);
    [[nodiscard]] bool readInt32(std::uint32_t& value);

    [[nodiscard]] bool writeInt64(std::int64_t value);
    [[nodiscard]] bool writeInt64(std::uint64_t value);
    [[nodiscard]] bool readInt64(std::int64_t& value);
    [[nodiscard]] bool readInt64(std::uint64_t& value);

    // IEEE 754 single and double precision.
    [[nodiscard]] bool writeFloat(float value);
    [[nodiscard]] bool readFloat(float& value);
    [[nodiscard]] bool writeDouble(double value);
    [[nodiscard]] bool readDouble(double& value);

    // A 16-bit value, 0 or 1; any value other than 0 reads as true.
    [[nodiscard]] bool writeBool(bool value);
    [[nodiscard]] bool readBool(bool& value);

    // Arrays, element by element in index order. They stop at the first
    // element that fails and return false (a failing reader zeroes that
    // element and leaves the later ones); a count of 0 or less is true.
    [[nodiscard]] bool writeInt16(const std::int16_t* values, std::int32_t count);
    [[nodiscard]] bool writeInt16(const std::uint16_t* values, std::int32_t count);
    [[nodiscard]] bool writeInt16(const char16_t* values, std::int32_t count);
    [[nodiscard]] bool readInt16(std::int16_t* values, std::int32_t count);
    [[nodiscard]] bool readInt16(std::uint16_t* values, std::int32_t count);
    [[nodiscard]] bool readInt16(char16_t* values, std::int32_t count);
    [[nodiscard]] bool writeInt32(const std::int32_t* values, std::int32_t count);
    [[nodiscard]] bool writeInt32(const std::uint32_t* values, std::int32_t count);
    [[nodiscard]] bool readInt32(std::int32_t* values, std::int32_t count);
    [[nodiscard]] bool readInt32(std::uint32_t* values, std::int32_t count);
    [[nodiscard]] bool writeInt64(const std::int64_t* values, std::int32_t count);
    [[nodiscard]] bool writeInt64(const std::uint64_t* values, std::int32_t count);
    [[nodiscard]] bool readInt64(std::int64_t* values, std::int32_t count);
    [[nodiscard]] bool readInt64(std::uint64_t* values, std::int32_t count);
    [[nodiscard]] bool writeFloat(const float* values, std::int32_t count);
    [[nodiscard]] bool readFloat(float* values, std::int32_t count);
    [[nodiscard]] bool writeDouble(const double* values, std::int32_t count);
    [[nodiscard]] bool readDouble(double* values, std::int32_t count);

    // A counted 8-bit text: int32 n = the text's length + 1 (0 for a null
    // text), then the n bytes with the terminator.
    [[nodiscard]] bool writeStr8(const char* text);
    // Reads a counted text into a block from new[], which the caller frees
    // with delete[]; the block is always terminated. Null when the count
    // cannot be read, is 0 or less, or the text cannot be read whole. A
    // count is believed only as far as bytes arrive: long texts are read in
    // steps, so a damaged count cannot make the reader allocate more than
    // about twice what the stream holds.
    [[nodiscard]] char* readStr8();
    // The bytes writeStr8 writes for text.
    static std::int32_t getStr8Size(const char* text);

    // The bytes of an 8-bit text, with or without its terminator, and no
    // count; returns the number written.
    [[nodiscard]] std::int64_t writeString8(const char* text, bool withTerminator);
    // Reads 8-bit characters up to and including a line feed or a zero byte,
    // at most size - 1 of them, into buffer and terminates them. A carriage
    // return before the line feed is dropped with it; a lone line feed stays.
    // Of a longer line one more byte is read and dropped, and the rest stays
    // in the stream. Returns the length of the text in buffer.
    [[nodiscard]] std::int64_t readLine8(char* buffer, std::int64_t size);

    // A zero-terminated 8-bit text: ASCII text as it is; any other text as
    // UTF-8 behind the marker bytes EF BB BF (in the system code page when it
    // has no UTF-8 form; empty when it has neither). True when all was
    // written.
    [[nodiscard]] bool writeStringUtf8(const char16_t* text);
    // Reads such a text, one byte per call, up to its terminator or the end
    // of the stream, and places at most count - 1 characters of it, and a
    // terminator, in buffer. Returns the length of the text in buffer.
    [[nodiscard]] std::int32_t readStringUtf8(char16_t* buffer, std::int32_t count);

    // The stored bytes of a number (sizeof value of them at target): its
    // little-endian bytes, reversed when swap is set. For writers that
    // place numbers in memory of their own in the streamer's layout.
    template <class T> static void storeValue(void* target, T value, bool swap)
    {
        auto* bytes = static_cast<std::uint8_t*>(target);
        std::memcpy(bytes, &value, sizeof(T));
        if (swap)
            for (std::size_t low = 0, high = sizeof(T) - 1; low < high; ++low, --high)
            {
                const std::uint8_t byte = bytes[low];
                bytes[low] = bytes[high];
                bytes[high] = byte;
            }
    }

    // The bytes that mark an 8-bit text as UTF-8 (here and in the string
    // binary form).
    static constexpr std::uint8_t kUtf8Marker[3] = {0xEF, 0xBB, 0xBF};

    // Non-zero: multi-byte values are stored most significant byte first.
    std::int16_t byteSwap;

protected:
    // Streams are destroyed through their own class, never through the
    // streamer.
    ~FStreamer() = default;
    FStreamer(const FStreamer&) = default;
    FStreamer& operator=(const FStreamer&) = default;
};
