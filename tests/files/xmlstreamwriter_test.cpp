// The XML stream writer: lines and indentation, attribute values of every
// kind, text and comments, and lines kept open with noNewLine.

#include "files/xmlstreamwriter.h"

#include "files/fmemorystream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{

// What the writer produced once it is gone.
std::string written(const std::function<void(XmlStreamWriter&)>& write, bool spaces = false)
{
    // The inner block destroys the writer before the stream is read, so output it might hold back
    // until then is included. The stream outlives it through the reference held here.
    auto* stream = new FMemoryStream;
    {
        XmlStreamWriter writer(stream);
        writer.setIndentWithSpaces(spaces);
        write(writer);
    }
    // After writing, the position equals the number of bytes written, so it has to be taken before
    // the rewind.
    std::string text(static_cast<std::size_t>(stream->tell()), '\0');
    stream->rewind();
    EXPECT_EQ(stream->readRaw(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
    stream->release();
    return text;
}

TEST(XmlStreamWriter, WritesIndentedLines)
{
    // The second argument of startElement decides how the tag ends: 0 leaves a open for its
    // children, 1 writes b as <b/>, which needs no endElement. The comment starts at the margin
    // although a is still open.
    auto nested = [](XmlStreamWriter& writer)
    {
        writer.writeDeclaration(false);
        writer.startElement("a", 0);
        writer.startElement("b", 1);
        writer.writeComment("note");
        writer.endElement("a", false);
    };
    EXPECT_EQ(written(nested), "<?xml version=\"1.0\"?>\r\n<a>\r\n\t<b/>\r\n<!-- note -->\r\n</a>\r\n");
    // With spaces, one level is three blanks instead of a tab.
    EXPECT_EQ(written(nested, true),
              "<?xml version=\"1.0\"?>\r\n<a>\r\n   <b/>\r\n<!-- note -->\r\n</a>\r\n");
    // Passing true adds both the encoding attribute and, in front of everything, the three bytes
    // of the UTF-8 byte order mark.
    EXPECT_EQ(written([](XmlStreamWriter& writer) { writer.writeDeclaration(true); }),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
}

TEST(XmlStreamWriter, EscapesAndFormatsAttributeValues)
{
    const std::string tag = written(
        [](XmlStreamWriter& writer)
        {
            // The tag is built in steps: attributes may only come between beginStartTag and
            // endStartTag, whose argument 1 closes it as "/>".
            writer.beginStartTag("e");
            writer.addAttribute("t", "a<\"&\n");
            // UTF-16 input comes out as UTF-8: U+00E9 becomes the two bytes C3 A9.
            writer.addAttribute("w", u"\u00E9<");
            // Both integers need 64 bits: the first lies below the 32-bit range, and the second is
            // the largest unsigned value, which would print as -1 if taken as signed.
            writer.addAttribute("i", std::int64_t{-9000000000});
            writer.addAttribute("u", std::uint64_t{18446744073709551615u});
            writer.addAttribute("d", 0.5);
            writer.endStartTag(1);
        });
    // The full entity table of the framework's own reader (line ends as "&nl;").
    EXPECT_EQ(tag, "<e t=\"a&lt;&quot;&amp;&nl;\" w=\"\xC3\xA9&lt;\" i=\"-9000000000\" "
                   "u=\"18446744073709551615\" d=\"0.5\"/>\r\n");
}

TEST(XmlStreamWriter, WritesTextAndNumbersAtOnce)
{
    const std::string text = written(
        [](XmlStreamWriter& writer)
        {
            writer.startElement("a", 0);
            writer.writeText("x<y");
            writer.writeText(u" \u00E9&");
            // Numbers are written without a separator, so 42 and 1.25 run together as "421.25".
            writer.writeNumber(std::int64_t{42});
            writer.writeNumber(1.25);
            // Inside a comment the < stays as it is, while in text it becomes &lt;. The comment
            // follows the text on the same line and then ends that line.
            writer.writeComment(u"\u00E9<");
            writer.endElement("a", false);
        });
    EXPECT_EQ(text, "<a>\r\nx&lt;y \xC3\xA9&amp;421.25<!-- \xC3\xA9< -->\r\n</a>\r\n");
}

TEST(XmlStreamWriter, KeepsALineOpenUntilAnEndTagClosesIt)
{
    const std::string text = written(
        [](XmlStreamWriter& writer)
        {
            writer.startElement("a", 0);
            // Set after the start tag of a, whose line has therefore already ended. From here the
            // tag of b keeps its line open, so "t" and </b> follow directly.
            writer.setNoNewLine(true);
            writer.startElement("b", 0);
            writer.writeText("t");
            writer.endElement("b", true);
            // Only a is still open once b has been closed.
            EXPECT_EQ(writer.getDepth(), 1);
            writer.endElement("a", false);
        });
    EXPECT_EQ(text, "<a>\r\n\t<b>t</b>\r\n</a>\r\n");
}

} // namespace
