// Where lines break (linebreak.h), with a measure of 10 pixels a character.

#include "platform/win32/linebreak.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

int tenEach(std::u16string_view text)
{
    return static_cast<int>(text.size()) * 10;
}

std::vector<std::u16string> piecesOf(std::u16string_view text, int width, win32::LineBreakRules rules)
{
    std::vector<std::u16string> pieces;
    for (const win32::LineSpan& span : win32::breakLine(text, width, tenEach, rules))
        pieces.emplace_back(text.substr(span.start, span.end - span.start));
    return pieces;
}

constexpr win32::LineBreakRules kWordsWhole{};
constexpr win32::LineBreakRules kLongWordsBroken{false, true};
constexpr win32::LineBreakRules kAnyCharacter{true, false};

} // namespace

TEST(LineBreak, PiecesTakeTheWordsThatFitAndLongWordsBreakAtPathSeparatorsElseAnywhere)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        int width;
        win32::LineBreakRules rules;
        std::vector<std::u16string> pieces;
    };
    const Case cases[] = {
        {"words that fit, the blanks at a break dropped",
         u"alpha beta  gamma",
         100,
         kWordsWhole,
         {u"alpha beta", u"gamma"}},
        {"a piece exactly as wide as the width fits", u"abcde fghij", 50, kWordsWhole, {u"abcde", u"fghij"}},
        {"blanks at the end stay", u"ab  ", 100, kWordsWhole, {u"ab  "}},
        {"a text of blanks is one piece", u"   ", 10, kWordsWhole, {u"   "}},
        {"an empty text has none", u"", 100, kWordsWhole, {}},
        {"a long word stays whole unless asked",
         u"x extraordinarily y",
         50,
         kWordsWhole,
         {u"x", u"extraordinarily", u"y"}},
        {"a path after words starts a piece and breaks at its separators",
         u"see /aaaa/bbbb/cccc",
         100,
         kLongWordsBroken,
         {u"see", u"/aaaa/", u"bbbb/cccc"}},
        {"the last separator that fits",
         u"/home/user/a/verylongname",
         120,
         kLongWordsBroken,
         {u"/home/user/", u"a/", u"verylongname"}},
        {"backslashes are separators",
         u"C:\\Users\\quellflash\\x.bin",
         100,
         kLongWordsBroken,
         {u"C:\\Users\\", u"quellflash", u"\\x.bin"}},
        {"no separator: after the last character that fits",
         u"abcdefghijklmnopqrstuvwxyz",
         100,
         kLongWordsBroken,
         {u"abcdefghij", u"klmnopqrst", u"uvwxyz"}},
        {"a separator in front is not taken",
         u"/abcdefghijkl",
         50,
         kLongWordsBroken,
         {u"/abcd", u"efghi", u"jkl"}},
        {"too narrow for a character: one a piece", u"abc", 0, kLongWordsBroken, {u"a", u"b", u"c"}},
        {"too narrow, words whole", u"ab cd", 0, kWordsWhole, {u"ab", u"cd"}},
        {"between any characters", u"abcde fg", 20, kAnyCharacter, {u"ab", u"cd", u"e ", u"fg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(piecesOf(c.text, c.width, c.rules), c.pieces) << c.what;
}

// Broken between any characters, a line too narrow for one character still
// breaks into pieces of one character each, and breaking ends. A measure
// that has been asked far more often than such a text needs stops the
// breaking, so that a break that would go on for ever fails here instead.
TEST(LineBreak, BetweenAnyCharactersAPieceTooNarrowForOneCharacterHoldsOne)
{
    const std::u16string text = u"abc de";
    int measured = 0;
    const auto bounded = [&](std::u16string_view piece)
    {
        if (++measured > 1000)
            throw std::runtime_error("the breaking does not end");
        return tenEach(piece);
    };
    for (const int width : {0, 9})
    {
        SCOPED_TRACE(width);
        measured = 0;
        std::vector<std::u16string> pieces;
        for (const win32::LineSpan& span : win32::breakLine(text, width, bounded, kAnyCharacter))
            pieces.emplace_back(text.substr(span.start, span.end - span.start));
        EXPECT_EQ(pieces, (std::vector<std::u16string>{u"a", u"b", u"c", u"d", u"e"}));
    }
}

// A word of 800,000 characters is broken without measuring it again and
// again from each piece to its end: the characters measured stay within a
// small multiple of the text.
TEST(LineBreak, ALongWordCostsInProportionToItsLength)
{
    const std::u16string word(800000, u'x');
    std::size_t measured = 0;
    const auto counting = [&](std::u16string_view text)
    {
        measured += text.size();
        return tenEach(text);
    };
    const std::vector<win32::LineSpan> spans = win32::breakLine(word, 800, counting, kLongWordsBroken);
    ASSERT_EQ(spans.size(), word.size() / 80);
    EXPECT_EQ(spans.back(), (win32::LineSpan{word.size() - 80, word.size()}));
    EXPECT_LT(measured, 16 * word.size());
}
