/*
 * Turns element, text and comment calls into indented lines of XML on an FStream. Each writing
 * call except writeNewLine builds its line in the shared buffer, and writeBuiltLine terminates it
 * and hands it to the virtual writeLine, which adds the tabs and the line end. The stack of open
 * element names supplies the indent through depth() and decides which end tag is accepted. A
 * stream must be set before the first write; without one, writing a non-empty line gives false.
 */
#include "files/fxmlwriter.h"

#include "base/cmarray.h"
#include "base/cmstring.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "files/fxmlattribute.h"
#include "files/xmlescape.h"
#include "platform/win32.h"

#include <cstring>

namespace
{

// Components get a writer without a stream that escapes attribute values.
FUnknown* createXmlWriterInterface()
{
    return static_cast<IXmlWriter*>(new FXmlWriter(nullptr, FXmlWriter::kEscapeValues));
}

bool writeAll(FStream* stream, const void* bytes, std::int64_t count)
{
    return stream->writeRaw(bytes, count) == count;
}

} // namespace

MetaClass FXmlWriter::metaClassRecord(nullptr, createXmlWriterInterface, &IXmlWriter::iid,
                                      &CmObject::metaClassRecord);

FXmlWriter::FXmlWriter(FStream* stream, std::int32_t flags) : stream(stream), flags(flags)
{
    if (stream)
        stream->addRef();
    elementStack.setOwnership(CmContainer::kOwning);
}

// The line buffer is not copied: every line is built anew from fill size 0, so it carries nothing
// between calls.
FXmlWriter::FXmlWriter(const FXmlWriter& other)
    : CmObject(other), IXmlWriter(other), stream(other.stream), elementStack(other.elementStack),
      flags(other.flags)
{
    if (stream)
        stream->addRef();
}

FXmlWriter::~FXmlWriter()
{
    if (stream)
        stream->release();
}

std::int32_t FXmlWriter::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IXmlWriter::iid)
    {
        addRef();
        *obj = static_cast<IXmlWriter*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t FXmlWriter::setStream(FUnknown* unknown)
{
    CmObject* object = unknownToCmObject(unknown);
    FStream* newStream =
        object && object->isTypeOf("FStream", true) ? static_cast<FStream*>(object) : nullptr;
    // The new reference is taken before the old one is dropped, so setting the same stream again
    // cannot free it. An object that is no FStream leaves the writer without a stream, still with
    // S_OK.
    if (newStream)
        newStream->addRef();
    if (stream)
        stream->release();
    stream = newStream;
    return S_OK;
}

std::int32_t FXmlWriter::startElement(const char* name, std::int32_t attributeCount, const char* const* names,
                                      const char* const* values, bool empty)
{
    if (!name)
        return S_FALSE;
    if (attributeCount > 0 && (!names || !values))
        return E_INVALIDARG;
    CmArray attributes;
    attributes.setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; i < attributeCount; ++i)
        attributes.add(new FXmlAttribute(names[i], values[i]));
    return writeElement(name, attributes, empty) ? S_OK : S_FALSE;
}

std::int32_t FXmlWriter::endElement(const char* name)
{
    // Only the innermost open element can be ended; any other name gives S_FALSE and leaves the
    // stack as it was.
    auto* open = static_cast<CmString*>(elementStack.top());
    if (!name || !open || std::strcmp(open->text8(), name) != 0)
        return S_FALSE;
    // Popped before the line is written, so depth() is already the parent's: with two elements
    // open, the inner end tag gets one tab. The element stays closed even if writing fails.
    elementStack.pop()->release();
    line.setFillSize(0);
    line.put("</");
    line.put(name);
    line.put('>');
    return writeBuiltLine(depth()) ? S_OK : S_FALSE;
}

std::int32_t FXmlWriter::writeText(const char* text, std::int32_t length)
{
    if (length == 0 || !text)
        return S_FALSE;
    bool written = true;
    const char* part = text;
    while (*part)
    {
        const char* end = std::strchr(part, '\n');
        const std::size_t partLength = end ? static_cast<std::size_t>(end - part) : std::strlen(part);
        // Empty parts are skipped, so "a\n\nb" gives two lines, not three.
        if (partLength > 0)
        {
            line.setFillSize(0);
            line.put(part, static_cast<std::int32_t>(partLength));
            // The write stands before && so that later parts are still written after one has
            // failed.
            written = writeBuiltLine(depth()) && written;
        }
        if (!end)
            break;
        part = end + 1;
    }
    return written ? S_OK : S_FALSE;
}

bool FXmlWriter::writeLine(const char* text, std::int32_t indent)
{
    if (!text || !*text)
        return true;
    if (!stream)
        return false;
    static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    constexpr std::int32_t kTabRun = sizeof tabs - 1;
    // Writes the tabs in runs: an indent of kTabRun + 3 takes one full run, then 3 tabs, and left
    // falls below zero.
    for (std::int32_t left = indent; left > 0; left -= kTabRun)
        if (!writeAll(stream, tabs, left < kTabRun ? left : kTabRun))
            return false;
    return writeAll(stream, text, static_cast<std::int64_t>(std::strlen(text))) &&
           writeAll(stream, "\r\n", 2);
}

bool FXmlWriter::writeElement(const char* name, const CmContainer& attributes, bool empty)
{
    if (!name)
        return false;
    line.setFillSize(0);
    line.put('<');
    line.put(name);
    for (std::int32_t i = 0; i < attributes.count(); ++i)
    {
        auto* attribute = static_cast<FXmlAttribute*>(attributes.at(i));
        const char* value = attribute->value.text8();
        if ((flags & kSkipEmptyValues) && !*value)
            continue;
        line.put(' ');
        line.put(attribute->name.text8());
        line.put("=\"");
        // Without kEscapeValues the value goes out as given, so the caller must have escaped
        // quotes and markup in it.
        if (flags & kEscapeValues)
            escapeText8(line, value, false);
        else
            line.put(value);
        line.put('"');
    }
    if (empty)
    {
        line.put("/>");
        return writeBuiltLine(depth());
    }
    line.put('>');
    // Pushed before writing, hence depth() - 1 below: the root's start tag is written at indent 0.
    // The element counts as open even if the write fails.
    elementStack.push(new CmString(name));
    return writeBuiltLine(depth() - 1);
}

bool FXmlWriter::writeComment(const char* text)
{
    String trimmed;
    trimmed.assign8(text);
    trimmed.trim();
    if (trimmed.isEmpty())
        return true;
    line.setFillSize(0);
    line.put("<!-- ");
    line.put(trimmed.text8());
    line.put(" -->");
    return writeBuiltLine(depth());
}

void FXmlWriter::writeNewLine()
{
    // Written directly, because writeLine puts out nothing for an empty text.
    if (stream)
        writeAll(stream, "\r\n", 2);
}

bool FXmlWriter::writeBuiltLine(std::int32_t indent)
{
    // writeLine measures the text with strlen, so the buffer needs a terminator; if it cannot be
    // added, nothing is written.
    if (!line.put('\0'))
        return false;
    return writeLine(reinterpret_cast<const char*>(line.getData()), indent);
}
