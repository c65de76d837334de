/*
 * Checks how a bitmap font element reads its two packed attribute texts: the character widths,
 * printed back as text for comparison, and the fallback font, read into a font element.
 */
#include "ui/description/uiattributelist.h"
#include "ui/description/uistructuralelements.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The widths as text: "a-a=5 b-b=0.5* ..." (a star for a cell fraction).
std::string widthsOf(const char* charWidth)
{
    UIBitmapFontElement font;
    font.charWidth.assign8(charWidth);
    std::string text;
    for (const UIBitmapFontElement::CharWidth& width : font.parseCharWidths())
    {
        char entry[64];
        std::snprintf(entry, sizeof entry, "%c-%c=%g%s ", width.first, width.last, width.width,
                      width.scaled ? "*" : "");
        text += entry;
    }
    return text;
}

TEST(UIBitmapFontElement, CharWidthVectors)
{
    struct Case
    {
        const char* text;
        const char* widths;
    };
    // An entry counts once a separator closes it, so the unclosed last range is dropped, as is the
    // reversed one. A decimal point marks a cell fraction, even in 1.0, and stray characters are
    // skipped: "1x2" reads as 12.
    const Case cases[] = {
        {"a=5,b=0.5;[c-e]=7,", "a-a=5 b-b=0.5* c-e=7 "},
        {"a=5,b=0.5;[c-e]=7", "a-a=5 b-b=0.5* "},
        {"[e-c]=7,x=2.5,", "x-x=2.5 "},
        {"a=1.0;b=1;", "a-a=1* b-b=1 "},
        {"a: width = 1x2,", "a-a=12 "},
        {"a=,b", ""},
        {"", ""},
        {"[", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widthsOf(c.text), c.widths) << c.text;
}

TEST(UIBitmapFontElement, FallbackItemsAreTheAttributesOfAFont)
{
    UIBitmapFontElement font;
    // Items without a name or without a colon are passed over, and the valid ones around them
    // still apply.
    font.fallback.assign8("face:Arial|size:9|:skipped|noColon|style:bold");
    UIFontElement fallback;
    ASSERT_TRUE(font.readFallback(fallback));
    EXPECT_STREQ(fallback.face.text8(), "Arial");
    EXPECT_EQ(fallback.size, 9);
    EXPECT_EQ(fallback.style, 1);

    font.fallback.assign8("nothing|:here");
    EXPECT_FALSE(font.readFallback(fallback));
}
} // namespace
