// The XML parser over Expat: events, errors with their lines, stop, suspend
// and resume, reset, encodings, documents longer than one buffer, and
// handlers that replace themselves or drop the parser while it runs.

#include "files/fxmlparser2.h"

#include "base/classfactory.h"
#include "base/istring.h"
#include "files/fmemorystream.h"
#include "files/xmlhandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

class RecordingHandler : public XmlHandler
{
public:
    std::vector<std::string> events;
    // Called after each start tag is recorded.
    std::function<void(IXmlParser*, const std::string&)> onStart;

    void startElement(IXmlParser* parser, const char* name, const char** attributes) override
    {
        std::string event = std::string("start ") + name;
        for (const char** a = attributes; *a; a += 2)
            event += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(event);
        if (onStart)
            onStart(parser, name);
    }
    void endElement(IXmlParser*, const char* name) override { events.push_back(std::string("end ") + name); }
    void characterData(IXmlParser*, const char* text, std::int32_t length) override
    {
        // Expat may split a run; the table compares joined runs.
        std::string part(text, static_cast<std::size_t>(length));
        if (!events.empty() && events.back().rfind("text ", 0) == 0)
            events.back() += part;
        else
            events.push_back("text " + part);
    }
    void comment(IXmlParser*, const char* text) override { events.push_back(std::string("comment ") + text); }
};

class TextResult : public IStringResult
{
public:
    std::string text = "untouched";
    std::int32_t queryInterface(const FUID&, void**) override { return E_NOINTERFACE; }
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void setText(const char* value) override { text = value; }
};

FMemoryStream* streamOf(const std::string& text)
{
    auto* stream = new FMemoryStream;
    EXPECT_EQ(stream->writeRaw(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
    stream->rewind();
    return stream;
}

std::string errorOf(FXmlParser2& parser)
{
    TextResult result;
    parser.getErrorMessage(&result);
    return result.text;
}

// One parse of a whole document with a fresh recording handler.
struct ParserRun
{
    RecordingHandler* handler = new RecordingHandler;
    FXmlParser2* parser = new FXmlParser2(handler, nullptr);
    ~ParserRun()
    {
        parser->release();
        handler->release();
    }
    bool parse(const std::string& document)
    {
        FMemoryStream* stream = streamOf(document);
        const bool result = parser->parse(stream);
        stream->release();
        return result;
    }
};

TEST(FXmlParser2, MadeByClassIDAndAnswersItsInterface)
{
    FUnknown* unknown = ClassFactory::instance()->createByClassID(IXmlParser::iid);
    ASSERT_NE(unknown, nullptr);
    auto* parser = static_cast<IXmlParser*>(unknown);
    void* obj = nullptr;
    EXPECT_EQ(parser->queryInterface(IXmlParser::iid, &obj), S_OK);
    EXPECT_EQ(obj, parser);
    parser->release();
    auto* object = static_cast<FXmlParser2*>(parser);
    EXPECT_TRUE(object->isTypeOf("FXmlParser2", false));
    EXPECT_TRUE(object->isTypeOf("CmObject", true));
    EXPECT_EQ(object->clone(), nullptr);
    // Without a handler the events go nowhere.
    FMemoryStream* stream = streamOf("<a>t</a>");
    EXPECT_TRUE(parser->parse(stream));
    stream->release();
    EXPECT_EQ(parser->release(), 0u);
}

TEST(FXmlParser2, PassesElementsAttributesTextAndComments)
{
    struct Case
    {
        std::string document;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"<a x=\"1\" y='&amp;&lt;'/>", {"start a x=1 y=&<", "end a"}},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<?pi data?><a><!-- note --><b>t&#x41;</b></a>",
         {"start a", "comment  note ", "start b", "text tA", "end b", "end a"}},
        // Prefixes stay as written; CDATA arrives as plain text.
        {"<ns:a xmlns:ns=\"u\" ns:k=\"v\"><![CDATA[<x>]]></ns:a>",
         {"start ns:a xmlns:ns=u ns:k=v", "text <x>", "end ns:a"}},
        {"<a>one\r\ntwo</a>", {"start a", "text one\ntwo", "end a"}},
    };
    for (const Case& c : cases)
    {
        ParserRun run;
        EXPECT_TRUE(run.parse(c.document)) << c.document;
        EXPECT_EQ(run.handler->events, c.events) << c.document;
        EXPECT_EQ(errorOf(*run.parser), "untouched") << c.document;
    }
}

TEST(FXmlParser2, ReportsErrorsWithTheirLines)
{
    struct Case
    {
        std::string document;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "Xml Error: no element found \r\n Line: 1"},
        {"<a>\n<b>\n</a>", "Xml Error: mismatched tag \r\n Line: 3"},
        {"<a>\n<b", "Xml Error: unclosed token \r\n Line: 2"},
        {"<a>&nope;</a>", "Xml Error: undefined entity \r\n Line: 1"},
        {"<a x=\"1\" x=\"2\"/>", "Xml Error: duplicate attribute \r\n Line: 1"},
    };
    for (const Case& c : cases)
    {
        ParserRun run;
        EXPECT_FALSE(run.parse(c.document)) << c.document;
        EXPECT_EQ(errorOf(*run.parser), c.message) << c.document;
    }
}

TEST(FXmlParser2, RefusesEntityExpansionBombs)
{
    std::string document = "<!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxxxxxxxx\">";
    for (int i = 1; i < 12; ++i)
    {
        const std::string previous = "&e" + std::to_string(i - 1) + ";";
        std::string value;
        for (int j = 0; j < 10; ++j)
            value += previous;
        document += "<!ENTITY e" + std::to_string(i) + " \"" + value + "\">";
    }
    document += "]><a>&e11;</a>";
    ParserRun run;
    EXPECT_FALSE(run.parse(document));
    // The parser's own limit is reported like any other error.
    EXPECT_EQ(errorOf(*run.parser), "Xml Error: limit on input amplification factor (from DTD and entities) "
                                    "breached \r\n Line: 1");
}

TEST(FXmlParser2, EndsAtTheFirstRootAndLeavesTheStreamAtTheNext)
{
    const std::string first = "<a>1</a>";
    const std::string second = "<b>2</b>";
    FMemoryStream* stream = streamOf(first + " \r\n\t" + second + "\n<c/>");
    ParserRun run;
    EXPECT_TRUE(run.parser->parse(stream));
    EXPECT_EQ(stream->tell(), static_cast<std::int64_t>(first.size() + 4));
    // The next document begins in the middle of the stream.
    EXPECT_TRUE(run.parser->reset(nullptr));
    EXPECT_TRUE(run.parser->parse(stream));
    EXPECT_EQ(stream->tell(), static_cast<std::int64_t>(first.size() + 4 + second.size() + 1));
    EXPECT_EQ(run.handler->events,
              (std::vector<std::string>{"start a", "text 1", "end a", "start b", "text 2", "end b"}));
    stream->release();
}

TEST(FXmlParser2, ParsesOnlyOnceUntilReset)
{
    ParserRun run;
    EXPECT_TRUE(run.parse("<a/>"));
    EXPECT_FALSE(run.parse("<b/>"));
    EXPECT_EQ(errorOf(*run.parser), "Xml Error: parsing finished \r\n Line: 1");
    EXPECT_TRUE(run.parser->reset(nullptr));
    EXPECT_TRUE(run.parse("<c/>"));
    EXPECT_EQ(run.handler->events, (std::vector<std::string>{"start a", "end a", "start c", "end c"}));
}

TEST(FXmlParser2, StopFromAHandlerAbortsOnTheHandlersLine)
{
    ParserRun run;
    run.handler->onStart = [](IXmlParser* parser, const std::string& name)
    {
        if (name == "stop")
            parser->stop();
    };
    EXPECT_FALSE(run.parse("<a>\n<b/>\n<stop/>\n<c/>\n</a>"));
    // The empty tag's end comes with its start; nothing after it.
    EXPECT_EQ(run.handler->events.back(), "end stop");
    // Expat stands on line 3; an aborted parse reports one line less.
    EXPECT_EQ(run.parser->getLineNumber(), 2);
    EXPECT_EQ(errorOf(*run.parser), "Xml Error: parsing aborted \r\n Line: 2");
}

// A document longer than one buffer, with one element per line.
std::string longDocument(std::int32_t elements)
{
    std::string document = "<root>\n";
    for (std::int32_t i = 0; i < elements; ++i)
        document += "<item n=\"" + std::to_string(i) + "\">some text for the item</item>\n";
    return document + "</root>";
}

TEST(FXmlParser2, ReadsDocumentsOverSeveralBuffers)
{
    const std::string document = longDocument(3000);
    ASSERT_GT(document.size(), 3u * FXmlParser2::kBufferSize);
    ParserRun run;
    EXPECT_TRUE(run.parse(document));
    EXPECT_EQ(run.handler->events.size(), 2u + 3000u * 4u + 1u);
    EXPECT_EQ(run.handler->events[1 + 2999 * 4 + 1], "start item n=2999");
}

// A memory stream that counts the reads the parser makes.
class CountingStream : public FMemoryStream
{
public:
    std::int64_t readRaw(void* buffer, std::int64_t size) override
    {
        ++reads;
        return FMemoryStream::readRaw(buffer, size);
    }
    std::int32_t reads = 0;
};

// Expat scans a token that a buffer ends inside from its start again with
// every further buffer: a long attribute value comes in a few buffers that
// grow, not in one buffer of 32 KB after another (128 for this one), which
// made reading it quadratic in its length.
TEST(FXmlParser2, ALongValueIsReadInAFewGrowingBuffers)
{
    const std::string value(4 * 1024 * 1024, 'v');
    const std::string document = "<root><a v=\"" + value + "\"/>" + longDocument(3000).substr(6);
    auto* stream = new CountingStream;
    ASSERT_EQ(stream->writeRaw(document.data(), static_cast<std::int64_t>(document.size())),
              static_cast<std::int64_t>(document.size()));
    stream->rewind();
    ParserRun run;
    EXPECT_TRUE(run.parser->parse(stream));
    // The root, a and its end, then the elements of longDocument.
    ASSERT_EQ(run.handler->events.size(), 3u + 1u + 3000u * 4u + 1u);
    EXPECT_EQ(run.handler->events[1], "start a v=" + value);
    EXPECT_EQ(run.handler->events.back(), "end root");
    // 32 KB to 4 MB is 8 doublings; the elements after the value come in
    // buffers of 32 KB again (about 9 of them).
    EXPECT_LT(stream->reads, 24);
    stream->release();
}

TEST(FXmlParser2, SuspendAndResumeDeliverEveryEventOnce)
{
    const std::string document = longDocument(3000);
    ParserRun whole;
    ASSERT_TRUE(whole.parse(document));

    ParserRun run;
    std::int32_t suspensions = 0;
    std::int32_t items = 0;
    run.handler->onStart = [&](IXmlParser* parser, const std::string& name)
    {
        if (name == "item" && ++items % 700 == 0)
        {
            // Not while suspended: the encoding is fixed once parsing began.
            EXPECT_FALSE(parser->setEncoding("UTF-8"));
            EXPECT_TRUE(parser->suspend());
            ++suspensions;
        }
    };
    FMemoryStream* stream = streamOf(document);
    EXPECT_TRUE(run.parser->parse(stream));
    std::int32_t resumes = 0;
    while (resumes < suspensions)
    {
        ++resumes;
        EXPECT_FALSE(run.parser->setEncoding("UTF-8"));
        EXPECT_TRUE(run.parser->resume(stream));
    }
    stream->release();
    EXPECT_GT(suspensions, 3);
    EXPECT_EQ(run.handler->events, whole.handler->events);
    // Resuming a parser that is not suspended fails.
    EXPECT_FALSE(run.parser->resume(nullptr));
}

TEST(FXmlParser2, ResetKeepsTheHandlerAndTakesANewEncoding)
{
    ParserRun run;
    EXPECT_TRUE(run.parse("<a>\xC3\xA9</a>"));
    EXPECT_TRUE(run.parser->reset("ISO-8859-1"));
    EXPECT_TRUE(run.parse("<b>\xE9</b>"));
    EXPECT_EQ(run.handler->events, (std::vector<std::string>{"start a", "text \xC3\xA9", "end a", "start b",
                                                             "text \xC3\xA9", "end b"}));
}

TEST(FXmlParser2, DeliversUtf8WhateverTheDocumentsEncoding)
{
    struct Case
    {
        const char* encoding; // given to the parser, or null
        std::string document;
    };
    const std::vector<Case> cases = {
        {nullptr, "<a v=\"\xC3\xA9\">\xC3\xA9</a>"},
        {nullptr, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\">\xE9</a>"},
        {"ISO-8859-1", "<a v=\"\xE9\">\xE9</a>"},
        // The parser's encoding overrides the declaration.
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xC3\xA9\">\xC3\xA9</a>"},
    };
    for (const Case& c : cases)
    {
        ParserRun run;
        if (c.encoding)
        {
            EXPECT_TRUE(run.parser->setEncoding(c.encoding));
        }
        EXPECT_TRUE(run.parse(c.document)) << c.document;
        EXPECT_EQ(run.handler->events,
                  (std::vector<std::string>{"start a v=\xC3\xA9", "text \xC3\xA9", "end a"}))
            << c.document;
    }
    // Latin-1 bytes read as UTF-8 are an error.
    ParserRun run;
    EXPECT_FALSE(run.parse("<a>\xE9</a>"));
    EXPECT_EQ(errorOf(*run.parser), "Xml Error: not well-formed (invalid token) \r\n Line: 1");
}

TEST(FXmlParser2, HandlersMayReplaceThemselvesOrDropTheParser)
{
    // Only the parser holds the handler, and the handler takes itself off in
    // its first event: the parser keeps it alive for the rest of that event,
    // and later events go nowhere.
    {
        auto* handler = new RecordingHandler;
        auto* parser = new FXmlParser2(handler, nullptr);
        handler->release();
        std::vector<std::string>* events = &handler->events;
        std::vector<std::string> seen;
        handler->onStart = [&seen, events](IXmlParser* p, const std::string&)
        {
            p->setHandler(nullptr);
            events->push_back("still here");
            seen = *events;
        };
        FMemoryStream* stream = streamOf("<a><b/></a>");
        EXPECT_TRUE(parser->parse(stream));
        stream->release();
        EXPECT_EQ(seen, (std::vector<std::string>{"start a", "still here"}));
        parser->release();
    }
    // The last reference to the parser goes inside an event: parsing ends
    // normally first.
    {
        auto* handler = new RecordingHandler;
        auto* parser = new FXmlParser2(handler, nullptr);
        handler->onStart = [&parser](IXmlParser* p, const std::string&)
        {
            if (parser)
            {
                EXPECT_FALSE(p->parse(nullptr));
                EXPECT_FALSE(p->reset(nullptr));
                parser->release();
                parser = nullptr;
            }
        };
        FMemoryStream* stream = streamOf("<a><b/></a>");
        FXmlParser2* running = parser;
        EXPECT_TRUE(running->parse(stream));
        stream->release();
        EXPECT_EQ(handler->events, (std::vector<std::string>{"start a", "start b", "end b", "end a"}));
        handler->release();
    }
}

TEST(XmlHandler, KeepsAStackOfOwnedObjects)
{
    auto* handler = new XmlHandler;
    EXPECT_EQ(handler->top(), nullptr);
    auto* first = new CmObject;
    auto* second = new CmObject;
    handler->push(first);
    handler->push(second);
    EXPECT_EQ(handler->top(), second);
    handler->pop();
    EXPECT_EQ(handler->top(), first);
    void* obj = nullptr;
    EXPECT_EQ(handler->queryInterface(IXmlParserHandler::iid, &obj), S_OK);
    EXPECT_EQ(obj, static_cast<IXmlParserHandler*>(handler));
    handler->release();
    // The handler releases what is left on its stack.
    EXPECT_EQ(handler->release(), 0u);
}

} // namespace
