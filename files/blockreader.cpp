#include "files/blockreader.h"

#include "base/fstream.h"
#include "base/fstring.h"
#include "files/fmemorystream.h"
#include "platform/win32.h"

#include <cstdlib>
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
    // A text whose content ends inside its bytes becomes what String::read
    // makes of it: its 8-bit characters, or its UTF-8 widened into the
    // string's only block. Anything else is left to String::read.
    if (TextView seen; peekText(seen))
    {
        if (!seen.utf8)
        {
            out.assign8(seen.content);
            take(seen.bytes);
            return true;
        }
        // A byte never gives more than one 16-bit unit; the bytes go with
        // their terminator.
        const int room = static_cast<int>(std::strlen(seen.content)) + 1;
        auto* wide = static_cast<char16_t*>(std::malloc(static_cast<std::size_t>(room) * sizeof(char16_t)));
        if (wide && MultiByteToWideChar(CP_UTF8, 0, seen.content, room, wide, room) > 0)
        {
            out.adopt(wide, true);
            take(seen.bytes);
            return true;
        }
        std::free(wide);
    }
    sync();
    const bool done = out.read(stream);
    resume();
    return done;
}

bool BlockReader::peekText(TextView& view) const
{
    std::int32_t size = 0;
    if (!countedBytesAt(cursor, end, swap, size) || size < 1)
        return false;
    // Where String::read finds the content and its end.
    const auto* bytes = reinterpret_cast<const char*>(cursor + 4);
    constexpr std::int32_t kMarkerBytes = sizeof FStreamer::kUtf8Marker;
    // A terminator at the end, as nearly every text has, rules out the
    // marker there.
    std::int32_t first = 0;
    std::int32_t last = size - 1;
    bool utf8 = false;
    const bool markerAtEnd = size > kMarkerBytes && bytes[last] != 0 &&
                             std::memcmp(bytes + size - kMarkerBytes, FStreamer::kUtf8Marker, kMarkerBytes) == 0;
    if (markerAtEnd)
    {
        last -= kMarkerBytes;
        utf8 = true;
    }
    else if (size > kMarkerBytes && std::memcmp(bytes, FStreamer::kUtf8Marker, kMarkerBytes) == 0)
    {
        first = kMarkerBytes;
        utf8 = true;
    }
    if (bytes[last] != 0)
        return false;
    view.content = bytes + first;
    view.utf8 = utf8;
    view.bytes = 4 + size;
    return true;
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
