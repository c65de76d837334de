// Image data read from crafted bytes through the platform's codecs by the
// graphic file handler, as dropped files and skins reach it. It must neither
// overrun nor allocate beyond the bitmap limits; an image it accepts must
// agree with its own format answer, and must write and read back with the
// same rows.

#include "base/fattributelist.h"
#include "base/fattributevalue.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/gdigraphichandler.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ugraphicformat.h"

#include <cstring>
#include <vector>

void fuzzImageStream(const std::uint8_t* data, std::size_t size)
{
    GDIGraphicHandler::startup();
    // The handler for whatever no file type names, which asks every codec.
    auto* handler = dynamic_cast<GDIGraphicHandler*>(findImportHandler(getMetaBitmapType()));
    FUZZ_CHECK(handler != nullptr);
    std::vector<std::uint8_t> bytes(data, data + size);

    SharedRef<FMemoryStream> formatStream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(size)));
    SharedRef<UDIBitmap> untouched(new UDIBitmap);
    FIntIDAttributeList receiver;
    const bool formatRead =
        handler->read(untouched, formatStream, 24, UGraphicFileHandler::kFormatOnly, &receiver);
    FUZZ_CHECK(!untouched->hasPixels());

    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(size)));
    SharedRef<UDIBitmap> bitmap(new UDIBitmap);
    if (!handler->read(bitmap, stream, 24, 0, nullptr))
    {
        FUZZ_CHECK(!bitmap->hasPixels());
        return;
    }
    FUZZ_CHECK(formatRead && bitmap->hasPixels() && bitmap->getDepth() == 24);
    FUZZ_CHECK(bitmapSizeAllowed(bitmap->getWidth(), bitmap->getHeight()));
    const FIntIDAttribute* attribute = receiver.findByID(UGraphicFormat::kAttributeID);
    const auto* format = attribute ? dynamic_cast<const UGraphicFormat*>(attribute->getCmObject()) : nullptr;
    FUZZ_CHECK(format && format->size == Point(bitmap->getWidth(), bitmap->getHeight()));

    // Written with the encoder of the type the codec serves, then read again.
    auto* writer = dynamic_cast<GDIGraphicHandler*>(
        findImportHandler(FFileType(u"PNG", nullptr, u"png", u"png", u"image/png")));
    FUZZ_CHECK(writer && writer->canWrite());
    SharedRef<FMemoryStream> written(new FMemoryStream);
    FUZZ_CHECK(writer->write(bitmap, written, 0));
    written->rewind();
    SharedRef<UDIBitmap> again(new UDIBitmap);
    FUZZ_CHECK(handler->read(again, written, 24, 0, nullptr));
    FUZZ_CHECK(again->getWidth() == bitmap->getWidth() && again->getHeight() == bitmap->getHeight());
    for (std::int32_t y = 0; y < bitmap->getHeight(); ++y)
        FUZZ_CHECK(std::memcmp(bitmap->getRow(y), again->getRow(y), 3 * std::size_t(bitmap->getWidth())) ==
                   0);
}
