// XmlReader: tokens and the events they make, end tags, text runs,
// comments, declarations, attribute values with their entities and code
// pages, the bounds on what a document can make the reader hold, and
// truncated or malformed input read in blocks and byte by byte.

#include "files/xmlreader.h"

#include "base/cmstring.h"
#include "files/fmemorystream.h"
#include "files/fxmlattribute.h"
#include "tests/platform/heapallocations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A memory stream that hands out at most one byte per read, so every
// look-ahead of the reader crosses a refill.
class TrickleStream : public FMemoryStream
{
public:
    std::int64_t readRaw(void* buffer, std::int64_t size) override
    {
        return FMemoryStream::readRaw(buffer, size > 0 ? 1 : 0);
    }
};

template <class Stream = FMemoryStream> Stream* streamOf(const std::string& text)
{
    auto* stream = new Stream;
    EXPECT_EQ(stream->writeRaw(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
    stream->rewind();
    return stream;
}

std::string textOf(const String& string)
{
    if (string.isWideString())
    {
        std::string out = "u:";
        for (std::int32_t i = 0; i < string.length(); ++i)
            out += std::to_string(static_cast<int>(string.getChar16(i))) + ",";
        return out;
    }
    return std::string(string.text8(), static_cast<std::size_t>(string.length()));
}

// Writes every event as one line of text.
class RecordingReader : public XmlReader
{
public:
    explicit RecordingReader(FStream* stream, std::uint32_t options = 0) : XmlReader(stream, true)
    {
        setFlags(options);
    }

    std::vector<std::string> events;
    // Element names whose content the handler reads with a nested parse or
    // skips.
    std::string nestedParse;
    std::string skip;

protected:
    bool startElement(const char* name, CmArray& attributes, bool empty, void* user) override
    {
        std::string event = std::string("start ") + name;
        for (std::int32_t i = 0; i < attributes.count(); ++i)
        {
            const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
            event += " " + textOf(attribute->name) + "=" + textOf(attribute->value);
        }
        if (empty)
            event += " /";
        events.push_back(event);
        if (!empty && name == skip)
            return skipElement();
        if (!empty && (nestedParse == "*" || name == nestedParse))
            return parse(user);
        return true;
    }
    bool endElement(const char* name, void*) override
    {
        events.push_back(std::string("end ") + name);
        return true;
    }
    void characterData(const char* text, std::int32_t length, void*) override
    {
        events.push_back("text " + std::string(text, static_cast<std::size_t>(length)));
    }
    void comment(const char* text, void*, bool final) override
    {
        events.push_back(std::string(final ? "comment " : "part ") + text);
    }
};

using Events = std::vector<std::string>;

struct ParseCase
{
    const char* document;
    bool result;
    std::int32_t error;
    Events events;
};

// Runs each case over a stream read in blocks and over one read byte by
// byte: both must give the same events.
void runCases(const std::vector<ParseCase>& cases, std::uint32_t options = 0)
{
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.document);
        for (bool trickle : {false, true})
        {
            SCOPED_TRACE(trickle ? "byte by byte" : "in blocks");
            FStream* stream =
                trickle ? static_cast<FStream*>(streamOf<TrickleStream>(c.document)) : streamOf(c.document);
            RecordingReader reader(stream, options);
            stream->release();
            EXPECT_EQ(reader.parse(nullptr), c.result);
            EXPECT_EQ(reader.getError(), c.error);
            EXPECT_EQ(reader.events, c.events);
        }
    }
}

TEST(XmlReader, ElementsTextAndEndTags)
{
    runCases({
        // The text of an element carries child markup as written.
        {"<a>x<b/>y</a>", true, 0, {"start a", "text x<b/>y", "text ", "end a"}},
        {"<a>\n  <b/>\n</a>", true, 0, {"start a", "start b /", "end a"}},
        // Compared over the open name's length.
        {"<abc></abcdef>", true, 0, {"start abc", "end abc"}},
        {"<a><b></b>", true, 0, {"start a", "start b", "end b"}},
        {"<a>x</b>y</a>", true, 0, {"start a", "text x</b>y", "text ", "end a"}},
        {"<a></b>", false, 1, {"start a"}},
        {"</a>", false, 1, {}},
        {"<a></ a>", false, 1, {"start a"}},
        {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \">\">] \">\"><a/>", true, 0, {"start a /"}},
        {"<![CDATA[ <a> ]] ]]><b/>", true, 0, {"start b /"}},
        {"<!-- a <!-- <c/> --> b --><d/>", true, 0, {"start d /"}},
        {"<a/>tail<b/>", true, 0, {"start a /", "text tail", "text ", "start b /"}},
        {"<a>1 < 2</a>", true, 0, {"start a", "text 1 < 2", "text ", "end a"}},
    });
}

TEST(XmlReader, MalformedAndTruncatedInputFailsCleanly)
{
    runCases({
        {"<a>text", false, 3, {"start a", "text text"}},
        {"<a x=\"1\"", false, 1, {}},
        {"<a x=\"1", false, 1, {}},
        {"<a x=1/>", false, 1, {}},
        {"<a x/>", false, 1, {}},
        {"<a/x>", false, 1, {}},
        {"<a ?x>", false, 1, {}},
        {"<a", false, 1, {}},
        {"<a></a", false, 1, {"start a"}},
        {"<!x>", false, 1, {}},
        {"<!-- open", false, 3, {}},
        {"<!-- <!-- -->", false, 3, {}},
        {"<![CDATA[ open ]]", false, 3, {}},
        {"<!DOCTYPE a [ > ", false, 3, {}},
        {"<!DOCTYPE a \">", false, 3, {}},
        {"<!", false, 1, {}},
        {"<!-", false, 3, {}},
        {">", false, 3, {"text >"}},
        {"<a>/></a>", true, 0, {"start a", "text />", "text ", "end a"}},
        // A declaration may not span lines.
        {"<?xml version=\"1.0\"\n encoding=\"utf-8\"?>", false, 1, {}},
        // A 0 byte ends the input.
        {std::string("<a/>\0<b/>", 9).c_str(), true, 0, {"start a /"}},
    });
}

// Whether the input ended before the document did: with an element open,
// inside a tag, a value, a text or a comment, or at a 0 byte before the
// stream's end. A document whose elements are all closed, or that fails
// before its end, is not cut short. In blocks and byte by byte alike, and
// with the handler reading an element's content in a parse of its own.
TEST(XmlReader, TellsWhetherTheInputEndedBeforeTheDocument)
{
    const struct
    {
        std::string document;
        bool cutShort;
    } cases[] = {
        {"<a><b/></a>", false},
        {"<a><b/></a>\r\n", false},
        {"<a x=1/><b>", false}, // failed before the end
        {"<a><b/>", true},
        {"<a><b/></a", true},
        {"<a><b x=\"1", true},
        {"<a><b", true},
        {"<a>text", true},
        {"<a><!-- open", true},
        {std::string("<a><b/>\0</a>", 12), true},
        {std::string("<a/>\0<b/>", 9), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.document.c_str()) + " (" + std::to_string(c.document.size()) + " bytes)");
        for (bool trickle : {false, true})
        {
            SCOPED_TRACE(trickle ? "byte by byte" : "in blocks");
            FStream* stream =
                trickle ? static_cast<FStream*>(streamOf<TrickleStream>(c.document)) : streamOf(c.document);
            RecordingReader reader(stream);
            stream->release();
            reader.nestedParse = "*";
            static_cast<void>(reader.parse(nullptr));
            EXPECT_EQ(reader.wasCutShort(), c.cutShort);
        }
    }
}

// With kWrittenTagsOnly, a tag that no writer of ours writes, since its
// quoting is broken, is damage: an attribute whose name holds a quote, a
// blank, "<", ">" or "/" (what a stray or missing quote makes of the rest
// of a tag), or a value holding a "<" (the writers escape every one). The
// reading stops at that tag: what came before it is reported, the tag and
// the rest are not. Written forms read as ever: a reference that does not
// decode stays as written, an escaped "<", blanks around "=", the other
// quote inside a value. Without the option (the description reader's
// rules) the same tags are taken as before.
TEST(XmlReader, BrokenQuotingInATagIsDamageWhenOnlyWrittenTagsAreRead)
{
    const struct
    {
        const char* document;
        bool damaged;
        Events written; // with the option
        Events lenient; // without it; empty: not compared
    } cases[] = {
        {"<r><a/><b v=\"\"1\"/><c n=\"2\"/></r>", true, {"start r", "start a /"}, {}},
        {"<r><a/><b v=\"1/><c n=\"2\"/></r>", true, {"start r", "start a /"}, {}},
        {"<r><a/><b \"v=\"1\"/></r>",
         true,
         {"start r", "start a /"},
         {"start r", "start a /", "start b \"v=1 /", "end r"}},
        {"<r><a/><b v\"=\"1\"/></r>", true, {"start r", "start a /"}, {}},
        {"<r><a/><b v'=\"1\"/></r>", true, {"start r", "start a /"}, {}},
        {"<r><a/><b v w=\"1\"/></r>",
         true,
         {"start r", "start a /"},
         {"start r", "start a /", "start b v=1 /", "end r"}},
        {"<r><a/><b v<w=\"1\"/></r>", true, {"start r", "start a /"}, {}},
        {"<r><a/><b v>w=\"1\"/></r>", true, {"start r", "start a /"}, {}},
        {"<r><a/><b v/w=\"1\"/></r>", true, {"start r", "start a /"}, {}},
        {"<r><a/><b v=\"1<2\"/></r>",
         true,
         {"start r", "start a /"},
         {"start r", "start a /", "start b v=1<2 /", "end r"}},
        {"<?xml version=\"\"1.0\" encoding=\"utf-8\"?><r/>", true, {}, {}},
        {"<r><b v=\"&UBaseView\" w=\"&lt;x\" x = \"1\" y='say \"x\"'/></r>",
         false,
         {"start r", "start b v=&UBaseView w=<x x=1 y=say \"x\" /", "end r"},
         {"start r", "start b v=&UBaseView w=<x x=1 y=say \"x\" /", "end r"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.document);
        for (bool trickle : {false, true})
        {
            SCOPED_TRACE(trickle ? "byte by byte" : "in blocks");
            for (bool onlyWritten : {true, false})
            {
                SCOPED_TRACE(onlyWritten ? "written tags only" : "lenient");
                FStream* stream = trickle ? static_cast<FStream*>(streamOf<TrickleStream>(c.document))
                                          : streamOf(c.document);
                RecordingReader reader(stream, onlyWritten ? XmlReader::kWrittenTagsOnly : 0);
                stream->release();
                reader.nestedParse = "*";
                const bool parsed = reader.parse(nullptr);
                if (onlyWritten)
                {
                    EXPECT_EQ(reader.wasDamaged(), c.damaged);
                    EXPECT_EQ(parsed, !c.damaged);
                    EXPECT_EQ(reader.getError(), c.damaged ? XmlReader::kErrorMalformed : 0);
                    EXPECT_EQ(reader.events, c.written);
                    EXPECT_FALSE(reader.wasCutShort());
                }
                else
                {
                    EXPECT_FALSE(reader.wasDamaged());
                    if (!c.lenient.empty())
                    {
                        EXPECT_TRUE(parsed);
                        EXPECT_EQ(reader.events, c.lenient);
                    }
                }
            }
        }
    }
}

TEST(XmlReader, AttributeValuesDecodeEntities)
{
    runCases({
        {"<a x='1' y = \"&lt;&amp;\"/>", true, 0, {"start a x=1 y=<& /"}},
        {"<a v=\"&#x41;&#65;\"/>", true, 0, {"start a v=AA /"}},
        {"<a v=\"&bogus;&#0;&amp\"/>", true, 0, {"start a v=&bogus;&#0;&amp /"}},
        {"<a v=\"&amp;lt;\"/>", true, 0, {"start a v=&lt; /"}},
        {"<a v=\"&quot;\"\n\tw=\"\"/>", true, 0, {"start a v=\" w= /"}},
        {"<a v=\"it's\" w='say \"x\"'/>", true, 0, {"start a v=it's w=say \"x\" /"}},
        // Without the option a backslash does not protect a quote.
        {"<a v=\"x\\\"/>", true, 0, {"start a v=x\\ /"}},
    });
    runCases({{"<a v=\"x\\\"y\"/>", true, 0, {"start a v=x\\\"y /"}}}, XmlReader::kBackslashQuotes);
}

// The reader reuses its attribute objects from tag to tag: each tag still
// sees exactly its own names and values, shorter or longer than the last,
// widened or not.
TEST(XmlReader, ReusedAttributesHoldEachTagsOwnTexts)
{
    runCases({{"<r><a name=\"a long first value\" size=\"0,0,80,20\"/><b n=\"x\" s=\"\"/>"
               "<c name=\"a longer value than the first\" size=\"1\" extra=\"&amp;more\"/>"
               "<d name=\"\" size=\"y\"/></r>",
               true,
               0,
               {"start r", "start a name=a long first value size=0,0,80,20 /", "start b n=x s= /",
                "start c name=a longer value than the first size=1 extra=&more /", "start d name= size=y /",
                "end r"}}});
    runCases({{"<r><a v=\"0,0,80,20\"/><b v=\"0,0,90,20\"/><c v=\"0,0,90,20\"/><d w=\"0,0,90,20\"/></r>",
               true,
               0,
               {"start r", "start a v=0,0,80,20 /", "start b v=0,0,90,20 /", "start c v=0,0,90,20 /",
                "start d w=0,0,90,20 /", "end r"}}});
    runCases({{"<r><a v=\"&eacute;\"/><b v=\"plain and long\"/><c v=\"&eacute;x\"/></r>",
               true,
               0,
               {"start r", "start a v=u:233, /", "start b v=plain and long /", "start c v=u:233,120, /", "end r"}}},
             XmlReader::kAnsiValues);
}

TEST(XmlReader, AttributeCodePages)
{
    runCases({{"<a v=\"&eacute;\" w=\"plain\"/>", true, 0, {"start a v=\xE9 w=plain /"}}});
    runCases({{"<a v=\"&eacute;\"/>", true, 0, {"start a v=\x8E /"}}}, XmlReader::kMacEntities);
    // Only a value in which a reference made a high byte is widened.
    runCases({{"<a v=\"&eacute;x\" w=\"\xE9\"/>", true, 0, {"start a v=u:233,120, w=\xE9 /"}}},
             XmlReader::kAnsiValues);
}

TEST(XmlReader, Options)
{
    // The attribute name would begin with the blank.
    runCases({{"<a x=\"1\"/>", false, 1, {}}}, XmlReader::kBlanksAsText);
    runCases({{"<a> <b/> </a>", true, 0, {"start a", "text  <b/> ", "text ", "end a"}}},
             XmlReader::kBlanksAsText);
    runCases({{"<a></a><b/>", true, 0, {"start a", "end a"}}}, XmlReader::kStopAfterRoot);
}

TEST(XmlReader, Comments)
{
    const std::uint32_t deliver = XmlReader::kDeliverComments;
    runCases(
        {
            {"<!-- a-b --><x/>", true, 0, {"comment  ab ", "start x /"}},
            {"<!--a\r\nb-->", true, 0, {"comment a\rb"}},
            {"<!--a<!--b-->c-->", true, 0, {"comment abc"}},
            {"<!--a<b<!-c-->", true, 0, {"comment abc"}},
            {"<!---->", true, 0, {}},
        },
        deliver);
    runCases({{"<!--a<!--b-->c-->", false, 3, {"comment a", "comment b", "text c-->"}}},
             deliver | XmlReader::kFlatComments);

    const std::string body(5000, 'c');
    FMemoryStream* stream = streamOf("<!--" + body + "-->");
    RecordingReader reader(stream, deliver);
    stream->release();
    EXPECT_TRUE(reader.parse(nullptr));
    EXPECT_EQ(reader.events, (Events{"part " + body.substr(0, 4094), "comment " + body.substr(4094)}));
}

TEST(XmlReader, LongTextArrivesInPartsThenAnEmptyPart)
{
    const std::string text(10000, 't');
    for (const std::string& document : {"<a>" + text + "</a>", "<a>" + text})
    {
        FMemoryStream* stream = streamOf(document);
        RecordingReader reader(stream);
        stream->release();
        const bool complete = document.size() > 3 + text.size();
        EXPECT_EQ(reader.parse(nullptr), complete);
        std::string joined;
        for (const std::string& event : reader.events)
            if (event.rfind("text ", 0) == 0)
                joined += event.substr(5);
        if (complete)
        {
            EXPECT_TRUE(joined == text);
            EXPECT_EQ(reader.events.size(), 6u); // start, 4096, 4096, rest, "", end
            EXPECT_EQ(reader.events[4], "text ");
        }
        else
        {
            EXPECT_EQ(reader.getError(), XmlReader::kErrorUnexpectedEnd);
        }
    }
}

TEST(XmlReader, DeclarationSetsUtf8CodePage)
{
    const struct
    {
        const char* document;
        std::uint32_t codePage;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", 65001},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", 0},
        {"<?xml version=\"1.0\"?><a/>", 0},
    };
    for (const auto& c : cases)
    {
        FMemoryStream* stream = streamOf(c.document);
        RecordingReader reader(stream);
        stream->release();
        EXPECT_TRUE(reader.parse(nullptr)) << c.document;
        EXPECT_EQ(reader.getCodePage(), c.codePage) << c.document;
    }
}

std::string attributeOf(std::int32_t nameLength, std::int32_t valueLength)
{
    return std::string(static_cast<std::size_t>(nameLength), 'n') + "=\"" +
           std::string(static_cast<std::size_t>(valueLength), 'v') + "\"";
}

std::string nested(std::int32_t depth)
{
    std::string document;
    for (std::int32_t i = 0; i < depth; ++i)
        document += "<e>";
    for (std::int32_t i = 0; i < depth; ++i)
        document += "</e>";
    return document;
}

TEST(XmlReader, BoundsOnWhatADocumentMakesTheReaderHold)
{
    const struct
    {
        std::string document;
        bool result;
    } cases[] = {
        {"<a " + attributeOf(47, 10) + "/>", true},
        {"<a " + attributeOf(48, 10) + "/>", false},
        // A value may be longer than a token, up to its own bound.
        {"<a " + attributeOf(5, XmlReader::kMaxValueLength) + "/>", true},
        {"<a " + attributeOf(5, XmlReader::kMaxValueLength + 1) + "/>", false},
        // Longer than a token.
        {"<a " + std::string(5000, 'n') + "=\"v\"/>", false},
        {"<" + std::string(5000, 'a') + "/>", false},
        {"<a></" + std::string(5000, 'a') + ">", false},
        {"<?" + std::string(5000, 'x') + "?>", false},
        {nested(XmlReader::kMaxDepth), true},
        {nested(XmlReader::kMaxDepth + 1), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.document.substr(0, 40) + "... " + std::to_string(c.document.size()));
        FMemoryStream* stream = streamOf(c.document);
        RecordingReader reader(stream);
        stream->release();
        EXPECT_EQ(reader.parse(nullptr), c.result);
        if (!c.result)
        {
            EXPECT_EQ(reader.getError(), XmlReader::kErrorMalformed);
        }
    }
}

// The longest value, as written and with references, comes whole in every
// way of reading it: in blocks and byte by byte, with and without
// backslashed quotes; one byte more is refused.
TEST(XmlReader, TheLongestValueArrivesWhole)
{
    std::string plain;
    for (std::int32_t i = 0; i < XmlReader::kMaxValueLength; ++i)
        plain += static_cast<char>('a' + i % 26);
    // References decode to fewer bytes than they are written with.
    std::string referenced;
    std::string decoded;
    while (referenced.size() + 5 <= static_cast<std::size_t>(XmlReader::kMaxValueLength))
    {
        referenced += "&amp;";
        decoded += "&";
    }
    const struct
    {
        std::string value;
        std::string expected;
    } values[] = {{plain, plain}, {referenced, decoded}, {plain + "x", ""}};
    for (const auto& v : values)
    {
        for (const std::uint32_t options : {0u, XmlReader::kBackslashQuotes})
        {
            for (const bool trickle : {false, true})
            {
                SCOPED_TRACE(std::to_string(v.value.size()) + (options ? " backslashed" : "") +
                             (trickle ? " byte by byte" : " in blocks"));
                const std::string document = "<a v=\"" + v.value + "\" w='1'/><b/>";
                FStream* stream =
                    trickle ? static_cast<FStream*>(streamOf<TrickleStream>(document)) : streamOf(document);
                RecordingReader reader(stream, options);
                stream->release();
                EXPECT_EQ(reader.parse(nullptr), !v.expected.empty());
                if (v.expected.empty())
                {
                    EXPECT_EQ(reader.getError(), XmlReader::kErrorMalformed);
                    continue;
                }
                EXPECT_EQ(reader.events, (Events{"start a v=" + v.expected + " w=1 /", "start b /"}));
            }
        }
    }
}

// Counts the heap allocations made while the tags "a" are read, from the
// start of the element "r", whose content it reads with a nested parse
// (which reads its tags into a list of its own).
class AllocationCountingReader : public XmlReader
{
public:
    using XmlReader::XmlReader;

    std::uint64_t startOfR = 0;
    std::uint64_t atA = 0;
    std::int32_t attributesOfA = 0;

protected:
    bool startElement(const char* name, CmArray& attributes, bool empty, void* user) override
    {
        if (std::string(name) == "r")
        {
            startOfR = threadHeapAllocations();
            return empty || parse(user);
        }
        atA = threadHeapAllocations();
        attributesOfA = attributes.count();
        return true;
    }
};

// Reading a tag's attributes is linear in their number: once the reader
// holds attributes to reuse, a tag of many more costs a few allocations,
// as the list they come in grows by doubling.
TEST(XmlReader, ManyAttributesOfATagCostTheirListAFewAllocations)
{
    constexpr std::int32_t kAttributes = 20000;
    std::string tag = "<a";
    for (std::int32_t i = 0; i < kAttributes; ++i)
        tag += " n" + std::to_string(i) + "=\"v\"";
    tag += "/>";
    // The first tag leaves the reader its attributes; the second, inside
    // "r", reuses them into a fresh list.
    FMemoryStream* stream = streamOf(tag + "<r>" + tag + "</r>");
    AllocationCountingReader reader(stream, true);
    stream->release();
    ASSERT_TRUE(reader.parse(nullptr));
    EXPECT_EQ(reader.attributesOfA, kAttributes);
    ASSERT_GE(reader.atA, reader.startOfR);
    EXPECT_LT(reader.atA - reader.startOfR, 64u);
}

TEST(XmlReader, HandlersParseOrSkipTheElementTheyAreGiven)
{
    FMemoryStream* stream = streamOf("<r><a x=\"1\"><b/>t</a><s><c><d/></c>u</s><e/></r>");
    RecordingReader reader(stream);
    stream->release();
    reader.nestedParse = "a";
    reader.skip = "s";
    EXPECT_TRUE(reader.parse(nullptr));
    EXPECT_EQ(reader.events, (Events{"start r", "start a x=1", "start b /", "text t", "text ", "end a",
                                     "start s", "start c", "start d /", "start e /", "end r"}));

    // A handler that reads every element with a nested parse: the nesting
    // of the document cannot take the stack with it.
    for (std::int32_t depth : {XmlReader::kMaxDepth, XmlReader::kMaxDepth + 1})
    {
        FMemoryStream* deep = streamOf(nested(depth));
        RecordingReader deepReader(deep);
        deep->release();
        deepReader.nestedParse = "*";
        EXPECT_EQ(deepReader.parse(nullptr), depth <= XmlReader::kMaxDepth) << depth;
    }
}

TEST(XmlReader, SyncStreamLeavesTheStreamAfterWhatWasRead)
{
    FMemoryStream* stream = streamOf("<a>x</a>REST");
    RecordingReader reader(stream, XmlReader::kStopAfterRoot);
    stream->release();
    EXPECT_TRUE(reader.parse(nullptr));
    reader.syncStream();
    char rest[8] = {};
    EXPECT_EQ(reader.getStream()->readRaw(rest, 7), 4);
    EXPECT_STREQ(rest, "REST");
}

TEST(XmlReader, CountsLineEnds)
{
    const struct
    {
        const char* document;
        std::int32_t lines;
    } cases[] = {
        {"<a>\n  <b/>\n</a>", 2},
        {"<a>\r\n\n<b/>\n\r</a>", 3},
        {"<!--\r\r--><![CDATA[\n]]><!DOCTYPE a\r\n>", 4},
        {"<a\nx=\"1\"\r\n/>", 2},
        // White space between "=" and the value is skipped uncounted.
        {"<a x=\n\"1\"/>", 0},
        // Only CR LF and LF CR pair up: two equal ends are two lines.
        {"<a>\n\n\n</a>", 3},
        {"<a>\r\r</a>", 2},
        {"<a\r\rx=\"1\"\n\n/>", 4},
        {"<!--\n\n--><![CDATA[\r\r]]>", 4},
    };
    for (const auto& c : cases)
    {
        FMemoryStream* stream = streamOf(c.document);
        RecordingReader reader(stream);
        stream->release();
        EXPECT_TRUE(reader.parse(nullptr)) << c.document;
        EXPECT_EQ(reader.getLineCount(), c.lines) << c.document;
    }
}

TEST(XmlReader, ErrorReports)
{
    FMemoryStream* stream = streamOf("<a>\r\n\n<b></c>");
    RecordingReader reader(stream);
    stream->release();
    EXPECT_EQ(reader.currentElementName().length(), 0);
    EXPECT_FALSE(reader.parse(nullptr));
    EXPECT_EQ(textOf(String(reader.errorText().text8())), "Xml data malformed!");
    String line;
    reader.errorLine(line);
    EXPECT_EQ(textOf(String(line.text8())), "Line 3");
    EXPECT_EQ(textOf(String(reader.currentElementName().text8())), "a");
    reader.setError(3);
    EXPECT_EQ(textOf(String(reader.errorText().text8())), "Unexpected end of file!");
    reader.setError(9);
    EXPECT_EQ(reader.errorText().length(), 0);
}

TEST(XmlReader, DecodeText)
{
    const struct
    {
        std::uint32_t flags;
        std::string text;
        std::string expected;
    } cases[] = {
        {0, "  a\r\n\t b\n\nc\n\r\nd", "a\nb\nc\n\nd"},
        {XmlReader::kLineEndsAsBlanks, "a\n  b\r\n", "a b "},
        {XmlReader::kDecodeEntities, "x&amp;y&lt;&#65;", "x&y<A"},
        {XmlReader::kDecodeEntities, "&toolongname;&bogus;&amp &", "&toolongname;&bogus;&amp "},
        {XmlReader::kDecodeEntities, "&;&nbsp;", std::string("&;\xA0")},
        {0, "&amp;", "&amp;"},
        {0, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        XmlReader::TextDecodeState state;
        state.flags = c.flags;
        const std::int32_t length =
            XmlReader::decodeText(state, c.text.data(), static_cast<std::int32_t>(c.text.size()));
        ASSERT_EQ(length, static_cast<std::int32_t>(c.expected.size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.output.getData()),
                              static_cast<std::size_t>(length)),
                  c.expected);
    }
}

} // namespace
