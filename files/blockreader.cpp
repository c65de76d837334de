#include "files/blockreader.h"

#include "base/fstream.h"
#include "base/fstring.h"
#include "files/fmemorystream.h"

#include <typeinfo>
#include <utility>

BlockReader::BlockReader(FStream& stream) : stream(stream)
{
    // Only exactly a memory stream: a class derived from it may read
    // differently.
    if (typeid(stream) == typeid(FMemoryStream))
        memory = static_cast<FMemoryStream*>(&stream);
    resume();
}

void BlockReader::sync()
{
    if (memory)
        memory->seek(cursor - start, 0);
}

void BlockReader::resume()
{
    swap = stream.byteSwap != 0;
    if (!memory)
        return;
    start = memory->getData();
    const std::int64_t size = start ? memory->getSize() : 0;
    std::int64_t position = memory->tell();
    if (position < 0 || position > size)
        position = size;
    end = start + size;
    cursor = start + position;
}

namespace
{
// The size bytes after a count of the string binary form, when at hand.
bool countedBytesAt(const std::uint8_t* cursor, const std::uint8_t* end, bool swap, std::int32_t& size)
{
    if (end - cursor < 4)
        return false;
    std::uint8_t bytes[4];
    std::memcpy(bytes, cursor, 4);
    if (swap)
        std::swap(bytes[0], bytes[3]), std::swap(bytes[1], bytes[2]);
    std::memcpy(&size, bytes, 4);
    return size <= String::kMaxBinaryBytes && size <= end - cursor - 4;
}
} // namespace

bool BlockReader::readString(String& out)
{
    std::int32_t size = 0;
    if (countedBytesAt(cursor, end, swap, size))
    {
        const char* bytes = reinterpret_cast<const char*>(cursor + 4);
        cursor += 4 + (size > 0 ? size : 0);
        return out.assignBinary(bytes, size);
    }
    sync();
    const bool done = out.read(stream);
    resume();
    return done;
}

bool BlockReader::viewPlainText(const char*& text)
{
    std::int32_t size = 0;
    if (!countedBytesAt(cursor, end, swap, size) || size < 1)
        return false;
    const auto* bytes = reinterpret_cast<const char*>(cursor + 4);
    constexpr std::int32_t kMarkerBytes = sizeof FStreamer::kUtf8Marker;
    // A terminator at the end rules out a marker there.
    if (bytes[size - 1] != 0 || (size > kMarkerBytes && std::memcmp(bytes, FStreamer::kUtf8Marker, kMarkerBytes) == 0))
        return false;
    text = bytes;
    cursor += 4 + size;
    return true;
}

const std::uint8_t* BlockReader::take(std::int64_t count)
{
    if (count < 0 || end - cursor < count)
        return nullptr;
    const std::uint8_t* bytes = cursor;
    cursor += count;
    return bytes;
}

bool BlockReader::readFromStream(std::int16_t& value)
{
    sync();
    const bool done = stream.readInt16(value);
    resume();
    return done;
}

bool BlockReader::readFromStream(std::int32_t& value)
{
    sync();
    const bool done = stream.readInt32(value);
    resume();
    return done;
}

bool BlockReader::readFromStream(std::int64_t& value)
{
    sync();
    const bool done = stream.readInt64(value);
    resume();
    return done;
}

bool BlockReader::readFromStream(double& value)
{
    sync();
    const bool done = stream.readDouble(value);
    resume();
    return done;
}
