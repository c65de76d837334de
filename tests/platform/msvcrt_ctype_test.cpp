#include "platform/win32.h"

#include <gtest/gtest.h>

TEST(MsvcrtCharClasses, FixedUnicodeClasses)
{
    struct Case
    {
        char16_t c;
        bool alpha;
        bool digit;
        bool space;
    };
    const Case cases[] = {
        {u'A', true, false, false},      // Latin
        {u'\u00E9', true, false, false}, // e acute
        {u'\u0416', true, false, false}, // Cyrillic
        {u'\u0531', true, false, false}, // Armenian
        {u'\u03A9', true, false, false}, // Greek
        {u'\u4E2D', true, false, false}, // CJK ideograph
        {u'\uFF76', true, false, false}, // half-width katakana
        {u'\uFF21', true, false, false}, // full-width A
        {u'\u02B0', true, false, false}, // modifier letter
        {u'9', false, true, false},      // ASCII digit
        {u'\u0663', false, true, false}, // Arabic-Indic three
        {u'\uFF10', false, true, false}, // full-width zero
        // Below U+0100 the classes are the C run-time library's.
        {u'\u00B2', false, true, false},  // superscript two is a digit,
        {u'\u00B3', false, true, false},  // and three,
        {u'\u00B9', false, true, false},  // and one;
        {u'\u00BC', false, false, false}, // a fraction is not.
        {u'\u2074', false, false, false}, // superscript four: beyond the table, no digit
        {u'\u00AA', false, false, false}, // feminine ordinal indicator: no letter
        {u'\u00BA', false, false, false}, // masculine ordinal indicator: no letter
        {u'\u00B5', false, false, false}, // micro sign: no letter
        {u'\u03BC', true, false, false},  // Greek mu is one
        {u'\u00DF', true, false, false},  // sharp s
        {u'\u00FF', true, false, false},  // y diaeresis
        {u'\u00D7', false, false, false}, // multiplication sign
        {u'\u2163', false, false, false}, // Roman numeral four
        {u'_', false, false, false},      // punctuation
        {u'\u20AC', false, false, false}, // euro sign
        {u'\u0301', false, false, false}, // combining acute
        {u' ', false, false, true},       // space
        {u'\t', false, false, true},      // tab
        {u'\r', false, false, true},      // carriage return
        {u'\v', false, false, true},      // vertical tab
        {u'\u0085', false, false, false}, // next line: no space in the C run-time
        {u'\u00A0', false, false, true},  // no-break space
        {u'\u2003', false, false, true},  // em space
        {u'\u2028', false, false, true},  // line separator
        {u'\u3000', false, false, true},  // ideographic space
        {u'\u200B', false, false, false}, // zero-width space
        {u'\uFEFF', false, false, false}, // byte order mark
        {0x001C, false, false, false},    // file separator
        {0, false, false, false},         // terminator
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.c));
        EXPECT_EQ(iswalpha(c.c) != 0, c.alpha);
        EXPECT_EQ(iswdigit(c.c) != 0, c.digit);
        EXPECT_EQ(iswspace(c.c) != 0, c.space);
        EXPECT_EQ(iswalnum(c.c) != 0, c.alpha || c.digit);
    }
}
