// The character entity table and the entity decoders.

#include "files/xmlentities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

TEST(XmlEntities, TableRows)
{
    // Stops the test on a mismatch, since the rows up to 128 are read below.
    ASSERT_EQ(kXmlEntityCount, 129);
    EXPECT_STREQ(kXmlEntities[0].name, "quot");
    EXPECT_STREQ(kXmlEntities[33].name, "cr");
    EXPECT_STREQ(kXmlEntities[34].name, "nbsp");
    EXPECT_STREQ(kXmlEntities[128].name, "yuml");
    std::string written;
    for (std::int32_t i = 0; i < kXmlEntityCount; ++i)
    {
        if (kXmlEntities[i].write)
            written += std::string(kXmlEntities[i].name) + " ";
        // The rows before "nbsp" have the same code in both character sets. Row 34 starts the
        // second part and is compared only as the lower bound of row 35.
        if (i < 34)
        {
            EXPECT_EQ(kXmlEntities[i].code, kXmlEntities[i].macCode) << kXmlEntities[i].name;
        }
        else if (i > 34)
        {
            // Equal neighbours are allowed because a character can have two names, as "half" and
            // "frac12" are both 189.
            EXPECT_GE(kXmlEntities[i].code, kXmlEntities[i - 1].code) << kXmlEntities[i].name;
        }
    }
    EXPECT_EQ(written, "quot amp lt gt dollar circ grave nl cr nbsp ");
}

TEST(XmlEntities, DecodeEntity)
{
    // A result of 0 means not decoded, which is why character 0 itself cannot be expressed. The
    // values above 255 guard against cutting to a byte: 321 is 256 + 65 and would otherwise pass
    // for "A".
    const struct
    {
        const char* name;
        int latin;
        int mac;
    } cases[] = {
        {"amp", 38, 38},
        {"lt", 60, 60},
        {"nl", 10, 10},
        {"#x41", 65, 65},
        {"#X41", 65, 65},
        {"#65", 65, 65},
        {"#65abc", 65, 65},
        {"#xff", 255, 255},
        {"eacute", 233, 142},
        {"curren", 164, 219},
        {"nbsp", 160, 255},
        {"brvbar", 166, 255},
        {"half", 189, 255},
        {"frac12", 189, 255},
        {"yuml", 255, 216},
        {"Agrave", 192, 203},
        // Not in the table, not a name, character 0.
        {"Acirc", 0, 0},
        {"shy", 0, 0},
        {"AMP", 0, 0},
        {"bogus", 0, 0},
        {"", 0, 0},
        {"#0", 0, 0},
        {"#x0", 0, 0},
        {"#", 0, 0},
        {"#x", 0, 0},
        {"#xZZ", 0, 0},
        {"#-65", 0, 0},
        // Characters a byte cannot hold are refused, however many digits.
        {"#256", 0, 0},
        {"#321", 0, 0},
        {"#x141", 0, 0},
        {"#99999999999999999999", 0, 0},
        {"#x00000041", 65, 65},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(decodeEntity(c.name, false), c.latin) << c.name;
        EXPECT_EQ(decodeEntity(c.name, true), c.mac) << c.name;
    }
    EXPECT_EQ(decodeEntity(nullptr, false), 0);
    // A name with a length stops there.
    EXPECT_EQ(decodeEntity("ampx", 3, false), 38);
    // The given length counts, not the zero byte: all four characters make up the name, and no
    // entity is called that.
    EXPECT_EQ(decodeEntity(std::string("am\0p", 4).c_str(), 4, false), 0);
}

TEST(XmlEntities, DecodeEntitiesInPlace)
{
    // "high" reports that a decoded character lies above 0x7F: "&#x7f;" leaves it false and
    // "&#x80;" sets it. "&amp;lt;" ends as "&lt;" because decoded text is not read a second time.
    const struct
    {
        const char* text;
        bool mac;
        const char* expected;
        bool high;
    } cases[] = {
        {"a&amp;b", false, "a&b", false},
        {"&amp;lt;", false, "&lt;", false},
        {"&lt;&gt;&quot;&apos;", false, "<>\"'", false},
        {"&bogus; & &amp", false, "&bogus; & &amp", false},
        {"&#0;&#300;", false, "&#0;&#300;", false},
        {"x&eacute;", false, "x\xE9", true},
        {"x&eacute;", true, "x\x8E", true},
        {"&#x7f;", false, "\x7f", false},
        {"&#x80;", false, "\x80", true},
        {"", false, "", false},
    };
    for (const auto& c : cases)
    {
        // Decoding overwrites the text, so each literal is copied to a writable buffer first. New
        // cases must fit its 64 bytes with their terminator.
        char text[64];
        std::strcpy(text, c.text);
        bool high = false;
        // True even where unknown references are left as they were, so the result does not tell
        // whether something was decoded.
        EXPECT_TRUE(decodeEntities(text, &high, c.mac));
        EXPECT_STREQ(text, c.expected) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
    }
    char text[] = "&eacute;";
    // The flag is optional, and a null text is accepted as well.
    EXPECT_TRUE(decodeEntities(text, nullptr, false));
    EXPECT_TRUE(decodeEntities(nullptr, nullptr, false));
}

// A reference in UTF-8 text becomes its character's UTF-8 bytes: one byte up
// to U+007F, two up to U+07FF, three up to U+FFFF, four up to U+10FFFF, the
// highest character. Past it, the surrogates and character 0 stay as written.
TEST(XmlEntities, DecodeEntitiesToUtf8)
{
    // For "&#x80;" the upper bits give 0xC0 + 2 = 0xC2 and the lower six give 0x80. 1114111 is
    // 0x10FFFF in decimal, so both spellings meet the same limit. Two surrogates in a row are not
    // joined into one character.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"&#x7F;", "\x7F"},
        {"&#x80;", "\xC2\x80"},
        {"&#x7FF;", "\xDF\xBF"},
        {"&#x800;", "\xE0\xA0\x80"},
        {"&#xD7FF;", "\xED\x9F\xBF"},
        {"&#xE000;", "\xEE\x80\x80"},
        {"&#xFFFF;", "\xEF\xBF\xBF"},
        {"&#x10000;", "\xF0\x90\x80\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},
        {"&#x0010FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#x110000;", "&#x110000;"},
        {"&#1114112;", "&#1114112;"},
        {"&#x7FFFFFFF;", "&#x7FFFFFFF;"},
        {"&#99999999999999999999;", "&#99999999999999999999;"},
        {"&#xD800;", "&#xD800;"},
        {"&#xDBFF;&#xDC00;", "&#xDBFF;&#xDC00;"},
        {"&#xDFFF;", "&#xDFFF;"},
        {"&#0;&#x;&#;", "&#0;&#x;&#;"},
        // By name, the table's Latin-1 character.
        {"x&eacute;", "x\xC3\xA9"},
        {"&amp;lt;", "&lt;"},
        {"&bogus; & &amp", "&bogus; & &amp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeEntitiesToUtf8(c.text), c.expected) << c.text;
    // Null counts as empty text.
    EXPECT_EQ(decodeEntitiesToUtf8(nullptr), "");
}

} // namespace
