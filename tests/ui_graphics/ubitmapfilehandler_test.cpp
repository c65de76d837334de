/*
 * Builds BMP files in memory, reads them into a device-independent bitmap and compares rows,
 * palette, error text or format with what went in. patternRows makes recognisable pixel bytes,
 * BmpTestFile turns a description into file bytes, and readBytes feeds them to the handler through
 * a memory stream. The writing test goes the other way and then reads its own output back. The
 * bitmap holds its rows in picture order while files with a positive height store them bottom-up,
 * and both pad a row to four bytes, so the comparisons depend on rowSize.
 */
#include "ui/graphics/ubitmapfilehandler.h"

#include "base/fattributelist.h"
#include "base/fattributevalue.h"
#include "base/sharedref.h"
#include "bmptestfile.h"
#include "files/fmemorystream.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udibpalette.h"
#include "ui/graphics/ugraphicformat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Gives the stored length of one row: the bytes its pixels need, rounded up to a multiple of four.
// 33 pixels of 1 bit need 5 bytes and take 8; 3 pixels of 24 bits need 9 and take 12.
std::int32_t rowSize(std::int32_t width, std::int32_t bits)
{
    const std::int32_t bytes = bits == 1 ? (width + 7) / 8 : bits == 4 ? (width + 1) / 2 : bits / 8 * width;
    return (bytes + 3) & ~3;
}

// A byte for every position that differs from row to row and column to
// column; 32-bit pixels get alpha 255 so that premultiplying keeps them.
std::vector<std::uint8_t> patternRows(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    const std::int32_t size = rowSize(width, bits);
    // Padding stays zero because the loop fills the used bytes only: with 3 pixels of 24 bits,
    // bytes 9 to 11 of each row are 0.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(size) * height, 0);
    const std::int32_t used = bits == 1 ? (width + 7) / 8 : bits == 4 ? (width + 1) / 2 : bits / 8 * width;
    // The sums wrap at 256. Byte 0 of rows 0, 1 and 2 is 1, 32 and 63, so swapped or shifted rows
    // show up in a comparison.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t i = 0; i < used; ++i)
            rows[static_cast<std::size_t>(y) * size + i] =
                bits == 32 && i % 4 == 3 ? 255 : static_cast<std::uint8_t>(y * 31 + i * 7 + 1);
    return rows;
}

// Runs one read over a byte vector. The vector is passed by value, so it outlives the local stream
// reference and the caller's own bytes stay as they were.
bool readBytes(UBitmapFileHandler& handler, UDIBitmap& bitmap, std::vector<std::uint8_t> bytes,
               std::int32_t flags = 0, FIntIDAttributeList* receiver = nullptr)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size())));
    return handler.read(&bitmap, stream, 32, flags, receiver);
}

// Narrows each character with a cast, which suits the ASCII messages compared here. A null pointer
// gives an empty string.
std::string text(const char16_t* wide)
{
    std::string out;
    for (; wide && *wide; ++wide)
        out += static_cast<char>(*wide);
    return out;
}
} // namespace

// Good files of every depth and header read to their rows in picture order
// (row 0 is the top), with the palette the file gives.
TEST(UBitmapFileHandlerTest, ReadsGoodFiles)
{
    struct Case
    {
        const char* name;
        std::uint32_t infoSize;
        std::int32_t width, height; // negative height: top-down
        std::uint16_t bits;
        // Zero stands for the full palette of the depth: 4 bits then expect 16 entries and 8 bits
        // expect 256.
        std::uint32_t coloursUsed;
        std::int32_t paletteEntries;
        std::int32_t gap; // bytes between the palette and the rows
    };
    const Case cases[] = {
        {"1 bit, 33 wide", 40, 33, 3, 1, 0, 2, 0},
        {"4 bits, 3 wide", 40, 3, 4, 4, 0, 16, 0},
        {"8 bits, 16 colours", 40, 5, 2, 8, 16, 16, 0},
        {"8 bits, all colours", 40, 5, 2, 8, 0, 256, 0},
        {"8 bits, old header", 12, 4, 3, 8, 0, 256, 0},
        {"16 bits", 40, 3, 2, 16, 0, 0, 0},
        {"24 bits", 40, 3, 3, 24, 0, 0, 0},
        {"24 bits, top-down", 40, 3, -10, 24, 0, 0, 0},
        {"24 bits, gap before rows", 40, 2, 2, 24, 0, 0, 6},
        {"24 bits, 64-byte header", 64, 2, 2, 24, 0, 0, 0},
        {"32 bits", 40, 2, 3, 32, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::int32_t height = c.height < 0 ? -c.height : c.height;
        BmpTestFile file;
        file.infoSize = c.infoSize;
        file.width = c.width;
        file.height = c.height;
        file.bits = c.bits;
        file.coloursUsed = c.coloursUsed;
        // The mask drops the carry into the top byte. Entry 1 is 0x410203; entry 255 sums to
        // 0x014100FD and becomes 0x4100FD.
        for (std::int32_t i = 0; i < c.paletteEntries; ++i)
            file.palette.push_back((0x010203u * static_cast<std::uint32_t>(i) + 0x400000u) & 0xFFFFFFu);
        file.pixels = patternRows(c.width, height, c.bits);
        // For the one case with a gap the rows start at 14 + 40 + 0 + 6 = 60. The formula counts
        // four bytes per palette entry, so it would not suit the 12-byte header, whose entries
        // have three.
        if (c.gap)
            file.dataOffset = 14 + c.infoSize + 4 * c.paletteEntries + c.gap;

        UBitmapFileHandler handler;
        SharedRef<UDIBitmap> bitmap(new UDIBitmap);
        ASSERT_TRUE(readBytes(handler, *bitmap, file.bytes()));
        EXPECT_EQ(bitmap->getWidth(), c.width);
        EXPECT_EQ(bitmap->getHeight(), height);
        EXPECT_EQ(bitmap->getDepth(), c.bits);
        const std::int32_t size = rowSize(c.width, c.bits);
        // Stops the test if the row length differs, since the comparison below reads this many
        // bytes from each bitmap row.
        ASSERT_EQ(bitmap->bytesPerRow(), size);
        for (std::int32_t y = 0; y < height; ++y)
        {
            // Bottom-up files store the picture's last row first.
            const std::int32_t fileRow = c.height < 0 ? y : height - 1 - y;
            // Compares whole rows, padding included. For 33 pixels of 1 bit that also covers the 7
            // unused bits of the fifth byte, so the reader has to pass the file's bytes on
            // unchanged.
            EXPECT_EQ(std::memcmp(bitmap->getRow(y), file.pixels.data() + fileRow * size, size), 0)
                << "row " << y;
        }
        if (c.paletteEntries)
        {
            SharedRef<UDibPalette> palette(bitmap->createPalette());
            ASSERT_NE(palette.get(), nullptr);
            ASSERT_EQ(palette->getCount(), c.paletteEntries);
            // A wrong entry size or palette start shifts the entries, which the last one reveals.
            EXPECT_EQ(palette->getEntry(c.paletteEntries - 1), file.palette.back());
        }
    }
}

// Crafted files are refused with their message, before the bitmap gives up
// what it held.
TEST(UBitmapFileHandlerTest, RefusesBadFiles)
{
    // Each case starts from a fresh valid file. Four pixels of 8 bits fill a row without padding,
    // so the picture needs exactly these 16 bytes and losing a single one matters.
    auto good = []
    {
        BmpTestFile file;
        file.width = 4;
        file.height = 4;
        file.bits = 8;
        file.palette.assign(256, 0x123456);
        file.pixels.assign(16, 7);
        return file;
    };
    const char* noSignature = "'BM' signature not found!";
    const char* headerSize = "Invalid info header size!";
    const char* compressed = "Bitmap decompression not supported!";
    const char* depth = "Bit depth not supported!";
    const char* size = "Bitmap size not supported!";
    const char* truncated = "Bitmap file is truncated!";
    using Bytes = std::vector<std::uint8_t>;
    struct Case
    {
        const char* name;
        // A change of the file's description, then one of its bytes.
        void (*describe)(BmpTestFile& file);
        // A null pointer skips its step. The lambdas capture nothing, which lets them convert to
        // plain function pointers.
        void (*cut)(Bytes& bytes);
        const char* message;
    };
    // The messages also pin down which check answers. A width of 40000 at height 4 is refused for
    // its size although 8000 by 8000 has far more pixels, so the width has a limit of its own.
    // 8000 by 8000 passes the size check and fails because its 64 million bytes are not in the
    // file. INT32_MIN has no positive counterpart in 32 bits, so flipping the sign of a top-down
    // height cannot be relied on there.
    const Case cases[] = {
        {"empty file", nullptr, [](Bytes& b) { b.clear(); }, noSignature},
        {"other signature", nullptr, [](Bytes& b) { b[1] = 'A'; }, noSignature},
        {"ends in the file header", nullptr, [](Bytes& b) { b.resize(9); }, truncated},
        {"ends in the info header", nullptr, [](Bytes& b) { b.resize(30); }, truncated},
        {"108-byte header", [](BmpTestFile& f) { f.infoSize = 108; }, nullptr, headerSize},
        {"124-byte header", [](BmpTestFile& f) { f.infoSize = 124; }, nullptr, headerSize},
        {"zero header size", [](BmpTestFile& f) { f.infoSize = 0; }, nullptr, headerSize},
        {"run-length 8", [](BmpTestFile& f) { f.compression = 1; }, nullptr, compressed},
        {"bit fields", [](BmpTestFile& f) { f.compression = 3; }, nullptr, compressed},
        {"0 bits", [](BmpTestFile& f) { f.bits = 0; }, nullptr, depth},
        {"2 bits", [](BmpTestFile& f) { f.bits = 2; }, nullptr, depth},
        {"7 bits", [](BmpTestFile& f) { f.bits = 7; }, nullptr, depth},
        {"12 bits", [](BmpTestFile& f) { f.bits = 12; }, nullptr, depth},
        {"64 bits", [](BmpTestFile& f) { f.bits = 64; }, nullptr, depth},
        {"width 0", [](BmpTestFile& f) { f.width = 0; }, nullptr, depth},
        {"height 0", [](BmpTestFile& f) { f.height = 0; }, nullptr, size},
        {"width beyond the limit", [](BmpTestFile& f) { f.width = 40000; }, nullptr, size},
        {"lowest width", [](BmpTestFile& f) { f.width = INT32_MIN; }, nullptr, size},
        {"lowest height", [](BmpTestFile& f) { f.height = INT32_MIN; }, nullptr, size},
        {"too many pixels", [](BmpTestFile& f) { f.width = f.height = 30000; }, nullptr, size},
        {"huge rows for a small file", [](BmpTestFile& f) { f.width = f.height = 8000; }, nullptr, truncated},
        {"palette larger than the file", [](BmpTestFile& f) { f.coloursUsed = 0xFFFFFFFF; }, nullptr,
         truncated},
        {"palette cut short", nullptr, [](Bytes& b) { b.resize(54 + 100); }, truncated},
        {"data offset past the end", nullptr,
         [](Bytes& b)
         {
             // Read as little-endian, these four bytes make the data offset 0x7FFFFFF0. That is
             // still positive in a signed 32-bit number, but adding the 16 pixel bytes gives
             // 0x80000000, which no longer fits.
             b[10] = 0xF0;
             b[11] = b[12] = 0xFF;
             b[13] = 0x7F;
         },
         truncated},
        {"last row cut short", nullptr, [](Bytes& b) { b.pop_back(); }, truncated},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BmpTestFile file = good();
        if (c.describe)
            c.describe(file);
        // Cutting happens after the file is laid out, so the headers still promise the full
        // contents. With 54 + 100 bytes left, for example, 25 of the 256 palette entries remain.
        Bytes bytes = file.bytes();
        if (c.cut)
            c.cut(bytes);

        UBitmapFileHandler handler;
        // Known size, depth and one marked byte let the checks after the refused read tell whether
        // the old contents survived.
        SharedRef<UDIBitmap> bitmap(new UDIBitmap(Point(3, 2), 32, nullptr));
        bitmap->getRow(0)[0] = 99;
        EXPECT_FALSE(readBytes(handler, *bitmap, bytes));
        EXPECT_EQ(text(handler.getErrorText()), c.message);
        EXPECT_EQ(bitmap->getWidth(), 3);
        EXPECT_EQ(bitmap->getDepth(), 32);
        EXPECT_EQ(bitmap->getRow(0)[0], 99);
    }
}

// Asking for the format alone fills the receiver and leaves the bitmap.
TEST(UBitmapFileHandlerTest, FormatOnly)
{
    BmpTestFile file;
    file.width = 7;
    // Negative means top-down; the reported size must still be the positive 7 by 5.
    file.height = -5;
    file.bits = 4;
    file.palette.assign(16, 0);
    file.pixels = patternRows(7, 5, 4);
    UBitmapFileHandler handler;
    SharedRef<UDIBitmap> bitmap(new UDIBitmap);
    FIntIDAttributeList receiver;
    ASSERT_TRUE(readBytes(handler, *bitmap, file.bytes(), UGraphicFileHandler::kFormatOnly, &receiver));
    EXPECT_FALSE(bitmap->hasPixels());
    // A bitmap built without arguments has width 1, so a 7 here would mean the header had been
    // applied to it.
    EXPECT_EQ(bitmap->getWidth(), 1);
    FIntIDAttribute* attribute = receiver.findByID(UGraphicFormat::kAttributeID);
    ASSERT_NE(attribute, nullptr);
    // The attribute hands out a general object, so the cast also checks its type. No reference is
    // taken here, so the receiver has to outlive the checks below.
    auto* format = dynamic_cast<UGraphicFormat*>(attribute->getCmObject());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->size, Point(7, 5));
    EXPECT_EQ(format->bitsPerPixel, 4);
    EXPECT_EQ(format->colourKind, UGraphicFormat::kIndexed);
    EXPECT_EQ(format->horizontalResolution, 2835);
}

// What the writer writes reads back to the same pixels; 32-bit bitmaps
// become 24-bit files.
TEST(UBitmapFileHandlerTest, WritesFilesThatReadBack)
{
    struct Case
    {
        std::int32_t width, height, depth, fileBits;
    };
    const Case cases[] = {{33, 3, 1, 1}, {3, 2, 4, 4}, {5, 3, 8, 8}, {3, 4, 24, 24}, {3, 2, 32, 24}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        // 24 and 32 bits get a palette of 0 entries, which the loop then skips.
        UDibPalette palette(c.depth <= 8 ? 1 << c.depth : 0);
        for (std::int32_t i = 0; i < palette.getCount(); ++i)
            palette.setEntry(i, 0x00102030u + static_cast<std::uint32_t>(i));
        SharedRef<UDIBitmap> source(new UDIBitmap(Point(c.width, c.height), c.depth, &palette));
        ASSERT_TRUE(source->hasPixels());
        // The bytes of a row that carry pixels. Source padding is not filled by this test, so the
        // comparison after reading back stops at this length.
        const std::int32_t used = c.depth == 1   ? (c.width + 7) / 8
                                  : c.depth == 4 ? (c.width + 1) / 2
                                                 : c.depth / 8 * c.width;
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t i = 0; i < used; ++i)
                source->getRow(y)[i] =
                    c.depth == 32 && i % 4 == 3 ? 255 : static_cast<std::uint8_t>(y * 40 + i + 1);
        // The bits after the last pixel of a 1-bit row are not part of the
        // picture.
        if (c.depth == 1)
            for (std::int32_t y = 0; y < c.height; ++y)
                source->getRow(y)[used - 1] &= 0x80;

        UBitmapFileHandler handler;
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        ASSERT_TRUE(handler.write(source, stream, 0));
        const std::uint8_t* data = stream->getData();
        // The bit count lies 14 bytes into the info header, which follows the 14-byte file header.
        EXPECT_EQ(data[28], c.fileBits);
        const std::int32_t fileRow = rowSize(c.width, c.fileBits);
        const std::int32_t colours = c.depth <= 8 ? 1 << c.depth : 0;
        // 33 by 3 at 1 bit makes 54 + 4 * 2 + 8 * 3 = 86 bytes. 3 by 2 at 32 bits is stored in
        // 24-bit rows of 12 bytes, so 54 + 0 + 24 = 78.
        EXPECT_EQ(stream->getSize(), 54 + 4 * colours + fileRow * c.height);

        // The position is behind the written file, and reading has to begin at the signature.
        stream->rewind();
        SharedRef<UDIBitmap> copy(new UDIBitmap);
        ASSERT_TRUE(handler.read(copy, stream, 32, 0, nullptr));
        EXPECT_EQ(copy->getDepth(), c.fileBits);
        for (std::int32_t y = 0; y < c.height; ++y)
        {
            if (c.depth < 24)
            {
                EXPECT_EQ(std::memcmp(copy->getRow(y), source->getRow(y), used), 0);
                continue;
            }
            // Pixels are compared one at a time because the steps differ: 3 bytes in the copy but
            // 4 in a 32-bit source, whose alpha byte is left out.
            for (std::int32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(std::memcmp(copy->getRow(y) + 3 * x, source->getRow(y) + c.depth / 8 * x, 3), 0);
        }
        if (colours)
        {
            SharedRef<UDibPalette> read(copy->createPalette());
            EXPECT_EQ(read->getEntry(colours - 1), palette.getEntry(colours - 1));
        }
    }
}

// Detection needs both signature bytes and gets the length separately, so one byte is refused. The
// result is compared by address: it must be the handler's own file type object, not an equal one.
TEST(UBitmapFileHandlerTest, DetectsBitmapFiles)
{
    EXPECT_EQ(detectBitmapFile("BM\x10", 3), &UBitmapFileHandler::fileType());
    EXPECT_EQ(detectBitmapFile("BA", 2), nullptr);
    EXPECT_EQ(detectBitmapFile("B", 1), nullptr);
}
