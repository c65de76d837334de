// The string binary form and the streamer's other text readers on crafted
// bytes in either byte order. A string read must write itself back to a form
// that reads as the same string.

#include "base/fstring.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

namespace
{
constexpr int kMaxStrings = 64;

// Writes the string to a fresh stream and reads it back under the same byteSwap, since a length or
// unit written in one byte order would be misread in the other. A string that refuses to be
// written ends the check without a failure.
void checkRoundTrip(const String& string, std::int16_t byteSwap)
{
    FMemoryStream stream;
    stream.byteSwap = byteSwap;
    if (!string.write(stream))
        return;
    stream.rewind();
    String again;
    FUZZ_CHECK(again.read(stream));
    FUZZ_CHECK(again.compare(0, string) == 0);
    // The read must take exactly what the write produced; bytes left over would be misread as the
    // start of a next string.
    FUZZ_CHECK(stream.tell() == stream.getSize());
}
} // namespace

void fuzzStringBinary(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    std::vector<std::uint8_t> bytes = input.takeRest();
    const auto length = static_cast<std::int64_t>(bytes.size());
    const std::int16_t byteSwap = options & 1;

    {
        FMemoryStream stream(bytes.data(), length);
        stream.byteSwap = byteSwap;
        String string;
        for (int i = 0; i < kMaxStrings && stream.tell() < length; ++i)
        {
            if (!string.read(stream))
                break;
            // Each read goes on where the last one ended, so one input tests up to 64 strings in a
            // row.
            checkRoundTrip(string, byteSwap);
        }
    }
    {
        FMemoryStream stream(bytes.data(), length);
        stream.byteSwap = byteSwap;
        // Each text is an array the caller owns; null ends the loop.
        while (char* text = stream.readStr8())
            delete[] text;
    }
    {
        FMemoryStream stream(bytes.data(), length);
        char line[64];
        while (stream.tell() < length)
        {
            const std::int64_t before = stream.tell();
            const std::int64_t read = stream.readLine8(line, sizeof line);
            FUZZ_CHECK(read >= 0 && read < static_cast<std::int64_t>(sizeof line) && line[read] == 0);
            // An empty line may return 0 but must still move the stream, or this loop would not
            // end.
            FUZZ_CHECK(stream.tell() > before);
        }
    }
    {
        FMemoryStream stream(bytes.data(), length);
        char16_t text[32];
        // The top five bits give 0 to 31, so count is 1 to 32 and fits the buffer: options 0xFF
        // gives 32. With a count of 1 only the terminator fits, and read must be 0.
        const std::int32_t count = 1 + (options >> 3);
        while (stream.tell() < length)
        {
            const std::int64_t before = stream.tell();
            const std::int32_t read = stream.readStringUtf8(text, count);
            FUZZ_CHECK(read >= 0 && read < count && text[read] == 0);
            FUZZ_CHECK(stream.tell() > before);
        }
    }
}
