// FXmlWriter: the lines it writes (indentation, tags, attributes with their
// options, text, comments), its refusals, writing failures, the component
// made by class ID, a clone, and a written document read back by XmlReader.
// Also the "XML File" type its module registers at start-up.

#include "files/fxmlwriter.h"

#include "base/classfactory.h"
#include "base/cmarray.h"
#include "base/cmstring.h"
#include "base/onetimeprocedure.h"
#include "files/fmemorystream.h"
#include "files/fxmlattribute.h"
#include "files/xmlfiletype.h"
#include "files/xmlreader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Copies exactly getSize() bytes, so the result does not stop at a zero byte as a plain C string
// would.
std::string textOf(const FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()),
                       static_cast<std::size_t>(stream.getSize()));
}

// A writer over a fresh memory stream.
struct Fixture
{
    // The fixture keeps the reference that comes with new and gives it back in its destructor.
    // That body runs before the writer member is destroyed, so the fixture relies on the writer
    // holding a reference of its own.
    explicit Fixture(std::int32_t flags = FXmlWriter::kEscapeValues)
        : stream(new FMemoryStream), writer(stream, flags)
    {
    }
    ~Fixture() { stream->release(); }

    // The attribute count comes from names alone, so values must have at least as many entries.
    // With both left out the count is 0 and the tag has no attributes.
    std::int32_t start(const char* name, std::vector<const char*> names = {},
                       std::vector<const char*> values = {}, bool empty = false)
    {
        return writer.startElement(name, static_cast<std::int32_t>(names.size()), names.data(), values.data(),
                                   empty);
    }
    std::string written() const { return textOf(*stream); }

    // Must stay declared before writer: members are initialised in declaration order, and the
    // writer's constructor takes this pointer.
    FMemoryStream* stream;
    FXmlWriter writer;
};

struct OutputCase
{
    const char* name;
    std::int32_t flags;
    // Runs against a new Fixture built with flags; afterwards the whole content of its stream must
    // equal expected.
    std::function<void(Fixture&)> write;
    std::string expected;
};

TEST(FXmlWriter, WritesIndentedLines)
{
    // Escaping concerns attribute values, not text, and works byte by byte: the two bytes C3 A9
    // become &#xc3;&#xa9;. Text is split at the line feed only, so "<i>&</i>\r\nx" keeps its CR
    // and the writer's own CR LF follows it, which gives \r\r\n.
    const OutputCase cases[] = {
        {"nested elements, text and end tags", FXmlWriter::kEscapeValues,
         [](Fixture& f)
         {
             f.start("a", {"x"}, {"1"});
             // An empty element does not raise the depth, so c follows at the same single tab. The
             // text inside c then gets two tabs.
             f.start("b", {}, {}, true);
             f.start("c");
             f.writer.writeText("t", 1);
             f.writer.endElement("c");
             f.writer.endElement("a");
         },
         "<a x=\"1\">\r\n\t<b/>\r\n\t<c>\r\n\t\tt\r\n\t</c>\r\n</a>\r\n"},
        {"text split at line feeds, empty parts dropped", FXmlWriter::kEscapeValues,
         [](Fixture& f)
         {
             f.start("e");
             f.writer.writeText("a\nb", 3);
             // The length of 1 does not cut the text: c and d are both written. The empty parts
             // before c, between c and d and after d leave no blank lines.
             f.writer.writeText("\nc\n\nd\n", 1);
             f.writer.endElement("e");
         },
         "<e>\r\n\ta\r\n\tb\r\n\tc\r\n\td\r\n</e>\r\n"},
        {"text is written unescaped, a CR stays with its part", FXmlWriter::kEscapeValues,
         [](Fixture& f) { f.writer.writeText("<i>&</i>\r\nx", 1); }, "<i>&</i>\r\r\nx\r\n"},
        {"empty values kept", 0,
         [](Fixture& f) {
             f.start("e", {"x", "y"}, {"", "2"}, true);
         },
         "<e x=\"\" y=\"2\"/>\r\n"},
        {"empty values left out", FXmlWriter::kSkipEmptyValues,
         [](Fixture& f) {
             // The attribute disappears together with its name; only y is left.
             f.start("e", {"x", "y"}, {"", "2"}, true);
         },
         "<e y=\"2\"/>\r\n"},
        {"values escaped with the full table", FXmlWriter::kEscapeValues,
         [](Fixture& f) { f.start("e", {"v"}, {"<&\"'$\n\xC3\xA9"}, true); },
         "<e v=\"&lt;&amp;&quot;'&dollar;&nl;&#xc3;&#xa9;\"/>\r\n"},
        {"values as given without escaping", 0, [](Fixture& f) { f.start("e", {"v"}, {"<&"}, true); },
         "<e v=\"<&\"/>\r\n"},
        {"comments trimmed at the current depth", FXmlWriter::kEscapeValues,
         [](Fixture& f)
         {
             f.start("e");
             // The spaces and the line end around the note are trimmed, then one space is put on
             // each side. The open e accounts for the tab.
             f.writer.writeComment("  note \r\n");
             // Nothing is left after trimming, so no comment line appears at all.
             f.writer.writeComment(" \t ");
             f.writer.endElement("e");
         },
         "<e>\r\n\t<!-- note -->\r\n</e>\r\n"},
        {"a new line is not indented", FXmlWriter::kEscapeValues,
         [](Fixture& f)
         {
             f.start("e");
             f.writer.writeNewLine();
             f.writer.endElement("e");
         },
         "<e>\r\n\r\n</e>\r\n"},
        {"an empty line text writes nothing", FXmlWriter::kEscapeValues,
         [](Fixture& f) { EXPECT_TRUE(f.writer.writeLine("", 3)); }, ""},
    };
    for (const OutputCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own writer and stream, so neither depth nor output carries over from
        // the case before.
        Fixture f(c.flags);
        c.write(f);
        EXPECT_EQ(f.written(), c.expected);
    }
}

TEST(FXmlWriter, DeepNestingIndentsOneTabPerLevel)
{
    Fixture f;
    std::string expected;
    constexpr int kDepth = 40;
    for (int level = 0; level < kDepth; ++level)
    {
        ASSERT_EQ(f.start("n"), S_OK);
        // A start tag is indented by the depth before it opens: the first has no tab, the last of
        // the 40 has 39.
        expected += std::string(static_cast<std::size_t>(level), '\t') + "<n>\r\n";
    }
    // Counts down so that each end tag gets the same number of tabs as its start tag.
    for (int level = kDepth - 1; level >= 0; --level)
    {
        ASSERT_EQ(f.writer.endElement("n"), S_OK);
        expected += std::string(static_cast<std::size_t>(level), '\t') + "</n>\r\n";
    }
    EXPECT_EQ(f.written(), expected);
    EXPECT_EQ(f.writer.depth(), 0);
}

TEST(FXmlWriter, RefusesAnEndTagThatIsNotTheInnermost)
{
    Fixture f;
    EXPECT_EQ(f.writer.endElement("a"), S_FALSE);
    f.start("a");
    f.start("b");
    const std::string before = f.written();
    // In turn: an open element that is not the innermost, a difference in case only, a longer name
    // that begins with the right one, and an empty name.
    for (const char* name : {"a", "B", "bb", ""})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(f.writer.endElement(name), S_FALSE);
        // A refusal must leave both the output and the stack of open elements alone, or the
        // correct end tags below would fail.
        EXPECT_EQ(f.written(), before);
        EXPECT_EQ(f.writer.depth(), 2);
    }
    EXPECT_EQ(f.writer.endElement("b"), S_OK);
    EXPECT_EQ(f.writer.endElement("a"), S_OK);
}

TEST(FXmlWriter, TextOfLengthZeroWritesNothing)
{
    Fixture f;
    // A length of 0 wins over the text, although the text itself is not empty.
    EXPECT_EQ(f.writer.writeText("abc", 0), S_FALSE);
    EXPECT_EQ(f.written(), "");
}

TEST(FXmlWriter, WritesAContainerOfAttributes)
{
    Fixture f(FXmlWriter::kSkipEmptyValues | FXmlWriter::kEscapeValues);
    CmArray attributes;
    // The container takes over the attributes created below, which is why no release follows for
    // them.
    attributes.setOwnership(CmContainer::kOwning);
    attributes.add(new FXmlAttribute("a", "x\"y"));
    attributes.add(new FXmlAttribute("b", ""));
    // With false as the last argument the tag stays open, hence the depth of 1. The empty b is
    // dropped and the quote in a is escaped.
    EXPECT_TRUE(f.writer.writeElement("tag", attributes, false));
    EXPECT_EQ(f.written(), "<tag a=\"x&quot;y\">\r\n");
    EXPECT_EQ(f.writer.depth(), 1);
}

// A stream that takes no byte.
class FullStream : public FMemoryStream
{
public:
    // Reports 0 bytes written for every request, which the writer has to recognise as a failure.
    std::int64_t writeRaw(const void*, std::int64_t) override { return 0; }
};

TEST(FXmlWriter, ReportsWritingFailures)
{
    auto* stream = new FullStream;
    FXmlWriter writer(stream);
    // From here on only the writer keeps the stream alive for the calls below.
    stream->release();
    EXPECT_EQ(writer.startElement("a", 0, nullptr, nullptr, false), S_FALSE);
    EXPECT_EQ(writer.writeText("x", 1), S_FALSE);
    EXPECT_FALSE(writer.writeComment("c"));
    EXPECT_EQ(writer.endElement("a"), S_FALSE);

    FXmlWriter unconnected;
    EXPECT_EQ(unconnected.startElement("a", 0, nullptr, nullptr, true), S_FALSE);
    // There is no result to check; the call only has to return when no stream is set.
    unconnected.writeNewLine();
}

TEST(FXmlWriter, RefusesMissingArguments)
{
    Fixture f;
    EXPECT_EQ(f.writer.startElement(nullptr, 0, nullptr, nullptr, true), S_FALSE);
    // One attribute is announced but both arrays are null. This gives E_INVALIDARG, unlike a
    // missing name, and the empty output below shows that not even the tag's beginning was
    // written.
    EXPECT_EQ(f.writer.startElement("a", 1, nullptr, nullptr, true), E_INVALIDARG);
    EXPECT_EQ(f.writer.endElement(nullptr), S_FALSE);
    EXPECT_EQ(f.writer.writeText(nullptr, 1), S_FALSE);
    EXPECT_EQ(f.written(), "");
}

TEST(FXmlWriter, ComponentMadeByClassIDWritesToTheStreamItIsGiven)
{
    FUnknown* unknown = ClassFactory::instance()->createByClassID(IXmlWriter::iid);
    ASSERT_NE(unknown, nullptr);
    auto* writer = static_cast<IXmlWriter*>(unknown);

    void* obj = nullptr;
    ASSERT_EQ(writer->queryInterface(IXmlWriter::iid, &obj), S_OK);
    EXPECT_EQ(obj, writer);
    // Balances the reference added by queryInterface; the one from creation is released at the end
    // of the test.
    writer->release();

    // Not a stream: nothing to write to.
    auto* notAStream = new CmString("text");
    // S_OK does not mean that the writer can write: an object that is no stream is accepted here,
    // and the next startElement fails.
    EXPECT_EQ(writer->setStream(static_cast<FObject*>(notAStream)), S_OK);
    EXPECT_EQ(writer->startElement("a", 0, nullptr, nullptr, true), S_FALSE);
    notAStream->release();

    auto* stream = new FMemoryStream;
    EXPECT_EQ(writer->setStream(static_cast<FObject*>(stream)), S_OK);
    const char* names[] = {"v"};
    const char* values[] = {"<"};
    EXPECT_EQ(writer->startElement("a", 1, names, values, false), S_OK);
    EXPECT_EQ(writer->writeText("t", 1), S_OK);
    EXPECT_EQ(writer->endElement("a"), S_OK);
    // Detaches the writer. The text can still be read because the test holds its own reference to
    // the stream.
    EXPECT_EQ(writer->setStream(nullptr), S_OK);
    EXPECT_EQ(textOf(*stream), "<a v=\"&lt;\">\r\n\tt\r\n</a>\r\n");
    stream->release();
    writer->release();
}

TEST(FXmlWriter, CloneContinuesWithTheOpenElements)
{
    Fixture f;
    f.start("a");
    CmObject* copy = f.writer.clone();
    auto* clone = static_cast<FXmlWriter*>(copy);
    EXPECT_TRUE(clone->isTypeOf("FXmlWriter", false));
    EXPECT_EQ(clone->depth(), 1);
    EXPECT_EQ(clone->writeText("x", 1), S_OK);
    EXPECT_EQ(clone->endElement("a"), S_OK);
    // The clone closed its copy of a, while the original still has a open: the stacks are
    // separate, but both write to the same stream.
    EXPECT_EQ(f.writer.depth(), 1);
    copy->release();
    EXPECT_EQ(f.written(), "<a>\r\n\tx\r\n</a>\r\n");
}

// Records the start tags and their attributes.
class TagReader : public XmlReader
{
public:
    explicit TagReader(FStream* stream) : XmlReader(stream, true) {}
    std::vector<std::string> events;

protected:
    bool startElement(const char* name, CmArray& attributes, bool empty, void*) override
    {
        std::string event = std::string("start ") + name;
        for (std::int32_t i = 0; i < attributes.count(); ++i)
        {
            const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
            event += std::string(" ") + attribute->name.text8() + "=" + attribute->value.text8();
        }
        // The slash marks an empty tag. The reader reports no separate end for one, so child has
        // no "end" event in the expected list.
        events.push_back(event + (empty ? " /" : ""));
        return true;
    }
    bool endElement(const char* name, void*) override
    {
        events.push_back(std::string("end ") + name);
        return true;
    }
};

TEST(FXmlWriter, DocumentReadsBackThroughTheReader)
{
    std::string every;
    // Starts at 1 because the value is passed as a C string, which a zero byte would end. The rest
    // includes quotes, line ends and bytes that are not valid UTF-8 in this order.
    for (int byte = 1; byte < 256; ++byte)
        every += static_cast<char>(byte);

    Fixture f;
    const char* names[] = {"all", "plain"};
    const char* values[] = {every.c_str(), "x y"};
    ASSERT_EQ(f.writer.startElement("root", 2, names, values, false), S_OK);
    ASSERT_EQ(f.start("child", {"v"}, {"a&b"}, true), S_OK);
    ASSERT_EQ(f.writer.endElement("root"), S_OK);

    // Writing leaves the position at the end of the stream, where the reader would find nothing.
    f.stream->rewind();
    TagReader reader(f.stream);
    ASSERT_TRUE(reader.parse(nullptr));
    const std::vector<std::string> expected = {"start root all=" + every + " plain=x y",
                                               "start child v=a&b /", "end root"};
    EXPECT_EQ(reader.events, expected);
}

TEST(XmlFileType, RegisteredByTheFirstStartUpPass)
{
    // The lookup depends on this pass having registered the type.
    ASSERT_TRUE(OneTimeProcedure::runInit(0));
    const FFileType* type = FFileType::findByExtension(ConstString("xml"));
    // Compares addresses: the lookup must return the very object that xmlFileType() gives, not an
    // equal one.
    ASSERT_EQ(type, &xmlFileType());
    EXPECT_EQ(std::string(type->getName().text8()), "XML File");
    EXPECT_EQ(std::string(type->getExtension().text8()), "xml");
    EXPECT_EQ(std::string(type->getUnixType().text8()), "xml");
    EXPECT_EQ(std::string(type->getMimeType().text8()), "text/xml");
}

} // namespace
