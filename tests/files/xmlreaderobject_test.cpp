// The XML reader as a component object: made by class ID, forwarding its
// events to a handler, the limit on attributes, open, abort and syncStream.

#include "files/xmlreaderobject.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Turns each callback into strings in one vector, so a test can compare both the content and the
// order of events. A start tag adds two entries: the tag with its attributes, then what the reader
// calls its current element at that moment.
class RecordingHandler : public IXmlReaderHandler
{
public:
    std::vector<std::string> events;
    std::int32_t abortAt = -1; // aborts with this reason at the start of "stop"

    bool startElement(IXmlReader* reader, const char* name, std::int32_t count, const char* const* names,
                      const char* const* values, bool empty, void*) override
    {
        std::string event = std::string("start ") + name;
        for (std::int32_t i = 0; i < count; ++i)
            event += std::string(" ") + names[i] + "=" + values[i];
        events.push_back(event + (empty ? " /" : ""));
        // Asked from inside the callback, because the answer depends on how far the reader has
        // got. For an empty tag it is the parent: at <b/> inside <a> it gives "a".
        const char* current = nullptr;
        reader->getCurrentElement(&current);
        events.push_back(std::string("current ") + current);
        // The abort comes after both entries are recorded, and the callback still returns true, so
        // what ends the parse is the abort and not the return value.
        if (abortAt >= 0 && std::string(name) == "stop")
            reader->abort(abortAt);
        return true;
    }
    bool endElement(IXmlReader*, const char* name, void*) override
    {
        events.push_back(std::string("end ") + name);
        return true;
    }
    void characterData(IXmlReader*, const char* text, std::int32_t length, void*) override
    {
        // The length decides how much is copied, so an event of length 0 is recorded as "text "
        // with nothing after it.
        events.push_back("text " + std::string(text, static_cast<std::size_t>(length)));
    }
};

// The caller owns the reference to the new stream and must release it. The rewind is needed
// because writing leaves the position at the end, where a reader would find nothing.
FMemoryStream* streamOf(const std::string& text)
{
    auto* stream = new FMemoryStream;
    EXPECT_EQ(stream->writeRaw(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
    stream->rewind();
    return stream;
}

// The stream's object interface, as a component sees it.
FUnknown* unknownOf(FMemoryStream* stream)
{
    return static_cast<FObject*>(stream);
}

IXmlReader* createReader(const FUID& classID)
{
    FUnknown* unknown = ClassFactory::instance()->createByClassID(classID);
    // A plain cast without queryInterface, so the class ID must be one that makes an XML reader.
    // Null stays null and can be checked by the caller.
    return static_cast<IXmlReader*>(unknown);
}

TEST(XmlReaderObject, MadeByEitherClassIDAndAnswersItsInterfaces)
{
    for (const FUID& classID : {IXmlReader::iid, IXmlReader::otherIID})
    {
        IXmlReader* reader = createReader(classID);
        ASSERT_NE(reader, nullptr);
        void* obj = nullptr;
        for (const FUID& iid : {IXmlReader::iid, IXmlReader::otherIID, FUnknown::iid})
        {
            // A query that succeeds adds a reference, so each one is released at once. Otherwise
            // the last release below would not return 0.
            EXPECT_EQ(reader->queryInterface(iid, &obj), S_OK);
            EXPECT_EQ(obj, reader);
            reader->release();
        }
        // obj still holds the reader from the loop above, so the null check shows that a refused
        // query clears it.
        EXPECT_EQ(reader->queryInterface(IDependent::iid, &obj), E_NOINTERFACE);
        EXPECT_EQ(obj, nullptr);
        EXPECT_EQ(reader->release(), 0u);
    }
}

TEST(XmlReaderObject, ForwardsEventsToItsHandler)
{
    IXmlReader* reader = createReader(IXmlReader::iid);
    RecordingHandler handler;
    // Without an earlier open, both parse and abort are refused.
    EXPECT_EQ(reader->parse(nullptr), E_UNEXPECTED);
    EXPECT_EQ(reader->abort(0), E_UNEXPECTED);
    FMemoryStream* stream = streamOf("<a x=\"1\" y=\"&amp;\"><!-- c --><b/>t</a>");
    EXPECT_EQ(reader->open(unknownOf(stream), &handler), S_OK);
    EXPECT_EQ(reader->open(unknownOf(stream), &handler), S_FALSE);
    // The test gives up its reference before parsing, so the reader has to hold one of its own on
    // the stream.
    stream->release();
    // The value &amp; arrives decoded as &. The empty tag <b/> gives a start event but no end
    // event, and "t" is followed by an empty text event before the end of a.
    EXPECT_EQ(reader->parse(nullptr), S_OK);
    // The comment is not forwarded.
    EXPECT_EQ(handler.events, (std::vector<std::string>{"start a x=1 y=&", "current a", "start b /",
                                                        "current a", "text t", "text ", "end a"}));
    reader->release();
}

TEST(XmlReaderObject, OpenKeepsTheHandlerButRefusesAnotherStream)
{
    IXmlReader* reader = createReader(IXmlReader::iid);
    RecordingHandler handler;
    // The error does not mean that nothing was done: had the handler not been stored, parse would
    // answer E_UNEXPECTED, as it does before any open.
    EXPECT_EQ(reader->open(nullptr, &handler), E_INVALIDARG);
    // The handler is kept: parsing an absent stream finds its end at once.
    EXPECT_EQ(reader->parse(nullptr), S_OK);
    reader->release();
}

TEST(XmlReaderObject, RefusesTagsWithMoreThan50Attributes)
{
    // The two counts stand on either side of the limit. The names n0, n1 and so on all differ, so
    // only their number can make the reader refuse.
    for (std::int32_t count : {50, 51})
    {
        std::string document = "<a";
        for (std::int32_t i = 0; i < count; ++i)
            document += " n" + std::to_string(i) + "=\"v\"";
        document += "/>";
        IXmlReader* reader = createReader(IXmlReader::iid);
        RecordingHandler handler;
        FMemoryStream* stream = streamOf(document);
        reader->open(unknownOf(stream), &handler);
        stream->release();
        EXPECT_EQ(reader->parse(nullptr), count <= 50 ? S_OK : S_FALSE) << count;
        // The error code is read from the class itself, hence the cast. Going over the limit gives
        // 2, the same code as an abort with reason 1.
        EXPECT_EQ(static_cast<XmlReaderObject*>(reader)->getError(), count <= 50 ? 0 : 2) << count;
        reader->release();
    }
}

TEST(XmlReaderObject, AbortStopsAtTheNextToken)
{
    // Reason 1 ends as error 2, while 0 and 7 both end as error 1. Parse returns S_FALSE for all
    // three.
    for (std::int32_t reason : {1, 0, 7})
    {
        IXmlReader* reader = createReader(IXmlReader::iid);
        RecordingHandler handler;
        handler.abortAt = reason;
        FMemoryStream* stream = streamOf("<r><stop/><after/></r>");
        reader->open(unknownOf(stream), &handler);
        stream->release();
        EXPECT_EQ(reader->parse(nullptr), S_FALSE);
        EXPECT_EQ(static_cast<XmlReaderObject*>(reader)->getError(), reason == 1 ? 2 : 1);
        // The tag "stop" is empty, so its second entry names the parent r. That this entry is the
        // last shows that neither <after/> nor the end of r was reported.
        EXPECT_EQ(handler.events.back(), "current r");
        reader->release();
    }
}

TEST(XmlReaderObject, StopAfterRootAndSyncStream)
{
    IXmlReader* reader = createReader(IXmlReader::iid);
    RecordingHandler handler;
    FMemoryStream* stream = streamOf("<a></a><b/>");
    reader->open(unknownOf(stream), &handler);
    reader->setStopAfterRoot();
    EXPECT_EQ(reader->parse(nullptr), S_OK);
    EXPECT_EQ(reader->syncStream(), S_OK);
    // <a> takes 3 bytes and </a> takes 4, so position 7 is just behind the root and <b/> is left
    // unread. The test keeps its reference to the stream until here because it still asks for the
    // position.
    EXPECT_EQ(stream->tell(), 7);
    stream->release();
    reader->release();
}

} // namespace
