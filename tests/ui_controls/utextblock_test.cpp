/*
 * Checks how text is broken into lines, measured and abbreviated, all with one 12-point font. Most
 * cases go through a helper that builds a block of a given width and copies out its lines, so a
 * whole layout is compared as one vector. Where a case turns on an exact fit, its width is
 * measured from the font when the test runs. Abbreviation needs a draw port instead, and so a view
 * in a test host.
 */
#include "base/fstring.h"
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/utextblock.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
UFont testFont()
{
    return UFont(UFont::kHelveticaFace, 12);
}

std::vector<std::u16string> linesOf(const char16_t* text, std::int32_t width)
{
    // The height stays 10 even for cases that expect three lines, so it must not limit the line
    // count.
    UTextBlock block(text, Rect(0, 0, width, 10), testFont());
    std::vector<std::u16string> out;
    for (std::int32_t k = 0; k < block.countLines(); ++k)
        out.push_back(block.line(k));
    return out;
}
} // namespace

TEST(TextBlock, LineEndsMakeLinesAndEmptyLines)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::u16string> lines;
    };
    // CR and LF in either order end one line, but the same character twice ends two. A line end at
    // the very end adds no empty line, and empty text has no lines at all.
    const Case cases[] = {
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\n\rb", {u"a", u"b"}},
        {u"a\n\nb", {u"a", u"", u"b"}},
        {u"a\r\n\r\nb", {u"a", u"", u"b"}},
        {u"a\r\rb", {u"a", u"", u"b"}},
        {u"a\n", {u"a"}},
        {u"", {}},
        {u"a\tb", {u"a     b"}},
    };
    // A width of 1000 keeps wrapping out of these cases. The pointer difference numbers them from
    // 0, so "case 3" is the doubled CR LF.
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(c.text, 1000), c.lines) << "case " << (&c - cases);
}

TEST(TextBlock, WrapsAtBlanksAndKeepsAnOverlongWordWhole)
{
    const std::int32_t width = measureStringWidth(testFont(), u"alpha beta") + 2;
    EXPECT_EQ(linesOf(u"alpha beta ab cd", width), (std::vector<std::u16string>{u"alpha beta", u"ab cd"}));
    // The block is narrower than the long word, which then gets a line to itself and runs over the
    // edge; neither neighbour joins it.
    EXPECT_EQ(linesOf(u"x extraordinarily y", measureStringWidth(testFont(), u"extra")),
              (std::vector<std::u16string>{u"x", u"extraordinarily", u"y"}));
}

// A line fits a block wider than itself: a block exactly as wide as
// "alpha beta" breaks it, one a pixel wider holds it. So a block as wide as
// its own text (its widest line plus one, as a text view sizes itself)
// breaks the text into the lines it was measured with.
TEST(TextBlock, ABlockAsWideAsItsTextBreaksItIntoTheSameLines)
{
    const std::int32_t pair = measureStringWidth(testFont(), u"alpha beta");
    EXPECT_EQ(linesOf(u"alpha beta", pair), (std::vector<std::u16string>{u"alpha", u"beta"}));
    EXPECT_EQ(linesOf(u"alpha beta", pair + 1), (std::vector<std::u16string>{u"alpha beta"}));

    const struct
    {
        const char16_t* text;
        std::int32_t width;
        LongWords longWords;
    } cases[] = {
        {u"The firmware file holds a hardware image for another model of the device.", 150,
         LongWords::KeepWhole},
        {u"The firmware file holds a hardware image for another model of the device.", 301,
         LongWords::KeepWhole},
        {u"Could not save C:\\Users\\quellflash\\AppData\\Roaming\\Quellflash\\settings.xml", 120,
         LongWords::Break},
        {u"first line\nsecond\tline, with a tab", 90, LongWords::KeepWhole},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(String(c.text).text8());
        const UTextBlock measured(c.text, Rect(0, 0, c.width, 10), testFont(), c.longWords);
        ASSERT_GT(measured.countLines(), 1) << "nothing to break";
        const UTextBlock sized(c.text, Rect(0, 0, measured.getTextWidth(), 10), testFont(), c.longWords);
        // Stops the test on a mismatch, because the loop below reads the same index from both
        // blocks.
        ASSERT_EQ(sized.countLines(), measured.countLines());
        for (std::int32_t k = 0; k < measured.countLines(); ++k)
            EXPECT_EQ(sized.line(k), measured.line(k)) << "line " << k;
        EXPECT_EQ(sized.getTextWidth(), measured.getTextWidth());
    }
}

TEST(TextBlock, BlocksTooNarrowForAnyCharacterStillEnd)
{
    // Not even one character fits here, yet the layout must finish and still break at the blank.
    EXPECT_EQ(linesOf(u"ab cd", 0), (std::vector<std::u16string>{u"ab", u"cd"}));
    EXPECT_EQ(textHeightForWidth(u"one two", -5, testFont()), 2 * lineHeightOf(testFont()));
}

TEST(TextBlock, SizeIsWidestLinePlusOneByLines)
{
    Point size;
    EXPECT_TRUE(textSize(u"ab\nabcd", testFont(), size));
    EXPECT_EQ(size.x, measureStringWidth(testFont(), u"abcd") + 1);
    EXPECT_EQ(size.y, 2 * lineHeightOf(testFont()));
    EXPECT_FALSE(textSize(u"", testFont(), size));
}

TEST(TextBlock, AbbreviationKeepsEndsAndLeavesShortTexts)
{
    ViewTestHost host(200, 50);
    auto* view = host.add(new ProbeView(Rect(0, 0, 200, 50)));
    UDrawPort port(view);
    // Set before any width is asked for, since the rects below are sized with this port's font.
    port.setFont(testFont());

    String shortText(u"abcdefg");
    EXPECT_FALSE(abbreviateText(port, shortText, Rect(0, 0, 1, 10), 1));
    EXPECT_TRUE(shortText.equals16(u"abcdefg"));

    // Room for exactly the first candidate of each mode.
    String middle(u"abcdefgh");
    EXPECT_TRUE(abbreviateText(port, middle, Rect(0, 0, port.getStringWidth(u"ab...gh") + 1, 10), 1));
    EXPECT_TRUE(middle.equals16(u"ab...gh")) << middle.text8();

    String end(u"abcdefghij");
    // Mode 0 keeps five characters and the last two, where mode 1 above kept two at each end. Here
    // "..." replaces "fgh", so the text stays ten characters long and gets shorter only in pixels.
    EXPECT_TRUE(abbreviateText(port, end, Rect(0, 0, port.getStringWidth(u"abcde...ij") + 1, 10), 0));
    EXPECT_TRUE(end.equals16(u"abcde...ij")) << end.text8();

    // Nothing fits: the text stays.
    String wide(u"abcdefghij");
    // True comes back although the text is unchanged, so the result does not tell whether anything
    // was cut.
    EXPECT_TRUE(abbreviateText(port, wide, Rect(0, 0, 2, 10), 1));
    EXPECT_TRUE(wide.equals16(u"abcdefghij"));
}
