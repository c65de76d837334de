/*
 * Draws with GDI into a bitmap, saves it as a PNG, loads that file again and compares size, depth
 * and chosen pixels. The drawing runs once per source depth, while the loaded bitmap is expected
 * to have 32 bits each time. A second test covers refusals, where loading gives null and saving
 * gives false.
 */
#include "platform/win32.h"

#include "canvas.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace
{

TEST(PngFile, DrawingsRoundTripThroughAFile)
{
    TempFolder folder;
    struct Case
    {
        int bits;
        std::vector<RGBQUAD> palette;
    };
    // RGBQUAD lists blue, green, red, so {90, 10, 0, 0} is RGB(0, 10, 90). The palette holds
    // exactly the three colours drawn, so the 8-bit case loses none.
    const Case cases[] = {
        {32, {}},
        {24, {}},
        {8, {RGBQUAD{255, 255, 255, 0}, RGBQUAD{0, 0, 200, 0}, RGBQUAD{90, 10, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        Canvas canvas(40, 20, c.bits, c.palette);
        const RECT all{0, 0, 40, 20};
        FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
        const RECT box{3, 4, 17, 9};
        FillRect(canvas.dc, &box, red);
        DeleteObject(red);
        SetPixel(canvas.dc, 30, 15, RGB(0, 10, 90));
        const std::u16string path = folder.windows("drawing.png");
        ASSERT_TRUE(win32::saveBitmapAsPng(canvas.bitmap, path.c_str()));

        HBITMAP loaded = win32::loadPngAsBitmap(path.c_str());
        ASSERT_NE(loaded, nullptr);
        DIBSECTION section{};
        ASSERT_EQ(GetObjectW(loaded, sizeof(section), &section), static_cast<int>(sizeof(section)));
        EXPECT_EQ(section.dsBm.bmWidth, 40);
        EXPECT_EQ(section.dsBm.bmHeight, 20);
        EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
        // Rows run top down, 40 pixels each: 5 * 40 + 4 is x 4, y 5, inside the box.
        const auto* pixels = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
        // Opaque files load with alpha 255; the pixels are 0xAARRGGBB.
        EXPECT_EQ(pixels[5 * 40 + 4], 0xFFC80000u);
        EXPECT_EQ(pixels[15 * 40 + 30], 0xFF000A5Au);
        EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
        // FillRect leaves out the right and bottom edges, so (17, 9) stays white.
        EXPECT_EQ(pixels[9 * 40 + 17], 0xFFFFFFFFu);
        DeleteObject(loaded);
    }
}

TEST(PngFile, RefusesWhatIsNoPngAndBitmapsItCannotSave)
{
    TempFolder folder;
    folder.write("fake.png", "\x89PNG but nothing more");
    EXPECT_EQ(win32::loadPngAsBitmap(folder.windows("fake.png").c_str()), nullptr);
    EXPECT_EQ(win32::loadPngAsBitmap(folder.windows("missing.png").c_str()), nullptr);
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_FALSE(win32::saveBitmapAsPng(reinterpret_cast<HBITMAP>(brush), folder.windows("x.png").c_str()));
    DeleteObject(brush);
    // A real bitmap this time, so the failure comes from the path.
    Canvas canvas(4, 4);
    EXPECT_FALSE(win32::saveBitmapAsPng(canvas.bitmap, folder.windows("no folder/x.png").c_str()));
}

} // namespace
