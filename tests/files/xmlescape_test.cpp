// Escaping for XML: the basic and the full 8-bit modes and the 16-bit form
// with its UTF-8 conversion, as byte vectors, and escaped values read back
// through XmlReader.

#include "files/xmlescape.h"

#include "files/fmemorystream.h"
#include "files/fxmlattribute.h"
#include "files/xmlreader.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Checks the XML escaping functions against tables of expected bytes, then against the reader that
// has to undo them. The table tests append to a Buffer and compare all of it through contentOf,
// which takes the fill size as the length, so stray bytes at the end would show. The in-place form
// is tested on a plain character array instead. The last two tests put escaped text into an
// attribute with readBackValue and compare what ValueReader caught with the text they began with.
std::string contentOf(const Buffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.getData()),
                       static_cast<std::size_t>(buffer.getFillSize()));
}

struct Escape8Case
{
    const char* name;
    const char* text;
    bool basic;
    // What the call itself must add, without the "[" the test puts in the buffer first.
    std::string expected;
};

TEST(XmlEscape, EscapesEightBitTextByMode)
{
    // Several texts appear in both modes to pin down the difference: the basic mode changes only
    // the markup characters, while the full mode also writes line ends, some punctuation and high
    // bytes as references. It works byte by byte, so the two UTF-8 bytes of one e-acute become two
    // references, &#xc3; and &#xa9;. A tab and an apostrophe stay as they are in both.
    const Escape8Case cases[] = {
        {"plain text full", "plain text", false, "plain text"},
        {"markup full", "a<b&c>d\"e'f", false, "a&lt;b&amp;c&gt;d&quot;e'f"},
        {"markup basic", "a<b&c>d\"e'f", true, "a&lt;b&amp;c&gt;d&quot;e'f"},
        {"flagged punctuation full", "$^`", false, "&dollar;&circ;&grave;"},
        {"flagged punctuation basic", "$^`", true, "$^`"},
        {"unflagged punctuation", "~|{}#%*\\", false, "~|{}#%*\\"},
        {"line ends full", "a\nb\rc\td", false, "a&nl;b&cr;c\td"},
        {"line ends basic", "a\nb\rc\td", true, "a\nb\rc\td"},
        {"utf-8 of e-acute full", "\xC3\xA9", false, "&#xc3;&#xa9;"},
        {"utf-8 of e-acute basic", "\xC3\xA9", true, "\xC3\xA9"},
        {"no-break space full", "\xA0", false, "&nbsp;"},
        {"high bytes full", "x\x80y\xFF", false, "x&#x80;y&#xff;"},
        {"empty", "", false, ""},
    };
    for (const Escape8Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Buffer out;
        // Text already in the buffer must survive, since escaping appends: "a<b" has to leave
        // "[a&lt;b", not replace the bracket.
        ASSERT_TRUE(out.put("["));
        EXPECT_TRUE(escapeText8(out, c.text, c.basic));
        EXPECT_EQ(contentOf(out), "[" + c.expected);
    }
}

TEST(XmlEscape, InPlaceFormStopsAtTheTerminatorOrTheCount)
{
    // Names carry a stored length that may run past their terminator; the
    // in-place form stops at whichever comes first and says which it was.
    const struct
    {
        const char* name;
        std::string text; // may hold a zero byte
        std::size_t count;
        std::string expected;
        // Bytes consumed, not counting the terminator: "a&", a zero byte and "b<" give 2 although
        // the count is 5.
        std::size_t read;
        bool ended;
    } cases[] = {
        {"count before the terminator", "a<bc", 2, "a&lt;", 2, false},
        {"terminator within the count", std::string("a&\0b<", 5), 5, "a&amp;", 2, true},
        {"terminator first", std::string("\0x", 2), 2, "", 0, true},
        {"escape as the last byte counted", "ab>", 3, "ab&gt;", 3, false},
        {"nothing counted", "abc", 0, "", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Room for every counted byte to grow to the longest escape. The extra byte keeps the
        // array from being empty when the count is 0.
        std::string out(c.count * kMaxEscaped8 + 1, '#');
        const Escaped8 done = escapeText8To(out.data(), c.text.data(), c.count, false);
        EXPECT_EQ(std::string(out.data(), done.out), c.expected);
        EXPECT_EQ(static_cast<std::size_t>(done.text - c.text.data()), c.read);
        EXPECT_EQ(done.ended, c.ended);
    }
}

struct Escape16Case
{
    const char* name;
    const char16_t* text;
    std::string expected;
};

TEST(XmlEscape, EscapesSixteenBitTextIntoUtf8)
{
    // There is no mode here. Characters beyond ASCII come out as UTF-8 bytes, not as references,
    // so a no-break space becomes C2 A0 where the full 8-bit mode writes &nbsp;.
    const Escape16Case cases[] = {
        {"markup", u"a<b&c>d\"e'f", "a&lt;b&amp;c&gt;d&quot;e'f"},
        {"apostrophe", u"'", "'"},
        {"e-acute", u"\u00e9", "\xC3\xA9"},
        {"flagged punctuation and line ends stay", u"$^`\n\r", "$^`\n\r"},
        {"no-break space", u"\u00a0", "\xC2\xA0"},
        {"three-byte character beside markup", u"\u20ac<", "\xE2\x82\xAC&lt;"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"empty", u"", ""},
    };
    for (const Escape16Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Buffer out;
        ASSERT_TRUE(out.put("["));
        EXPECT_TRUE(escapeText16(out, c.text));
        EXPECT_EQ(contentOf(out), "[" + c.expected);
    }
}

TEST(XmlEscape, NullTextIsRefused)
{
    Buffer out;
    EXPECT_FALSE(escapeText8(out, nullptr, false));
    EXPECT_FALSE(escapeText8(out, nullptr, true));
    EXPECT_FALSE(escapeText16(out, nullptr));
    // One buffer serves all three calls, so this shows that none of them wrote anything before
    // failing.
    EXPECT_EQ(out.getFillSize(), 0);
}

TEST(XmlEscape, LongTextGrowsTheBuffer)
{
    // Enough characters that the room made for the conversion crosses the
    // buffer's growth quantum several times.
    std::u16string text;
    std::string expected;
    for (int i = 0; i < 5000; ++i)
    {
        // Each round adds two UTF-16 units and expects seven bytes, two for the e-acute and five
        // for &amp;, so the result reaches 35000 bytes.
        text += u"\u00e9&";
        expected += "\xC3\xA9&amp;";
    }
    Buffer out;
    ASSERT_TRUE(escapeText16(out, text.c_str()));
    EXPECT_EQ(contentOf(out), expected);
}

TEST(XmlEscape, LongTextsKeepPairsWholeWhereverTheyFall)
{
    // Long texts are escaped in pieces: a surrogate pair at any place near a
    // piece's end is still one character.
    for (std::size_t before : {std::size_t{510}, std::size_t{511}, std::size_t{512}, std::size_t{1023}})
    {
        SCOPED_TRACE(before);
        // With 511 units before it, the pair takes units 511 and 512; the other counts shift it to
        // either side and further on. The "&" right after shows that escaping resumes at the
        // correct unit.
        const std::u16string text = std::u16string(before, u'a') + u"\U0001F600&" + std::u16string(600, u'b');
        const std::string expected =
            std::string(before, 'a') + "\xF0\x9F\x98\x80&amp;" + std::string(600, 'b');
        Buffer out;
        ASSERT_TRUE(escapeText16(out, text.c_str()));
        EXPECT_EQ(contentOf(out), expected);

        Buffer out8;
        // Eight-bit text has no pairs, so here a byte that grows into the six characters &#xe9; is
        // moved across the same places.
        const std::string text8 = std::string(before, 'a') + "\xE9<" + std::string(600, 'b');
        ASSERT_TRUE(escapeText8(out8, text8.c_str(), false));
        EXPECT_EQ(contentOf(out8), std::string(before, 'a') + "&#xe9;&lt;" + std::string(600, 'b'));
    }
}

// Reads the value of the attribute "v" of the document's root element.
class ValueReader : public XmlReader
{
public:
    explicit ValueReader(FStream* stream) : XmlReader(stream, true) {}
    std::string value;

protected:
    bool startElement(const char*, CmArray& attributes, bool, void*) override
    {
        // Checked before at(0) is used. A stray quote that split the value into more attributes
        // would also end up here.
        if (attributes.count() != 1)
            return false;
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(0));
        // Copied into a string of its own, because the reader reuses its attribute objects from
        // tag to tag.
        value = attribute->value.text8();
        return true;
    }
};

std::string readBackValue(const std::string& escaped)
{
    // The value stands in double quotes, so the escaped text must not hold a bare one; a bare
    // apostrophe does no harm.
    const std::string document = "<a v=\"" + escaped + "\"/>";
    auto* stream = new FMemoryStream;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(stream->writeRaw(document.data(), static_cast<std::int64_t>(document.size())),
              static_cast<std::int64_t>(document.size()));
    // Writing leaves the position at the end, where the reader would find nothing.
    stream->rewind();
    ValueReader reader(stream);
    // Gives up this function's own reference only after the reader has been built on the stream;
    // the parse below still reads from it.
    stream->release();
    EXPECT_TRUE(reader.parse(nullptr));
    return reader.value;
}

TEST(XmlEscape, FullEscapingReadsBackThroughTheReader)
{
    std::string every;
    // Starts at 1 because the text is passed as a C string, which a zero byte would end. The
    // counter is an int, as an unsigned char could never reach 256.
    for (int byte = 1; byte < 256; ++byte)
        every += static_cast<char>(byte);
    // The second text already looks escaped: its "&lt;" is written as "&amp;lt;", and the reader
    // must decode that once, not twice. The third keeps CR and LF apart as &cr;&nl;, so they come
    // back as two characters.
    for (const std::string& text : {every, std::string("&amp;lt; stays &lt;"), std::string("a\r\nb")})
    {
        Buffer out;
        ASSERT_TRUE(escapeText8(out, text.c_str(), false));
        EXPECT_EQ(readBackValue(contentOf(out)), text);
    }
}

TEST(XmlEscape, SixteenBitTextReadsBackThroughTheReaderAsUtf8)
{
    const std::u16string text = u"<caf\u00e9 & \"th\u00e9\u00e2tre\" \u20ac 'x' \U0001F600>";
    Buffer out;
    ASSERT_TRUE(escapeText16(out, text.c_str()));
    const std::string value = readBackValue(contentOf(out));

    char16_t wide[128] = {};
    // The explicit size leaves the terminator out of the count. A failed conversion returns 0, and
    // the comparison below then fails against an empty string.
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), wide, 128);
    EXPECT_EQ(std::u16string(wide, static_cast<std::size_t>(units)), text);
}

} // namespace
