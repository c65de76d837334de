#pragma once

// Where one line of text breaks so that its pieces fit a width: the routine
// that DrawTextW (user32drawtext.h) and the framework's text blocks
// (ui/controls/utextblock.h) both break lines with, so that a text laid out
// by one reads the same as by the other.
//
// The text is one line, without line ends. It breaks at blanks: a piece
// takes as many words as fit, and the blanks at a break belong to neither
// piece (blanks at the very end stay on the last one). With everyCharacter
// it may break between any two characters as well (languages written
// without blanks). A word wider than the width stands alone on its piece,
// or, with breakLongWords, is broken: after the last path separator ('/' or
// '\') that leaves a first part that fits, else after the last character
// that fits. A piece holds at least one character however narrow the width,
// so that breaking always ends.
//
// A piece fits when widthOf answers at most `width` for it; widthOf is asked
// only about pieces that start where a piece starts, and a number of times
// that grows with the words of a piece and the logarithm of its length, so
// that breaking costs in proportion to the text.
//
// Threads: any; widthOf is called on the calling thread.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace win32
{

// A piece of the text: [start, end).
struct LineSpan
{
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const LineSpan&) const = default;
};

struct LineBreakRules
{
    bool everyCharacter = false;
    bool breakLongWords = false;
};

using TextWidthFunction = std::function<int(std::u16string_view)>;

// The pieces of the line, in order; none for an empty text, one for a text
// of blanks alone.
[[nodiscard]] std::vector<LineSpan> breakLine(std::u16string_view text, int width,
                                              const TextWidthFunction& widthOf, LineBreakRules rules = {});

} // namespace win32
