/*
 * Tests the pixel storage of device-independent bitmaps: row sizes and order, refused formats,
 * alpha, drawing, copying and resizing, along with their palettes and the holder that offers them
 * through an interface. Pixels are written as raw bytes through getRow and read back there or from
 * a small canvas. Two rules recur: a bitmap that could not be made has no pixels and null rows,
 * and a 32-bit bitmap is copied as it is with a constant alpha of -1 but blended by its own alpha
 * with 255.
 */
#include "ui/graphics/udibitmap.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "canvas.h"
#include "platform/win32.h"
#include "ui/graphics/bitmapholder.h"
#include "ui/graphics/imaginglibrary.h"
#include "ui/graphics/udibpalette.h"

#include <gtest/gtest.h>

namespace
{
// For 32-bit bitmaps only, with values read as 0xAARRGGBB. The row must exist, because getRow
// answers null outside the picture, and x is not checked.
std::uint32_t& pixel32(UDIBitmap& bitmap, std::int32_t x, std::int32_t y)
{
    return reinterpret_cast<std::uint32_t*>(bitmap.getRow(y))[x];
}
} // namespace

TEST(UDIBitmapTest, RowSizes)
{
    struct Case
    {
        std::int32_t width, depth, bytes;
    };
    // Rows are padded to a multiple of 4 bytes. 33 pixels at 1 bit need 5 bytes and take 8; 3
    // pixels at 24 bits need 9 and take 12; 5 pixels at 32 bits fill 20 exactly.
    const Case cases[] = {{33, 1, 8}, {3, 4, 4}, {3, 8, 4}, {3, 24, 12}, {5, 32, 20}, {1, 1, 4}};
    UDibPalette palette(256);
    for (const Case& c : cases)
    {
        UDIBitmap bitmap(Point(c.width, 2), c.depth, &palette);
        EXPECT_TRUE(bitmap.hasPixels()) << c.depth;
        EXPECT_EQ(bitmap.bytesPerRow(), c.bytes) << c.width << " at " << c.depth;
        EXPECT_EQ(bitmap.getDepth(), c.depth);
    }
}

TEST(UDIBitmapTest, RefusedFormsHaveNoPixels)
{
    struct Case
    {
        Point size;
        std::int32_t depth;
        bool palette;
    };
    // 30000 by 30000 at 32 bits would come to 3.6 billion bytes, more than a signed 32-bit size
    // can hold.
    const Case cases[] = {
        {{4, 4}, 8, false}, // palette formats need a palette
        {{4, 4}, 7, true},       {{0, 4}, 32, false},
        {{70000, 1}, 32, false}, {{30000, 30000}, 32, false}, // beyond the pixel limit
    };
    UDibPalette palette(16);
    for (const Case& c : cases)
    {
        UDIBitmap bitmap(c.size, c.depth, c.palette ? &palette : nullptr);
        EXPECT_FALSE(bitmap.hasPixels()) << c.size.x << "x" << c.size.y << " at " << c.depth;
        EXPECT_EQ(bitmap.getRow(0), nullptr);
    }
}

TEST(UDIBitmapTest, RowsCountFromThePictureTop)
{
    UDIBitmap bottomUp(Point(2, 3), 32, nullptr);
    // Memory starts with the bottom row, so the top one of three lies two rows further on.
    EXPECT_EQ(bottomUp.getRow(0), bottomUp.getPixels() + 2 * bottomUp.bytesPerRow());
    EXPECT_EQ(bottomUp.getRow(2), bottomUp.getPixels());
    EXPECT_EQ(bottomUp.getRow(3), nullptr);
    EXPECT_EQ(bottomUp.getRow(-1), nullptr);
    // A negative height is reported as positive, and the bottom row still comes first in memory,
    // so callers of getRow need not care which sign was used.
    UDIBitmap topDown(Point(2, -3), 32, nullptr);
    EXPECT_EQ(topDown.getHeight(), 3);
    EXPECT_EQ(topDown.getRow(2), topDown.getPixels());
}

TEST(UDIBitmapTest, PremultiplyAndBack)
{
    struct Case
    {
        std::uint32_t pixel, premultiplied, back;
    };
    // The numbers follow a scale of 256. For alpha 0x80, 200 * 128 / 256 gives 100 (0x64), and 100
    // * 256 / 128 gives 200 back. Full alpha is the exception, since 255 * 255 / 256 would drop to
    // 254. At alpha 1 the colour falls to 0 and cannot be recovered.
    const Case cases[] = {
        {0x80C8C8C8, 0x80646464, 0x80C8C8C8},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, // 255 stays 255 both ways
        {0x00C8C8C8, 0x00000000, 0x00000000},
        {0x01FFFFFF, 0x01000000, 0x01000000},
    };
    for (const Case& c : cases)
    {
        UDIBitmap bitmap(Point(1, 1), 32, nullptr);
        pixel32(bitmap, 0, 0) = c.pixel;
        bitmap.premultiply();
        EXPECT_EQ(pixel32(bitmap, 0, 0), c.premultiplied) << std::hex << c.pixel;
        bitmap.unpremultiply();
        EXPECT_EQ(pixel32(bitmap, 0, 0), c.back) << std::hex << c.pixel;
    }
    // Colour bytes above their alpha are not premultiplied; they stay at 255.
    UDIBitmap loose(Point(1, 1), 32, nullptr);
    // With alpha 16 the factor is 256 / 16: blue 0x01 becomes 16 (0x10), while green 0x20 would
    // reach 512 and red far more, so both stop at 255.
    pixel32(loose, 0, 0) = 0x10FF2001;
    loose.unpremultiply();
    EXPECT_EQ(pixel32(loose, 0, 0), 0x10FFFF10u);
}

TEST(UDIBitmapTest, ConstantAlphaDecidesBetweenBlendAndCopy)
{
    // Loaded for the blending loop only; the drawing after the unload has to manage without it.
    ImagingLibrary::load();
    for (std::int16_t alpha : {255, -1})
    {
        UDIBitmap bitmap(Point(2, 1), 32, nullptr); // all pixels 0: transparent black
        bitmap.setConstantAlpha(alpha);
        Canvas canvas(2, 1);
        canvas.device->drawBitmapAt(&bitmap, Point(0, 0), kBitmapNormal);
        // With 255 the pixels' zero alpha leaves the canvas blank; with -1 their black is copied
        // over it.
        EXPECT_EQ(canvas.row(0), alpha == 255 ? ".." : "##");
    }
    ImagingLibrary::unload();
    // A plain buffer is drawn from memory, without becoming a section.
    UDIBitmap imported(Point(2, 1), 24, nullptr);
    // Replaces the storage made by the constructor with a plain buffer of the same form.
    ASSERT_TRUE(imported.createBuffer(Point(2, 1), 24, nullptr));
    imported.getRow(0)[2] = 0xFF; // red
    imported.setConstantAlpha(-1);
    Canvas canvas(2, 1);
    canvas.device->drawBitmapAt(&imported, Point(0, 0), kBitmapNormal);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 0, 0));
    PixelInfo info;
    ASSERT_EQ(imported.getInfo(&info), 0);
    EXPECT_EQ(info.handle, nullptr);
    EXPECT_EQ(info.pixels, imported.getPixels());
    // A handle moves the pixels into a section, where they stay.
    ASSERT_NE(imported.getHandle(), nullptr);
    EXPECT_EQ(imported.getRow(0)[2], 0xFF);
    // The information is fetched again because the move to a section may have changed the pixel
    // address. Two pixels need 6 bytes, padded to 8 per row.
    ASSERT_EQ(imported.getInfo(&info), 0);
    EXPECT_EQ(info.handle, imported.getHandle());
    EXPECT_EQ(info.pixels, imported.getPixels());
    EXPECT_EQ(info.bytesPerRow, 8);
}

// A picture without alpha of its own drawn stretched with a constant alpha
// covers what lies under it by that alpha alone.
TEST(UDIBitmapTest, StretchedPictureWithoutAlphaStaysOpaque)
{
    UDIBitmap picture(Point(2, 1), 24, nullptr);
    ASSERT_TRUE(picture.hasPixels());
    for (std::int32_t x = 0; x < 2; ++x)
        picture.getRow(0)[3 * x + 2] = 0xFF; // red
    picture.setConstantAlpha(255);
    Canvas canvas(4, 2);
    // Both directions are doubled, so (3, 1) is the far corner of the target and comes from the
    // second source pixel.
    canvas.device->drawBitmap(&picture, Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), kBitmapNormal);
    EXPECT_EQ(canvas.at(3, 1), RGB(255, 0, 0));
}

TEST(UDIBitmapTest, KeyColourBakesIntoAlphaOnlyWithConstantAlpha)
{
    for (std::int16_t alpha : {-1, 255})
    {
        UDIBitmap bitmap(Point(2, 1), 32, nullptr);
        // Set before the key colour, because the key is baked in, or not, at the moment it is
        // given.
        bitmap.setConstantAlpha(alpha);
        pixel32(bitmap, 0, 0) = 0xFF00FF00;
        pixel32(bitmap, 1, 0) = 0xFF0000FF;
        bitmap.setTransparentColor(RgbColor::fromPacked(0x00FF00));
        // The key matches on colour, regardless of the pixel's alpha of 0xFF. When baked in, the
        // whole pixel is cleared, colour included, as premultiplied alpha requires.
        EXPECT_EQ(pixel32(bitmap, 0, 0), alpha < 0 ? 0xFF00FF00u : 0u);
        EXPECT_EQ(pixel32(bitmap, 1, 0), 0xFF0000FFu);
        EXPECT_TRUE(bitmap.hasTransparency());
    }
}

TEST(UDIBitmapTest, CopyRectTakesTheInsidePart)
{
    UDIBitmap bitmap(Point(3, 3), 32, nullptr);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 3; ++x)
            pixel32(bitmap, x, y) = static_cast<std::uint32_t>(10 * y + x);
    bitmap.setConstantAlpha(77);
    // The area reaches past the 3 by 3 picture and is cut to columns and rows 1 and 2. The pixels
    // hold 10 * y + x, so the copy's corners must read 11 and 22.
    UBitmap* part = bitmap.copyRect(Rect(1, 1, 5, 5));
    ASSERT_NE(part, nullptr);
    auto* copy = static_cast<UDIBitmap*>(part);
    EXPECT_EQ(copy->getWidth(), 2);
    EXPECT_EQ(copy->getHeight(), 2);
    EXPECT_EQ(pixel32(*copy, 0, 0), 11u);
    EXPECT_EQ(pixel32(*copy, 1, 1), 22u);
    EXPECT_EQ(copy->getConstantAlpha(), 77);
    part->release();
    // An area entirely outside gives null, not an empty bitmap.
    EXPECT_EQ(bitmap.copyRect(Rect(5, 5, 9, 9)), nullptr);

    // Palette formats keep their palette.
    UDibPalette palette(2);
    palette.setEntry(1, 0x123456);
    UDIBitmap indexed(Point(4, 1), 8, &palette);
    // Column 3 becomes column 1 in a copy that starts at column 2.
    indexed.getRow(0)[3] = 1;
    UBitmap* indexedPart = indexed.copyRect(Rect(2, 0, 4, 1));
    ASSERT_NE(indexedPart, nullptr);
    auto* indexedCopy = static_cast<UDIBitmap*>(indexedPart);
    EXPECT_EQ(indexedCopy->getRow(0)[1], 1);
    // The palette handed out here belongs to the caller, who releases it separately from the
    // bitmap.
    UDibPalette* copied = indexedCopy->createPalette();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getEntry(1), 0x123456u);
    copied->release();
    indexedPart->release();
}

TEST(UDIBitmapTest, FillAndResizeKeepUsablePixels)
{
    UDIBitmap bitmap(Point(2, 2), 24, nullptr);
    bitmap.fill(RgbColor::fromPacked(0x102030));
    // Bytes lie in the order blue, green, red, so 0x102030 starts with 0x30.
    EXPECT_EQ(bitmap.getRow(1)[0], 0x30);
    EXPECT_EQ(bitmap.getRow(1)[2], 0x10);
    ASSERT_TRUE(bitmap.resize(Point(4, 3)));
    EXPECT_EQ(bitmap.getWidth(), 4);
    ASSERT_TRUE(bitmap.hasPixels());
    // Byte 9 is the blue of the fourth pixel, which the old width of 2 did not have. The picture
    // is one even colour, so any way of scaling gives the same value.
    EXPECT_EQ(bitmap.getRow(2)[9], 0x30);
    EXPECT_EQ(bitmap.bytesPerRow(), 12);
}

TEST(UDIBitmapTest, PaletteEntries)
{
    UDibPalette palette(3);
    palette.setEntry(2, 0xABCDEF);
    // Three entries mean indices 0 to 2, so this write is ignored. Reading entry 3 gives 0, the
    // same as black; getColor tells the two apart by its result.
    palette.setEntry(3, 1);
    EXPECT_EQ(palette.getEntry(3), 0u);
    EXPECT_EQ(palette.indexOf(0xABCDEF), 2);
    EXPECT_EQ(palette.indexOf(5), -1);
    RgbColor color;
    EXPECT_TRUE(palette.getColor(2, color));
    EXPECT_EQ(color, RgbColor::fromPacked(0xABCDEF));
    EXPECT_FALSE(palette.getColor(-1, color));
    EXPECT_EQ(UDibPalette(-4).getCount(), 0);
}

TEST(BitmapHolderTest, CreatesAndHandsOutBitmaps)
{
    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(BitmapHolder::kClassID2));
    ASSERT_NE(made.get(), nullptr);
    IBitmapPixels* pixels = nullptr;
    ASSERT_EQ(made->queryInterface(IBitmapPixels::iid, reinterpret_cast<void**>(&pixels)), 0);
    // Takes over the reference that queryInterface added, so the interface is released on its own.
    SharedRef<IBitmapPixels> holder(pixels);

    PixelInfo info;
    // A leftover value shows that an empty holder clears the structure and still reports success.
    info.width = 9;
    EXPECT_EQ(holder->getInfo(&info), 0);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(holder->getInfo(nullptr), E_INVALIDARG);
    // A pointer that is neither null nor valid shows that the holder writes null when it has no
    // bitmap.
    UBitmap* bitmap = reinterpret_cast<UBitmap*>(1);
    EXPECT_EQ(holder->queryBitmap(&bitmap), 1);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(holder->createBitmap(0, 4, 32), E_INVALIDARG);
    EXPECT_EQ(holder->createBitmap(4, 4, 8), 1); // no palette
    EXPECT_EQ(holder->load(nullptr, 32), E_INVALIDARG);
    EXPECT_EQ(holder->save(), E_NOTIMPL);

    ASSERT_EQ(holder->createBitmap(3, 2, 32), 0);
    ASSERT_EQ(holder->getInfo(&info), 0);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.depth, 32);
    EXPECT_EQ(info.bytesPerRow, 12);
    EXPECT_NE(info.handle, nullptr);
    // Row 1 is the bottom one of two and so lies at the start of the pixels.
    EXPECT_EQ(holder->getRow(1), info.pixels);
    // A successful query hands out a reference of its own, which the caller releases.
    ASSERT_EQ(holder->queryBitmap(&bitmap), 0);
    EXPECT_EQ(bitmap->getWidth(), 3);
    bitmap->release();
}
