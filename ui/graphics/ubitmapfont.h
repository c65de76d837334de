#pragma once

// UBitmapFont: text drawn from glyphs painted into a bitmap. The glyphs lie
// in a grid of equal cells, row by row, in the order of a character list;
// a character is found by the low byte of its code, so a font holds at most
// 256 characters and, where two characters of the list share a low byte, the
// later one wins. Each character has an advance width in cell pixels (the
// part of its cell that is drawn); the drawing height scales the glyphs,
// keeping the cell's proportions.
//
// Text with a character above 255 cannot come from the grid: when the font
// has a fallback font, such a text is measured and drawn whole with it.
//
// Skins make bitmap fonts from their "bitmapfont" resources; the UI
// description keeps them. Threads: main thread only.

#include "base/cmobject.h"
#include "base/rect.h"
#include "ui/graphics/bitmapdrawmode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UBitmap;
class UDrawDevice;
class UFont;

class UBitmapFont : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UBitmapFont, CmObject)

    // Text flags: horizontal alignment (low four bits), vertical alignment
    // (next four) and line breaking.
    static constexpr std::int32_t kAlignLeft = 0x01;
    static constexpr std::int32_t kAlignRight = 0x02;
    static constexpr std::int32_t kAlignTop = 0x10;
    static constexpr std::int32_t kAlignBottom = 0x20;
    static constexpr std::int32_t kMultiLine = 0x40;

    // A font for the named standard list ("standard": the printable ASCII
    // characters; "extended": those and 121 further characters; "capitals":
    // "A" to "Z"), or for the list the text itself is. A default width of at
    // least 1 is every character's advance width, else the cell width. Null
    // for a null bitmap or list.
    [[nodiscard]] static UBitmapFont* characterSet(UBitmap* bitmap, const char16_t* nameOrList,
                                                   std::int32_t columns, std::int32_t defaultWidth);
    // The characters of a standard list; empty for any other name.
    [[nodiscard]] static std::u16string standardList(const char16_t* name);

    // Keeps a reference to the bitmap (which may be null: nothing draws).
    // Columns below 1 count as 1. The cell size is the bitmap's divided
    // by the columns and by the rows the list fills.
    UBitmapFont(UBitmap* bitmap, const std::u16string& characters, std::int32_t columns,
                std::int32_t defaultWidth);
    // The same bitmap and fallback font, each with a reference of its own.
    UBitmapFont(const UBitmapFont& other);
    UBitmapFont& operator=(const UBitmapFont&) = delete;
    ~UBitmapFont() override;

    CmObject* clone() const override { return new UBitmapFont(*this); }

    // The advance width of the character of that low byte.
    void setCharWidth(std::int32_t code, std::int32_t width);
    // The same as a fraction of the cell width (truncated).
    void setCharWidthScaled(std::int32_t code, float factor);
    // Keeps a copy of the font (null drops the fallback font).
    void setFont(const UFont* font);
    // Scales the drawing to lines of that height; the width follows in the
    // cell's proportions. Nothing changes for a font without cells.
    void setLineHeight(std::int32_t height);

    [[nodiscard]] std::int32_t getCellWidth() const { return cellWidth; }
    [[nodiscard]] std::int32_t getCellHeight() const { return cellHeight; }
    [[nodiscard]] std::int32_t getDrawingWidth() const { return drawWidth; }
    [[nodiscard]] std::int32_t getColumns() const { return columns; }
    // The list position of the character of that low byte; -1 when the font
    // has none.
    [[nodiscard]] std::int32_t indexOf(char16_t c) const { return index[c & 0xFF]; }
    [[nodiscard]] std::int32_t getCharWidth(char16_t c) const { return advance[c & 0xFF]; }
    // Borrowed; null when there is none.
    [[nodiscard]] const UFont* getFallbackFont() const { return fallback; }
    [[nodiscard]] UBitmap* getBitmap() const { return bitmap; }

    // The drawn width of one line of text; 0 for a null text.
    virtual std::int32_t getStringWidth(const char16_t* text);
    // The height of a drawn line.
    virtual std::int32_t getLineHeight(const char16_t* text, std::int32_t width, std::int32_t flags);
    // Sets the rectangle's right and bottom edges to the text's extent from
    // its left and top; with kMultiLine the text breaks within its width.
    virtual void measureText(const char16_t* text, Rect& rect, std::int32_t flags);
    // Draws the text in the rectangle by the flags; left and right
    // alignment keep margin pixels from the edge. Through the fallback font
    // when the text needs it.
    virtual void drawText(const char16_t* text, UDrawDevice& port, const Rect& rect, std::int32_t flags,
                          std::int32_t margin, BitmapDrawMode mode);
    // The same from the glyphs, whatever the text holds.
    virtual void drawTextInRect(const char16_t* text, UDrawDevice& port, const Rect& rect, std::int32_t flags,
                                std::int32_t margin, BitmapDrawMode mode);
    // One line of glyphs from the top-left point; characters the font does
    // not have leave a gap of the drawing width.
    virtual void drawString(const char16_t* text, UDrawDevice& port, const Point& point, BitmapDrawMode mode);
    // The same as drawText with the fallback font; nothing without one.
    virtual void drawTextWithFallback(const char16_t* text, UDrawDevice& port, const Rect& rect,
                                      std::int32_t flags, std::int32_t margin, BitmapDrawMode mode);

private:
    [[nodiscard]] bool needsFallback(const char16_t* text) const;
    // Cell pixels scaled to drawing pixels; 0 for a font without cells.
    [[nodiscard]] std::int32_t scaled(std::int32_t cellPixels) const;
    // The lines a text breaks into within width: at line feeds, and between
    // words where a line would grow wider. A word wider than width keeps a
    // line of its own.
    [[nodiscard]] static std::vector<std::u16string> breakLines(
        const char16_t* text, std::int32_t width, const std::function<std::int32_t(const std::u16string&)>& measure);
    // Where a line of that width starts in the rectangle (margin for left
    // and right alignment only).
    [[nodiscard]] static std::int32_t alignedLeft(const Rect& rect, std::int32_t width, std::int32_t flags,
                                                  std::int32_t margin);

    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    std::int32_t drawWidth = 0;
    std::int32_t drawHeight = 0;
    UBitmap* bitmap = nullptr; // counted
    std::int16_t columns = 1;
    std::array<std::int16_t, 256> index{};
    std::array<std::int16_t, 256> advance{};
    UFont* fallback = nullptr; // owned copy
};
