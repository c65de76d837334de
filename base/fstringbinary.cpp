// The string binary form: how every string is written to and read from a
// binary stream (see ConstString::write and String::read).

#include "base/fstreamer.h"
#include "base/fstring.h"
#include "platform/win32.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The marker ends (or, from other writers, begins) the bytes of a text
// stored as UTF-8.
constexpr std::int32_t kMarkerBytes = sizeof FStreamer::kUtf8Marker;

bool startsWithMarker(const char* bytes)
{
    return std::memcmp(bytes, FStreamer::kUtf8Marker, kMarkerBytes) == 0;
}
} // namespace

bool writeString8(FStreamer& streamer, const char* text, std::int32_t count)
{
    if (!text)
        count = 0;
    else if (count < 0)
    {
        const std::size_t length = std::strlen(text);
        if (length >= INT32_MAX)
            return false;
        count = static_cast<std::int32_t>(length);
    }
    if (count == INT32_MAX)
        return false;
    // A reader takes bytes that begin with the marker for UTF-8 text and
    // drops the marker, so such a text would come back changed. It is
    // stored in the 16-bit form instead, which reads back as the same
    // characters everywhere.
    if (count >= kMarkerBytes && startsWithMarker(text))
    {
        String wide(text, count);
        return wide.toWideString(CP_ACP) && writeString16(streamer, wide.text16(), wide.length());
    }
    const std::int32_t size = count > 0 ? count + 1 : 0;
    if (!streamer.writeInt32(size))
        return false;
    return size == 0 || streamer.writeRaw(text, size) == size;
}

bool writeString16(FStreamer& streamer, const char16_t* text, std::int32_t count)
{
    if (!text || count == 0 || (count < 0 && *text == 0))
        return streamer.writeInt32(static_cast<std::int32_t>(0));
    // Nearly every stored text is short: it converts on the stack, without
    // the two allocations of a converted string.
    const std::size_t units = std::char_traits<char16_t>::length(text);
    constexpr std::size_t kShortUnits = 340; // three bytes at most per unit
    if (units == 0)                          // an empty text given with a count is still the empty string
        return streamer.writeInt32(static_cast<std::int32_t>(0));
    if (units <= kShortUnits)
    {
        char utf8[kShortUnits * 3 + 1];
        const int textBytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), utf8,
                                                  sizeof utf8 - 1, nullptr, nullptr);
        if (textBytes <= 0)
            return false;
        utf8[textBytes] = 0;
        const std::int32_t size = textBytes + 1 + kMarkerBytes;
        return streamer.writeInt32(size) && streamer.writeRaw(utf8, textBytes + 1) == textBytes + 1 &&
               streamer.writeRaw(FStreamer::kUtf8Marker, kMarkerBytes) == kMarkerBytes;
    }
    String utf8(text);
    if (!utf8.toMultiByte(CP_UTF8))
        return false;
    // An empty text given with a count is still the empty string.
    const std::int32_t textBytes = utf8.length();
    if (textBytes == 0)
        return streamer.writeInt32(static_cast<std::int32_t>(0));
    const std::int32_t size = textBytes + 1 + kMarkerBytes;
    return streamer.writeInt32(size) && streamer.writeRaw(utf8.text8(), textBytes + 1) == textBytes + 1 &&
           streamer.writeRaw(FStreamer::kUtf8Marker, kMarkerBytes) == kMarkerBytes;
}

bool ConstString::write(FStreamer& streamer) const
{
    if (isWideString())
        return writeString16(streamer, static_cast<const char16_t*>(data), length());
    return writeString8(streamer, static_cast<const char*>(data), length());
}

bool String::read(FStreamer& streamer)
{
    std::int32_t size = 0;
    if (!streamer.readInt32(size) || size > kMaxBinaryBytes)
    {
        // Skipped, so that the caller can go on with what follows.
        streamer.seek(size, 1);
        return false;
    }
    resize(0, false, false);
    if (size < 1)
        return true;

    // Nearly every stored text is short: its bytes are read on the stack,
    // so that a UTF-8 text is widened into its only allocation.
    constexpr std::int32_t kShortBytes = 1024;
    char shortBytes[kShortBytes + 1];
    const bool isShort = size <= kShortBytes;
    auto* bytes = isShort ? shortBytes : static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (!bytes)
        return false;
    const auto freeBytes = [&] {
        if (!isShort)
            std::free(bytes);
    };
    if (streamer.readRaw(bytes, size) != size)
    {
        freeBytes();
        return false;
    }

    std::int32_t first = 0;       // the first byte of the content
    std::int32_t last = size - 1; // its last byte
    bool isUtf8 = false;
    if (size > kMarkerBytes)
    {
        if (startsWithMarker(bytes + size - kMarkerBytes))
        {
            last -= kMarkerBytes;
            isUtf8 = true;
        }
        else if (startsWithMarker(bytes))
        {
            first = kMarkerBytes;
            isUtf8 = true;
        }
    }
    // The content normally ends with its terminator; one is added otherwise.
    bytes[bytes[last] == 0 ? last : last + 1] = 0;
    const char* content = bytes + first;

    if (isUtf8)
    {
        // A byte never gives more than one 16-bit unit.
        const int room = static_cast<int>(std::strlen(content)) + 1;
        auto* wide = static_cast<char16_t*>(std::malloc(static_cast<std::size_t>(room) * sizeof(char16_t)));
        if (wide && MultiByteToWideChar(CP_UTF8, 0, content, -1, wide, room) > 0)
        {
            freeBytes();
            adopt(wide, true);
            return true;
        }
        std::free(wide);
        // Not convertible: the bytes stay as they are, and the caller learns
        // that they are not the text that was stored.
        assign8(content);
        freeBytes();
        return false;
    }
    if (isShort)
    {
        assign8(content);
        return true;
    }
    adopt(bytes, false);
    return true;
}
