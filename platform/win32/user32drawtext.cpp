/*
 * Lays out text in a rectangle and draws or measures it. DrawTextW builds a list of shown lines in
 * a fixed order: split at line ends, take out the prefix marks, wrap, then shorten with an
 * ellipsis. The marks go before anything is measured, so they take up no width. Each line carries
 * the index of its underlined character, which wrapping and shortening have to keep in step with
 * the text.
 */
#include "platform/win32/user32drawtext.h"

#include "platform/win32/gdi32text.h"
#include "platform/win32/linebreak.h"
#include "platform/win32/user32draw.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// One line as it is shown, and the character the prefix underlines in it
// (-1: none).
struct Line
{
    std::u16string text;
    int underlined = -1;
};

// A failed measurement counts as width 0, like an empty text.
int widthOf(HDC dc, std::u16string_view text)
{
    SIZE size{};
    if (text.empty() || !GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

// Removes the prefix marks of a line and notes the character they underline.
Line takePrefixes(const std::u16string& text, bool prefixes)
{
    Line line;
    if (!prefixes)
    {
        line.text = text;
        return line;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // An "&" at the very end has nothing to mark and is shown itself. The last mark wins:
        // "&Save && e&xit" becomes "Save & exit" with index 8, the x, underlined.
        if (text[i] == u'&' && i + 1 < text.size())
        {
            ++i;
            if (text[i] != u'&')
                line.underlined = static_cast<int>(line.text.size());
        }
        line.text += text[i];
    }
    return line;
}

// The source lines, split at line ends unless the text is one line.
std::vector<std::u16string> splitLines(const std::u16string& text, bool single)
{
    if (single)
        return {text};
    // Starting with one line means that empty text still has a line, and that a line end at the
    // very end of the text adds an empty one.
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\r' || text[i] == u'\n')
        {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.emplace_back();
        }
        else
            lines.back() += text[i];
    }
    return lines;
}

// Breaks a line into pieces that fit the width where they can (linebreak.h).
void wrapLine(HDC dc, const Line& line, int width, bool breakLongWords, std::vector<Line>& out)
{
    const std::vector<win32::LineSpan> spans = win32::breakLine(
        line.text, width, [dc](std::u16string_view piece) { return widthOf(dc, piece); },
        win32::LineBreakRules{false, breakLongWords});
    // A line without pieces is kept whole, so that an empty line still takes up its height.
    if (spans.empty())
    {
        out.push_back(line);
        return;
    }
    for (const win32::LineSpan& span : spans)
    {
        Line piece{line.text.substr(span.start, span.end - span.start), -1};
        // The index is counted anew from the start of the piece: 8 in a piece from 6 to 12 becomes
        // 2. A mark on a character that no piece contains is dropped.
        if (line.underlined >= static_cast<int>(span.start) && line.underlined < static_cast<int>(span.end))
            piece.underlined = line.underlined - static_cast<int>(span.start);
        out.push_back(std::move(piece));
    }
}

// Shortens a line that is wider than the width to what fits with "...".
void endWithEllipsis(HDC dc, Line& line, int width)
{
    if (widthOf(dc, line.text) <= width)
        return;
    std::u16string kept = line.text;
    // When not even the dots fit, everything is cut and "..." remains, wider than the width.
    while (!kept.empty() && widthOf(dc, kept + u"...") > width)
        kept.pop_back();
    line.text = kept + u"...";
    // The mark goes with its character: with three characters kept, index 2 stays and index 3 is
    // dropped.
    if (line.underlined >= static_cast<int>(kept.size()))
        line.underlined = -1;
}

} // namespace

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format)
{
    TEXTMETRICW metrics{};
    if (!text || !rect || count < -1 || !GetTextMetricsW(dc, &metrics))
        return 0;
    const std::u16string all =
        count == -1 ? std::u16string(text) : std::u16string(text, static_cast<std::size_t>(count));
    const bool single = (format & DT_SINGLELINE) != 0;
    const int width = rect->right - rect->left;

    std::vector<Line> lines;
    for (const std::u16string& source : splitLines(all, single))
    {
        const Line line = takePrefixes(source, !(format & DT_NOPREFIX));
        // DT_SINGLELINE takes precedence over DT_WORDBREAK.
        if ((format & DT_WORDBREAK) && !single)
            wrapLine(dc, line, width, (format & DT_EDITCONTROL) != 0, lines);
        else
            lines.push_back(line);
    }
    if (format & DT_END_ELLIPSIS)
        for (Line& line : lines)
            endWithEllipsis(dc, line, width);

    const int lineHeight = metrics.tmHeight;
    const int height = lineHeight * static_cast<int>(lines.size());
    // Measuring ends before the vertical placement, so the height answered here holds no offset
    // from DT_VCENTER or DT_BOTTOM.
    if (format & DT_CALCRECT)
    {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, widthOf(dc, line.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    int top = rect->top;
    if (single && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;
    else if (single && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;

    // Lines are placed by their top-left corner, whatever alignment the context has.
    const UINT align = SetTextAlign(dc, TA_TOP | TA_LEFT);
    // Made at the first underline, shared by the later ones and deleted after the loop.
    HBRUSH underline = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const Line& line = lines[i];
        const int y = top + static_cast<int>(i) * lineHeight;
        const int lineWidth = widthOf(dc, line.text);
        int x = rect->left;
        if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        else if (format & DT_CENTER)
            x = rect->left + (width - lineWidth) / 2;
        ExtTextOutW(dc, x, y, (format & DT_NOCLIP) ? 0 : ETO_CLIPPED, rect, line.text.c_str(),
                    static_cast<UINT>(line.text.size()), nullptr);
        if (line.underlined >= 0)
        {
            if (!underline)
                underline = CreateSolidBrush(GetTextColor(dc));
            // Both ends are measured from the start of the line, so the mark lies where the
            // character is drawn.
            const int from = x + widthOf(dc, line.text.substr(0, static_cast<std::size_t>(line.underlined)));
            const int to =
                x + widthOf(dc, line.text.substr(0, static_cast<std::size_t>(line.underlined) + 1));
            // One row of pixels just under the baseline: with y 20 and an ascent of 12 it is row
            // 33.
            RECT mark{from, y + metrics.tmAscent + 1, to, y + metrics.tmAscent + 2};
            // ETO_CLIPPED covers only the text, so the mark is cut to the rectangle by hand.
            if (!(format & DT_NOCLIP))
                mark = RECT{std::max(mark.left, rect->left), std::max(mark.top, rect->top),
                            std::min(mark.right, rect->right), std::min(mark.bottom, rect->bottom)};
            FillRect(dc, &mark, underline);
        }
    }
    if (underline)
        DeleteObject(underline);
    SetTextAlign(dc, align);
    return top - rect->top + height;
}
