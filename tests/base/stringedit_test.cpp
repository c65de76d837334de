/*
 * Checks editing of String in place, in 8-bit and 16-bit form, and the splitting of text into a
 * container of strings. Most results pass through show, which writes the width in front of the
 * text, so an unexpected change of width fails a test just as a wrong character does. An 8-bit
 * string usually widens when 16-bit text goes into it, and the exceptions have cases of their own.
 * Several tests also check that a string edited down to nothing has no buffer left.
 */
#include "base/fstring.h"

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/numberscan.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The text with its width: "8:abc" or "16:abc" (16-bit text shown as its
// code-page bytes, so tests can spell both the same way).
std::string show(const ConstString& s)
{
    if (!s.isWideString())
        return "8:" + std::string(s.text8());
    // toMultiByte converts in place, so it works on a copy. Characters outside the code page can
    // be lost here, which is why the tests with Greek letters compare text16 instead.
    String narrow(s);
    narrow.toMultiByte(0);
    return "16:" + std::string(narrow.text8());
}

// The 16-bit twin of an 8-bit literal, converted with the same code page argument that show uses
// for the way back.
String wideOf(const char* text)
{
    String s(text);
    s.toWideString(0);
    return s;
}

TEST(StringEdit, AppendFollowsTheWidthRules)
{
    struct Case
    {
        const char* what;
        String start;
        String appended;
        std::string expected;
    };
    // An empty string takes the width of the text that arrives, in either direction, while
    // appending an empty text leaves the width alone.
    const Case cases[] = {
        {"8 + 8", String("ab"), String("cd"), "8:abcd"},
        {"16 + 16", String(u"ab"), String(u"cd"), "16:abcd"},
        {"8 + 16 widens the string", String("ab\xE9"), String(u"\u00E9"), "16:ab\xE9\xE9"},
        {"16 + 8 widens the text", String(u"ab"), String("\xE9"), "16:ab\xE9"},
        {"empty 16-bit takes 8-bit text", String(), String("cd"), "8:cd"},
        {"empty 8-bit takes 16-bit text", String(""), String(u"cd"), "16:cd"},
        {"empty text keeps the string", String("ab"), String(u""), "8:ab"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        String s(c.start);
        s.append(c.appended);
        EXPECT_EQ(show(s), c.expected);
        // The expected text is a width tag, a colon and the characters, so "16:abcd" gives 7 - 2 -
        // 1 = 4.
        EXPECT_EQ(s.length(), static_cast<std::int32_t>(c.expected.size() - c.expected.find(':') - 1));
    }
}

TEST(StringEdit, AppendCountsCharactersAndSkipsItsOwnBuffer)
{
    String s("ab");
    // The counts cut the texts to "cd" and "x"; the 16-bit "x" is what widens the whole string.
    s.append8("cdef", 2).append16(u"xyz", 1);
    EXPECT_EQ(show(s), "16:abcdx");
    s.append16(nullptr);
    EXPECT_EQ(show(s), "16:abcdx");

    String self("ab");
    // Appending a string to itself as a whole does nothing, so the result is not "abab".
    self.append(self);
    EXPECT_EQ(show(self), "8:ab");
    // A part of itself is fine: the text is copied before the old buffer goes.
    self.append(ConstString(self, 1));
    EXPECT_EQ(show(self), "8:abb");
}

TEST(StringEdit, AppendAndAssignRepeatedCharacters)
{
    String s("ab");
    s.appendChar8('-', 3);
    EXPECT_EQ(show(s), "8:ab---");
    // Neither a count of 0 nor a zero character adds anything, even when the zero is to be
    // repeated.
    s.appendChar8('x', 0).appendChar8(0, 1).appendChar8(0, 4);
    EXPECT_EQ(show(s), "8:ab---");
    s.appendChar16(u'\u03A9'); // not in the code page: the string widens
    EXPECT_TRUE(s.isWideString());
    EXPECT_EQ(std::u16string(s.text16()), u"ab---\u03A9");

    String r(u"old");
    // Assigning takes the width of the call, so the 16-bit string becomes 8-bit here and 16-bit
    // again below.
    r.assignRepeated8('z', 4);
    EXPECT_EQ(show(r), "8:zzzz");
    r.assignRepeated16(u'y', 2);
    EXPECT_EQ(show(r), "16:yy");
    r.assignRepeated8('z', 0);
    EXPECT_EQ(show(r), "8:");
    EXPECT_EQ(r.rawData(), nullptr);
}

TEST(StringEdit, Insert)
{
    struct Case
    {
        const char* what;
        std::int32_t index;
        const char* text;
        // -1 takes the whole text; 1 cuts "xyz" to "x".
        std::int32_t count;
        std::string expected;
    };
    const Case cases[] = {
        {"at the start", 0, "xy", -1, "xyabc"},  {"in the middle", 1, "xy", -1, "axybc"},
        {"at the end", 3, "xy", -1, "abcxy"},    {"past the end", 4, "xy", -1, "abc"},
        {"negative index", -1, "xy", -1, "abc"}, {"cut to count", 1, "xyz", 1, "axbc"},
        {"empty text", 1, "", -1, "abc"},        {"null text", 1, nullptr, -1, "abc"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        String narrow("abc");
        narrow.insert8(c.index, c.text, c.count);
        EXPECT_EQ(show(narrow), "8:" + c.expected);
        // An 8-bit text into a 16-bit string, and a 16-bit one into an 8-bit
        // string, both end 16-bit.
        String wide(u"abc");
        wide.insert8(c.index, c.text, c.count);
        EXPECT_EQ(show(wide), "16:" + c.expected);
        // The null row is left out, because wideOf needs a real text.
        if (c.text)
        {
            String mixed("abc");
            mixed.insert(c.index, wideOf(c.text), c.count);
            // An expected "abc" means that nothing was inserted, and then the string must not have
            // widened either.
            EXPECT_EQ(show(mixed), (c.expected == "abc" ? "8:" : "16:") + c.expected);
        }
    }
    String empty;
    empty.insert8(0, "ab");
    EXPECT_EQ(show(empty), "8:ab");
}

TEST(StringEdit, Replace)
{
    struct Case
    {
        const char* what;
        std::int32_t index;
        // Negative means up to the end. Zero does nothing at all, so replace16 cannot serve as an
        // insert.
        std::int32_t count;
        const char16_t* text;
        std::int32_t textCount;
        std::string expected;
    };
    // An index equal to the length is accepted but leaves an empty range, so even a count of -1
    // changes nothing there.
    const Case cases[] = {
        {"a range of zero characters inserts nothing", 2, 0, u"XY", -1, "abcde"},
        {"negative count replaces the tail", 2, -1, u"XY", -1, "abXY"},
        {"count past the end replaces the tail", 3, 10, u"XY", -1, "abcXY"},
        {"middle", 1, 2, u"XY", -1, "aXYde"},
        {"text cut to textCount", 1, 2, u"XY", 1, "aXde"},
        {"empty text removes the range", 1, 3, u"", -1, "ae"},
        {"whole text", 0, -1, u"Z", -1, "Z"},
        {"index at the end is an empty range", 5, -1, u"XY", -1, "abcde"},
        {"index past the end", 6, 1, u"XY", -1, "abcde"},
        {"negative index", -1, 1, u"XY", -1, "abcde"},
        {"null text", 1, 1, nullptr, -1, "abcde"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        String s(u"abcde");
        s.replace16(c.index, c.count, c.text, c.textCount);
        EXPECT_EQ(show(s), "16:" + c.expected);
    }
    String all(u"abc");
    // Removing everything gives up the buffer, yet the string remembers that it is 16-bit.
    all.replace16(0, -1, u"");
    EXPECT_EQ(all.length(), 0);
    EXPECT_EQ(all.rawData(), nullptr);
    EXPECT_TRUE(all.isWideString());

    String narrow("abcde");
    narrow.replace(1, 1, String(u"\u00E9"));
    // The literal is split because a hex escape takes in every hex digit that follows: "\xE9cde"
    // would be read as one number.
    EXPECT_EQ(show(narrow), "16:a\xE9"
                            "cde");
}

TEST(StringEdit, ReplaceText)
{
    String s("aaa");
    // Each of the three letters is replaced once. If the inserted "aa" were searched again, the
    // call would not come to an end.
    EXPECT_EQ(s.replaceText8("a", "aa", true), 3); // the search goes on behind each insertion
    EXPECT_EQ(show(s), "8:aaaaaa");

    String first("a-b-c");
    // False stops after the first match, so the second dash stays.
    EXPECT_EQ(first.replaceText8("-", "+-+", false), 1);
    EXPECT_EQ(show(first), "8:a+-+b-c");

    String removed(u"a--b--");
    // A null replacement counts as empty text and removes the matches; the result is the number of
    // matches.
    EXPECT_EQ(removed.replaceText16(u"--", nullptr, true), 2);
    EXPECT_EQ(show(removed), "16:ab");

    String everything("abab");
    EXPECT_EQ(everything.replaceText8("ab", "", true), 2);
    EXPECT_EQ(everything.rawData(), nullptr);

    String none("abc");
    // An empty or null search text matches nothing, rather than matching at each position.
    EXPECT_EQ(none.replaceText8("", "x", true), 0);
    EXPECT_EQ(none.replaceText8(nullptr, "x", true), 0);
    EXPECT_EQ(none.replaceText8("Abc", "x", true), 0); // case-sensitive
    EXPECT_EQ(none.replaceText16(u"x", u"y", true), 0);
    EXPECT_EQ(show(none), "8:abc"); // nothing found: the width stays

    String mixed("caf\xE9 caf\xE9");
    // The 16-bit search text finds the code-page byte 0xE9 in the 8-bit string, which then widens
    // to hold the Greek letters.
    EXPECT_EQ(mixed.replaceText16(u"caf\u00E9", u"\u03C4\u03B5", true), 2);
    EXPECT_EQ(std::u16string(mixed.text16()), u"\u03C4\u03B5 \u03C4\u03B5");

    String wide(u"x\u00E9x");
    // The other way round, the 8-bit search text is widened to match U+00E9, and the string keeps
    // its width.
    EXPECT_EQ(wide.replaceText8("\xE9", "e", true), 1);
    EXPECT_EQ(show(wide), "16:xex");
}

TEST(StringEdit, ReplaceAndRemoveCharacters)
{
    String s("a-b_c");
    EXPECT_TRUE(s.replaceChars8("-_", 0)); // 0 stands for a space
    EXPECT_EQ(show(s), "8:a b c");
    // The result tells whether a character was replaced, so a set without a match, a null set and
    // an empty string give false.
    EXPECT_FALSE(s.replaceChars8("#", '+'));
    EXPECT_FALSE(s.replaceChars8(nullptr, '+'));
    EXPECT_FALSE(String().replaceChars8("a", '+'));

    String wide(u"a\u00E9b");
    EXPECT_TRUE(wide.replaceChars8("\xE9", '\xE8')); // the set and replacement are widened
    EXPECT_EQ(std::u16string(wide.text16()), u"a\u00E8b");

    // A 16-bit set on an 8-bit string: the string widens, and every
    // character of the set is replaced.
    String path("a/b\\c:d");
    EXPECT_TRUE(path.replaceChars16(u"/\\:", u'_'));
    EXPECT_EQ(show(path), "16:a_b_c_d");
    String unchanged("abc");
    // Without a match the 16-bit set does not widen the string.
    EXPECT_FALSE(unchanged.replaceChars16(u"\u03A9", u'_'));
    EXPECT_EQ(show(unchanged), "8:abc");
    String greek("a?b");
    EXPECT_TRUE(greek.replaceChar16(u'?', u'\u03A9'));
    EXPECT_EQ(std::u16string(greek.text16()), u"a\u03A9b");

    String removed("a-b_c-");
    EXPECT_TRUE(removed.removeChars8("-_"));
    EXPECT_EQ(show(removed), "8:abc");
    // Removing reports true even when there is nothing to remove, unlike replaceChars8 with a null
    // set.
    EXPECT_TRUE(removed.removeChars8(nullptr));
    EXPECT_TRUE(removed.removeChars16(u"abc"));
    EXPECT_EQ(removed.rawData(), nullptr);
    String wideRemoved(u"\u00E9t\u00E9");
    EXPECT_TRUE(wideRemoved.removeChars8("\xE9"));
    EXPECT_EQ(show(wideRemoved), "16:t");
}

TEST(StringEdit, Remove)
{
    struct Case
    {
        std::int32_t index;
        std::int32_t count;
        std::string expected;
    };
    // A count of -1 or one past the end removes the tail. A count of 0, an index at the end and a
    // negative index leave the text alone.
    const Case cases[] = {
        {1, 2, "ade"},   {1, -1, "a"},     {3, 10, "abc"}, {0, 0, "abcde"},
        {5, 1, "abcde"}, {-1, 2, "abcde"}, {0, -1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + ", " + std::to_string(c.count));
        String s("abcde");
        s.remove(c.index, c.count);
        EXPECT_EQ(show(s), "8:" + c.expected);
    }
}

TEST(StringEdit, TrimAndRemoveClasses)
{
    struct Case
    {
        const char16_t* text;
        // The class of characters to strip from both ends; those further inside stay, as in
        // "--a-b!!", which becomes "a-b".
        std::int32_t mode;
        bool changed;
        const char16_t* expected;
    };
    // In 16-bit text the ideographic space and the no-break space count as white space, and U+00E9
    // counts as a letter. An unknown mode such as 7 changes nothing and gives false.
    const Case cases[] = {
        {u"  ab c \t\n", String::kWhiteSpace, true, u"ab c"},
        {u"   ", String::kWhiteSpace, true, u""},
        {u"abc", String::kWhiteSpace, false, u"abc"},
        {u"\u3000ab\u00A0", String::kWhiteSpace, true, u"ab"},
        {u"--a-b!!", String::kNotAlphanumeric, true, u"a-b"},
        {u"12ab34", String::kNotLetter, true, u"ab"},
        {u"\u00E9t\u00E9", String::kNotLetter, false, u"\u00E9t\u00E9"},
        {u"  x  ", 7, false, u"  x  "},
    };
    for (const auto& c : cases)
    {
        String s(c.text);
        EXPECT_EQ(s.trim(c.mode), c.changed);
        EXPECT_EQ(std::u16string(s.text16()), c.expected);
    }

    // 8-bit classes are ASCII: a byte of the code page is never a letter.
    String narrow("1\xE9t\xE9 2");
    EXPECT_TRUE(narrow.trim(String::kNotLetter));
    EXPECT_EQ(show(narrow), "8:t");
    String spaces("  ");
    EXPECT_TRUE(spaces.trim());
    EXPECT_EQ(spaces.rawData(), nullptr);

    String inner("a b\tc\n");
    // Unlike trim, removeClass also takes out characters in the middle of the text.
    inner.removeClass(String::kWhiteSpace);
    EXPECT_EQ(show(inner), "8:abc");
    String letters(u"a1-b2");
    letters.removeClass(String::kNotLetter);
    EXPECT_EQ(show(letters), "16:ab");
}

TEST(StringEdit, SetChar)
{
    String s(u"abc");
    // Index 5 lies past the 3 characters, so positions 3 and 4 are filled with spaces and the
    // length becomes 6.
    EXPECT_TRUE(s.setChar16(5, u'x'));
    EXPECT_EQ(std::u16string(s.text16()), u"abc  x");
    EXPECT_EQ(s.length(), 6);

    String cut(u"abc");
    // A zero character cuts the text at its index.
    EXPECT_TRUE(cut.setChar16(1, 0));
    EXPECT_EQ(std::u16string(cut.text16()), u"a");
    EXPECT_EQ(cut.length(), 1);

    String end("abc");
    EXPECT_TRUE(end.setChar8(3, 0)); // nothing to do
    EXPECT_EQ(show(end), "8:abc");
    EXPECT_TRUE(end.setChar8(5, 0)); // lengthened with spaces up to index
    EXPECT_EQ(show(end), "8:abc  ");
    EXPECT_TRUE(end.setChar8(0, 'X'));
    EXPECT_EQ(show(end), "8:Xbc  ");
    EXPECT_FALSE(end.setChar8(-1, 'X'));

    String narrow("abc");
    // setChar keeps the width of a string, where append would widen it. A character that the code
    // page lacks is therefore refused, and the text stays as it was.
    EXPECT_TRUE(narrow.setChar16(1, u'\u00E9')); // narrows to one byte
    EXPECT_EQ(show(narrow), "8:a\xE9"
                            "c");
    EXPECT_FALSE(narrow.setChar16(1, u'\u03A9')); // no byte for omega
    EXPECT_EQ(show(narrow), "8:a\xE9"
                            "c");

    String wide(u"abc");
    EXPECT_TRUE(wide.setChar8(0, '\xE9')); // widens with the code page
    EXPECT_EQ(std::u16string(wide.text16()), u"\u00E9bc");

    String empty;
    // An empty string keeps its width too: it stays 16-bit here, although append8 would have made
    // it 8-bit.
    EXPECT_TRUE(empty.setChar8(2, 'z'));
    EXPECT_EQ(show(empty), "16:  z");
}

TEST(StringEdit, CaseFoldingUsesThePlatformTables)
{
    String wide(u"\u00C4Bc\u0391");
    wide.toLower();
    EXPECT_EQ(std::u16string(wide.text16()), u"\u00E4bc\u03B1");
    wide.toUpper();
    EXPECT_EQ(std::u16string(wide.text16()), u"\u00C4BC\u0391");

    String narrow("\xC4"
                  "Bc");
    narrow.toLower();
    EXPECT_EQ(show(narrow), "8:\xE4"
                            "bc");
    // Index 3 is the length and -1 lies before the start; both are ignored, and the calls can
    // still be chained.
    narrow.toUpperAt(0).toUpperAt(2).toUpperAt(3).toUpperAt(-1);
    EXPECT_EQ(show(narrow), "8:\xC4"
                            "bC");
    narrow.toLowerAt(0);
    EXPECT_EQ(show(narrow), "8:\xE4"
                            "bC");
    String().toLower().toUpper(); // nothing to fold
}

TEST(StringEdit, IncrementTrailingNumber)
{
    struct Case
    {
        const char* what;
        String start;
        // The least number of digits, filled up with zeros; a longer number is not cut, as "Mix
        // 123" shows.
        std::int32_t digits;
        // Goes between the text and the number unless it is there already; 0 means none.
        char16_t separator;
        // The lowest number the result may have. It does not hold back a higher count: "Take 7"
        // with a minimum of 5 becomes 8.
        std::uint32_t minimum;
        std::string expected;
    };
    // "Take 01" already has its blank and gets no second one, while "v3" gains the '-' and becomes
    // "v-4". Without a trailing number the count starts at 1.
    const Case cases[] = {
        {"first number", String("Take"), 2, u' ', 0, "8:Take 01"},
        {"next number", String("Take 01"), 2, u' ', 0, "8:Take 02"},
        {"no leading zeros", String("Mix9"), 0, 0, 0, "8:Mix10"},
        {"more digits than asked", String("Mix 123"), 2, u' ', 0, "8:Mix 124"},
        {"minimum", String("Take"), 0, u' ', 5, "8:Take 5"},
        {"minimum below the number", String("Take 7"), 0, u' ', 5, "8:Take 8"},
        {"other separator", String(u"v-3"), 0, u'-', 0, "16:v-4"},
        {"separator not before the number", String("v3"), 0, u'-', 0, "8:v-4"},
        {"empty text takes no separator", String(""), 3, u' ', 0, "8:001"},
        {"number alone", String("41"), 0, u' ', 0, "8:42"},
        {"16-bit", String(u"Take"), 2, u' ', 0, "16:Take 01"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        String s(c.start);
        EXPECT_TRUE(s.incrementTrailingNumber(c.digits, c.separator, c.minimum));
        EXPECT_EQ(show(s), c.expected);
    }

    // A separator the code page lacks widens an 8-bit string.
    String greek("Take");
    EXPECT_TRUE(greek.incrementTrailingNumber(0, u'\u03A9', 0));
    EXPECT_EQ(std::u16string(greek.text16()), u"Take\u03A91");

    String tooMany("Take 1");
    // 40 digits and a negative number of digits are refused and leave the string alone, while 32
    // are accepted. The final length is the 5 characters of "Take " plus those 32 digits.
    EXPECT_FALSE(tooMany.incrementTrailingNumber(40, u' ', 0));
    EXPECT_FALSE(tooMany.incrementTrailingNumber(-1, u' ', 0));
    EXPECT_EQ(show(tooMany), "8:Take 1");
    EXPECT_TRUE(tooMany.incrementTrailingNumber(32, u' ', 0));
    EXPECT_EQ(tooMany.length(), 5 + 32);
}

TEST(StringEdit, LengthPrefixedForm)
{
    char buffer[String::kLengthPrefixedSize];
    String(u"ab\u00E9").toLengthPrefixed(buffer);
    // A count byte, three characters and a closing zero. The explicit size of 5 keeps that zero in
    // the comparison, since a plain literal would end before it.
    EXPECT_EQ(std::string(buffer, 5), std::string("\x03"
                                                  "ab\xE9\0",
                                                  5));

    String().toLengthPrefixed(buffer);
    EXPECT_EQ(buffer[0], 0);

    // A single length byte holds at most 255, so 300 characters are cut. The closing zero then
    // sits at index 256, behind the length byte and 255 characters.
    const String longText(std::string(300, 'x').c_str());
    longText.toLengthPrefixed(buffer);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 255);
    EXPECT_EQ(buffer[256], 0);

    String back(u"old");
    back.fromLengthPrefixed(reinterpret_cast<const std::uint8_t*>(buffer));
    EXPECT_EQ(show(back), "8:" + std::string(255, 'x'));

    // The length byte counts; a zero among the characters ends the text,
    // and nothing past the counted characters is read.
    const std::uint8_t counted[] = {2, 'a', 'b', 'c'};
    back.fromLengthPrefixed(counted);
    EXPECT_EQ(show(back), "8:ab");
    const std::uint8_t withZero[] = {3, 'a', 0, 'c'};
    back.fromLengthPrefixed(withZero);
    EXPECT_EQ(show(back), "8:a");
}

TEST(StringEdit, ReplaceDecimalComma)
{
    String s("1.234,5");
    // Only the comma changes; the grouping point stays, so the result has two points.
    replaceDecimalComma(s);
    EXPECT_EQ(show(s), "8:1.234.5");
    String twice(u"1,2,5");
    replaceDecimalComma(twice);
    EXPECT_EQ(show(twice), "16:1,2.5"); // only the last comma
    String none("12");
    replaceDecimalComma(none);
    EXPECT_EQ(show(none), "8:12");
}

// The parts a split left in a container, each as show() writes it, joined
// by "|".
std::string partsOf(const CmContainer& container)
{
    std::string text;
    // The iterator is deleted on return, as nothing else here holds it.
    AutoDelete<CmIterator> iterator(container.newIterator());
    while (!iterator->isDone())
    {
        // show returns at least a width tag, so text is empty only before the first part, and an
        // empty first part still gets its separator behind it.
        if (!text.empty())
            text += '|';
        // The cast is unchecked: the container must hold nothing but CmString objects.
        text += show(*static_cast<CmString*>(iterator->next()));
    }
    return text;
}

// Parts joined by "|" as partsOf shows them when each has that width; no
// parts at all for null.
std::string withWidth(const char* parts, bool wide)
{
    // Null stands for no parts, while "" stands for one empty part and gives just the width tag.
    if (!parts)
        return "";
    const std::string width = wide ? "16:" : "8:";
    std::string text = width;
    // Each '|' starts a new part and so repeats the tag: "a|b" becomes "8:a|8:b".
    for (const char* c = parts; *c; ++c)
        text += *c == '|' ? "|" + width : std::string(1, *c);
    return text;
}

TEST(StringEdit, SplitToStringsInBothWidths)
{
    struct Case
    {
        const char* text;
        char separator;
        bool trimParts;
        // Affects only the last part; empty parts before it are dropped either way.
        bool dropEmptyLast;
        const char* parts; // written with the width left out
    };
    const Case cases[] = {
        {"a,,b,", ',', false, false, "a|b|"}, // empty inner parts go, the last stays
        {"a,,b,", ',', false, true, "a|b"},
        {",a", ',', false, false, "a"},
        {" a , b ,  ", ',', false, false, " a | b |  "},
        {" a , b ,  ", ',', true, false, "a|b|"}, // the last part is trimmed to empty
        {" a , ,b", ',', true, true, "a|b"},      // a part of blanks is dropped once trimmed
        {"abc", ',', false, true, "abc"},
        {"a,b", '\0', false, false, "a,b"}, // no separator to split at
        {"", ',', false, false, ""},        // one empty part
        {"", ',', false, true, nullptr},    // nothing at all
        {nullptr, ',', false, false, ""},
    };
    for (const Case& c : cases)
    {
        for (bool wide : {false, true})
        {
            SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " on '" + c.separator + "'" +
                         (c.trimParts ? " trimmed" : "") + (c.dropEmptyLast ? " dropping" : "") +
                         (wide ? " 16-bit" : " 8-bit"));
            // A fresh container for each run, because splitting adds to what is already there.
            CmLinkedList container;
            // Kept in a variable so that the pointer passed below stays valid during the call. A
            // null text is replaced only here; the split itself still receives null.
            const String text16 = wideOf(c.text ? c.text : "");
            const std::int32_t count =
                wide ? String::splitToStrings16(c.text ? text16.text16() : nullptr, container, c.separator,
                                                c.trimParts, c.dropEmptyLast)
                     : String::splitToStrings8(c.text, container, c.separator, c.trimParts, c.dropEmptyLast);
            EXPECT_EQ(count, container.count());
            // The test does not set the ownership itself, yet the container has to end up owning
            // the parts, since nothing else here deletes them.
            EXPECT_EQ(container.getOwnership(), CmContainer::kOwning);
            EXPECT_EQ(partsOf(container), withWidth(c.parts, wide));
        }
    }
}

TEST(StringEdit, SplitToStringsAddsToWhatTheContainerHolds)
{
    CmLinkedList container;
    // Set before the first add, so the string created below is deleted together with the
    // container.
    container.setOwnership(CmContainer::kOwning);
    container.add(new CmString("first"));
    // The result counts the whole container: the one string it held plus the two new parts.
    EXPECT_EQ(String::splitToStrings8("x;y", container, ';', false, false), 3);
    EXPECT_EQ(partsOf(container), "8:first|8:x|8:y");
}
} // namespace
