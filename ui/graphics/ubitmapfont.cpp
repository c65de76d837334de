/*
 * Builds a glyph grid from a bitmap and a character list, then measures, breaks, aligns and draws
 * text with it. The constructor fills two tables by the low byte of a character: its position in
 * the grid and its advance in unscaled cell pixels. Measuring and drawing read both tables and
 * turn cell pixels into drawing pixels through scaled(), so setLineHeight takes effect without
 * touching them. drawText chooses once for the whole text between the grid and the fallback font;
 * both ways share breakLines but measure with their own font.
 */
#include "ui/graphics/ubitmapfont.h"

#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ufont.h"

#include <algorithm>
#include <cmath>

namespace
{
// The characters of the "extended" list after the printable ASCII ones, in
// grid order. "?" marks cells no other character reaches.
constexpr char16_t kExtendedTail[] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7,
    0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5,
    0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x003F, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x00A5, 0x00B6, 0x00DF, 0x00AE, 0x00A9,
    0x2122, 0x00B4, 0x00A8, 0x2013, 0x00C6, 0x00D8, 0x00B0, 0x00B1, 0x003F, 0x003F, 0x00A5, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x003F, 0x00BA, 0x00AA, 0x00BA, 0x003F, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x00C3, 0x00C4, 0x00C5,
    0x00C6, 0x00AB, 0x00BB, 0x00C9, 0x00C0, 0x00C3, 0x00D5, 0x00CE, 0x002D, 0x00CF, 0x002D, 0x0022, 0x0027, 0x00F7,
    0x003F, 0x00FF, 0x00D9, 0x00DA, 0x00A4, 0x003F, 0x003F, 0x003F, 0x003F, 0x003F, 0x00B7, 0x00E2, 0x00E3, 0x00E4,
    0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CB, 0x00CC, 0x00D3, 0x00D4, 0x003F, 0x00D2, 0x00DA,
    0x00DB, 0x00D9, 0x00F5, 0x00F6, 0x00F7, 0x00AF, 0x00F9, 0x00FA, 0x00FB,
};
// The position in the list is the cell number, so a lost or extra entry would shift every later
// glyph. With the 95 ASCII characters before it, the "extended" grid has 216 cells.
static_assert(sizeof(kExtendedTail) / sizeof(kExtendedTail[0]) == 121);

std::u16string printableAscii()
{
    std::u16string list;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        list += c;
    return list;
}
} // namespace

// Names match exactly, case included. A null name becomes an empty text, which matches none and
// gives the empty list.
std::u16string UBitmapFont::standardList(const char16_t* name)
{
    const std::u16string text = name ? name : u"";
    if (text == u"standard")
        return printableAscii();
    if (text == u"extended")
        return printableAscii() + std::u16string(std::begin(kExtendedTail), std::end(kExtendedTail));
    if (text == u"capitals")
        return u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {};
}

UBitmapFont* UBitmapFont::characterSet(UBitmap* bitmap, const char16_t* nameOrList, std::int32_t columns,
                                       std::int32_t defaultWidth)
{
    if (!bitmap || !nameOrList)
        return nullptr;
    // Standard names come first, so the text "capitals" cannot itself serve as a list of its
    // letters.
    std::u16string list = standardList(nameOrList);
    if (list.empty())
        list = nameOrList;
    return new UBitmapFont(bitmap, list, columns, defaultWidth);
}

UBitmapFont::UBitmapFont(UBitmap* glyphs, const std::u16string& characters, std::int32_t columnCount,
                         std::int32_t defaultWidth)
    : bitmap(glyphs), columns(static_cast<std::int16_t>(columnCount))
{
    if (bitmap)
        bitmap->addRef();
    if (columns < 1)
        columns = 1;
    // -1 marks a low byte without a glyph; 0 would mean the first cell.
    index.fill(-1);
    // A list longer than the index can count keeps its first 32767
    // characters; no grid has that many cells.
    const std::size_t length = std::min<std::size_t>(characters.size(), 0x7FFF);
    // Later entries overwrite earlier ones with the same low byte. In "extended", 0x22 is first
    // the quote at 2, then 0x2122 at 137, and ends as the second quote at 176.
    for (std::size_t p = 0; p < length; ++p)
        index[characters[p] & 0xFF] = static_cast<std::int16_t>(p);
    // Rounded up because a partly filled last row still takes up height: 95 characters in 16
    // columns make 6 rows, so a bitmap of 256 by 96 pixels has cells of 16 by 16.
    const auto rows = static_cast<std::int32_t>(std::ceil(static_cast<double>(length) / columns));
    const std::int32_t width = bitmap ? bitmap->getWidth() : 0;
    const std::int32_t height = bitmap ? bitmap->getHeight() : 0;
    cellWidth = width / columns;
    // An empty list has no rows; the cell height of 0 then also makes setLineHeight do nothing.
    cellHeight = rows != 0 ? height / rows : 0;
    const auto given = static_cast<std::int16_t>(defaultWidth);
    advance.fill(static_cast<std::int16_t>(given >= 1 ? given : cellWidth));
    // Drawing starts at the cell's own size, so scaled() changes nothing until setLineHeight is
    // called.
    drawHeight = cellHeight;
    drawWidth = cellWidth;
}

// The bitmap is shared and counted once more, while the fallback font is duplicated, so a later
// setFont on one font leaves the other's fallback alone.
UBitmapFont::UBitmapFont(const UBitmapFont& other)
    : CmObject(other), cellWidth(other.cellWidth), cellHeight(other.cellHeight), drawWidth(other.drawWidth),
      drawHeight(other.drawHeight), bitmap(other.bitmap), columns(other.columns), index(other.index),
      advance(other.advance), fallback(other.fallback ? new UFont(*other.fallback) : nullptr)
{
    if (bitmap)
        bitmap->addRef();
}

UBitmapFont::~UBitmapFont()
{
    if (bitmap)
        bitmap->release();
    if (fallback)
        fallback->release();
}

void UBitmapFont::setCharWidth(std::int32_t code, std::int32_t width)
{
    advance[code & 0xFF] = static_cast<std::int16_t>(width);
}

// The factor applies to the unscaled cell: a cell width of 15 and a factor of 0.5 store 7.
void UBitmapFont::setCharWidthScaled(std::int32_t code, float factor)
{
    advance[code & 0xFF] = static_cast<std::int16_t>(static_cast<float>(cellWidth) * factor);
}

void UBitmapFont::setFont(const UFont* font)
{
    if (fallback)
        fallback->release();
    fallback = font ? new UFont(*font) : nullptr;
}

void UBitmapFont::setLineHeight(std::int32_t height)
{
    if (cellHeight == 0)
        return;
    drawHeight = height;
    // Computed from the cell and not from the current drawing size, so repeated calls do not add
    // up rounding. A cell of 8 by 16 at height 24 draws 12 wide.
    drawWidth = static_cast<std::int32_t>(static_cast<double>(height) * cellWidth / cellHeight);
}

// One character above 0xFF is enough to send the whole text to the fallback font. Without a
// fallback the answer is false, and such a character is looked up by its low byte: 0x0141 draws
// the glyph of "A".
bool UBitmapFont::needsFallback(const char16_t* text) const
{
    if (!fallback || !text)
        return false;
    for (const char16_t* c = text; *c; ++c)
        if (*c > 0xFF)
            return true;
    return false;
}

std::int32_t UBitmapFont::scaled(std::int32_t cellPixels) const
{
    // Multiplying before dividing keeps the precision: 5 cell pixels with a cell width of 8 and a
    // drawing width of 12 give 60 / 8 = 7.
    return cellWidth != 0 ? cellPixels * drawWidth / cellWidth : 0;
}

std::int32_t UBitmapFont::getStringWidth(const char16_t* text)
{
    if (!text)
        return 0;
    if (needsFallback(text))
        return measureStringWidth(*fallback, text);
    std::int32_t sum = 0;
    for (const char16_t* c = text; *c; ++c)
        sum += advance[*c & 0xFF];
    return scaled(sum);
}

std::int32_t UBitmapFont::getLineHeight(const char16_t*, std::int32_t, std::int32_t)
{
    return drawHeight;
}

// Fills lines greedily, paragraph by paragraph, with widths from the caller's measure function. At
// 10 pixels a character and a width of 50, "ab cd efg" becomes "ab cd" and "efg". Blanks at a
// break or at either end of a paragraph are dropped; double blanks inside a line stay.
std::vector<std::u16string> UBitmapFont::breakLines(const char16_t* text, std::int32_t width,
                                                    const std::function<std::int32_t(const std::u16string&)>& measure)
{
    std::vector<std::u16string> lines;
    if (!text)
        return lines;
    const std::u16string all = text;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text gives one empty line and "a\n" gives two.
    // A null text gives none.
    while (start <= all.size())
    {
        const std::size_t end = std::min(all.find(u'\n', start), all.size());
        const std::u16string paragraph = all.substr(start, end - start);
        std::u16string line;
        std::size_t at = 0;
        while (at < paragraph.size())
        {
            const std::size_t blank = std::min(paragraph.find(u' ', at), paragraph.size());
            const std::u16string word = paragraph.substr(at, blank - at);
            const std::u16string longer = line.empty() ? word : line + u' ' + word;
            // An empty line takes its word without a width test; otherwise a word that is too wide
            // would put an empty line before itself.
            if (!line.empty() && measure(longer) > width)
            {
                lines.push_back(line);
                line = word;
            }
            else
                line = longer;
            at = blank + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::int32_t UBitmapFont::alignedLeft(const Rect& rect, std::int32_t width, std::int32_t flags,
                                      std::int32_t margin)
{
    switch (flags & 0x0F)
    {
    case kAlignLeft:
        return rect.left + margin;
    case kAlignRight:
        return rect.right - width - margin;
    default:
        return rect.left + (rect.right - rect.left - width) / 2;
    }
}

void UBitmapFont::measureText(const char16_t* text, Rect& rect, std::int32_t flags)
{
    // The right edge is an input here, the limit for breaking, and stays as it is; only the bottom
    // follows from the number of lines.
    if (flags & kMultiLine)
    {
        const auto lines = breakLines(text, rect.width(),
                                      [this](const std::u16string& line) { return getStringWidth(line.c_str()); });
        rect.bottom = rect.top + static_cast<std::int32_t>(lines.size()) * drawHeight;
        return;
    }
    rect.right = rect.left + getStringWidth(text);
    rect.bottom = rect.top + drawHeight;
}

void UBitmapFont::drawText(const char16_t* text, UDrawDevice& port, const Rect& rect, std::int32_t flags,
                           std::int32_t margin, BitmapDrawMode mode)
{
    if (needsFallback(text))
        drawTextWithFallback(text, port, rect, flags, margin, mode);
    else
        drawTextInRect(text, port, rect, flags, margin, mode);
}

void UBitmapFont::drawTextInRect(const char16_t* text, UDrawDevice& port, const Rect& rect, std::int32_t flags,
                                 std::int32_t margin, BitmapDrawMode mode)
{
    if (!text)
        return;
    // Measures by the grid alone. getStringWidth would switch to the fallback font for a character
    // above 0xFF, while this method draws glyphs for any text.
    auto measure = [this](const std::u16string& line)
    {
        std::int32_t sum = 0;
        for (char16_t c : line)
            sum += advance[c & 0xFF];
        return scaled(sum);
    };
    const std::vector<std::u16string> lines =
        (flags & kMultiLine) ? breakLines(text, rect.width(), measure) : std::vector<std::u16string>{text};
    const std::int32_t blockHeight = static_cast<std::int32_t>(lines.size()) * drawHeight;
    std::int32_t y;
    // The vertical alignment, without the line-breaking flag beside it.
    switch (flags & (kAlignTop | kAlignBottom))
    {
    case kAlignTop:
        y = rect.top;
        break;
    case kAlignBottom:
        y = rect.bottom - blockHeight;
        break;
    default:
        // The lines are centred as one block: three lines of 16 in a height of 100 start 26 below
        // the top.
        y = rect.top + (rect.bottom - rect.top - blockHeight) / 2;
        break;
    }
    for (const std::u16string& line : lines)
    {
        drawString(line.c_str(), port, Point(alignedLeft(rect, measure(line), flags, margin), y), mode);
        y += drawHeight;
    }
}

void UBitmapFont::drawString(const char16_t* text, UDrawDevice& port, const Point& point, BitmapDrawMode mode)
{
    if (!text || !bitmap)
        return;
    Rect clip;
    port.getClipRect(clip);
    Rect target(point.x, point.y, point.x, point.y + drawHeight);
    for (const char16_t* c = text; *c; ++c)
    {
        const std::int32_t code = *c & 0xFF;
        const std::int32_t p = index[code];
        if (p < 0)
        {
            // A missing character still moves the position on, so the text after it does not close
            // up.
            target.offset(drawWidth, 0);
            continue;
        }
        // Position 37 in 16 columns is column 5, row 2; with cells of 10 by 12 its source starts
        // at (50, 24). Only the advance width of the cell is taken, not all of it.
        const Rect source(cellWidth * (p % columns), cellHeight * (p / columns),
                          cellWidth * (p % columns) + advance[code], cellHeight * (p / columns) + cellHeight);
        target.right = target.left + scaled(advance[code]);
        // Glyphs without width or outside the clip rectangle cost no draw call, but the position
        // below moves on all the same.
        if (!target.isEmpty() && target.overlaps(clip))
            port.drawBitmap(bitmap, source, target, mode);
        target.left = target.right;
    }
}

void UBitmapFont::drawTextWithFallback(const char16_t* text, UDrawDevice& port, const Rect& rect,
                                       std::int32_t flags, std::int32_t margin, BitmapDrawMode)
{
    if (!fallback || !text)
        return;
    // Must come before the breaking and the metrics below, since the device measures with the font
    // set on it. The font stays set on the device afterwards.
    port.setFont(*fallback);
    if (!(flags & kMultiLine))
    {
        port.drawStringInRect(text, rect, flags, margin);
        return;
    }
    const auto lines = breakLines(text, rect.width(), [&port](const std::u16string& line)
                                  { return port.getStringWidth(line.c_str()); });
    UFontMetrics metrics;
    port.getFontMetrics(metrics);
    const std::int32_t lineHeight = metrics.height;
    Rect line(rect.left, rect.top, rect.right, rect.top + lineHeight);
    for (const std::u16string& text16 : lines)
    {
        port.drawStringInRect(text16.c_str(), line, kAlignLeft | kAlignTop, margin);
        line.offset(0, lineHeight);
    }
}
