#include "ui/graphics/compiledbitmap.h"

#include "base/sharedref.h"
#include "files/fcompressionengine.h"
#include "files/fcompressionstream.h"
#include "files/fmemorystream.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udibpalette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A 5 by 3 bitmap of 24 bits (rows padded to 16 bytes) with a pattern.
UDIBitmap* patterned()
{
    auto* bitmap = new UDIBitmap(Point(5, 3), 24, nullptr);
    std::uint8_t* pixels = bitmap->getPixels();
    for (std::int32_t i = 0; i < 3 * bitmap->bytesPerRow(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bitmap;
}

std::vector<std::uint8_t> bytesOf(FMemoryStream& stream)
{
    return std::vector<std::uint8_t>(stream.getData(), stream.getData() + stream.getSize());
}

std::int32_t int32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

UDIBitmap* readBack(std::vector<std::uint8_t> bytes)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size())));
    return readCompiledBitmap(*stream);
}
} // namespace

// Level 0 writes the rows as they are; a level compresses when an engine
// takes it, else the entry is plain as well; both read back identically.
TEST(CompiledBitmap, EntriesReadBackIdentically)
{
    SharedRef<UDIBitmap> bitmap(patterned());
    SharedRef<FCompressionEngine> engine(findDefaultEngine());
    for (float level : {0.0f, 0.8f})
    {
        SCOPED_TRACE(level);
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        ASSERT_TRUE(writeCompiledBitmap(*stream, *bitmap, level));
        const std::vector<std::uint8_t> bytes = bytesOf(*stream);
        ASSERT_GE(bytes.size(), 17u);
        EXPECT_EQ(int32At(bytes, 0), 5);
        EXPECT_EQ(int32At(bytes, 4), 3);
        EXPECT_EQ(int32At(bytes, 8), 24);
        EXPECT_EQ(static_cast<std::size_t>(int32At(bytes, 12)), bytes.size() - 17) << "the bytes after the flag";
        const bool packed = level > 0 && engine.get() != nullptr;
        EXPECT_EQ(bytes[16], packed ? 1 : 0);
        SharedRef<UDIBitmap> back(readBack(bytes));
        ASSERT_NE(back.get(), nullptr);
        EXPECT_EQ(back->getWidth(), 5);
        EXPECT_EQ(back->getHeight(), 3);
        EXPECT_EQ(back->getDepth(), 24);
        EXPECT_EQ(std::memcmp(back->getPixels(), bitmap->getPixels(), 3 * bitmap->bytesPerRow()), 0);
    }
}

// Entries cut short, of impossible sizes or of rows that do not fill the
// bitmap are refused, never read past the end.
TEST(CompiledBitmap, DamagedEntriesAreRefused)
{
    SharedRef<UDIBitmap> bitmap(patterned());
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(writeCompiledBitmap(*stream, *bitmap, 0.0f));
    const std::vector<std::uint8_t> good = bytesOf(*stream);
    auto with = [&](std::size_t at, std::int32_t value)
    {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut in the rows", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"cut in the head", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
        {"no width", with(0, 0)},
        {"negative width", with(0, -5)},
        {"huge height", with(4, 0x40000000)},
        {"an unknown depth", with(8, 7)},
        {"a size beyond the end", with(12, 0x7FFFFFF0)},
        {"fewer rows than the bitmap", with(12, int32At(good, 12) - 16)},
        {"a negative size", with(12, -1)},
    };
    for (const Case& c : cases)
    {
        UDIBitmap* back = readBack(c.bytes);
        EXPECT_EQ(back, nullptr) << c.what;
        if (back)
            back->release();
    }
}

// Bitmaps with a colour table have no entry: the writer refuses them, as
// the reader would refuse what it wrote, and leaves the stream as it was.
TEST(CompiledBitmap, IndexedBitmapsAreNotWritten)
{
    SharedRef<UDibPalette> palette(new UDibPalette(256));
    for (const std::int32_t depth : {1, 4, 8})
    {
        SharedRef<UDIBitmap> bitmap(new UDIBitmap(Point(3, 2), depth, palette.get()));
        ASSERT_TRUE(bitmap->hasPixels()) << depth;
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        EXPECT_FALSE(writeCompiledBitmap(*stream, *bitmap, 0.0f)) << depth;
        EXPECT_EQ(stream->getSize(), 0) << depth;
    }
}
