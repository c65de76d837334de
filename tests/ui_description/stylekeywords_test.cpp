#include "base/fstring.h"
#include "files/fxmlattribute.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uiattributelist.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(static_cast<std::int64_t>(parseStyleChoice("solidrect", styletables::decor)), -1);
}

TEST(StyleKeywords, FlagsBackToText)
{
    String text;
    styleFlagsToKeywords(text, 0x3, styletables::switchFlags);
    EXPECT_STREQ(text.text8(), "");
    styleFlagsToText(text, 0x3, styletables::switchMode);
    EXPECT_STREQ(text.text8(), "off");
    styleFlagsToKeywords(text, 0x9, styletables::multiPane);
    EXPECT_STREQ(text.text8(), "tabsTop|hideFrame");
    justificationToText(text, 0, 1);
    EXPECT_STREQ(text.text8(), "center");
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

TEST(UIAttributeList, SetReplacesInPlaceAndAppendSeparates)
{
    UIAttributeList list;
    list.set("style", "");
    list.set("name", "n");
    list.appendTo("style", "a", '|');
    list.appendTo("style", "", '|');
    list.appendTo("style", "b", '|');
    ASSERT_EQ(list.count(), 2);
    EXPECT_STREQ(list.get("style"), "a|b");
    EXPECT_STREQ(list.attributeAt(0)->name.text8(), "style");
}
} // namespace
