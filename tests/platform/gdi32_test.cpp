/*
 * Checks GDI drawing, blits, regions, object lifetimes and palette bitmaps, and the blending calls
 * of msimg32, by drawing on small canvases and reading the pixels back. Colours go in as RGB(),
 * with red in the low byte, but the canvas reads them as 0xRRGGBB, so the same colour is written
 * in two ways. Tests that run through a table of drawings make new canvases for each row, so that
 * ink from one row cannot reach the next. Pens and brushes made here are selected out again before
 * they are deleted, because a selected object cannot be deleted.
 */
#include "canvas.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Points = std::set<std::pair<int, int>>;

TEST(Gdi32Lines, OneStepPerMajorPixelLeavingOutTheLastInEveryOctant)
{
    struct Case
    {
        POINT from, to;
        Points expected;
    };
    // From (0, 0) to (4, 1) x is the major axis and y grows by a quarter per step: 0, 0.25, 0.5
    // and 0.75 give rows 0, 0, 0 and 1. The end point is left out, so a line of no length sets
    // nothing.
    const Case cases[] = {
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {{6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {{5, 2}, {5, 5}, {{5, 2}, {5, 3}, {5, 4}}},
        {{5, 5}, {5, 2}, {{5, 5}, {5, 4}, {5, 3}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}}},
        {{0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}}},
        {{3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}}},
        // Shallow and steep, each direction: ties at the half go to the smaller coordinate.
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
        {{4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
        {{0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
        {{1, 4}, {0, 0}, {{1, 4}, {1, 3}, {0, 2}, {0, 1}}},
        {{0, 4}, {4, 3}, {{0, 4}, {1, 4}, {2, 3}, {3, 3}}},
        {{7, 7}, {7, 7}, {}},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(10, 10);
        MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc, c.to.x, c.to.y);
        EXPECT_EQ(canvas.ink(), c.expected)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        // The position moves to the end point although that pixel is not drawn; a following LineTo
        // starts there, so joined lines set the shared pixel once.
        POINT position{};
        GetCurrentPositionEx(canvas.dc, &position);
        EXPECT_EQ(position.x, c.to.x);
    }
}

TEST(Gdi32Lines, DottedPenSetsEverySecondPixelAndXorPenInverts)
{
    Canvas canvas(10, 3);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, dotted);
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 7, 1);
    // The line covers x 0 to 6, as 7 is the end point; the dots start with the first pixel.
    EXPECT_EQ(canvas.ink(), (Points{{0, 1}, {2, 1}, {4, 1}, {6, 1}}));
    SelectObject(canvas.dc, old);
    DeleteObject(dotted);

    // The pen is now combined with what is on the canvas: 0xFFFFFF xor 0xFFFFFF gives 0, black.
    SetROP2(canvas.dc, R2_XORPEN);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    old = SelectObject(canvas.dc, white);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 3, 0);
    EXPECT_EQ(canvas.at(1, 0), 0u); // white xor white
    SelectObject(canvas.dc, old);
    DeleteObject(white);
}

TEST(Gdi32Figures, RectangleLeavesOutRightAndBottomEdges)
{
    Canvas canvas(8, 8);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, red);
    // Covers columns 1 to 4 and rows 1 to 3: the pen draws the border and the selected brush fills
    // the inside.
    Rectangle(canvas.dc, 1, 1, 5, 4);
    EXPECT_EQ(canvas.at(1, 1), 0u);        // outline
    EXPECT_EQ(canvas.at(4, 3), 0u);        // outline at right - 1, bottom - 1
    EXPECT_EQ(canvas.at(2, 2), 0xFF0000u); // inside
    EXPECT_EQ(canvas.at(5, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(1, 4), 0xFFFFFFu);
    SelectObject(canvas.dc, old);
    DeleteObject(red);

    RECT r{2, 2, 6, 5};
    // FillRect leaves out the right and bottom edges too, but takes its brush as an argument and
    // draws no outline. A stock brush needs no deleting.
    FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.at(5, 4), 0u);
    EXPECT_EQ(canvas.at(6, 4), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(5, 5), 0xFFFFFFu);
}

TEST(Gdi32Figures, EllipseStaysInsideItsRectangleAndIsSymmetric)
{
    Canvas canvas(12, 12);
    Ellipse(canvas.dc, 1, 2, 11, 10);
    const Points ink = canvas.ink();
    ASSERT_FALSE(ink.empty());
    for (const auto& [x, y] : ink)
    {
        EXPECT_TRUE(x >= 1 && x < 11 && y >= 2 && y < 10);
        // Columns run from 1 to 10, so column 1 mirrors column 10 and x mirrors 11 - x. Rows run
        // from 2 to 9, which also gives 11 - y.
        EXPECT_TRUE(ink.count({11 - x, y})) << x << "," << y; // mirrored about the centre 6
        EXPECT_TRUE(ink.count({x, 11 - y})) << x << "," << y;
    }
}

TEST(Gdi32Blits, RasterOperationsMixPatternSourceAndDestination)
{
    struct Case
    {
        DWORD rop;
        std::uint32_t expected; // destination 0x00F0F0, source 0x0F0F00 (rgb), pattern 0x336699
    };
    // Source and destination share no bits, so OR and XOR both give 0x0FFFF0 and AND gives 0. The
    // inverting codes flip every colour bit: 0x0F0F00 becomes 0xF0F0FF.
    const Case cases[] = {
        {SRCCOPY, 0x0F0F00},
        {SRCPAINT, 0x0FFFF0},
        {SRCAND, 0x000000},
        {SRCINVERT, 0x0FFFF0},
        {PATCOPY, 0x336699},
        {DSTINVERT, 0xFF0F0F},
        {PATINVERT, 0x00F0F0 ^ 0x336699},
        {BLACKNESS, 0x000000},
        {WHITENESS, 0xFFFFFF},
        {NOTSRCCOPY, 0xF0F0FF},
    };
    for (const Case& c : cases)
    {
        Canvas source(4, 4), target(4, 4);
        RECT all{0, 0, 4, 4};
        HBRUSH s = CreateSolidBrush(RGB(0x0F, 0x0F, 0x00)), d = CreateSolidBrush(RGB(0x00, 0xF0, 0xF0)),
               p = CreateSolidBrush(RGB(0x33, 0x66, 0x99));
        FillRect(source.dc, &all, s);
        FillRect(target.dc, &all, d);
        // The pattern is the brush selected into the destination context, not into the source.
        HGDIOBJ old = SelectObject(target.dc, p);
        BitBlt(target.dc, 1, 1, 2, 2, source.dc, 0, 0, c.rop);
        EXPECT_EQ(target.at(1, 1), c.expected) << std::hex << c.rop;
        EXPECT_EQ(target.at(2, 2), c.expected) << std::hex << c.rop;
        // The blit covers (1, 1) to (2, 2), so this pixel must keep the destination colour.
        EXPECT_EQ(target.at(3, 3), 0x00F0F0u) << std::hex << c.rop;
        SelectObject(target.dc, old);
        DeleteObject(s);
        DeleteObject(d);
        DeleteObject(p);
    }
}

TEST(Gdi32Blits, MonochromeBlitsUseBackgroundAndTextColours)
{
    Canvas colour(4, 1);
    SetPixel(colour.dc, 1, 0, RGB(1, 2, 3));
    HDC monoDc = CreateCompatibleDC(nullptr);
    // A new memory context holds a one-bit bitmap, so a bitmap compatible with it is monochrome as
    // well.
    HBITMAP mono = CreateCompatibleBitmap(monoDc, 4, 1);
    BITMAP info{};
    GetObject(mono, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HGDIOBJ old = SelectObject(monoDc, mono);
    // Going to monochrome, pixels equal to the source context's background colour become 1 and the
    // others 0. This is how a mask is made from a key colour.
    SetBkColor(colour.dc, RGB(1, 2, 3));
    BitBlt(monoDc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(255, 255, 255)); // the key became 1
    EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(0, 0, 0));

    Canvas back(4, 1);
    // Going back to colour, the destination context decides: 0 bits take its text colour and 1
    // bits its background colour.
    SetTextColor(back.dc, RGB(10, 20, 30));
    SetBkColor(back.dc, RGB(40, 50, 60));
    BitBlt(back.dc, 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(back.dc, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(back.dc, 1, 0), RGB(40, 50, 60));
    SelectObject(monoDc, old);
    DeleteObject(mono);
    DeleteDC(monoDc);
}

TEST(Gdi32Blits, StretchPicksNearestAndOverlappingCopiesMoveWhole)
{
    Canvas canvas(8, 2);
    SetPixel(canvas.dc, 0, 0, RGB(0, 0, 1));
    SetPixel(canvas.dc, 1, 0, RGB(0, 0, 2));
    // Two pixels are stretched to four, so each source pixel appears twice, with no mixing.
    StretchBlt(canvas.dc, 0, 1, 4, 1, canvas.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(canvas.at(0, 1), 1u);
    EXPECT_EQ(canvas.at(1, 1), 1u);
    EXPECT_EQ(canvas.at(2, 1), 2u);
    EXPECT_EQ(canvas.at(3, 1), 2u);
    // Source and destination overlap by two pixels. Copying from left to right in place would
    // carry the first pixel along and leave 1 at x = 2 instead of 2.
    BitBlt(canvas.dc, 1, 0, 3, 1, canvas.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.at(1, 0), 1u);
    EXPECT_EQ(canvas.at(2, 0), 2u);
}

TEST(Gdi32Regions, CombineModesAndClipping)
{
    // CombineRgn writes into a region that already exists, so d starts out as an empty one.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    struct Case
    {
        int mode, kind;
        POINT in, out;
    };
    // The overlap of a and b is the single rectangle from (5, 5) to (10, 10), hence a simple
    // region. For RGN_OR the outside point (12, 2) lies within the bounding box but in neither
    // rectangle.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
    }
    EXPECT_FALSE(PtInRegion(a, 10, 5)); // right edge excluded
    RECT box{};
    OffsetRgn(a, 3, 4);
    EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.bottom, 14);
    // A region minus itself is empty, and its box is all zeros.
    CombineRgn(d, a, a, RGN_DIFF);
    EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
    EXPECT_EQ(box.right, 0);

    Canvas canvas(10, 10);
    HRGN clip = CreateRectRgn(2, 2, 6, 6);
    SelectClipRgn(canvas.dc, clip);
    ExcludeClipRect(canvas.dc, 3, 3, 4, 4);
    RECT all{0, 0, 10, 10};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The clip is 4 by 4 pixels, less the one excluded: 16 - 1 = 15.
    EXPECT_EQ(canvas.ink().size(), 15u);
    EXPECT_EQ(canvas.at(3, 3), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(6, 6), 0xFFFFFFu);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 6);
    // The clip region is device pixels; the origin moves only what is drawn.
    SetViewportOrgEx(canvas.dc, 1, 0, nullptr);
    SetPixel(canvas.dc, 1, 2, RGB(0, 0, 9)); // device (2, 2)
    EXPECT_EQ(canvas.at(2, 2), 9u);
    // The context clips with its own copy of the region, so clip can be deleted while the canvas
    // still exists.
    for (HRGN r : {a, b, d, clip})
        DeleteObject(r);
}

TEST(Gdi32Objects, SelectedObjectsAreNotDeletedAndBitmapsLiveInOneContext)
{
    Canvas canvas(2, 2);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(canvas.dc, brush);
    EXPECT_FALSE(DeleteObject(brush));
    // SelectObject returns what was selected before, which shows the refused deletion left the
    // brush in place.
    EXPECT_EQ(SelectObject(canvas.dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)); // stale handle
    // Deleting a stock object reports success but does nothing; the handle still names a pen.
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), OBJ_PEN);

    HDC other = CreateCompatibleDC(nullptr);
    // The bitmap is already selected into the canvas's context, and a bitmap can be in only one
    // context at a time.
    EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);
    // Saved states hold what they had selected.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    const int saved = SaveDC(other);
    SelectObject(other, pen);
    SaveDC(other);
    SelectObject(other, GetStockObject(BLACK_PEN));
    // The pen is no longer current, but the second saved state still holds it. Restoring the first
    // state drops both, and only then can the pen be deleted.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_TRUE(RestoreDC(other, saved));
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(other);
}

TEST(Gdi32Dibs, PaletteFormatsReadAndWriteThroughTheirColourTable)
{
    for (int bits : {1, 4, 8})
    {
        std::vector<RGBQUAD> palette(std::size_t{1} << bits, RGBQUAD{0, 0, 0, 0});
        // RGBQUAD stores blue, green, red. Entry 1 is the only one that is not black, so the
        // nearest match for RGB(250, 0, 0) is this red, and that is what GetPixel returns.
        palette[1] = RGBQUAD{0, 0, 255, 0}; // red
        Canvas canvas(9, 2, bits, palette);
        SetPixel(canvas.dc, 7, 1, RGB(250, 0, 0));
        EXPECT_EQ(GetPixel(canvas.dc, 7, 1), RGB(255, 0, 0)) << bits;
        EXPECT_EQ(GetPixel(canvas.dc, 6, 1), RGB(0, 0, 0)) << bits;
        RGBQUAD table[2]{};
        EXPECT_EQ(GetDIBColorTable(canvas.dc, 0, 2, table), 2u);
        table[1] = RGBQUAD{255, 0, 0, 0}; // now blue
        SetDIBColorTable(canvas.dc, 0, 2, table);
        // The pixel stores index 1, not a colour, so changing the table recolours it without
        // drawing.
        EXPECT_EQ(GetPixel(canvas.dc, 7, 1), RGB(0, 0, 255)) << bits;

        Canvas target(9, 2);
        BitBlt(target.dc, 0, 0, 9, 2, canvas.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(target.at(7, 1), 0x0000FFu) << bits;
    }
}

TEST(Gdi32Dibs, StretchDIBitsReadsBottomUpSourcesFromTheirLowerLeft)
{
    // A 2 by 2 bottom-up 24-bit DIB: the first row in memory is the bottom one.
    BYTE bits[2][8] = {{1, 0, 0, 2, 0, 0, 0, 0}, {3, 0, 0, 4, 0, 0, 0, 0}};
    BITMAPINFO info{};
    // A positive height means bottom-up. Two pixels of 3 bytes take 6 bytes, padded to 8 because
    // rows end on a multiple of four.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    Canvas canvas(2, 2);
    StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    // The top row of the canvas comes from the second row in memory, so its first pixel is 3; the
    // lower right one is the second pixel of the first row, 2.
    EXPECT_EQ(canvas.at(0, 0), 3u);
    EXPECT_EQ(canvas.at(1, 1), 2u);
    // The lower row only: source y 0 counted from the bottom.
    Canvas row(2, 1);
    StretchDIBits(row.dc, 0, 0, 2, 1, 0, 0, 2, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(row.at(0, 0), 1u);
}

TEST(Msimg32, AlphaBlendPremultipliedAndConstantAndTransparentBlt)
{
    Canvas source(2, 1), target(2, 1);
    RECT all{0, 0, 2, 1};
    HBRUSH grey = CreateSolidBrush(RGB(100, 100, 100));
    FillRect(target.dc, &all, grey);
    DeleteObject(grey);
    // Pixel 0: premultiplied red at alpha 128; pixel 1: transparent.
    BITMAP bm{};
    GetObject(source.bitmap, sizeof(bm), &bm);
    // Written straight into the bitmap's memory, since a COLORREF has no alpha to pass through
    // SetPixel.
    auto* pixels = static_cast<std::uint32_t*>(bm.bmBits);
    pixels[0] = 0x80800000;
    pixels[1] = 0x00000000;
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(target.dc, 0, 0, 2, 1, source.dc, 0, 0, 2, 1, perPixel));
    // The source is already multiplied by its alpha, so only the destination is scaled: 100 * (255
    // - 128) / 255 rounds to 50, and red adds its 128.
    EXPECT_EQ(target.at(0, 0), (128u + 50u) << 16 | 50u << 8 | 50u);
    EXPECT_EQ(target.at(1, 0), 0x646464u);

    pixels[1] = 0xFF0000FF; // opaque blue, the alpha ignored without AC_SRC_ALPHA
    BLENDFUNCTION constant{AC_SRC_OVER, 0, 51, 0};
    AlphaBlend(target.dc, 1, 0, 1, 1, source.dc, 1, 0, 1, 1, constant);
    // A constant alpha of 51 is one fifth: the grey keeps 100 * 4 / 5 = 80, and blue gains 255 / 5
    // = 51.
    EXPECT_EQ(target.at(1, 0), (80u << 16) | (80u << 8) | (80u + 51u));

    Canvas keyed(2, 1);
    SetPixel(source.dc, 0, 0, RGB(1, 2, 3));
    SetPixel(source.dc, 1, 0, RGB(4, 5, 6));
    // Pixels of the key colour are skipped, so the first one stays white.
    EXPECT_TRUE(TransparentBlt(keyed.dc, 0, 0, 2, 1, source.dc, 0, 0, 2, 1, RGB(1, 2, 3)));
    EXPECT_EQ(keyed.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(keyed.at(1, 0), 0x040506u);
}

} // namespace

namespace
{

TEST(Msimg32, LoadsByNameWithBothFunctions)
{
    HMODULE library = LoadLibraryW(u"MSIMG32");
    ASSERT_NE(library, nullptr);
    // A program that looks the function up by name must get the very function that is linked
    // directly.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "AlphaBlend")),
              reinterpret_cast<void*>(&AlphaBlend));
    EXPECT_NE(GetProcAddress(library, "TransparentBlt"), nullptr);
    FreeLibrary(library);
}

} // namespace
