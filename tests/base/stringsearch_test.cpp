/*
 * Checks how ConstString and String compare and search text. The larger tables run each row on
 * 8-bit text and again on a widened copy, so an answer that depends on the width fails.
 * Comparisons give a negative, zero or positive value, while searches give an index or -1. The
 * start argument is read differently by each direction: findFirst treats a negative one as the
 * beginning, findLast as the end.
 */
#include "base/conststring.h"

#include "base/fstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Reduces a result to -1, 0 or 1, so the table tests the order and not the size of the value.
int sign(std::int32_t value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(StringCompare, EmptyStringsAndCounts)
{
    const ConstString abc("abc");
    const ConstString xyz("xyz");
    const ConstString empty;
    const String emptyWide; // no buffer, 16-bit

    EXPECT_EQ(abc.compare(0, xyz, 0), 0); // a count of 0 compares nothing
    // With an empty side the exact values -1 and 1 are expected, without the help of sign().
    EXPECT_EQ(empty.compare(0, abc), -1);
    EXPECT_EQ(abc.compare(0, empty), 1);
    EXPECT_EQ(empty.compare(0, emptyWide), 0);
    EXPECT_EQ(emptyWide.compare(0, ConstString(u"")), 0);
    EXPECT_TRUE(empty.equals(emptyWide));
}

TEST(StringCompare, StartCountAndCase)
{
    struct Case
    {
        const char* text;
        // Applies to text only; other is read from its beginning.
        std::int32_t start;
        const char* other;
        // Limits how many characters are compared, and -1 sets no limit. With 2, "abX" equals
        // "abY" because the comparison stops before the third character. With 5, "ab" still sorts
        // before "abc", since a limit past the end does not hide the difference in length.
        std::int32_t count;
        bool ignoreCase;
        int expected;
    };
    // The "_" rows depend on the folding direction: "_" is 0x5F, between "A" (0x41) and "a"
    // (0x61), so it sorts below a folded "A" but above an unfolded one. "@" and "`" are 0x40 and
    // 0x60, the same distance apart as a letter's two cases, so folding without a range check
    // would make them equal.
    const Case cases[] = {
        {"xxabc", 2, "abc", -1, false, 0},
        {"xxabc", 2, "ab", -1, false, 1},   // the rest is longer
        {"xxabc", 5, "abc", -1, false, -1}, // start at the end
        {"xxabc", 9, "abc", -1, false, -1},
        {"xxabc", -4, "xxabc", -1, false, 0}, // a negative start is the beginning
        {"abX", 0, "abY", 2, false, 0},
        {"abX", 0, "abY", 3, false, -1},
        {"ab", 0, "abc", 5, false, -1},
        {"ABC", 0, "abc", -1, true, 0},
        {"ABC", 0, "abc", -1, false, -1},
        {"_", 0, "a", -1, true, -1}, // folding to lower case keeps "_" below the letters
        {"_", 0, "A", -1, true, -1},
        {"_", 0, "A", -1, false, 1},
        {"\xE9", 0, "z", -1, false, 1},    // bytes compare unsigned
        {"\xC9", 0, "\xE9", -1, true, -1}, // ASCII folding only
        // The ends of the letter ranges fold; their neighbours do not.
        {"Zz", 0, "zZ", -1, true, 0},
        {"Aa", 0, "aA", -1, true, 0},
        {"@", 0, "`", -1, true, -1},
        {"[", 0, "{", -1, true, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " <> " + c.other);
        EXPECT_EQ(sign(ConstString(c.text).compare(c.start, ConstString(c.other), c.count, c.ignoreCase)),
                  c.expected);
        // The same in 16 bits, and with the other side widened.
        String wideText(c.text);
        wideText.toWideString(0);
        String wideOther(c.other);
        wideOther.toWideString(0);
        // The accented row shows that 16-bit comparison folds ASCII only as well: U+00C9 stays
        // below U+00E9 although case is ignored.
        EXPECT_EQ(sign(wideText.compare(c.start, wideOther, c.count, c.ignoreCase)), c.expected);
        EXPECT_EQ(sign(wideText.compare(c.start, ConstString(c.other), c.count, c.ignoreCase)), c.expected);
        EXPECT_EQ(sign(ConstString(c.text).compare(c.start, wideOther, c.count, c.ignoreCase)), c.expected);
    }
}

TEST(StringCompare, MixedWidthsMeetIn16Bits)
{
    EXPECT_EQ(ConstString("abc").compare(0, ConstString(u"abc")), 0);
    EXPECT_TRUE(ConstString(u"\u00E9t\u00E9").equals8("\xE9t\xE9"));
    EXPECT_TRUE(ConstString("abc").differs16(u"abd"));
    EXPECT_TRUE(ConstString("abc").equals16(u"abc"));
    // A null pointer compares like an empty string.
    EXPECT_TRUE(ConstString("").equals8(nullptr));

    // Neither side changes width.
    String narrow("abc");
    String wide(u"abc");
    EXPECT_TRUE(narrow.equals(wide));
    EXPECT_FALSE(narrow.isWideString());
    EXPECT_TRUE(wide.isWideString());
}

TEST(StringCompare, NaturalOrderWithEmptyStrings)
{
    EXPECT_EQ(ConstString("").compareNatural(ConstString(""), false), 0);
    EXPECT_EQ(ConstString("").compareNatural(ConstString("a"), false), -1);
    EXPECT_EQ(ConstString("a").compareNatural(String(), false), 1);
    // Runs of digits compare as numbers, so 9 comes before 10 although the character "9" sorts
    // after "1".
    EXPECT_LT(ConstString("file9").compareNatural(ConstString(u"file10"), false), 0);
    // Equal numbers do not make a tie: both are 7, and the one without leading zeros comes first.
    EXPECT_LT(ConstString(u"img7").compareNatural(ConstString("img007"), false), 0);
    // The last argument ignores case. With it "a" sorts before "Z"; without it 0x61 is above 0x5A
    // and the order turns round.
    EXPECT_LT(ConstString("a").compareNatural(ConstString("Z"), true), 0);
    EXPECT_GT(ConstString("a").compareNatural(ConstString("Z"), false), 0);
}

TEST(StringCompare, FirstDifference)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* other;
        bool ignoreCase;
        // Index of the first character that differs, or -1 when the texts are equal.
        std::int32_t expected;
    };
    const Case cases[] = {
        {u"abc", u"abd", false, 2},
        {u"ab", u"abc", false, 2}, // a proper prefix differs at its own length
        {u"abc", u"ab", false, 2},
        {u"abc", u"abc", false, -1},
        {u"", u"", false, -1},
        {u"", u"a", false, 0},
        {u"ABC", u"abd", true, 2},
        {u"\u00C9T\u00C9", u"\u00E9t\u00E9", true, -1}, // platform folding beyond ASCII
        {u"\u0391", u"\u03B1", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ConstString(c.text).firstDifference(ConstString(c.other), c.ignoreCase), c.expected);
    }
    EXPECT_EQ(String().firstDifference(ConstString(""), false), -1);
    // The 8-bit side is widened before folding, so its accented letters match the 16-bit ones in
    // the opposite case.
    EXPECT_EQ(ConstString("\xC9t\xE9").firstDifference(ConstString(u"\u00E9T\u00C9"), true), -1);
}

TEST(StringSearch, FindTexts)
{
    struct Case
    {
        const char* what;
        const char* text;
        // findFirst looks from this index upwards and findLast from it downwards. In "abcabc" a
        // start of 2 gives 4 for the first and 1 for the last. A start of 40 leaves findFirst
        // nothing to search, while findLast begins at the end and gives 4.
        std::int32_t start;
        const char* needle;
        // Cuts the needle, not the text: "aby" with 2 becomes "ab" and is found at 0 and 3. A
        // count of 0 leaves an empty needle, which is never found.
        std::int32_t count;
        bool ignoreCase;
        std::int32_t first;
        std::int32_t last;
    };
    const Case cases[] = {
        {"plain", "abcabc", -1, "bc", -1, false, 1, 4},
        {"from index", "abcabc", 2, "bc", -1, false, 4, 1},
        {"from the beginning", "abcabc", 0, "bc", -1, false, 1, -1},
        {"start past the end", "abcabc", 40, "bc", -1, false, -1, 4},
        {"needle cut to count", "abxaby", -1, "aby", 2, false, 0, 3},
        {"needle longer than text", "ab", -1, "abc", -1, false, -1, -1},
        {"empty needle", "abc", -1, "", -1, false, -1, -1},
        {"count 0", "abc", -1, "a", 0, false, -1, -1},
        {"ignoring case", "xabc", -1, "ABC", -1, true, 1, 1},
        {"case matters", "xabc", -1, "ABC", -1, false, -1, -1},
        {"at the very end", "abc", -1, "c", -1, false, 2, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ConstString text(c.text);
        EXPECT_EQ(text.findFirst(c.start, ConstString(c.needle), c.count, c.ignoreCase), c.first);
        EXPECT_EQ(text.findLast(c.start, ConstString(c.needle), c.count, c.ignoreCase), c.last);
        // A 16-bit text with an 8-bit needle gives the same indexes.
        String wide(c.text);
        wide.toWideString(0);
        EXPECT_EQ(wide.findFirst(c.start, ConstString(c.needle), c.count, c.ignoreCase), c.first);
        EXPECT_EQ(wide.findLast(c.start, ConstString(c.needle), c.count, c.ignoreCase), c.last);
    }
}

TEST(StringSearch, TextSearchFoldsAsciiOnlyButCharacterSearchFoldsAll)
{
    const ConstString text(u"x\u00E9");
    EXPECT_EQ(text.findFirst(0, ConstString(u"\u00C9"), -1, true), -1);
    EXPECT_EQ(text.findFirstChar16(0, u'\u00C9', true), 1);
    EXPECT_EQ(text.findFirstChar16(0, u'\u00C9', false), -1);
    // Character search folds beyond ASCII in 8-bit text too.
    EXPECT_EQ(ConstString("x\xE9").findFirstChar8(0, '\xC9', true), 1);
}

TEST(StringSearch, FindCharacters)
{
    const ConstString commas("a,b,c");
    EXPECT_EQ(commas.findFirstChar8(0, ','), 1);
    EXPECT_EQ(commas.findFirstChar8(2, ','), 3);
    EXPECT_EQ(commas.findFirstChar8(-3, ','), 1);
    EXPECT_EQ(commas.findFirstChar8(4, ','), -1);
    EXPECT_EQ(commas.findLastChar8(-1, ','), 3);
    EXPECT_EQ(commas.findLastChar8(2, ','), 1);
    EXPECT_EQ(commas.findLastChar8(99, ','), 3);
    // The text has length 5, so its terminator is at index 5. A start of 2 lies below it and finds
    // nothing, and an empty string gives -1 rather than 0.
    EXPECT_EQ(commas.findLastChar8(-1, 0), 5); // the terminator
    EXPECT_EQ(commas.findLastChar8(2, 0), -1);
    EXPECT_EQ(ConstString("").findLastChar8(-1, 0), -1);
    EXPECT_EQ(commas.countChar8(','), 2);
    // The second argument is the start index, so only the comma at 3 is counted.
    EXPECT_EQ(commas.countChar8(',', 2), 1);
    // Counting leaves the terminator out, unlike findLastChar8.
    EXPECT_EQ(commas.countChar8(0), 0);

    const ConstString folded(u"\u00C9a\u00E9E");
    // Folding matches indexes 0 and 2; the plain "E" at 3 is a different letter.
    EXPECT_EQ(folded.countChar16(u'\u00E9', 0, true), 2);
    EXPECT_EQ(folded.countChar16(u'\u00E9', 0, false), 1);
    EXPECT_EQ(folded.findLastChar16(-1, u'e', true), 3);
}

TEST(StringSearch, CharactersOfTheOtherWidth)
{
    const ConstString narrow("caf\xE9?");
    const ConstString wide(u"caf\u00E9?");
    // A narrow character is widened for 16-bit text.
    EXPECT_EQ(wide.findFirstChar8(0, '\xE9'), 3);
    EXPECT_TRUE(wide.testChar8(3, '\xE9'));
    // A wide one is narrowed for 8-bit text, but only when the code page
    // holds it: omega must not turn into "?" and find the question mark.
    EXPECT_EQ(narrow.findFirstChar16(0, u'\u00E9'), 3);
    EXPECT_EQ(narrow.findFirstChar16(0, u'\u03A9'), -1);
    EXPECT_EQ(narrow.findLastChar16(-1, u'\u03A9'), -1);
    EXPECT_EQ(narrow.countChar16(u'\u03A9'), 0);
    EXPECT_FALSE(narrow.testChar16(4, u'\u03A9'));
    EXPECT_TRUE(narrow.testChar16(4, u'?'));
}

TEST(StringSearch, TestCharAndDigits)
{
    const ConstString text("ab7");
    EXPECT_TRUE(text.testChar8(0, 'a'));
    EXPECT_FALSE(text.testChar8(0, 'b'));
    EXPECT_TRUE(text.testChar8(3, 0)); // at the end only 0 matches
    EXPECT_FALSE(text.testChar8(3, 'x'));
    // An index beyond the end behaves like the end itself, but a negative one matches nothing, not
    // even 0.
    EXPECT_TRUE(text.testChar8(9, 0));
    EXPECT_FALSE(text.testChar8(-1, 0));
    EXPECT_TRUE(text.isDigitAt(2));
    EXPECT_FALSE(text.isDigitAt(0));
    EXPECT_FALSE(text.isDigitAt(3));
    EXPECT_FALSE(text.isDigitAt(-1));
    EXPECT_TRUE(ConstString(u"x\u0663").isDigitAt(1)); // platform digits in 16 bits
}

TEST(StringSearch, TrailingNumbers)
{
    struct Case
    {
        const char* text;
        // 0 accepts a final run of any length; another value must equal the length of the whole
        // run. "abc123" with 2 therefore gives -1, although its last two characters are digits.
        std::int32_t digits;
        // Index where the run that touches the end begins: in "1a2" the leading 1 does not count,
        // so the answer is 2.
        std::int32_t expected;
    };
    const Case cases[] = {
        {"abc123", 0, 3}, {"abc123", 3, 3}, {"abc123", 2, -1}, {"abc123", 4, -1},
        {"abc", 0, -1},   {"", 0, -1},      {"123", 0, 0},     {"1a2", 0, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.digits));
        EXPECT_EQ(ConstString(c.text).findTrailingNumber(c.digits), c.expected);
        String wide(c.text);
        wide.toWideString(0);
        EXPECT_EQ(wide.findTrailingNumber(c.digits), c.expected);
    }
}

TEST(StringSearch, AsciiText)
{
    EXPECT_TRUE(ConstString("abc~").isAsciiText());
    EXPECT_TRUE(ConstString("").isAsciiText());
    EXPECT_TRUE(String().isAsciiText());
    EXPECT_FALSE(ConstString("ab\x80").isAsciiText());
    EXPECT_FALSE(ConstString(u"ab\u00E9").isAsciiText());
    // 0x7F is the highest value accepted, and 0x80 above is the first one refused.
    EXPECT_TRUE(ConstString(u"ab\u007F").isAsciiText());
}
} // namespace
