#include "files/fxmlparser2.h"

#include "base/fstring.h"
#include "base/ibytestream.h"
#include "base/istring.h"
#include "base/sharedref.h"
#include "platform/win32.h"

namespace
{

// Components get a parser without handler that reads the document's own encoding.
FUnknown* createXmlParserInterface()
{
    return static_cast<IXmlParser*>(new FXmlParser2);
}

// Expat's error codes that this wrapper reads itself.
constexpr XML_Error kJunkAfterDocument = XML_ERROR_JUNK_AFTER_DOC_ELEMENT;
constexpr XML_Error kAborted = XML_ERROR_ABORTED;

// Keeps a reference to the handler for the length of one event, so a handler
// that replaces itself or drops the parser is not freed while it runs.
template <class Event> void forward(IXmlParserHandler* handler, Event event)
{
    if (!handler)
        return;
    handler->addRef();
    SharedRef<IXmlParserHandler> held(handler);
    event(handler);
}

} // namespace

MetaClass FXmlParser2::metaClassRecord(nullptr, createXmlParserInterface, &IXmlParser::iid, nullptr);

FXmlParser2::FXmlParser2(IXmlParserHandler* handler, const char* encoding) : handler(handler)
{
    if (handler)
        handler->addRef();
    parser = XML_ParserCreate(encoding);
    if (parser)
        installHandlers();
}

FXmlParser2::~FXmlParser2()
{
    if (parser)
        XML_ParserFree(parser);
    if (handler)
        handler->release();
}

std::int32_t FXmlParser2::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IXmlParser::iid)
    {
        addRef();
        *obj = static_cast<IXmlParser*>(this);
        return S_OK;
    }
    return FObject::queryInterface(iid, obj);
}

void FXmlParser2::installHandlers()
{
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStartElement, onEndElement);
    XML_SetCharacterDataHandler(parser, onCharacterData);
    XML_SetCommentHandler(parser, onComment);
}

void FXmlParser2::setHandler(IXmlParserHandler* newHandler)
{
    if (newHandler)
        newHandler->addRef();
    if (handler)
        handler->release();
    handler = newHandler;
}

bool FXmlParser2::parse(IByteStream* stream)
{
    if (!parser || inExpat)
        return false;
    if (!started)
    {
        started = true;
        documentStart = 0;
        std::int64_t position = 0;
        if (stream && stream->tell(&position) == S_OK && position > 0)
            documentStart = position;
    }
    return parseRest(stream);
}

bool FXmlParser2::parseRest(IByteStream* stream)
{
    // A handler may release the last reference to this parser.
    addRef();
    SharedRef<FXmlParser2> self(this);
    std::int32_t size = kBufferSize;
    for (;;)
    {
        void* buffer = XML_GetBuffer(parser, size);
        if (!buffer)
            return false;
        std::int32_t count = 0;
        // A failed read ends the stream; a count outside the buffer is a failure too.
        if (!stream || stream->read(buffer, size, &count) != S_OK || count < 0 || count > size)
            count = 0;
        const std::uint64_t eventsBefore = events;
        inExpat = true;
        const XML_Status status = XML_ParseBuffer(parser, count, count == 0);
        inExpat = false;
        if (status == XML_STATUS_ERROR)
            return finishAtJunk(stream);
        if (status == XML_STATUS_SUSPENDED || count == 0)
            return true;
        // Expat scans a token that the buffer ends inside (a long attribute
        // value, a comment) from its start again with the next buffer. A
        // buffer that brought no event lay inside such a token, so the next
        // one is twice as long: a token of n bytes is then scanned about
        // four times n over in all, where buffers of one size would scan it
        // n / size times.
        size = events != eventsBefore ? kBufferSize : (size < kMaxBufferSize ? size * 2 : size);
    }
}

bool FXmlParser2::finishAtJunk(IByteStream* stream)
{
    if (XML_GetErrorCode(parser) != kJunkAfterDocument)
        return false;
    // Expat counts bytes from where this document began.
    const XML_Index index = XML_GetCurrentByteIndex(parser);
    if (index > 0 && stream)
        stream->seek(documentStart + index, 0, nullptr);
    return true;
}

void FXmlParser2::stop()
{
    if (parser)
        XML_StopParser(parser, XML_FALSE);
}

bool FXmlParser2::suspend()
{
    if (parser)
        XML_StopParser(parser, XML_TRUE);
    return true;
}

bool FXmlParser2::resume(IByteStream* stream)
{
    if (!parser || inExpat)
        return false;
    addRef();
    SharedRef<FXmlParser2> self(this);
    inExpat = true;
    const XML_Status status = XML_ResumeParser(parser);
    inExpat = false;
    if (status == XML_STATUS_ERROR)
        return finishAtJunk(stream);
    if (status == XML_STATUS_SUSPENDED)
        return true;
    return parseRest(stream);
}

bool FXmlParser2::reset(const char* encoding)
{
    // Expat would free the buffer it is working on.
    if (!parser || inExpat)
        return false;
    XML_ParserReset(parser, encoding);
    installHandlers();
    started = false;
    return true;
}

bool FXmlParser2::setEncoding(const char* encoding)
{
    return parser && XML_SetEncoding(parser, encoding) == XML_STATUS_OK;
}

std::int32_t FXmlParser2::getLineNumber() const
{
    if (!parser)
        return 0;
    auto line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
    if (XML_GetErrorCode(parser) == kAborted)
        --line;
    return static_cast<std::int32_t>(line);
}

bool FXmlParser2::getErrorMessage(IStringResult* result)
{
    if (!parser || !result)
        return false;
    const XML_Error code = XML_GetErrorCode(parser);
    const XML_LChar* text = code == XML_ERROR_NONE ? nullptr : XML_ErrorString(code);
    if (!text)
        return false;
    auto line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
    if (code == kAborted)
        --line;
    String message;
    message.printf8("Xml Error: %s \r\n Line: %I64d", text, line);
    result->setText(message.text8());
    return true;
}

void XMLCALL FXmlParser2::onStartElement(void* user, const XML_Char* name, const XML_Char** attributes)
{
    auto* self = static_cast<FXmlParser2*>(user);
    ++self->events;
    forward(self->handler, [&](IXmlParserHandler* h) { h->startElement(self, name, attributes); });
}

void XMLCALL FXmlParser2::onEndElement(void* user, const XML_Char* name)
{
    auto* self = static_cast<FXmlParser2*>(user);
    ++self->events;
    forward(self->handler, [&](IXmlParserHandler* h) { h->endElement(self, name); });
}

void XMLCALL FXmlParser2::onCharacterData(void* user, const XML_Char* text, int length)
{
    auto* self = static_cast<FXmlParser2*>(user);
    ++self->events;
    forward(self->handler, [&](IXmlParserHandler* h) { h->characterData(self, text, length); });
}

void XMLCALL FXmlParser2::onComment(void* user, const XML_Char* text)
{
    auto* self = static_cast<FXmlParser2*>(user);
    ++self->events;
    forward(self->handler, [&](IXmlParserHandler* h) { h->comment(self, text); });
}
