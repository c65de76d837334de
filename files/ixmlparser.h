#pragma once

// IXmlParser: the event-driven XML parser over Expat (FXmlParser2), made by
// class ID. Its events go to an IXmlParserHandler. All text crosses these
// interfaces as UTF-8, whatever the document's own encoding.

#include "base/funknown.h"

#include <cstdint>

class IByteStream;
class IStringResult;
class IXmlParserHandler;

class IXmlParser : public FUnknown
{
public:
    // Releases the old handler and keeps a reference to the new one (or null).
    virtual void setHandler(IXmlParserHandler* handler) = 0;
    // Parses the stream up to the end of its root element; true when the
    // document was well formed or parsing was suspended. The stream is left
    // at the first byte after the document's trailing blanks.
    virtual bool parse(IByteStream* stream) = 0;
    // From a handler: parsing ends with the error "parsing aborted".
    virtual void stop() = 0;
    // From a handler: parse returns true after the current buffer; resume
    // goes on. Always true.
    virtual bool suspend() = 0;
    // Parses the rest of the suspended buffer, then the rest of the stream.
    virtual bool resume(IByteStream* stream) = 0;
    // Makes the parser ready for a new document; the handler stays. False
    // from inside a handler, where the parser cannot be reset.
    virtual bool reset(const char* encoding) = 0;
    // Overrides the document's declared encoding; null clears the override.
    // False while a document is being parsed.
    virtual bool setEncoding(const char* encoding) = 0;
    // "Xml Error: <text> \r\n Line: <n>" for the last error; false without one.
    virtual bool getErrorMessage(IStringResult* result) = 0;

    static constexpr FUID iid{0xF36C8ED3, 0x96534BCC, 0xB627E1B8, 0x4951078F};
};

class IXmlParserHandler : public FUnknown
{
public:
    // attributes: name, value, name, value, ..., null.
    virtual void startElement(IXmlParser* parser, const char* name, const char** attributes) = 0;
    virtual void endElement(IXmlParser* parser, const char* name) = 0;
    // Not terminated; one run of text may come in several calls.
    virtual void characterData(IXmlParser* parser, const char* text, std::int32_t length) = 0;
    virtual void comment(IXmlParser* parser, const char* text) = 0;

    static constexpr FUID iid{0x8BC2E9B8, 0x99104B12, 0xAB3540EA, 0x0F9DD7E1};
};
