#pragma once

// FXmlParser2: the event-driven XML parser. It feeds a byte stream to Expat
// in buffers of 32 KB (longer ones while a long token such as an attribute
// value is read, so that reading stays linear in the document's length)
// and passes element starts and ends, character data and
// comments on to its handler; processing instructions, the declaration and
// the document type are not passed on. Names keep their prefixes (no
// namespace processing). Text reaches the handler as UTF-8 whatever the
// document's encoding; handlers derive from XmlHandler. One parse ends at
// the first root element and leaves the stream at what follows it. The
// parser is also a component, made by class ID as IXmlParser; Expat is used
// here and nowhere else in the framework.
//
// A handler may stop or suspend the parser, replace itself or drop the last
// reference to the parser from inside an event: the parser holds itself and
// the handler for the length of each call. Parsing again or resetting from
// inside an event is refused, because Expat is still working on its buffer.

#include "base/cmobject.h"
#include "files/ixmlparser.h"

#include <expat.h>

class FXmlParser2 : public CmObject, public IXmlParser
{
public:
    DECLARE_CMOBJECT_CLASS(FXmlParser2, CmObject)

    static constexpr std::int32_t kBufferSize = 0x8000;
    // The longest buffer a long token is read in.
    static constexpr std::int32_t kMaxBufferSize = 0x4000000;

    // encoding (null for the document's own) overrides the declaration.
    explicit FXmlParser2(IXmlParserHandler* handler = nullptr, const char* encoding = nullptr);
    FXmlParser2(const FXmlParser2&) = delete;
    FXmlParser2& operator=(const FXmlParser2&) = delete;
    ~FXmlParser2() override;

    // A parser cannot be copied: the copy would share Expat's state.
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    void setHandler(IXmlParserHandler* handler) override;
    bool parse(IByteStream* stream) override;
    void stop() override;
    bool suspend() override;
    bool resume(IByteStream* stream) override;
    bool reset(const char* encoding) override;
    bool setEncoding(const char* encoding) override;
    bool getErrorMessage(IStringResult* result) override;

    // The line of the last event or error, from 1, as Expat counts it; after
    // stop ("parsing aborted") one line less, as readers of this parser expect.
    std::int32_t getLineNumber() const;
    // False when Expat could not make its parser; nothing then works.
    bool isValid() const { return parser != nullptr; }

private:
    void installHandlers();
    bool parseRest(IByteStream* stream);
    // Stop with the junk error means the document ended; the stream goes
    // back to the junk's first byte.
    bool finishAtJunk(IByteStream* stream);

    static void XMLCALL onStartElement(void* user, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL onEndElement(void* user, const XML_Char* name);
    static void XMLCALL onCharacterData(void* user, const XML_Char* text, int length);
    static void XMLCALL onComment(void* user, const XML_Char* text);

    XML_Parser parser = nullptr;
    IXmlParserHandler* handler = nullptr;
    // Set while Expat runs (and may call the handler).
    bool inExpat = false;
    // True once the document was first given bytes after creation or reset;
    // documentStart is the stream position it began at.
    bool started = false;
    std::int64_t documentStart = 0;
    // The events Expat has delivered, for telling a buffer that ended none
    // (its end lies inside a token begun before).
    std::uint64_t events = 0;
};
