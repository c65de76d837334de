/*
 * Turns numbers, booleans and texts into bytes and back on top of readRaw and writeRaw. Numbers of
 * 16 bits and more pass through writeValue and readValue, which apply byteSwap, and arrays through
 * writeValues and readValues, one element at a time. Text characters move unswapped, but the count
 * in front of a counted text follows byteSwap, so writer and reader must agree on it. The streamer
 * keeps no position or buffer of its own; each call goes on where the last one left the stream.
 */
#include "base/fstreamer.h"

#include "base/buffer.h"
#include "base/fstring.h"
#include "platform/win32.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <new>
#include <string>

// The streamer stores values in the machine's own order unless it swaps, and
// its own order must be the little-endian one of the stored formats.
static_assert(std::endian::native == std::endian::little);

namespace
{
// Longer counted texts are read in steps of at least this size, so that the
// block grows only as the bytes arrive.
constexpr std::int64_t kStr8ReadStep = 64 * 1024;

// Lays the bytes out first and hands them over in a single writeRaw call. The 32-bit value
// 0x01020304 goes out as 04 03 02 01, or as 01 02 03 04 with byteSwap set.
template <class T> bool writeValue(FStreamer& streamer, T value)
{
    std::uint8_t bytes[sizeof(T)];
    FStreamer::storeValue(bytes, value, streamer.byteSwap != 0);
    return streamer.writeRaw(bytes, sizeof(T)) == static_cast<std::int64_t>(sizeof(T));
}

template <class T> bool readValue(FStreamer& streamer, T& value)
{
    // Read into separate bytes, so a short read cannot leave a half-filled number in value.
    std::uint8_t bytes[sizeof(T)];
    if (streamer.readRaw(bytes, sizeof(T)) != static_cast<std::int64_t>(sizeof(T)))
    {
        value = T{};
        return false;
    }
    // Reversed while still plain bytes, so a floating-point value is never loaded in the wrong
    // order.
    if (streamer.byteSwap)
        std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}

template <class T> bool writeValues(FStreamer& streamer, const T* values, std::int32_t count)
{
    // Tested before the pointer, so an empty array may be passed as null.
    if (count <= 0)
        return true;
    if (!values)
        return false;
    // Elements before a failing one have already gone to the stream, and the result does not tell
    // how many.
    for (std::int32_t i = 0; i < count; ++i)
        if (!writeValue(streamer, values[i]))
            return false;
    return true;
}

template <class T> bool readValues(FStreamer& streamer, T* values, std::int32_t count)
{
    if (count <= 0)
        return true;
    if (!values)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        if (!readValue(streamer, values[i]))
            return false;
    return true;
}

// Reads count bytes in steps that grow with what has arrived, so that memory
// follows the bytes the stream really holds; the result is terminated.
char* readCountedBytes(FStreamer& streamer, std::int64_t count)
{
    // Up to 64 KiB the block is allocated at once, so a wrong count costs no more than that.
    if (count <= kStr8ReadStep)
    {
        // Running out of memory gives null, like a failed read, instead of an exception.
        char* text = new (std::nothrow) char[count + 1];
        if (!text)
            return nullptr;
        if (streamer.readRaw(text, count) != count)
        {
            delete[] text;
            return nullptr;
        }
        text[count] = 0;
        return text;
    }
    Buffer collected;
    while (collected.getFillSize() < count)
    {
        const std::int64_t filled = collected.getFillSize();
        // Each step at most doubles what has arrived, starting at 64 KiB: a count of 300000 is
        // read in steps of 65536, 65536, 131072 and 37856 bytes.
        const std::int64_t step = std::min(count - filled, std::max(kStr8ReadStep, filled));
        if (!collected.setSize(static_cast<std::int32_t>(filled + step)))
            return nullptr;
        if (streamer.readRaw(collected.getData() + filled, step) != step)
            return nullptr;
        // readRaw writes into the block directly, so the fill size is advanced by hand; the loop
        // condition and the next step depend on it.
        collected.setFillSize(static_cast<std::int32_t>(filled + step));
    }
    // Callers of readStr8 free the text with delete[], so it has to leave the Buffer for a block
    // from new[].
    char* text = new (std::nothrow) char[count + 1];
    if (!text)
        return nullptr;
    std::memcpy(text, collected.getData(), static_cast<std::size_t>(count));
    text[count] = 0;
    return text;
}
} // namespace

bool FStreamer::writeInt8(std::int8_t value)
{
    // A single byte has no order, so byteSwap plays no part in the 8-bit forms.
    return writeRaw(&value, 1) == 1;
}

bool FStreamer::writeInt8(std::uint8_t value)
{
    return writeRaw(&value, 1) == 1;
}

bool FStreamer::readInt8(std::int8_t& value)
{
    return readRaw(&value, 1) == 1;
}

bool FStreamer::readInt8(std::uint8_t& value)
{
    return readRaw(&value, 1) == 1;
}

bool FStreamer::writeInt16(std::int16_t value)
{
    return writeValue(*this, value);
}

bool FStreamer::writeInt16(std::uint16_t value)
{
    return writeValue(*this, value);
}

bool FStreamer::writeInt16(char16_t value)
{
    return writeValue(*this, value);
}

bool FStreamer::readInt16(std::int16_t& value)
{
    return readValue(*this, value);
}

bool FStreamer::readInt16(std::uint16_t& value)
{
    return readValue(*this, value);
}

bool FStreamer::readInt16(char16_t& value)
{
    return readValue(*this, value);
}

bool FStreamer::writeInt32(std::int32_t value)
{
    return writeValue(*this, value);
}

bool FStreamer::writeInt32(std::uint32_t value)
{
    return writeValue(*this, value);
}

bool FStreamer::readInt32(std::int32_t& value)
{
    return readValue(*this, value);
}

bool FStreamer::readInt32(std::uint32_t& value)
{
    return readValue(*this, value);
}

bool FStreamer::writeInt64(std::int64_t value)
{
    return writeValue(*this, value);
}

bool FStreamer::writeInt64(std::uint64_t value)
{
    return writeValue(*this, value);
}

bool FStreamer::readInt64(std::int64_t& value)
{
    return readValue(*this, value);
}

bool FStreamer::readInt64(std::uint64_t& value)
{
    return readValue(*this, value);
}

bool FStreamer::writeFloat(float value)
{
    return writeValue(*this, value);
}

bool FStreamer::readFloat(float& value)
{
    return readValue(*this, value);
}

bool FStreamer::writeDouble(double value)
{
    return writeValue(*this, value);
}

bool FStreamer::readDouble(double& value)
{
    return readValue(*this, value);
}

bool FStreamer::writeBool(bool value)
{
    // True is stored as the bytes 01 00, or 00 01 with byteSwap set.
    return writeValue(*this, static_cast<std::int16_t>(value ? 1 : 0));
}

bool FStreamer::readBool(bool& value)
{
    std::int16_t stored = 0;
    const bool ok = readValue(*this, stored);
    value = stored != 0;
    return ok;
}

bool FStreamer::writeInt16(const std::int16_t* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::writeInt16(const std::uint16_t* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::writeInt16(const char16_t* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::readInt16(std::int16_t* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::readInt16(std::uint16_t* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::readInt16(char16_t* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::writeInt32(const std::int32_t* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::writeInt32(const std::uint32_t* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::readInt32(std::int32_t* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::readInt32(std::uint32_t* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::writeInt64(const std::int64_t* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::writeInt64(const std::uint64_t* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::readInt64(std::int64_t* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::readInt64(std::uint64_t* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::writeFloat(const float* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::readFloat(float* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::writeDouble(const double* values, std::int32_t count)
{
    return writeValues(*this, values, count);
}

bool FStreamer::readDouble(double* values, std::int32_t count)
{
    return readValues(*this, values, count);
}

bool FStreamer::writeStr8(const char* text)
{
    // Null and empty stay distinct: null writes a count of 0 alone, an empty text a count of 1 and
    // its zero byte.
    const std::size_t size = text ? std::strlen(text) + 1 : 0;
    if (size > INT32_MAX)
        return false;
    const auto count = static_cast<std::int32_t>(size);
    if (!writeInt32(count))
        return false;
    return count == 0 || writeRaw(text, count) == count;
}

char* FStreamer::readStr8()
{
    std::int32_t count = 0;
    // A stored null text comes back as null just as a failed read does, so the result alone cannot
    // tell them apart.
    if (!readInt32(count) || count <= 0)
        return nullptr;
    return readCountedBytes(*this, count);
}

std::int32_t FStreamer::getStr8Size(const char* text)
{
    // The 4 is the int32 count in front: "abc" takes 3 + 1 + 4 = 8 bytes, a null text 4.
    return static_cast<std::int32_t>((text ? std::strlen(text) + 1 : 0) + 4);
}

std::int64_t FStreamer::writeString8(const char* text, bool withTerminator)
{
    // Null writes nothing at all, not even the terminator when one is asked for.
    if (!text)
        return 0;
    return writeRaw(text, static_cast<std::int64_t>(std::strlen(text)) + (withTerminator ? 1 : 0));
}

// An empty line ended by CR LF and the end of the stream both return 0, so callers cannot tell
// them apart by the result.
std::int64_t FStreamer::readLine8(char* buffer, std::int64_t size)
{
    if (!buffer || size < 1)
        return 0;
    std::int64_t stored = 0;
    // May fill all size places, leaving the terminator to overwrite the last. With a size of 4 and
    // "abcdef" in the stream, "abcd" is read, buffer ends as "abc", and the next read starts at
    // "e".
    while (stored < size)
    {
        char c = 0;
        if (readRaw(&c, 1) != 1)
            break;
        buffer[stored++] = c;
        if (c == '\n' || c == 0)
            break;
    }
    // Ending the text at the carriage return cuts off the line feed too: "ab" CR LF returns 2,
    // while "ab" LF returns 3.
    if (stored >= 2 && buffer[stored - 1] == '\n' && buffer[stored - 2] == '\r')
        buffer[stored - 2] = 0;
    buffer[stored == size ? size - 1 : stored] = 0;
    return static_cast<std::int64_t>(std::strlen(buffer));
}

bool FStreamer::writeStringUtf8(const char16_t* text)
{
    String converted(text);
    bool isAscii = true;
    for (const char16_t* c = text; c && *c; ++c)
        if (*c >= 0x80)
            isAscii = false;
    // Records whether a conversion has succeeded; if none has, the system code page is tried
    // below, and an empty text is the last resort.
    bool converted8 = false;
    if (isAscii)
    {
        converted8 = converted.toMultiByte(CP_ACP);
    }
    else if (converted.toMultiByte(CP_UTF8))
    {
        converted8 = true;
        // Written only once the UTF-8 conversion has succeeded, because readStringUtf8 decodes
        // whatever follows the marker as UTF-8. U+00E9 goes out as EF BB BF C3 A9 00.
        if (writeRaw(kUtf8Marker, sizeof kUtf8Marker) != static_cast<std::int64_t>(sizeof kUtf8Marker))
            return false;
    }
    if (!converted8 && !converted.toMultiByte(CP_ACP))
        converted.assign8("");
    const std::int64_t size = static_cast<std::int64_t>(converted.length()) + 1;
    return writeRaw(converted.text8(), size) == size;
}

std::int32_t FStreamer::readStringUtf8(char16_t* buffer, std::int32_t count)
{
    if (!buffer || count < 1)
        return 0;
    buffer[0] = 0;

    // The whole text is consumed, but only as many bytes are kept as can make
    // count characters (at most three bytes make one, after the marker), so
    // a stream without a terminator cannot make the reader hold all of it.
    const std::int64_t bytesToKeep = 3 * static_cast<std::int64_t>(count) + 6;
    Buffer collected;
    collected.quantum = 1024;
    for (;;)
    {
        char c = 0;
        if (readRaw(&c, 1) != 1)
            break;
        // Bytes beyond the limit are still read but dropped, so the stream ends up behind the
        // terminator. For a count of 10 the limit is 3 * 10 + 6 = 36 bytes.
        if (collected.getFillSize() < bytesToKeep)
            collected.put(c);
        if (c == 0)
            break;
    }

    const char* bytes = reinterpret_cast<const char*>(collected.getData());
    std::int32_t size = collected.getFillSize();
    std::uint32_t codePage = CP_ACP;
    // Without the marker the bytes are taken to be in the system code page, the counterpart of
    // what writeStringUtf8 does.
    if (size >= 3 && std::memcmp(bytes, kUtf8Marker, sizeof kUtf8Marker) == 0)
    {
        bytes += 3;
        size -= 3;
        codePage = CP_UTF8;
    }
    // An empty text holds just its terminator, and a marker may have nothing behind it; buffer
    // then keeps the empty text set at the start.
    if (collected.getFillSize() > 1 && size > 0)
    {
        // A text cut by the end of the stream has no terminator of its own.
        const int units = MultiByteToWideChar(codePage, 0, bytes, size, buffer, count);
        if (units > 0 && units < count)
            buffer[units] = 0;
    }
    // A text too long for buffer makes the conversion return 0, so the line above places no
    // terminator; ending the last place here keeps the length count inside buffer.
    buffer[count - 1] = 0;
    return static_cast<std::int32_t>(std::char_traits<char16_t>::length(buffer));
}
