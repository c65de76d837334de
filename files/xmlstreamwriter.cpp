/*
 * Writes XML text to a byte stream it holds a reference to. Tags, comments and the declaration are
 * gathered in one shared line buffer and flushed by writeLine, while text and numbers bypass that
 * buffer and reach the stream at once. A start tag begun in parts must therefore be finished with
 * endStartTag before its content is written, or the content would land ahead of the tag. Opening
 * tags raise the depth and end tags lower it, so each non-empty startElement needs its own
 * endElement.
 */
#include "files/xmlstreamwriter.h"

#include "base/fstring.h"
#include "base/ibytestream.h"
#include "files/xmlescape.h"
#include "platform/win32.h"

namespace
{

constexpr std::int32_t kNumberBufferSize = 4096;

// The UTF-8 form of a 16-bit text, unescaped; empty when it cannot be converted.
String utf8Of(const char16_t* text)
{
    // A null text counts as an empty one.
    String converted(text ? text : u"");
    if (!converted.toMultiByte(CP_UTF8))
        return String("");
    return converted;
}

} // namespace

XmlStreamWriter::XmlStreamWriter(IByteStream* stream) : stream(stream)
{
    if (stream)
        stream->addRef();
}

XmlStreamWriter::~XmlStreamWriter()
{
    if (stream)
        stream->release();
}

void XmlStreamWriter::writeRaw(const void* bytes, std::int32_t count)
{
    // Without a stream all output is dropped. The count test also swallows the negative length
    // _snprintf returns when a number does not fit.
    if (stream && count > 0)
        // The writer's operations have no results: a short write is the
        // stream's to report.
        (void)stream->write(bytes, count, nullptr);
}

void XmlStreamWriter::writeBuffer(const Buffer& buffer)
{
    writeRaw(buffer.getData(), buffer.getFillSize());
}

void XmlStreamWriter::writeLine(std::int32_t indent)
{
    if (line.getFillSize() == 0)
        return;
    // At indent 2 this writes two tabs, or six blanks with indentWithSpaces.
    for (std::int32_t i = 0; i < indent; ++i)
        writeRaw(indentWithSpaces ? "   " : "\t", indentWithSpaces ? 3 : 1);
    writeBuffer(line);
    if (!noNewLine)
        writeRaw("\r\n", 2);
    // Emptied so that a second flush writes nothing.
    line.setFillSize(0);
}

void XmlStreamWriter::writeDeclaration(bool utf8)
{
    if (utf8)
    {
        line.setFillSize(0);
        line.put("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    }
    else
    {
        line.put("<?xml version=\"1.0\"?>");
    }
    writeLine(0);
}

void XmlStreamWriter::startElement(const char* name, std::int32_t empty)
{
    beginStartTag(name);
    endStartTag(empty);
}

void XmlStreamWriter::beginStartTag(const char* name)
{
    // Whatever an unfinished tag left in the buffer is discarded here.
    line.setFillSize(0);
    line.put('<');
    line.put(name);
}

void XmlStreamWriter::addAttribute(const char* name, const char* value)
{
    line.put(' ');
    line.put(name);
    line.put("=\"");
    escapeText8(line, value, false);
    line.put('"');
}

void XmlStreamWriter::addAttribute(const char* name, const char16_t* value)
{
    line.put(' ');
    line.put(name);
    line.put("=\"");
    escapeText16(line, value);
    line.put('"');
}

void XmlStreamWriter::appendNumberAttribute(const char* name, const char* number)
{
    line.put(' ');
    line.put(name);
    line.put("=\"");
    line.put(number);
    line.put('"');
}

void XmlStreamWriter::addAttribute(const char* name, std::int64_t value)
{
    char number[kNumberBufferSize];
    _snprintf(number, sizeof number, "%I64d", value);
    // _snprintf leaves the text unterminated when it fills the buffer, so the last byte is forced
    // to zero.
    number[sizeof number - 1] = 0;
    appendNumberAttribute(name, number);
}

void XmlStreamWriter::addAttribute(const char* name, std::uint64_t value)
{
    char number[kNumberBufferSize];
    _snprintf(number, sizeof number, "%I64u", value);
    number[sizeof number - 1] = 0;
    appendNumberAttribute(name, number);
}

void XmlStreamWriter::addAttribute(const char* name, double value)
{
    char number[kNumberBufferSize];
    // Seventeen significant digits are enough to read a double back exactly, so 50 lose nothing;
    // %g drops trailing zeros, and 0.5 stays "0.5".
    _snprintf(number, sizeof number, "%.50g", value);
    number[sizeof number - 1] = 0;
    appendNumberAttribute(name, number);
}

void XmlStreamWriter::endStartTag(std::int32_t empty)
{
    // The tag is indented by the depth before it opens: at depth 1 it gets one indent and its
    // children two.
    const std::int32_t indent = depth;
    // Only the value 1 closes the tag at once; any other value opens an element that endElement
    // must close.
    if (empty == 1)
    {
        line.put("/>");
    }
    else
    {
        line.put('>');
        ++depth;
    }
    writeLine(indent);
}

void XmlStreamWriter::endElement(const char* name, bool closeLine)
{
    // Lowered first, so the end tag lines up with its start tag.
    --depth;
    line.setFillSize(0);
    line.put("</");
    line.put(name);
    line.put('>');
    // Remembered before the flag is cleared below. With noNewLine set at depth 0, starting "a",
    // writing "x" and ending with closeLine gives "<a>x</a>" and one CR LF; later lines then end
    // normally until setNoNewLine is called again.
    const bool lineOpen = noNewLine;
    writeLine(lineOpen ? 0 : depth);
    if (lineOpen && closeLine)
    {
        noNewLine = false;
        writeRaw("\r\n", 2);
    }
}

void XmlStreamWriter::writeComment(const char* text)
{
    line.setFillSize(0);
    line.put("<!-- ");
    line.put(text ? text : "");
    line.put(" -->");
    writeLine(0);
}

void XmlStreamWriter::writeComment(const char16_t* text)
{
    // The temporary string lives until the end of this statement, so its text stays valid
    // throughout the inner call.
    writeComment(utf8Of(text).text8());
}

void XmlStreamWriter::writeText(const char* text)
{
    Buffer escaped;
    escapeText8(escaped, text, true);
    writeBuffer(escaped);
}

void XmlStreamWriter::writeText(const char16_t* text)
{
    Buffer escaped;
    escapeText16(escaped, text);
    writeBuffer(escaped);
}

void XmlStreamWriter::writeNumber(std::int64_t value)
{
    char number[kNumberBufferSize];
    const int length = _snprintf(number, sizeof number, "%I64d", value);
    writeRaw(number, length);
}

void XmlStreamWriter::writeNumber(double value)
{
    char number[kNumberBufferSize];
    const int length = _snprintf(number, sizeof number, "%.50g", value);
    writeRaw(number, length);
}

void XmlStreamWriter::writeNewLine()
{
    writeRaw("\r\n", 2);
}
