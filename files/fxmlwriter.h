#pragma once

// FXmlWriter: writes XML to a stream line by line. Every line is indented by
// one tab per element open when it is written and ends with CR LF: a start
// tag stands at its parent's depth, the element's content one tab deeper and
// its end tag again at the parent's depth. Text is written as given; the
// option kEscapeValues escapes attribute values with the full entity table
// (escapeText8), so they read back unchanged through XmlReader.

#include "base/buffer.h"
#include "base/cmobject.h"
#include "base/cmstack.h"
#include "files/ixmlwriter.h"

#include <cstdint>

class CmContainer;
class FStream;

class FXmlWriter : public CmObject, public IXmlWriter
{
public:
    DECLARE_CMOBJECT_CLASS(FXmlWriter, CmObject)

    // Option bits.
    static constexpr std::int32_t kSkipEmptyValues = 0x01;
    static constexpr std::int32_t kEscapeValues = 0x02;

    // Holds a reference to the stream, which may be null.
    explicit FXmlWriter(FStream* stream = nullptr, std::int32_t flags = kEscapeValues);
    // A clone writes to the same stream (with a reference of its own) and
    // continues with the same open elements.
    FXmlWriter(const FXmlWriter& other);
    FXmlWriter& operator=(const FXmlWriter&) = delete;
    ~FXmlWriter() override;

    CmObject* clone() const override { return new FXmlWriter(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t setStream(FUnknown* stream) override;
    std::int32_t startElement(const char* name, std::int32_t attributeCount, const char* const* names,
                              const char* const* values, bool empty) override;
    std::int32_t endElement(const char* name) override;
    std::int32_t writeText(const char* text, std::int32_t length) override;

    // Writes indent tabs, the text and CR LF. An empty text writes nothing
    // and gives true; false when the stream did not take every byte.
    virtual bool writeLine(const char* text, std::int32_t indent);

    // A start tag with the FXmlAttribute objects of attributes (values as
    // 8-bit text; with kSkipEmptyValues empty ones are left out). Unless
    // empty, the element is opened. The result of writeLine.
    bool writeElement(const char* name, const CmContainer& attributes, bool empty);
    // "<!-- text -->" at the current depth, the text trimmed of white space;
    // nothing for a text that is empty then (true). False when writing fails.
    bool writeComment(const char* text);
    // An empty line: CR LF, not indented.
    void writeNewLine();

    // The number of open elements.
    std::int32_t depth() const { return elementStack.count(); }

private:
    // The line buffer's content so far, terminated, written at indent.
    bool writeBuiltLine(std::int32_t indent);

    FStream* stream = nullptr;
    CmStack elementStack;
    std::int32_t flags;
    Buffer line;
};
