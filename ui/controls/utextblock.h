#pragma once

// Text layout that controls share: shortening one line of text to a width
// by putting "..." into it (abbreviateText), and a text broken into lines
// for a rectangle and a font (UTextBlock) that draws itself with alignment
// flags and measures itself.
//
// Lines break at blanks, tabs, line ends and the end of the text; with a
// Japanese, Chinese or Korean user interface at every character as well. A
// word wider than the block stays whole on a line of its own, or, for a
// block asked to (LongWords::Break), is broken: after a path separator where
// one lets the line fit, else after the last character that fits. Where a
// line breaks is the platform's rule (platform/win32/linebreak.h), which
// the message box breaks its text by too. "\r\n" and "\n\r" are one line
// end; a final line end adds no empty line. A tab is measured and drawn as
// five blanks. Widths come from the shared measuring device (textmeasure.h).
//
// Threads: main thread only (the measuring device is the main thread's).

#include "base/rect.h"
#include "ui/graphics/ufont.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class String;
class UDrawDevice;

// Shortens text in place to fit the rectangle's width in the device's
// current font. Mode 0 keeps the end (a head, "...", the last 2
// characters); mode 1 cuts the middle. A text that fits, or for which no
// shortening fits, stays as it is. Answers false for texts of fewer than
// 8 characters, which are never shortened.
bool abbreviateText(UDrawDevice& device, String& text, const Rect& rect, std::int32_t mode);
// The same with the widths a function measures (a bitmap font's, say).
using TextWidthFunction = std::function<std::int32_t(const std::u16string&)>;
bool abbreviateText(String& text, const Rect& rect, std::int32_t mode, const TextWidthFunction& widthOf);

// What a block does with a word wider than itself.
enum class LongWords
{
    KeepWhole,
    Break,
};

class UTextBlock
{
public:
    // Horizontal alignment (as the draw device's) and the one vertical
    // flag the block reads; without "bottom" and any other flag besides
    // left and right, a block lower than its rectangle is centred.
    static constexpr std::int32_t kAlignLeft = 0x1;
    static constexpr std::int32_t kAlignRight = 0x2;
    static constexpr std::int32_t kAlignBottom = 0x20;

    // Breaks text (may be null) for the rectangle's width in the font.
    UTextBlock(const char16_t* text, const Rect& rect, const UFont& font,
               LongWords longWords = LongWords::KeepWhole);
    virtual ~UTextBlock() = default;

    virtual void draw(UDrawDevice& device, std::int32_t align);
    virtual std::int32_t textWidth(const std::u16string& text) const;

    std::int32_t countLines() const { return static_cast<std::int32_t>(lines.size()); }
    // An empty text stands for an empty line.
    const std::u16string& line(std::int32_t index) const { return lines[static_cast<std::size_t>(index)]; }
    std::int32_t getLineHeight() const { return lineHeight; }
    // Lines times line height.
    std::int32_t getTextHeight() const { return countLines() * lineHeight; }
    // The widest non-empty line's width + 1, 0 without lines.
    std::int32_t getTextWidth() const;

protected:
    virtual void drawLine(UDrawDevice& device, const std::u16string& text, const Rect& rect,
                          std::int32_t align, std::int32_t margin);

private:
    void breakLines(const std::u16string& text, LongWords longWords);
    // Adds the lines one line of the text (without line ends) breaks into.
    void addBrokenLine(std::u16string_view line, LongWords longWords);

    std::vector<std::u16string> lines;
    std::int32_t lineHeight = 0;
    UFont font;
    Rect rect;
};

// Builds a block, draws it and answers its height.
std::int32_t drawTextBlock(UDrawDevice& device, const char16_t* text, const Rect& rect, const UFont& font,
                           std::int32_t align, LongWords longWords = LongWords::KeepWhole);
// The height of the text broken for the width.
std::int32_t textHeightForWidth(const char16_t* text, std::int32_t width, const UFont& font,
                                LongWords longWords = LongWords::KeepWhole);
// The text's size without breaking at a width: widest line + 1, lines times
// line height; true when both are non-zero.
bool textSize(const char16_t* text, const UFont& font, Point& out);
// The height of "Wp" + 1, and 1 more for Japanese, Chinese and Korean.
std::int32_t lineHeightOf(const UFont& font);
