// BMP files read from crafted bytes by the framework's own reader. It must
// neither overrun nor allocate beyond the bitmap limits; a file it accepts
// must agree with its own format answer, and must write and read back with
// the same rows (a 32-bit picture as 24-bit colours).

#include "base/fattributelist.h"
#include "base/fattributevalue.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ugraphicformat.h"

#include <cstring>

void fuzzBmpFile(const std::uint8_t* data, std::size_t size)
{
    // A private copy, since the streams take a writable pointer.
    std::vector<std::uint8_t> bytes(data, data + size);
    UBitmapFileHandler handler;

    // The format query gets its own stream and bitmap, so the full read below starts at the first
    // byte and shares no state with it.
    SharedRef<FMemoryStream> formatStream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(size)));
    SharedRef<UDIBitmap> untouched(new UDIBitmap);
    FIntIDAttributeList receiver;
    const bool formatRead =
        handler.read(untouched, formatStream, 32, UGraphicFileHandler::kFormatOnly, &receiver);
    // Asking for the format alone must not create pixels, whether or not the query succeeded.
    FUZZ_CHECK(!untouched->hasPixels());

    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(size)));
    SharedRef<UDIBitmap> bitmap(new UDIBitmap);
    if (!handler.read(bitmap, stream, 32, 0, nullptr))
    {
        // A refusal is a valid outcome for crafted bytes, but it must come with an error text.
        FUZZ_CHECK(handler.getErrorText() != nullptr);
        return;
    }
    // Checked only now, because a file may have a readable header and still fail on its pixels;
    // the reverse is not accepted.
    FUZZ_CHECK(formatRead && bitmap->hasPixels());
    FUZZ_CHECK(bitmapSizeAllowed(bitmap->getWidth(), bitmap->getHeight()));
    const FIntIDAttribute* attribute = receiver.findByID(UGraphicFormat::kAttributeID);
    const auto* format = attribute ? dynamic_cast<const UGraphicFormat*>(attribute->getCmObject()) : nullptr;
    FUZZ_CHECK(format && format->size == Point(bitmap->getWidth(), bitmap->getHeight()) &&
               format->bitsPerPixel == bitmap->getDepth());

    SharedRef<FMemoryStream> written(new FMemoryStream);
    FUZZ_CHECK(handler.write(bitmap, written, 0));
    // Writing left the position at the end, and reading back has to start at the header.
    written->rewind();
    SharedRef<UDIBitmap> again(new UDIBitmap);
    FUZZ_CHECK(handler.read(again, written, 32, 0, nullptr));
    FUZZ_CHECK(again->getWidth() == bitmap->getWidth() && again->getHeight() == bitmap->getHeight());
    const std::int32_t depth = bitmap->getDepth();
    for (std::int32_t y = 0; y < bitmap->getHeight(); ++y)
    {
        const std::uint8_t* a = bitmap->getRow(y);
        const std::uint8_t* b = again->getRow(y);
        if (depth != 32)
        {
            FUZZ_CHECK(std::memcmp(a, b, static_cast<std::size_t>(bitmap->bytesPerRow())) == 0);
            continue;
        }
        // Pixels take four bytes in the first bitmap and three in the second: for x = 2, bytes 8
        // to 10 are compared with bytes 6 to 8. The fourth byte is not compared.
        for (std::int32_t x = 0; x < bitmap->getWidth(); ++x)
            FUZZ_CHECK(std::memcmp(a + 4 * x, b + 3 * x, 3) == 0);
    }
}
