#pragma once

// XmlStreamWriter: a small XML text writer over a byte stream. Tags and
// comments are built in a line buffer and written as whole lines, indented
// by one tab (or three blanks) per open element and ended by CR LF; text and
// numbers go to the stream at once, unindented. Attribute values are
// escaped so they read back unchanged; 16-bit text is written as UTF-8.

#include "base/buffer.h"

#include <cstdint>

class IByteStream;

class XmlStreamWriter
{
public:
    // Keeps a reference to the stream.
    explicit XmlStreamWriter(IByteStream* stream);
    XmlStreamWriter(const XmlStreamWriter&) = delete;
    XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;
    ~XmlStreamWriter();

    // utf8: a byte-order mark and a declaration naming UTF-8.
    void writeDeclaration(bool utf8);
    // empty 1: "<name/>"; otherwise "<name>", opening the element.
    void startElement(const char* name, std::int32_t empty);
    // A start tag in parts: "<name", its attributes, then endStartTag.
    void beginStartTag(const char* name);
    void addAttribute(const char* name, const char* value);
    void addAttribute(const char* name, const char16_t* value);
    void addAttribute(const char* name, std::int64_t value);
    void addAttribute(const char* name, std::uint64_t value);
    void addAttribute(const char* name, double value);
    void endStartTag(std::int32_t empty);
    // closeLine ends a line that noNewLine kept open.
    void endElement(const char* name, bool closeLine);
    // "<!-- text -->", the text as it stands.
    void writeComment(const char* text);
    void writeComment(const char16_t* text);
    void writeText(const char* text);
    void writeText(const char16_t* text);
    void writeNumber(std::int64_t value);
    void writeNumber(double value);
    void writeNewLine();

    // Lines are left open (no CR LF, end tags unindented) until an end tag
    // with closeLine.
    void setNoNewLine(bool state) { noNewLine = state; }
    void setIndentWithSpaces(bool state) { indentWithSpaces = state; }
    std::int32_t getDepth() const { return depth; }

private:
    void writeLine(std::int32_t indent);
    void writeRaw(const void* bytes, std::int32_t count);
    void writeBuffer(const Buffer& buffer);
    void appendNumberAttribute(const char* name, const char* number);

    IByteStream* stream;
    std::int32_t depth = 0;
    Buffer line;
    bool noNewLine = false;
    bool indentWithSpaces = false;
};
