/*
 * Runs sample images through GDIGraphicHandler and the platform's PNG codec, then drives
 * ImageStreamAdapter on its own over a memory stream. The handler tests share a fixture that calls
 * startup first, because handlers are found through the import registry and not constructed here.
 * A known 3 by 2 bitmap is written to PNG bytes, and those bytes feed both the round trips and the
 * damaged variants. Pixels are compared through a helper that drops row padding. The adapter test
 * runs one stateful sequence: each step depends on the stream position and reference count left by
 * the one before.
 */
#include "ui/graphics/gdigraphichandler.h"

#include "base/fattributelist.h"
#include "base/sharedref.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "platform/win32.h"
#include "tests/platform/tempfolder.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/imagestreamadapter.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ugraphicformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Started : ::testing::Test
{
    // Runs before each test that uses the fixture, so startup is called repeatedly when several
    // tests share one process.
    Started() { GDIGraphicHandler::startup(); }
};

const FFileType& pngType()
{
    // Static, because the function hands out a reference that must outlive the call.
    static const FFileType type(u"PNG", nullptr, u"png", u"png", u"image/png");
    return type;
}

GDIGraphicHandler* pngHandler()
{
    // Gives null when no handler is found or when the one found is of another class. The caller
    // borrows the handler and does not release it.
    return dynamic_cast<GDIGraphicHandler*>(findImportHandler(pngType()));
}

// A 3 by 2 24-bit bitmap with distinct pixels.
UDIBitmap* sampleBitmap()
{
    auto* bitmap = new UDIBitmap(Point(3, 2), 24, nullptr);
    for (std::int32_t y = 0; y < 2; ++y)
    {
        std::uint8_t* row = bitmap->getRow(y);
        // Three pixels of three bytes. The values run from 3 to 203 in row 0 and from 23 to 223 in
        // row 1, so none wraps and no two are equal. The padding after the ninth byte is not set.
        for (std::int32_t i = 0; i < 9; ++i)
            row[i] = static_cast<std::uint8_t>(20 * y + 25 * i + 3);
    }
    return bitmap;
}

// Takes three bytes per pixel, so it suits 24-bit bitmaps only. Padding is left out because its
// content says nothing about the image.
std::vector<std::uint8_t> rowsOf(UDIBitmap& bitmap)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t y = 0; y < bitmap.getHeight(); ++y)
        bytes.insert(bytes.end(), bitmap.getRow(y), bitmap.getRow(y) + 3 * bitmap.getWidth());
    return bytes;
}

// PNG bytes of the sample bitmap.
std::vector<std::uint8_t> samplePng()
{
    SharedRef<UDIBitmap> bitmap(sampleBitmap());
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    // EXPECT rather than ASSERT, since a fatal assertion can only return from a void function.
    EXPECT_TRUE(pngHandler()->write(bitmap.get(), stream.get(), 0));
    return std::vector<std::uint8_t>(stream->getData(), stream->getData() + stream->getSize());
}
} // namespace

using GDIGraphicHandlerTest = Started;

// The platform's PNG codec is registered as the "png" type, writable; a
// catch-all handler reads what no type names; bitmap files stay with the
// framework's own reader.
TEST_F(GDIGraphicHandlerTest, RegistersTheCodecsTypesButNotBitmapFiles)
{
    ASSERT_NE(pngHandler(), nullptr);
    EXPECT_TRUE(pngHandler()->canWrite());
    ASSERT_NE(pngHandler()->getFileType(), nullptr);
    EXPECT_EQ(std::u16string(pngHandler()->getFileType()->getExtension().text16()), u"png");
    const FFileType* byExtension = FFileType::findByExtension(ConstString(u"png"));
    ASSERT_NE(byExtension, nullptr);

    auto* catchAll = dynamic_cast<GDIGraphicHandler*>(findImportHandler(getMetaBitmapType()));
    ASSERT_NE(catchAll, nullptr);
    EXPECT_FALSE(catchAll->canWrite());
    EXPECT_EQ(catchAll->getFileType(), nullptr);

    // A type takes only one handler. Had a codec claimed bitmap files during startup, the lookup
    // below would yield that one and the cast would give null.
    registerBitmapFileHandler();
    EXPECT_NE(dynamic_cast<UBitmapFileHandler*>(findImportHandler(UBitmapFileHandler::fileType())), nullptr);
}

// Written and read back, by stream (content) and by path (extension), the
// pixels are the same.
TEST_F(GDIGraphicHandlerTest, RoundTripsThroughStreamsAndFiles)
{
    const std::vector<std::uint8_t> png = samplePng();
    ASSERT_GT(png.size(), 8u);
    SharedRef<UDIBitmap> original(sampleBitmap());

    SharedRef<FMemoryStream> stream(new FMemoryStream);
    ASSERT_EQ(stream->writeRaw(png.data(), static_cast<std::int64_t>(png.size())),
              static_cast<std::int64_t>(png.size()));
    // Writing left the position at the end, so the import needs the stream rewound.
    stream->seek(0, 0);
    SharedRef<UDIBitmap> fromStream(importBitmap(stream.get(), 24));
    ASSERT_TRUE(fromStream->hasPixels());
    EXPECT_EQ(fromStream->getWidth(), 3);
    EXPECT_EQ(fromStream->getDepth(), 24);
    EXPECT_EQ(rowsOf(*fromStream), rowsOf(*original.get()));

    TempFolder folder;
    // Built from iterators, not from a C string, because PNG data contains zero bytes.
    folder.write("sample.png", std::string(png.begin(), png.end()));
    FNPath path(ConstString(folder.windows("sample.png").c_str()), FPath::kFile);
    SharedRef<UDIBitmap> fromFile(importBitmap(&path, 24));
    ASSERT_TRUE(fromFile->hasPixels());
    EXPECT_EQ(rowsOf(*fromFile), rowsOf(*original.get()));

    // Format only: the receiver hears the size, the bitmap stays as it is.
    stream->seek(0, 0);
    FIntIDAttributeList receiver;
    SharedRef<UDIBitmap> untouched(new UDIBitmap);
    EXPECT_TRUE(
        pngHandler()->read(untouched.get(), stream.get(), 24, UGraphicFileHandler::kFormatOnly, &receiver));
    EXPECT_FALSE(untouched->hasPixels());
    FIntIDAttribute* attribute = receiver.findByID(UGraphicFormat::kAttributeID);
    ASSERT_NE(attribute, nullptr);
    auto* format = dynamic_cast<UGraphicFormat*>(attribute->getCmObject());
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->size, Point(3, 2));
}

// A 32-bit bitmap takes the image's alpha, premultiplied.
TEST_F(GDIGraphicHandlerTest, ThirtyTwoBitsKeepTheAlpha)
{
    win32::PngPixels image;
    image.width = 2;
    image.height = 1;
    // Half-transparent red (premultiplied), and opaque blue.
    image.pixels = {0x80800000u, 0xFF0000FFu};
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(win32::encodePng(image, true, png));
    SharedRef<FMemoryStream> stream(new FMemoryStream(png.data(), static_cast<std::int64_t>(png.size())));
    SharedRef<UDIBitmap> bitmap(new UDIBitmap);
    ASSERT_TRUE(pngHandler()->read(bitmap.get(), stream.get(), 32, 0, nullptr));
    const std::uint8_t* row = bitmap->getRow(0);
    // Blue, green, red, alpha.
    EXPECT_EQ(row[3], 0x80);
    // PNG stores straight alpha, so red goes from 0x80 to 0xFF and back to 0x80 when premultiplied
    // again; rounding on the way may cost one step.
    EXPECT_NEAR(row[2], 0x80, 1);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[4], 0xFF);
    EXPECT_EQ(row[7], 0xFF);
}

// Damaged, foreign or oversized data is refused and leaves the bitmap as it
// was.
TEST_F(GDIGraphicHandlerTest, RefusesWhatIsNoWholeImage)
{
    const std::vector<std::uint8_t> png = samplePng();
    std::vector<std::uint8_t> wide = png;
    // The width (big-endian at 16) made 2^24; the header's check sum is
    // left as it was, so either check may refuse it.
    wide[17] = 0x00;
    // The stored width 3 is 00 00 00 03 and becomes 01 00 00 03, which is 16777219.
    wide[16] = 0x01;
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"no image", {'h', 'e', 'l', 'l', 'o'}},
        {"cut in the pixel data", std::vector<std::uint8_t>(png.begin(), png.end() - 20)},
        {"signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
        {"too wide", wide},
    };
    for (const auto& c : cases)
    {
        // A mutable copy, declared before the stream so that it outlives the stream that borrows
        // it.
        std::vector<std::uint8_t> bytes = c.bytes;
        SharedRef<FMemoryStream> stream(
            new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size())));
        // Starts with known pixels, so that even a partly decoded row would show up in the
        // comparison.
        SharedRef<UDIBitmap> bitmap(sampleBitmap());
        EXPECT_FALSE(pngHandler()->read(bitmap.get(), stream.get(), 24, 0, nullptr)) << c.what;
        EXPECT_EQ(bitmap->getWidth(), 3) << c.what;
        SharedRef<UDIBitmap> original(sampleBitmap());
        EXPECT_EQ(rowsOf(*bitmap.get()), rowsOf(*original.get())) << c.what;
    }
}

TEST(ImageStreamAdapterTest, ReportsWhatReallyMoved)
{
    std::uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SharedRef<FMemoryStream> stream(new FMemoryStream(block, sizeof block));
    // Held by a raw pointer with its initial reference. Each successful QueryInterface adds one,
    // which a Release must balance for the last one to return 0.
    auto* adapter = new ImageStreamAdapter(stream.get());

    std::uint8_t buffer[16] = {};
    ULONG moved = 99;
    EXPECT_EQ(adapter->Read(buffer, 3, &moved), S_OK);
    EXPECT_EQ(moved, 3u);
    // Five of the eight bytes are left, so the read is short and starts at value 4.
    EXPECT_EQ(adapter->Read(buffer, 16, &moved), S_FALSE);
    EXPECT_EQ(moved, 5u);
    EXPECT_EQ(buffer[0], 4);

    // The borrowed block cannot grow: a write past its end is short.
    LARGE_INTEGER move{};
    move.QuadPart = 6;
    ULARGE_INTEGER position{};
    EXPECT_EQ(adapter->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    // From position 6 at most two of the four bytes fit.
    EXPECT_EQ(adapter->Write(buffer, 4, &moved), STG_E_MEDIUMFULL);
    EXPECT_LT(moved, 4u);

    // Offsets beyond 32 bits are taken whole.
    move.QuadPart = (std::int64_t{1} << 32) + 5;
    // Cut to 32 bits this offset would be 5. Seeking past the end succeeds and does not grow the
    // stream, as the size of 8 below confirms.
    EXPECT_EQ(adapter->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, (std::uint64_t{1} << 32) + 5);
    move.QuadPart = -1;
    // Seek origins are 0, 1 and 2, so 7 names none.
    EXPECT_EQ(adapter->Seek(move, 7, &position), STG_E_INVALIDFUNCTION);

    // The size by seeking to the end; the position comes back.
    move.QuadPart = 2;
    EXPECT_EQ(adapter->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    STATSTG stat;
    EXPECT_EQ(adapter->Stat(&stat, 0), S_OK);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 8u);
    EXPECT_EQ(stream->tell(), 2);

    void* face = nullptr;
    EXPECT_EQ(adapter->QueryInterface(IID_ISequentialStream, &face), S_OK);
    EXPECT_EQ(face, static_cast<IStream*>(adapter));
    adapter->Release();
    EXPECT_EQ(adapter->QueryInterface(IID_IUnknown, &face), S_OK);
    adapter->Release();
    // The pointer still holds the earlier interface, so the null check proves that a failed query
    // clears it.
    EXPECT_EQ(adapter->QueryInterface(GUID{1, 2, 3, {}}, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    // Starts non-null for the same reason: Clone must clear it on failure.
    IStream* copy = adapter;
    EXPECT_EQ(adapter->Clone(&copy), STG_E_INSUFFICIENTMEMORY);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(adapter->Release(), 0u);
}
