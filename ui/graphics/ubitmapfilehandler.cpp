/*
 * Converts between uncompressed BMP streams and UDIBitmap pixels, and registers the format with
 * its detector and import handler. For reading, readHeaders checks the headers, fills a Layout and
 * leaves the stream at the first pixel row; read then reports the format if asked, sizes the
 * bitmap and reads the rows straight into it. Writing builds all headers in memory first, then
 * sends the rows from the bottom up. Both directions share the row padding rule of rowSizeFor.
 */
#include "ui/graphics/ubitmapfilehandler.h"

#include "base/fattributelist.h"
#include "base/fstream.h"
#include "base/onetimeprocedure.h"
#include "files/translatedtext.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udibpalette.h"
#include "ui/graphics/ugraphicformat.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr std::int32_t kFileHeaderSize = 14;
constexpr std::int32_t kWrittenInfoSize = 40;

std::uint16_t get16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t get32(const std::uint8_t* bytes)
{
    // The top byte is made unsigned before the shift, as 128 or more shifted by 24 does not fit a
    // signed int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value);
    put16(out, value >> 16);
}

bool readExactly(FStream* stream, void* buffer, std::int64_t size)
{
    // A short read counts as failure; size 0 succeeds without touching the stream.
    return size == 0 || stream->readRaw(buffer, size) == size;
}

// The bytes of one row, padded to 4; 0 for depths the rows cannot hold.
std::int64_t rowSizeFor(std::int64_t width, std::int32_t bits)
{
    std::int64_t bytes = 0;
    if (bits == 1)
        bytes = (width + 7) / 8;
    else if (bits == 4)
        bytes = (width + 1) / 2;
    else if (bits == 8 || bits == 16 || bits == 24 || bits == 32)
        bytes = bits / 8 * width;
    // Rounds up to a multiple of 4: 3 pixels at 24 bits take 9 bytes and give 12, 10 pixels at 1
    // bit take 2 and give 4. Width 0 gives 0, just like an unknown depth, so readHeaders refuses
    // both.
    return (bytes + 3) & ~std::int64_t{3};
}

// Must stay above registration: objects of one file are built in order, and the registered
// procedure uses this text.
const TranslatedText bitmapFileName("Bitmap File");

bool registerProcedure()
{
    registerBitmapFileHandler();
    return true;
}

OneTimeProcedure registration(true, registerProcedure, "UBitmapFileHandler", 0);
} // namespace

struct UBitmapFileHandler::Layout
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool topDown = false;
    std::int32_t bits = 0;
    std::int64_t rowSize = 0;
    std::int32_t horizontalResolution = 72;
    std::int32_t verticalResolution = 72;
    // The deleter releases the reference instead of deleting, so each early return of read gives
    // the palette up.
    std::unique_ptr<UDibPalette, void (*)(UDibPalette*)> palette{nullptr,
                                                                 [](UDibPalette* p) { p->release(); }};
};

FFileType& UBitmapFileHandler::fileType()
{
    // Built on the first call, so it is ready for registration whatever the order in which other
    // files' static objects start.
    static FFileType type(u"Bitmap File", u"BMP", u"bmp", u"bmp", u"image/bitmap");
    return type;
}

bool UBitmapFileHandler::fail(const char* text)
{
    message.assign(ConstString(text));
    return false;
}

const char16_t* UBitmapFileHandler::getErrorText()
{
    return message.isEmpty() ? nullptr : message.text16();
}

bool UBitmapFileHandler::readHeaders(FStream* stream, Layout& layout)
{
    // The BMP may begin anywhere in the stream, so the start is remembered while the end is found
    // by seeking. The stream must therefore be seekable.
    const std::int64_t start = stream->tell();
    const std::int64_t end = stream->seek(0, 2);
    if (start < 0 || end < start || stream->seek(start, 0) != start)
        return fail("Bitmap file is truncated!");
    auto bytesLeft = [&] { return end - stream->tell(); };

    std::uint8_t fileHeader[kFileHeaderSize];
    // The signature is read on its own, so a short stream of another kind is reported as not being
    // a bitmap rather than as truncated.
    if (!readExactly(stream, fileHeader, 2) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return fail("'BM' signature not found!");
    std::uint8_t infoSizeBytes[4];
    if (!readExactly(stream, fileHeader + 2, kFileHeaderSize - 2) || !readExactly(stream, infoSizeBytes, 4))
        return fail("Bitmap file is truncated!");
    const std::uint32_t dataOffset = get32(fileHeader + 10);
    const std::uint32_t infoSize = get32(infoSizeBytes);
    // Limiting the size to these three values also keeps the read below within info: at most 60
    // bytes go in after the first 4.
    if (infoSize != 12 && infoSize != 40 && infoSize != 64)
        return fail("Invalid info header size!");
    std::uint8_t info[64];
    // Stored from index 4, so the indexes used below equal the offsets in the info header, whose
    // first 4 bytes are its size.
    if (!readExactly(stream, info + 4, infoSize - 4))
        return fail("Bitmap file is truncated!");

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int32_t entrySize = 0;
    std::int64_t colours = 0;
    if (infoSize == 12)
    {
        // The 12-byte header has 16-bit unsigned sizes, 3-byte colour entries and no resolution,
        // so the 72 defaults of Layout stay.
        width = get16(info + 4);
        height = get16(info + 6);
        layout.bits = get16(info + 10);
        entrySize = layout.bits <= 8 ? 3 : 0;
    }
    else
    {
        width = std::llabs(static_cast<std::int32_t>(get32(info + 4)));
        height = static_cast<std::int32_t>(get32(info + 8));
        layout.bits = get16(info + 14);
        if (get32(info + 16) != 0)
            return fail("Bitmap decompression not supported!");
        layout.horizontalResolution = static_cast<std::int32_t>(get32(info + 24));
        layout.verticalResolution = static_cast<std::int32_t>(get32(info + 28));
        colours = get32(info + 32);
        entrySize = layout.bits <= 8 ? 4 : 0;
    }
    // A negative height means the file's first row is the top one. The sign is noted before it is
    // dropped; in 64 bits even -2147483648 has a positive counterpart.
    layout.topDown = height < 0;
    height = std::llabs(height);
    layout.rowSize = rowSizeFor(width, layout.bits);
    if (layout.rowSize == 0)
        return fail("Bit depth not supported!");
    // Compared in 64 bits before the casts, so a huge size cannot be cut down to one that passes.
    if (width > kMaxBitmapDimension || height > kMaxBitmapDimension ||
        !bitmapSizeAllowed(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)))
        return fail("Bitmap size not supported!");
    layout.width = static_cast<std::int32_t>(width);
    layout.height = static_cast<std::int32_t>(height);

    if (entrySize > 0)
    {
        // A count of 0 stands for the full table, such as 256 entries at 8 bits; the 12-byte
        // header has no count at all.
        if (colours < 1 || infoSize == 12)
            colours = std::int64_t{1} << layout.bits;
        // The count comes from the file: a table the file cannot hold is
        // refused before anything is allocated for it.
        if (colours * entrySize > bytesLeft())
            return fail("Bitmap file is truncated!");
        std::vector<std::uint8_t> table(static_cast<std::size_t>(colours * entrySize));
        if (!readExactly(stream, table.data(), static_cast<std::int64_t>(table.size())))
            return fail("Bitmap file is truncated!");
        layout.palette.reset(new UDibPalette(static_cast<std::int32_t>(colours)));
        for (std::int32_t i = 0; i < colours; ++i)
        {
            const std::uint8_t* entry = table.data() + static_cast<std::size_t>(i) * entrySize;
            // Blue lies lowest: the bytes 0x10, 0x20, 0x30 give 0x302010. The fourth byte of a
            // 4-byte entry is ignored.
            layout.palette->setEntry(i, entry[0] | entry[1] << 8 | entry[2] << 16);
        }
    }

    // Bytes between the headers and the pixels. With a 40-byte header and 256 colours, 14 + 40 +
    // 1024 = 1078 bytes are used, so a data offset of 1080 skips 2. An offset that is too small is
    // ignored, and the pixels are taken to follow directly.
    const std::int64_t gap = std::int64_t{dataOffset} - infoSize - kFileHeaderSize - entrySize * colours;
    if (gap > 0)
    {
        if (gap > bytesLeft())
            return fail("Bitmap file is truncated!");
        const std::int64_t target = stream->tell() + gap;
        if (stream->seek(gap, 1) != target)
            return fail("Bitmap file is truncated!");
    }
    return true;
}

bool UBitmapFileHandler::read(UDIBitmap* bitmap, FStream* stream, std::int32_t, std::int32_t flags,
                              FIntIDAttributeList* receiver)
{
    if (!bitmap || !stream)
        return false;
    Layout layout;
    if (!readHeaders(stream, layout))
        return false;

    // Filled in before the pixel data is checked, so the receiver may hold a format although read
    // then fails.
    if (receiver)
    {
        auto* format = new UGraphicFormat;
        format->size = Point(layout.width, layout.height);
        format->horizontalResolution = layout.horizontalResolution;
        format->verticalResolution = layout.verticalResolution;
        format->bitsPerPixel = layout.bits;
        format->colourKind = layout.bits < 24 ? UGraphicFormat::kIndexed : UGraphicFormat::kDirect;
        receiver->setObjectByID(UGraphicFormat::kAttributeID, format, FKeyedAttributeList::kOwned);
    }
    // The bitmap is untouched here and the stream stands at the first pixel row.
    if (flags & kFormatOnly)
        return true;

    // All rows must be in the file before the bitmap gives up what it held.
    const std::int64_t position = stream->tell();
    const std::int64_t end = stream->seek(0, 2);
    // The stream must return to the pixels after the size is measured, as the row loop reads from
    // the current position.
    if (stream->seek(position, 0) != position || end - position < layout.rowSize * layout.height)
        return fail("Bitmap file is truncated!");

    if (!bitmap->createBuffer(Point(layout.width, layout.height), layout.bits, layout.palette.get()))
        return fail("Bitmap size not supported!");
    for (std::int32_t i = 0; i < layout.height; ++i)
    {
        // Bottom-up files start with the last row: with height 3, the first row read goes to row
        // 2. The file's padded row is read in place, so a bitmap row must have room for rowSize
        // bytes.
        std::uint8_t* row = bitmap->getRow(layout.topDown ? i : layout.height - 1 - i);
        if (!row || !readExactly(stream, row, layout.rowSize))
            return fail("Bitmap file is truncated!");
    }
    // Only 32-bit rows carry alpha. This runs once, after the last row, because multiplying the
    // same pixels twice would darken them.
    if (layout.bits == 32)
        bitmap->premultiply();
    return true;
}

bool UBitmapFileHandler::write(UDIBitmap* bitmap, FStream* stream, std::int32_t)
{
    if (!bitmap || !stream || !bitmap->hasPixels())
        return false;
    const std::int32_t depth = bitmap->getDepth();
    // 32-bit bitmaps are written with 24 bits, without their alpha.
    const std::int32_t bits = depth == 32 ? 24 : depth;
    const std::int32_t width = bitmap->getWidth();
    const std::int32_t height = bitmap->getHeight();
    const std::int64_t rowSize = rowSizeFor(width, bits);
    const std::int32_t colours = bitmap->getPaletteSize();
    const std::int64_t imageSize = rowSize * height;
    // At 8 bits, 10 by 2 pixels with 256 colours have rows of 12 bytes, so imageSize is 24,
    // dataOffset 1024 + 54 = 1078 and the file size 1102.
    const std::int64_t dataOffset = 4 * std::int64_t{colours} + kFileHeaderSize + kWrittenInfoSize;

    // The header is built byte by byte, so the stream's byte order does not
    // reach it.
    std::vector<std::uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    put32(header, static_cast<std::uint32_t>(imageSize + dataOffset));
    put32(header, 0);
    put32(header, static_cast<std::uint32_t>(dataOffset));
    put32(header, kWrittenInfoSize);
    put32(header, static_cast<std::uint32_t>(width));
    // A positive height announces bottom-up rows, so it has to agree with the downward loop that
    // writes them.
    put32(header, static_cast<std::uint32_t>(height));
    put16(header, 1);
    put16(header, static_cast<std::uint32_t>(bits));
    put32(header, 0);
    put32(header, static_cast<std::uint32_t>(imageSize));
    put32(header, 0);
    put32(header, 0);
    put32(header, static_cast<std::uint32_t>(colours));
    put32(header, 0);
    if (colours > 0)
    {
        UDibPalette* palette = bitmap->createPalette();
        // Entries are written even without a palette, as zeros, because dataOffset already counts
        // them.
        for (std::int32_t i = 0; i < colours; ++i)
            put32(header, palette ? palette->getEntry(i) & 0xFFFFFF : 0);
        if (palette)
            palette->release();
    }
    if (stream->writeRaw(header.data(), static_cast<std::int64_t>(header.size())) !=
        static_cast<std::int64_t>(header.size()))
        return fail("Bitmap file could not be written!");

    // Starts zeroed so that the padding of converted rows is 0: 3 pixels fill 9 of 12 bytes, and
    // the last 3 are never written to.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowSize), 0);
    for (std::int32_t y = height - 1; y >= 0; --y)
    {
        const std::uint8_t* source = bitmap->getRow(y);
        if (depth == 32)
            for (std::int32_t x = 0; x < width; ++x)
                std::memcpy(row.data() + 3 * x, source + 4 * x, 3);
        else
            std::memcpy(row.data(), source, row.size());
        if (stream->writeRaw(row.data(), rowSize) != rowSize)
            return fail("Bitmap file could not be written!");
    }
    return true;
}

const FFileType* detectBitmapFile(const void* bytes, std::int32_t length)
{
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    // The length is tested first, so a shorter buffer is never read. Only the signature counts; a
    // damaged file is refused later by readHeaders.
    return length >= 2 && b[0] == 'B' && b[1] == 'M' ? &UBitmapFileHandler::fileType() : nullptr;
}

void registerBitmapFileHandler()
{
    static bool registered = false;
    // A second call would add the detector and another import handler again.
    if (registered)
        return;
    registered = true;
    FFileType& type = UBitmapFileHandler::fileType();
    type.setName(ConstString(bitmapFileName.text()));
    FFileType::registerType(&type);
    FFileType::addDetector(detectBitmapFile);
    (void)registerImportHandler(type, new UBitmapFileHandler);
}
