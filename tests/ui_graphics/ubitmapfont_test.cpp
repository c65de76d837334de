/*
 * Checks fonts whose glyphs are cells of a bitmap: how the grid is derived from character list,
 * columns and bitmap size, how characters map to cells, and how widths and line height scale.
 * Drawing tests share a fixture whose recording device turns each call into text, so source and
 * target rectangles can be compared exactly. A glyph call reads as source rectangle, target
 * rectangle, then drawing mode. The last test draws real pixels and judges them by the amount of
 * ink.
 */
#include "ui/graphics/ubitmapfont.h"

#include "canvas.h"
#include "recordingdrawdevice.h"
#include "platform/win32.h"
#include "ui/graphics/imaginglibrary.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uoffscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives up the reference through release() instead of delete, because these objects are reference
// counted.
struct Released
{
    void operator()(CmObject* object) const { object->release(); }
};
template <typename T> using Owned = std::unique_ptr<T, Released>;

// A font on a recording device whose clip lets everything through.
struct BitmapFontDrawing : ::testing::Test
{
    // The member initialiser has already created the device when this body runs. The call is
    // recorded too and becomes entry 0 of the list.
    BitmapFontDrawing() { device->setClipRect(Rect(-1000, -1000, 1000, 1000)); }
    ~BitmapFontDrawing() override { device->release(); }
    // The drawing calls after the clip was set.
    std::vector<std::string> drawn() const
    {
        // Skips the constructor's setClipRect. The list must not be empty here, so tests that
        // clear the calls read device->calls directly.
        return std::vector<std::string>(device->calls.begin() + 1, device->calls.end());
    }

    RecordingDrawDevice* device = new RecordingDrawDevice;
};
} // namespace

TEST(UBitmapFont, GridFromListColumnsAndBitmap)
{
    struct Case
    {
        const char16_t* list;
        std::int32_t columns, width, height;
        // The row count appears in the failure message only; the cell height is what checks it.
        std::int32_t cellWidth, cellHeight, rows;
    };
    // Cell width is bitmap width over columns, and cell height is bitmap height over the rows,
    // rounded up. The 95 characters of "standard" on 16 columns need 6 rows, so 72 / 6 = 12; the
    // 216 of "extended" need 14, so 168 / 14 = 12. With an empty list the height must come out as
    // 0 without a division by the 0 rows.
    const Case cases[] = {
        // 20 characters on 8 columns fill 3 rows.
        {u"ABCDEFGHIJKLMNOPQRST", 8, 80, 30, 10, 10, 3},
        {u"capitals", 13, 130, 24, 10, 12, 2},
        {u"standard", 16, 128, 72, 8, 12, 6},
        {u"extended", 16, 128, 168, 8, 12, 14},
        // No columns counts as one; an empty list has no rows.
        {u"AB", 0, 10, 20, 10, 10, 2},
        {u"", 4, 40, 10, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        auto* bitmap = new UDIBitmap(Point(c.width, c.height), 32, nullptr);
        Owned<UBitmapFont> font(UBitmapFont::characterSet(bitmap, c.list, c.columns, 0));
        // Drops the creator's reference at once, so from here on the font has to keep the bitmap
        // alive by its own. The other tests do the same.
        bitmap->release();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->getCellWidth(), c.cellWidth) << c.columns << " columns, " << c.rows << " rows";
        EXPECT_EQ(font->getCellHeight(), c.cellHeight);
        EXPECT_EQ(font->getLineHeight(u"x", 0, 0), c.cellHeight);
    }
    EXPECT_EQ(UBitmapFont::characterSet(nullptr, u"standard", 16, 0), nullptr);
}

TEST(UBitmapFont, StandardListsAndWhereCharactersLand)
{
    EXPECT_EQ(UBitmapFont::standardList(u"standard").size(), 95u);
    EXPECT_EQ(UBitmapFont::standardList(u"extended").size(), 216u);
    EXPECT_EQ(UBitmapFont::standardList(u"capitals"), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // List names are case-sensitive. A text that is no list name serves characterSet as the
    // characters themselves, as "0123456789" does below.
    EXPECT_TRUE(UBitmapFont::standardList(u"Standard").empty());

    auto* bitmap = new UDIBitmap(Point(160, 140), 32, nullptr);
    Owned<UBitmapFont> extended(UBitmapFont::characterSet(bitmap, u"extended", 16, 0));
    Owned<UBitmapFont> capitals(UBitmapFont::characterSet(bitmap, u"capitals", 16, 0));
    Owned<UBitmapFont> own(UBitmapFont::characterSet(bitmap, u"0123456789", 10, 0));
    bitmap->release();
    struct Case
    {
        UBitmapFont* font;
        char16_t c;
        std::int32_t position;
    };
    // Lookup goes by the low byte of the code, and the last list entry with that byte wins. 'A'
    // sits in plain code order at 65 - 32 = 33. '?' would be at 63 - 32 = 31 by the same count,
    // but a later entry with low byte 0x3F has taken its place at 204. -1 means that the font has
    // no such character.
    const Case cases[] = {
        {extended.get(), u'A', 33},
        // The quotation mark at 2 is taken over by U+2122 (low byte 0x22) at
        // 137 and taken back by the second quotation mark at 176.
        {extended.get(), u'"', 176},
        {extended.get(), 0x2013, 140},
        {extended.get(), u'\u00FB', 215},
        {extended.get(), u'?', 204},
        {capitals.get(), u'Z', 25},
        {capitals.get(), u'a', -1},
        {own.get(), u'7', 7},
        {own.get(), u'A', -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.font->indexOf(c.c), c.position) << static_cast<int>(c.c);
}

TEST(UBitmapFont, AdvanceWidths)
{
    auto* bitmap = new UDIBitmap(Point(100, 10), 32, nullptr);
    // A last argument of 0 makes the cell width, 100 / 10 = 10, the advance of each character;
    // another value is used as the advance itself.
    Owned<UBitmapFont> cellWide(UBitmapFont::characterSet(bitmap, u"abcdefghij", 10, 0));
    Owned<UBitmapFont> given(UBitmapFont::characterSet(bitmap, u"abcdefghij", 10, 5));
    bitmap->release();
    EXPECT_EQ(cellWide->getCharWidth(u'c'), 10);
    EXPECT_EQ(given->getCharWidth(u'c'), 5);
    EXPECT_EQ(given->getStringWidth(u"abc"), 15);
    // Characters not in the font still count their advance when measured.
    EXPECT_EQ(given->getStringWidth(u"a-"), 10);
    // From here on the widths of single characters change, so the sums above have to be checked
    // first.
    given->setCharWidth(u'a', 2);
    // The factor applies to the cell width, not to the given advance: 0.35 of 10 is 3.5 and counts
    // as 3, while 0.35 of 5 would stay below 2.
    given->setCharWidthScaled(u'b', 0.35f);
    EXPECT_EQ(given->getStringWidth(u"ab"), 2 + 3);
    // Codes above 255 set the width of their low byte.
    given->setCharWidth(0x0163, 9);
    EXPECT_EQ(given->getCharWidth(u'c'), 9);
    EXPECT_EQ(given->getStringWidth(nullptr), 0);
}

TEST_F(BitmapFontDrawing, GlyphsComeFromTheirCellsAndGapsKeepTheWidth)
{
    auto* bitmap = new UDIBitmap(Point(40, 20), 32, nullptr);
    // Cells of 10 by 10, two rows.
    Owned<UBitmapFont> font(UBitmapFont::characterSet(bitmap, u"ABCDEFGH", 4, 0));
    bitmap->release();
    font->setCharWidth(u'B', 6);
    // 'F' is at position 5, so column 1 and row 1 give the source 10,10. 'x' has no cell and
    // causes no call, but moves the pen by 10, from 13 to 23. 'B' at width 6 narrows both source
    // and target to 6 pixels.
    font->drawString(u"FxB", *device, Point(3, 4), kBitmapTransparent);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"drawBitmap 10,10,20,20 3,4,13,14 3",
                                                 "drawBitmap 10,0,16,10 23,4,29,14 3"}));
}

TEST_F(BitmapFontDrawing, ClippedGlyphsAreNotDrawn)
{
    auto* bitmap = new UDIBitmap(Point(40, 10), 32, nullptr);
    Owned<UBitmapFont> font(UBitmapFont::characterSet(bitmap, u"ABCD", 4, 0));
    bitmap->release();
    // The clip spans 12 to 25. A (0 to 10) and D (30 to 40) lie outside and are skipped; B and C
    // are cut by the edges, yet go to the device with their full rectangles. This second
    // setClipRect is part of the list from drawn().
    device->setClipRect(Rect(12, 0, 25, 10));
    font->drawString(u"ABCD", *device, Point(0, 0), kBitmapNormal);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"setClipRect 12,0,25,10", "drawBitmap 10,0,20,10 10,0,20,10 4",
                                                 "drawBitmap 20,0,30,10 20,0,30,10 4"}));
}

TEST_F(BitmapFontDrawing, AlignmentInTheRectangle)
{
    auto* bitmap = new UDIBitmap(Point(40, 10), 32, nullptr);
    Owned<UBitmapFont> font(UBitmapFont::characterSet(bitmap, u"ABCD", 4, 0));
    bitmap->release();
    struct Case
    {
        std::int32_t flags;
        const char* firstTarget;
    };
    // A 20 by 10 text in (0, 0, 100, 50) with a margin of 4.
    const Case cases[] = {
        {UBitmapFont::kAlignLeft | UBitmapFont::kAlignTop, "4,0,14,10"},
        {UBitmapFont::kAlignRight | UBitmapFont::kAlignBottom, "76,40,86,50"},
        // Centred both ways: the margin is not used.
        {0, "40,20,50,30"},
    };
    for (const Case& c : cases)
    {
        // Makes entry 0 the first glyph of this case; the size check below guards the indexing.
        device->calls.clear();
        font->drawText(u"AB", *device, Rect(0, 0, 100, 50), c.flags, 4, kBitmapNormal);
        ASSERT_EQ(device->calls.size(), 2u);
        EXPECT_EQ(device->calls[0], std::string("drawBitmap 0,0,10,10 ") + c.firstTarget + " 4");
    }
}

TEST_F(BitmapFontDrawing, LineHeightScalesBothWays)
{
    auto* bitmap = new UDIBitmap(Point(40, 10), 32, nullptr);
    Owned<UBitmapFont> font(UBitmapFont::characterSet(bitmap, u"ABCD", 4, 0));
    bitmap->release();
    font->setCharWidth(u'B', 5);
    // Twice the cell height doubles the advances as well: A becomes 20 and B, set to 5, becomes
    // 10, together 30. Source rectangles stay in unscaled bitmap pixels.
    font->setLineHeight(20);
    EXPECT_EQ(font->getDrawingWidth(), 20);
    EXPECT_EQ(font->getStringWidth(u"AB"), 30);
    font->drawString(u"AB", *device, Point(0, 0), kBitmapNormal);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"drawBitmap 0,0,10,10 0,0,20,20 4",
                                                 "drawBitmap 10,0,15,10 20,0,30,20 4"}));
    // Measuring keeps left and top and sets the other two edges: 5 + 30 = 35 and 5 + 20 = 25.
    Rect extent(5, 5, 0, 0);
    font->measureText(u"AB", extent, 0);
    EXPECT_EQ(extent, Rect(5, 5, 35, 25));
}

TEST_F(BitmapFontDrawing, MultiLineTextBreaksBetweenWords)
{
    auto* bitmap = new UDIBitmap(Point(40, 10), 32, nullptr);
    Owned<UBitmapFont> font(UBitmapFont::characterSet(bitmap, u"AB C", 4, 0));
    bitmap->release();
    // Each character is 10 wide: "AB AB" (50) does not fit in 45.
    Rect extent(0, 0, 45, 0);
    // The rectangle's width is the limit for breaking. "AB AB" breaks at its space and the newline
    // adds a third line, so the bottom is 3 * 10 = 30.
    font->measureText(u"AB AB\nC", extent, UBitmapFont::kMultiLine);
    EXPECT_EQ(extent.bottom, 30);
    font->drawText(u"AB AB", *device, Rect(0, 0, 45, 40), UBitmapFont::kMultiLine | UBitmapFont::kAlignLeft |
                                                          UBitmapFont::kAlignTop, 0, kBitmapNormal);
    // The space has a cell of its own in this font, so the absence of a third call on the first
    // line shows that the space at the break is dropped.
    EXPECT_EQ(drawn(), (std::vector<std::string>{
                           "drawBitmap 0,0,10,10 0,0,10,10 4", "drawBitmap 10,0,20,10 10,0,20,10 4",
                           "drawBitmap 0,0,10,10 0,10,10,20 4", "drawBitmap 10,0,20,10 10,10,20,20 4"}));
}

TEST_F(BitmapFontDrawing, TextBeyondTheGridGoesToTheFallbackFont)
{
    auto* bitmap = new UDIBitmap(Point(40, 10), 32, nullptr);
    Owned<UBitmapFont> font(UBitmapFont::characterSet(bitmap, u"ABCD", 4, 0));
    bitmap->release();
    // Without a fallback font the low bytes are drawn: U+0141 as "A".
    font->drawText(u"\u0141", *device, Rect(0, 0, 100, 10), UBitmapFont::kAlignLeft, 0, kBitmapNormal);
    EXPECT_EQ(drawn(), std::vector<std::string>{"drawBitmap 0,0,10,10 0,0,10,10 4"});

    UFont fallback(UFont::kHelveticaFace, 17);
    font->setFont(&fallback);
    ASSERT_NE(font->getFallbackFont(), nullptr);
    EXPECT_EQ(font->getFallbackFont()->getSize(), 17);
    device->calls.clear();
    // One character beyond the grid sends the whole text to the fallback font, 'A' included, as a
    // single string call. The rectangle arrives whole, without the margin of 3 taken off.
    font->drawText(u"A\u0141", *device, Rect(0, 0, 100, 10), UBitmapFont::kAlignLeft, 3, kBitmapNormal);
    EXPECT_EQ(device->calls, std::vector<std::string>{"drawStringInRect 0,0,100,10 1"});
    EXPECT_EQ(device->getFont().getSize(), 17);
    // Text the grid holds stays with the glyphs.
    device->calls.clear();
    font->drawText(u"AB", *device, Rect(0, 0, 100, 10), UBitmapFont::kAlignLeft, 0, kBitmapNormal);
    EXPECT_EQ(device->calls.size(), 2u);

    Owned<UBitmapFont> copy(static_cast<UBitmapFont*>(font->clone()));
    // Removing the original's fallback font must not reach the copy, while both go on using the
    // same bitmap.
    font->setFont(nullptr);
    ASSERT_NE(copy->getFallbackFont(), nullptr);
    EXPECT_EQ(copy->getBitmap(), font->getBitmap());
    EXPECT_EQ(copy->indexOf(u'D'), 3);
}

TEST_F(BitmapFontDrawing, AFontWithoutCellsDrawsNothing)
{
    auto* bitmap = new UDIBitmap(Point(3, 10), 32, nullptr);
    // Four columns on a bitmap three pixels wide: cells 0 wide.
    Owned<UBitmapFont> narrow(UBitmapFont::characterSet(bitmap, u"ABCD", 4, 0));
    Owned<UBitmapFont> empty(UBitmapFont::characterSet(bitmap, u"", 4, 0));
    bitmap->release();
    EXPECT_EQ(narrow->getStringWidth(u"ABCD"), 0);
    // Scaling must cope with cells of no size. 3 / 4 is 0 in whole numbers, so the narrow font
    // stays 0 wide at any height; the empty one has cell height 0, which cannot serve as a
    // divisor, and its line height stays 0.
    narrow->setLineHeight(30);
    empty->setLineHeight(30);
    EXPECT_EQ(empty->getLineHeight(u"A", 0, 0), 0);
    narrow->drawText(u"ABCD", *device, Rect(0, 0, 50, 10), 0, 0, kBitmapNormal);
    empty->drawText(u"ABCD", *device, Rect(0, 0, 50, 10), UBitmapFont::kMultiLine, 0, kBitmapNormal);
    EXPECT_TRUE(drawn().empty());
}

// Draws a glyph grid with a platform font, then text from it at two sizes,
// and writes "bitmap_font.png" beside the test for a look.
TEST(UBitmapFontPicture, TextDrawnFromAGlyphGrid)
{
    // Keyed glyphs stretch through the imaging library, as in the program.
    ImagingLibrary::load();
    constexpr std::int32_t kColumns = 16, kCellWidth = 9, kCellHeight = 14;
    const std::u16string list = UBitmapFont::standardList(u"standard");
    // 95 characters on 16 columns need 6 rows, which makes the grid 144 by 84 pixels.
    const Rect gridRect(0, 0, kColumns * kCellWidth, 6 * kCellHeight);
    auto* glyphs = new UBitmap(Point(gridRect.right, gridRect.bottom));
    auto* painter = new UOffscreen(glyphs, nullptr);
    // The background has to be exactly the white that is set as the transparent colour below, or
    // the cells would be drawn with their background.
    PatBlt(painter->getDC(), 0, 0, gridRect.right, gridRect.bottom, WHITENESS);
    UFont glyphFont(UFont::kCourierFace, 12);
    glyphFont.setColor(RgbColor(0x2000, 0x4000, 0xA000));
    painter->setFont(glyphFont);
    for (std::size_t p = 0; p < list.size(); ++p)
    {
        const char16_t text[] = {list[p], 0};
        // Position 33 falls in column 1 and row 2, so its cell is 9,28 to 18,42. This is the same
        // layout by which the font later finds its cells.
        const auto column = static_cast<std::int32_t>(p) % kColumns;
        const auto row = static_cast<std::int32_t>(p) / kColumns;
        painter->drawStringInRect(
            text, Rect(column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth, (row + 1) * kCellHeight), 0,
            0);
    }
    painter->release();
    glyphs->setTransparentColor(RgbColor(0xFFFF, 0xFFFF, 0xFFFF));
    Owned<UBitmapFont> font(UBitmapFont::characterSet(glyphs, u"standard", kColumns, 0));
    glyphs->release();
    font->setCharWidth(u'i', 6);
    font->setCharWidth(u'l', 6);

    Canvas canvas(320, 90);
    canvas.device->setClipRect(Rect(0, 0, 320, 90));
    font->drawText(u"Quellbridge 1.2", *canvas.device, Rect(0, 0, 320, 20),
                   UBitmapFont::kAlignLeft | UBitmapFont::kAlignTop, 6, kBitmapTransparent);
    font->setLineHeight(28);
    font->drawText(u"Upload ok!", *canvas.device, Rect(0, 30, 320, 90), UBitmapFont::kAlignRight, 6,
                   kBitmapTransparent);
    // Glyphs, not cells, reached the first line from its left and the
    // second, twice as high, towards the right: inside each line's extent
    // most pixels stay white.
    struct Line
    {
        Rect extent;
        std::int32_t inked = 0;
    };
    // The first text is 15 * 9 less 3 for each of two l and one i, 126 pixels from x = 6, so the
    // extent up to 135 covers it. The second has no top or bottom flag and is centred in its 60
    // pixels: 30 + (60 - 28) / 2 = 46. Its advances are doubled to 18, and its extent runs from
    // 146 to 314.
    Line lines[] = {{Rect(6, 0, 6 + 15 * kCellWidth - 6, kCellHeight)},
                    {Rect(320 - 6 - 10 * 2 * kCellWidth + 2 * 6, 30 + 16, 320 - 6, 30 + 16 + 28)}};
    for (Line& line : lines)
        for (std::int32_t y = line.extent.top; y < line.extent.bottom; ++y)
            for (std::int32_t x = line.extent.left; x < line.extent.right; ++x)
                line.inked += canvas.at(x, y) != RGB(255, 255, 255) ? 1 : 0;
    for (const Line& line : lines)
    {
        // Too little ink means missing glyphs, too much means filled cells. The first extent has
        // 129 * 14 = 1806 pixels, so between 90 and 903 of them must differ from white.
        const std::int32_t area = line.extent.width() * line.extent.height();
        EXPECT_GT(line.inked, area / 20) << RecordingDrawDevice::text(line.extent);
        EXPECT_LT(line.inked, area / 2) << RecordingDrawDevice::text(line.extent);
    }
    // Nothing left of the margin or below the second line.
    for (std::int32_t y = 0; y < 90; ++y)
        for (std::int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(canvas.at(x, y), RGB(255, 255, 255)) << x << "," << y;
    EXPECT_TRUE(win32::saveBitmapAsPng(canvas.bitmap->getHandle(), u"bitmap_font.png"));
    ImagingLibrary::unload();
}
