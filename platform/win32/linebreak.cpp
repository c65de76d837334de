#include "platform/win32/linebreak.h"

#include <algorithm>

namespace win32
{

namespace
{

bool isBlank(char16_t c)
{
    return c == u' ';
}

bool isPathSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// The end of the longest piece [start, end) with end <= limit that fits;
// start when not even one character does. The lengths tried double until
// one does not fit, then halve the step between: a piece much longer than
// what fits (a word of a megabyte) is never measured whole.
std::size_t longestFit(std::u16string_view text, std::size_t start, std::size_t limit, int width,
                       const TextWidthFunction& widthOf)
{
    const auto fits = [&](std::size_t end) { return widthOf(text.substr(start, end - start)) <= width; };
    std::size_t good = start;
    std::size_t bad = limit + 1;
    for (std::size_t step = 1;; step *= 2)
    {
        const std::size_t tried = std::min(start + step, limit);
        if (!fits(tried))
        {
            bad = tried;
            break;
        }
        good = tried;
        if (tried == limit)
            return limit;
    }
    while (bad - good > 1)
    {
        const std::size_t middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    return good;
}

// Where a word that does not fit is broken: after the last path separator
// within what fits (not the word's first character, which would leave it
// alone on a piece), else after the last character that fits, and after
// one character at least.
std::size_t wordBreak(std::u16string_view text, std::size_t start, std::size_t wordStart, std::size_t fit)
{
    const std::size_t cut = std::max(fit, start + 1);
    for (std::size_t at = cut; at > wordStart + 1; --at)
        if (isPathSeparator(text[at - 1]))
            return at;
    return cut;
}

} // namespace

std::vector<LineSpan> breakLine(std::u16string_view text, int width, const TextWidthFunction& widthOf,
                                LineBreakRules rules)
{
    std::vector<LineSpan> pieces;
    const std::size_t n = text.size();
    // The end of the last word found: a word broken over pieces is looked
    // through once, not again from each piece.
    std::size_t lastWordEnd = 0;
    std::size_t start = 0;
    while (start < n)
    {
        // The end of what the piece takes.
        std::size_t end = start;
        if (rules.everyCharacter)
            end = std::max(longestFit(text, start, n, width, widthOf), start + 1);
        else
            for (std::size_t at = start;;)
            {
                std::size_t wordStart = at;
                while (wordStart < n && isBlank(text[wordStart]))
                    ++wordStart;
                if (wordStart >= n)
                {
                    // Only blanks are left: they stay on this piece.
                    end = n;
                    break;
                }
                std::size_t wordEnd = std::max(wordStart, lastWordEnd);
                while (wordEnd < n && !isBlank(text[wordEnd]))
                    ++wordEnd;
                lastWordEnd = wordEnd;
                if (end > start)
                {
                    // A further word: the piece ends before it unless it fits too.
                    if (widthOf(text.substr(start, wordEnd - start)) > width)
                        break;
                    end = at = wordEnd;
                    continue;
                }
                const std::size_t fit = longestFit(text, start, wordEnd, width, widthOf);
                if (fit == wordEnd)
                {
                    end = at = wordEnd;
                    continue;
                }
                // The piece's first word is wider than the width.
                end = rules.breakLongWords ? wordBreak(text, start, wordStart, fit) : wordEnd;
                break;
            }
        pieces.push_back(LineSpan{start, end});
        start = end;
        while (start < n && isBlank(text[start]))
            ++start;
    }
    return pieces;
}

} // namespace win32
