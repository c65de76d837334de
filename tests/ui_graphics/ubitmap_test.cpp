#include "ui/graphics/ubitmap.h"

#include "canvas.h"
#include "platform/win32.h"
#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/imaginglibrary.h"
#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 32-bit bitmap of the given pixels (0xAARRGGBB), one row, drawn as copies.
UDIBitmap* rowOf(std::initializer_list<std::uint32_t> pixels, std::int16_t constantAlpha = -1)
{
    auto* bitmap = new UDIBitmap(Point(static_cast<std::int32_t>(pixels.size()), 1), 32, nullptr);
    auto* row = reinterpret_cast<std::uint32_t*>(bitmap->getRow(0));
    for (std::uint32_t pixel : pixels)
        *row++ = pixel;
    bitmap->setConstantAlpha(constantAlpha);
    return bitmap;
}

// Loads the imaging library for the test, or leaves it out.
struct ImagingLibraryScope
{
    explicit ImagingLibraryScope(bool loaded)
    {
        if (loaded)
            ImagingLibrary::load();
        else
            ImagingLibrary::unload();
    }
    ~ImagingLibraryScope() { ImagingLibrary::unload(); }
};

bool near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
} // namespace

TEST(UBitmapTest, BeforeTheApplicationAllowsItABitmapIsAPlaceholder)
{
    struct NotYet : GraphicsServices
    {
        bool canCreateDeviceBitmaps() override { return false; }
    } services;
    GraphicsServices::install(&services);
    auto* bitmap = new UBitmap(Point(4, 4));
    EXPECT_EQ(bitmap->getWidth(), 0);
    EXPECT_EQ(bitmap->getHeight(), 0);
    GraphicsServices::install(nullptr);
    {
        Canvas canvas(6, 6);
        GraphicsServices::install(&services);
        EXPECT_TRUE(canvas.device->drawBitmap(bitmap, Rect(0, 0, 4, 4), Rect(1, 1, 5, 5), kBitmapNormal));
        GraphicsServices::install(nullptr);
        EXPECT_EQ(canvas.rows(),
                  (std::vector<std::string>{"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
    }
    EXPECT_EQ(bitmap->getWidth(), 4); // made once allowed
    bitmap->release();
}

TEST(UBitmapTest, KeyedAndPlainDrawing)
{
    for (bool library : {true, false})
    {
        SCOPED_TRACE(library ? "with TransparentBlt" : "with a mask");
        ImagingLibraryScope scope(library);
        // Red, white (the scheme's key) and black.
        auto* bitmap = new UBitmap(Point(3, 1));
        {
            UOffscreen painter(bitmap, nullptr);
            SetPixel(painter.getDC(), 0, 0, RGB(255, 0, 0));
            SetPixel(painter.getDC(), 1, 0, kWhite);
            SetPixel(painter.getDC(), 2, 0, RGB(0, 0, 0));
        }
        Canvas canvas(3, 2);
        PatBlt(canvas.device->getDC(), 0, 0, 3, 2, BLACKNESS);
        canvas.device->drawBitmap(bitmap, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), kBitmapNormal);
        canvas.device->drawBitmap(bitmap, Rect(0, 0, 3, 1), Rect(0, 1, 3, 2), kBitmapTransparent);
        EXPECT_EQ(canvas.at(1, 0), kWhite); // copied
        EXPECT_EQ(canvas.at(0, 1), RGB(255, 0, 0));
        EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 0)); // keyed out: the black below stays
        EXPECT_EQ(bitmap->hasMask(), !library);
        if (!library)
        {
            // The mask stays and is used by every later draw, which never
            // stretches.
            Canvas later(6, 1);
            PatBlt(later.device->getDC(), 0, 0, 6, 1, BLACKNESS);
            later.device->drawBitmap(bitmap, Rect(0, 0, 3, 1), Rect(0, 0, 6, 1), kBitmapNormal);
            EXPECT_EQ(later.at(0, 0), RGB(255, 0, 0));
            EXPECT_EQ(later.at(1, 0), RGB(0, 0, 0));
            EXPECT_EQ(later.at(2, 0), RGB(0, 0, 0));
            // A new key drops the mask made for the old one.
            bitmap->setTransparentColor(RgbColor::fromPacked(0xFF0000));
            EXPECT_FALSE(bitmap->hasMask());
        }
        bitmap->release();
    }
}

TEST(UBitmapTest, AlphaBlendOfPremultipliedPixels)
{
    for (bool library : {true, false})
    {
        SCOPED_TRACE(library ? "platform blend" : "software blend");
        ImagingLibraryScope scope(library);
        // Half-transparent red (premultiplied), transparent, opaque blue.
        UDIBitmap* bitmap = rowOf({0x80800000, 0x00000000, 0xFF0000FF}, 255);
        Canvas canvas(3, 1);
        EXPECT_TRUE(canvas.device->drawBitmap(bitmap, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), kBitmapNormal));
        EXPECT_TRUE(near(canvas.at(0, 0), RGB(255, 127, 127), 2)) << std::hex << canvas.at(0, 0);
        EXPECT_TRUE(near(canvas.at(1, 0), kWhite, 1));
        EXPECT_EQ(canvas.at(2, 0), RGB(0, 0, 255));

        // Alpha 0 draws nothing and succeeds.
        EXPECT_TRUE(bitmap->alphaBlend(*canvas.device, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), 0, kBitmapBlend));
        // A blend that cannot be made is reported.
        EXPECT_FALSE(
            bitmap->alphaBlend(*canvas.device, Rect(0, 0, 3, 1), Rect(3, 0, 0, 1), 255, kBitmapBlend));
        bitmap->release();
    }
}

// A blend onto a 32-bit bitmap leaves it as opaque as the blend made it
// (source over destination), with the platform's blend and without it, so
// that the result can itself be drawn blended later.
TEST(UBitmapTest, AlphaBlendOntoThirtyTwoBitsKeepsTheDestinationsAlpha)
{
    struct Case
    {
        std::uint32_t source; // 0xAARRGGBB, premultiplied when 32 bits
        std::int16_t depth;
        std::uint8_t constant;
        std::uint8_t destinationAlpha;
        int expected;
    };
    const Case cases[] = {
        {0x80800000, 32, 255, 0, 128},   // half-covered pixel onto a clear one
        {0x80800000, 32, 255, 255, 255}, // onto an opaque one stays opaque
        {0xFF0000FF, 32, 128, 0, 128},   // opaque pixel at half the opacity
        {0x80800000, 32, 128, 128, 160}, // 64 over 128: 64 + 128 * 191 / 255
        {0x000000FF, 24, 255, 0, 255},   // 24 bits are opaque
        {0x000000FF, 24, 64, 0, 64},     {0x000000FF, 24, 64, 255, 255},
    };
    for (bool library : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message()
                         << (library ? "platform blend " : "software blend ") << std::hex << c.source
                         << std::dec << " depth " << c.depth << " constant " << int(c.constant)
                         << " onto alpha " << int(c.destinationAlpha));
            ImagingLibraryScope scope(library);
            auto* bitmap = new UDIBitmap(Point(1, 1), c.depth, nullptr);
            std::uint8_t* p = bitmap->getRow(0);
            for (int i = 0; i < c.depth / 8; ++i)
                p[i] = static_cast<std::uint8_t>(c.source >> (8 * i));
            bitmap->setConstantAlpha(-1);
            UDIBitmap* target = rowOf({static_cast<std::uint32_t>(c.destinationAlpha) << 24});
            auto* device = new UOffscreen(target, nullptr);
            EXPECT_TRUE(
                bitmap->alphaBlend(*device, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), c.constant, kBitmapBlend));
            device->release();
            EXPECT_NEAR(target->getRow(0)[3], c.expected, 2);
            target->release();
            bitmap->release();
        }
}

TEST(UBitmapTest, DisabledLookIsGreyTranslucentAndPremultiplied)
{
    struct Case
    {
        std::uint32_t pixel;
        std::int16_t depth;
        COLORREF onWhite;
    };
    const Case cases[] = {
        // 32 bits: level (R + G + B) / 11 = 60 at a quarter of the alpha
        // (63), premultiplied to 14 and blended over white: 14 + 192.
        {0xFFDCDCDC, 32, RGB(206, 206, 206)},
        // 24 bits: level 297 / 11 / 3 = 9 at alpha 80, premultiplied to 2:
        // 2 + 175.
        {0x00636363, 24, RGB(177, 177, 177)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        ImagingLibraryScope scope(true);
        auto* bitmap = new UDIBitmap(Point(1, 1), c.depth, nullptr);
        std::uint8_t* p = bitmap->getRow(0);
        for (int i = 0; i < c.depth / 8; ++i)
            p[i] = static_cast<std::uint8_t>(c.pixel >> (8 * i));
        bitmap->setConstantAlpha(-1);
        Canvas canvas(1, 1);
        EXPECT_TRUE(canvas.device->drawBitmap(bitmap, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), kBitmapDisabled));
        EXPECT_TRUE(near(canvas.at(0, 0), c.onWhite, 1)) << std::hex << canvas.at(0, 0);
        bitmap->release();
    }
}

TEST(UBitmapTest, CopiesOfParts)
{
    auto* bitmap = new UBitmap(Point(4, 4));
    {
        UOffscreen painter(bitmap, nullptr);
        PatBlt(painter.getDC(), 0, 0, 4, 4, WHITENESS);
        SetPixel(painter.getDC(), 2, 1, RGB(1, 2, 3));
    }
    bitmap->setTransparentColor(RgbColor::fromPacked(0x010203));
    EXPECT_EQ(bitmap->copyRect(Rect(2, 2, 2, 4)), nullptr);
    UBitmap* part = bitmap->copyRect(Rect(2, 1, 4, 3));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getWidth(), 2);
    ASSERT_NE(part->getTransparentColor(), nullptr);
    {
        UOffscreen reader(part, nullptr);
        EXPECT_EQ(GetPixel(reader.getDC(), 0, 0) & 0xFFFFFF, RGB(1, 2, 3));
    }
    part->release();

    EXPECT_TRUE(bitmap->resize(Point(8, 2)));
    EXPECT_EQ(bitmap->getWidth(), 8);
    EXPECT_FALSE(bitmap->resize(Point(0, 2)));
    bitmap->release();
}
