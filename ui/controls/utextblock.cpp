/*
 * Breaks a text into lines for a width and a font, draws and measures them, and shortens a single
 * line with "..." until it fits. The constructor does all the breaking: breakLines cuts at line
 * ends, and addBrokenLine expands tabs and hands each piece to the platform's breaker. Drawing and
 * measuring then work from the stored lines, so a finished block does not follow a later change of
 * the interface language. The free functions at the end build a temporary block for one answer.
 */
#include "ui/controls/utextblock.h"

#include "base/fstring.h"
#include "files/languagetable.h"
#include "platform/win32/linebreak.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawdevice.h"

#include <algorithm>

namespace
{
constexpr char16_t kEllipsis[] = u"...";
constexpr char16_t kTabBlanks[] = u"     ";

bool asianInterface()
{
    return LanguageTable::isAsian(LanguageTable::instance().uiLanguageIndex());
}

bool isLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

bool abbreviateText(String& text, const Rect& rect, std::int32_t mode, const TextWidthFunction& widthOf)
{
    const std::u16string source(text.text16());
    const std::int32_t n = static_cast<std::int32_t>(source.size());
    if (n < 8)
        return false;
    const std::int32_t limit = rect.width();
    // The comparison is strict: a text exactly as wide as the rectangle is shortened.
    if (widthOf(source) < limit)
        return true;
    if (mode == 0)
    {
        const std::u16string tail = source.substr(static_cast<std::size_t>(n - 2));
        // Characters go from just before the last two. With n = 10 the first try keeps 5 + "..." +
        // 2, as many characters as the source but perhaps narrower, and the last try keeps 3 in
        // front. If none fits, the text is left alone and the answer is still true.
        for (std::int32_t k = n - 5; k >= 3; --k)
        {
            const std::u16string candidate = source.substr(0, static_cast<std::size_t>(k)) + kEllipsis + tail;
            if (widthOf(candidate) < limit)
            {
                text.assign16(candidate.c_str());
                return true;
            }
        }
        return true;
    }
    const std::int32_t half = n / 2;
    // The gap grows by one character on each side. With n = 10, half is 5: i = 2 keeps the first 3
    // and the last 3 characters, and i = 5 leaves "..." alone.
    for (std::int32_t i = 2; i < n && half - i >= 0; ++i)
    {
        const std::size_t tailStart = static_cast<std::size_t>(std::min(half + i, n));
        const std::u16string candidate =
            source.substr(0, static_cast<std::size_t>(half - i)) + kEllipsis + source.substr(tailStart);
        if (widthOf(candidate) < limit)
        {
            text.assign16(candidate.c_str());
            return true;
        }
    }
    return true;
}

bool abbreviateText(UDrawDevice& device, String& text, const Rect& rect, std::int32_t mode)
{
    return abbreviateText(text, rect, mode, [&device](const std::u16string& line)
                          { return device.getStringWidth(line.c_str()); });
}

UTextBlock::UTextBlock(const char16_t* text, const Rect& rect, const UFont& font, LongWords longWords)
    : lineHeight(lineHeightOf(font)), font(font), rect(rect)
{
    // A virtual call made during construction stays in this class, so the breaking measures with
    // UTextBlock::textWidth even when a derived class overrides it.
    breakLines(text ? std::u16string(text) : std::u16string(), longWords);
}

std::int32_t UTextBlock::textWidth(const std::u16string& text) const
{
    return measureStringWidth(font, text.c_str());
}

std::int32_t UTextBlock::getTextWidth() const
{
    std::int32_t widest = 0;
    bool any = false;
    for (const std::u16string& text : lines)
        if (!text.empty())
        {
            widest = std::max(widest, textWidth(text));
            any = true;
        }
    // The flag separates a block of empty lines (0) from one whose text measures 0 (1). A widest
    // line of 50 answers 51, and a block 51 wide breaks with a limit of 50.
    return any ? widest + 1 : 0;
}

void UTextBlock::addBrokenLine(std::u16string_view line, LongWords longWords)
{
    std::u16string expanded;
    expanded.reserve(line.size());
    for (const char16_t c : line)
        if (c == u'\t')
            expanded += kTabBlanks;
        else
            expanded += c;
    // A line fits when it is narrower than the block, so that a block as wide
    // as its widest line plus one (getTextWidth) breaks the text alike.
    const std::vector<win32::LineSpan> spans = win32::breakLine(
        expanded, rect.width() - 1,
        [this](std::u16string_view piece) { return textWidth(std::u16string(piece)); },
        win32::LineBreakRules{asianInterface(), longWords == LongWords::Break});
    // The spans count in the expanded text, where a tab takes five places, so the pieces must be
    // cut from it and not from the original line.
    for (const win32::LineSpan& span : spans)
        lines.push_back(expanded.substr(span.start, span.end - span.start));
}

void UTextBlock::breakLines(const std::u16string& text, LongWords longWords)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n)
    {
        std::size_t end = i;
        while (end < n && !isLineEnd(text[end]))
            ++end;
        addBrokenLine(std::u16string_view(text).substr(i, end - i), longWords);
        if (end >= n)
            return;
        // "\r\n" and "\n\r" end one line; every further line end adds an
        // empty line.
        char16_t state = text[end];
        // Set once the current line end has its second half. In "\r\n\r\n" the first "\n" pairs
        // up, the second "\r" starts a new end and adds one empty line, and the last "\n" pairs
        // with that. In "\n\n" the equal character cannot pair, so it adds an empty line.
        bool paired = false;
        for (i = end + 1; i < n && isLineEnd(text[i]); ++i)
        {
            const char16_t d = text[i];
            if (!paired && d != state)
                paired = true;
            else
            {
                lines.emplace_back();
                state = d;
                paired = false;
            }
        }
    }
}

void UTextBlock::draw(UDrawDevice& device, std::int32_t align)
{
    device.setFont(font);
    Rect r = rect;
    const std::int32_t horizontal = align & (kAlignLeft | kAlignRight);
    if (align & kAlignBottom)
    {
        // Bottom alignment runs from the last line upwards, so lines that do not fit run out at
        // the top.
        r.top = r.bottom - lineHeight;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        {
            if (!it->empty())
                drawLine(device, *it, r, horizontal, 1);
            r.top -= lineHeight;
            r.bottom -= lineHeight;
        }
        return;
    }
    r.bottom = r.top + lineHeight;
    const std::int32_t total = getTextHeight();
    if ((align & ~(kAlignLeft | kAlignRight)) == 0 && total < rect.height())
    {
        // Three lines of 12 in a height of 50 start 7 lower. A block as high as its rectangle or
        // higher starts at the top.
        const std::int32_t shift = (rect.height() - total) / 2;
        r.top += shift;
        r.bottom += shift;
    }
    for (const std::u16string& text : lines)
    {
        if (!text.empty())
            drawLine(device, text, r, horizontal, 1);
        r.top += lineHeight;
        r.bottom += lineHeight;
    }
}

void UTextBlock::drawLine(UDrawDevice& device, const std::u16string& text, const Rect& lineRect,
                          std::int32_t align, std::int32_t margin)
{
    device.drawStringInRect(text.c_str(), lineRect, align, margin);
}

std::int32_t drawTextBlock(UDrawDevice& device, const char16_t* text, const Rect& rect, const UFont& font,
                           std::int32_t align, LongWords longWords)
{
    UTextBlock block(text, rect, font, longWords);
    block.draw(device, align);
    return block.getTextHeight();
}

std::int32_t textHeightForWidth(const char16_t* text, std::int32_t width, const UFont& font,
                                LongWords longWords)
{
    return UTextBlock(text, Rect(0, 0, width, 10), font, longWords).getTextHeight();
}

bool textSize(const char16_t* text, const UFont& font, Point& out)
{
    // At this width practically nothing but line ends breaks the text; the height of 10 plays no
    // part in breaking. out is filled even when the answer is false.
    UTextBlock block(text, Rect(0, 0, 100000, 10), font);
    out = Point(block.getTextWidth(), block.getTextHeight());
    return out.x != 0 && out.y != 0;
}

std::int32_t lineHeightOf(const UFont& font)
{
    Rect extent;
    measureString(font, u"Wp", extent);
    return extent.height() + 1 + (asianInterface() ? 1 : 0);
}
