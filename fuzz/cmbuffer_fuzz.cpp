// Byte buffers read from crafted bytes: the binary form of CmBuffer, which
// must write back to a form that reads as the same buffer, and the hex text
// form.

#include "base/cmbuffer.h"
#include "base/cmstring.h"
#include "base/fobjectstreamarchive.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

#include <cstring>
#include <string>

namespace
{
// Writes the buffer, reads it into a fresh one and demands equal content and fill size. A buffer
// that refuses to be written ends the check without failing.
void checkRoundTrip(CmBuffer& buffer)
{
    FMemoryStream stream;
    {
        // The inner scope ends the writing archive before the stream is rewound and read.
        FObjectStreamArchive archive(&stream, true);
        if (!buffer.writeBinary(archive))
            return;
    }
    stream.rewind();
    FObjectStreamArchive archive(&stream, false);
    CmBuffer again;
    FUZZ_CHECK(again.readBinary(archive));
    FUZZ_CHECK(again.isEqual(&buffer) && again.getFillSize() == buffer.getFillSize());
}
} // namespace

void fuzzCmBuffer(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    std::vector<std::uint8_t> bytes = input.takeRest();

    if (options & 1)
    {
        const std::string text(bytes.begin(), bytes.end());
        CmBuffer buffer;
        if (buffer.fromHexString(text.c_str()))
        {
            // Two digits make one byte, so "0aff" must fill 2 bytes. The length is taken with
            // strlen because the parser sees the text only up to its first zero byte, while the
            // string may go on.
            FUZZ_CHECK(buffer.getFillSize() * 2 == static_cast<std::int32_t>(std::strlen(text.c_str())));
            String hex;
            FUZZ_CHECK(buffer.toHexString(hex));
            CmBuffer again;
            FUZZ_CHECK(again.fromHexString(hex.text8()) && again.isEqual(&buffer));
        }
        return;
    }

    FMemoryStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.byteSwap = (options >> 1) & 1;
    FObjectStreamArchive archive(&stream, false);
    // Buffers are read back to back until the stream ends or one is refused.
    while (stream.tell() < stream.getSize())
    {
        CmBuffer buffer;
        if (!buffer.readBinary(archive))
        {
            // A failed read must leave the buffer empty, not partly filled.
            FUZZ_CHECK(buffer.getFillSize() == 0);
            break;
        }
        FUZZ_CHECK(buffer.getFillSize() >= 0 && buffer.getFillSize() <= buffer.getSize());
        checkRoundTrip(buffer);
    }
}
