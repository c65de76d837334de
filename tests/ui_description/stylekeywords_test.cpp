/*
 * Pins down how style words become flag bits and back, and how attribute lists store text and read
 * numbers, sizes and edges from it. The style tests call free functions with a table from
 * styletables, which decides the meaning of a word. The list tests go through UIAttributeList,
 * whose values stay text until a getter parses them, so one string can be valid for one getter and
 * refused by another.
 */
#include "base/fstring.h"
#include "files/fxmlattribute.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uiattributelist.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(StyleKeywords, WordsBindOnlyLettersAndDashes)
{
    struct Case
    {
        const char* text;
        StyleTable table;
        std::uint64_t flags;
    };
    // Only the first occurrence of a word is tried: in "border,led-x led" it is rejected because
    // of the "-", and the free "led" after it is not looked for, which leaves 0x1. The list flags
    // 0x400200000 use bits 21 and 34, so they need the 64-bit type.
    const Case cases[] = {
        {"border,led-x led", styletables::textStyle, 0x1}, // first "led" is followed by "-"
        {"2border", styletables::textStyle, 0x1},          // a digit does not bind
        {"nodraw-x nodraw", styletables::switchFlags, 0},  // first occurrence inside a word
        {"vertical equalsize", styletables::layout, 0x102},
        {"extLastCol select", styletables::list, 0x400200000},
        {nullptr, styletables::textStyle, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseStyleFlags(c.text, c.table), c.flags) << (c.text ? c.text : "null");
}

TEST(StyleKeywords, ChoiceTakesTableOrderNotTextOrder)
{
    EXPECT_EQ(parseStyleChoice("dialogstyle windowstyle", styletables::templateWindowKind), 0xFDu);
    EXPECT_EQ(parseStyleChoice("nothing", styletables::templateWindowKind), 0u);
    // The value must have all 64 bits set. A 32-bit unsigned 0xFFFFFFFF would widen to 4294967295
    // and fail here.
    EXPECT_EQ(static_cast<std::int64_t>(parseStyleChoice("solidrect", styletables::decor)), -1);
}

// Answers are remembered per table and per kind of lookup: asking the same
// text again, of another table or the other way, must not give the last
// answer.
TEST(StyleKeywords, RepeatedTextsAnswerForEachTableAndLookup)
{
    // The first round fills the memory and the second asks it. The last lookup uses the attach
    // table cut to its first entry: it has the same text and the same start as the full table, so
    // the length must count too, or 0x300 would come back instead of 0x100.
    for (std::int32_t round = 0; round < 2; ++round)
    {
        EXPECT_EQ(parseStyleFlags("push on", styletables::switchMode), 0x2u);
        EXPECT_EQ(parseStyleChoice("push on", styletables::switchMode), 0x0u);
        EXPECT_EQ(parseStyleFlags("left top", styletables::attach), 0x300u);
        EXPECT_EQ(parseStyleFlags("left top", styletables::justification), 0x11u);
        EXPECT_EQ(parseStyleFlags("left top", styletables::attach.first(1)), 0x100u);
    }
}

TEST(StyleKeywords, FlagsBackToText)
{
    String text;
    styleFlagsToKeywords(text, 0x3, styletables::switchFlags);
    EXPECT_STREQ(text.text8(), "");
    styleFlagsToText(text, 0x3, styletables::switchMode);
    EXPECT_STREQ(text.text8(), "off");
    // 0x9 is 0x8 and 0x1, which gives two words joined by "|". The same String is used throughout,
    // so each call has to replace the old text, also when the answer is empty.
    styleFlagsToKeywords(text, 0x9, styletables::multiPane);
    EXPECT_STREQ(text.text8(), "tabsTop|hideFrame");
    justificationToText(text, 0, 1);
    EXPECT_STREQ(text.text8(), "center");
    // The last argument is the fallback. A value equal to it is written as no text, and unknown
    // text is read back as it, so 1 survives the round trip without a word.
    justificationToText(text, 1, 1);
    EXPECT_STREQ(text.text8(), "");
    EXPECT_EQ(parseJustification("center", 1), 0);
    EXPECT_EQ(parseJustification("nothing", 1), 1);
    EXPECT_EQ(parseAttach("all"), 0xF00);
    EXPECT_EQ(parseAttach("left right"), 0x500);
}

TEST(UIAttributeList, NumberAndGeometryValues)
{
    UIAttributeList list;
    list.set("a", "#1FF");
    list.set("b", "#zz");
    list.set("c", "abc");
    list.set("d", "x12y");
    list.set("size", "0,0,left+10,20");
    list.set("edges", "0,0,*,*");
    // "#1FF" yields just the low byte of 0x1FF. A "#" without hex digits gives the fallback 7,
    // whereas a word without digits gives 0.
    EXPECT_EQ(list.getNumber("a", 7), 0xFF);
    EXPECT_EQ(list.getNumber("b", 7), 7);
    EXPECT_EQ(list.getNumber("c", 7), 0);
    EXPECT_EQ(list.getNumber("d", 7), 12);
    EXPECT_EQ(list.getNumber("missing", 7), 7);
    Point origin;
    std::int32_t width = 0, height = 0;
    EXPECT_FALSE(list.getSizeRect("size", origin, width, height));
    Rect edges;
    ASSERT_TRUE(list.getEdges("edges", edges));
    EXPECT_EQ(edges.right, 2147483647);
    EXPECT_EQ(edges.bottom, 2147483647);
}

// Sizes and numbers are read as the C library reads them: blanks and a sign
// before each number, none before a comma, the low 32 bits of a 64-bit
// value, a value beyond 64 bits held at its end.
TEST(UIAttributeList, SizesAndIntegersReadAsTheCLibraryDoes)
{
    struct SizeCase
    {
        const char* text;
        bool read;
        std::int32_t values[4];
    };
    // 99999999999 less 23 times 2^32 is 1215752191. Values beyond 64 bits stop at 2^63-1 or -2^63,
    // whose low halves are -1 and 0. "1*" becomes 12147483647, whose low 32 bits read as
    // -737418241.
    const SizeCase sizes[] = {
        {"-5,+6,\t7, 8", true, {-5, 6, 7, 8}},
        {"1,2,3 ,4", false, {}},
        {"1,2,3", false, {}},
        {"1,2,3,4 and more", false, {}}, // a letter makes it an expression
        {"1,2,3,4)", true, {1, 2, 3, 4}},
        {"99999999999,0,0,0", true, {1215752191, 0, 0, 0}},
        {"99999999999999999999,-99999999999999999999,0,0", true, {-1, 0, 0, 0}},
        {"1*,0,0,0", true, {-737418241, 0, 0, 0}}, // "*" stands for its digits
    };
    for (const SizeCase& c : sizes)
    {
        UIAttributeList list;
        list.set("size", c.text);
        Point origin{-1, -1};
        std::int32_t width = -1, height = -1;
        ASSERT_EQ(list.getSizeRect("size", origin, width, height), c.read) << c.text;
        if (c.read)
        {
            EXPECT_EQ(origin.x, c.values[0]) << c.text;
            EXPECT_EQ(origin.y, c.values[1]) << c.text;
            EXPECT_EQ(width, c.values[2]) << c.text;
            EXPECT_EQ(height, c.values[3]) << c.text;
        }
    }

    struct IntCase
    {
        const char* text;
        std::int32_t value;
    };
    // getInt succeeds for "-" as well, with 0: success means that the attribute exists, not that a
    // number was found. 4294967297 is 2^32 + 1, hence 1.
    const IntCase integers[] = {{"007", 7}, {"12abc", 12}, {"  -3", -3}, {"x5", 5}, {"4294967297", 1}, {"-", 0}};
    for (const IntCase& c : integers)
    {
        UIAttributeList list;
        list.set("n", c.text);
        std::int32_t value = -99;
        ASSERT_TRUE(list.getInt("n", value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// Lookups pass over absent names by their first letters; names that share
// them, and attributes beyond the first sixteen, are still found.
TEST(UIAttributeList, FindsEveryNameAmongMany)
{
    UIAttributeList list;
    for (std::int32_t i = 0; i < 20; ++i)
        list.set(("attr" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    list.set("s", "short");
    EXPECT_STREQ(list.get("attr3"), "3");
    EXPECT_STREQ(list.get("attr18"), "18");
    EXPECT_STREQ(list.get("s"), "short");
    // "attr" begins every numbered name but is none of them, so a match has to cover the whole
    // name.
    EXPECT_EQ(list.get("attr"), nullptr);
    EXPECT_EQ(list.get("attr20"), nullptr);
    EXPECT_EQ(list.get(""), nullptr);

    UIAttributeList few;
    few.set("size", "1");
    few.set("style", "2");
    EXPECT_STREQ(few.get("style"), "2");
    EXPECT_EQ(few.get("st"), nullptr);
    EXPECT_EQ(few.get("title"), nullptr);
}

TEST(UIAttributeList, SetReplacesInPlaceAndAppendSeparates)
{
    UIAttributeList list;
    list.set("style", "");
    list.set("name", "n");
    // Appending to an empty value adds no separator, and appending empty text changes nothing;
    // either slip would leave a stray "|" in "a|b".
    list.appendTo("style", "a", '|');
    list.appendTo("style", "", '|');
    list.appendTo("style", "b", '|');
    ASSERT_EQ(list.count(), 2);
    EXPECT_STREQ(list.get("style"), "a|b");
    EXPECT_STREQ(list.attributeAt(0)->name.text8(), "style");
}
} // namespace
