// The XML object document: its exact text, texts of both widths, objects
// written once and mentioned after, deep objects written after the
// document, binary blocks, the root-object form, what the reader refuses,
// and writes that fail.

#include "files/fxmlattrarchive.h"

#include "base/cmstring.h"
#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fmemorystream.h"
#include "files/fxmlobject.h"
#include "files/readextent.h"
#include "files/xmlreader.h"

#include "streamtesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <functional>
#include <string>

namespace
{

// A persistent test object: a number, and optionally a next object.
class XmlTestNode : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(XmlTestNode, CmObject)

    explicit XmlTestNode(std::int64_t number = 0) : number(number) {}
    ~XmlTestNode() override
    {
        if (next)
            next->release();
    }
    CmObject* clone() const override { return new XmlTestNode(number); }

    bool storeAttributes(FAttributes* attributes) override
    {
        if (failStore)
            return false;
        attributes->setInt64("number", number);
        if (next)
        {
            next->addRef();
            attributes->setObject("next", next, true);
        }
        return true;
    }
    bool restoreAttributes(FAttributes* attributes) override
    {
        next = attributes->getObjectOfClass("next", "XmlTestNode");
        return attributes->getInt64("number", number);
    }

    std::int64_t number;
    CmObject* next = nullptr;
    bool failStore = false;
};
MetaClass XmlTestNode::metaClassRecord("XmlTestNode", createObject<XmlTestNode>, nullptr,
                                       &CmObject::metaClassRecord);

// A subclass without a class record of its own: it answers its base's.
class XmlTestUnrecordedNode : public XmlTestNode
{
public:
    DECLARE_CLASS_NAMES(XmlTestUnrecordedNode, XmlTestNode)
};

// A subclass of the tree stored as a value is an object of its own class.
class XmlTestSettings : public FAttributes
{
public:
    DECLARE_CMOBJECT_CLASS(XmlTestSettings, FAttributes)
    bool storeAttributes(FAttributes* attributes) override { return attributes->setInt64("kind", 7); }
};
MetaClass XmlTestSettings::metaClassRecord("XmlTestSettings", createObject<XmlTestSettings>, nullptr,
                                           &FAttributes::metaClassRecord);

std::string textOf(const FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()),
                       static_cast<std::size_t>(stream.getSize()));
}

std::string written(FAttributes* set, const char* root = "Doc")
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
    EXPECT_TRUE(archive.writeDocument(root, set));
    return textOf(*stream);
}

// What reading a document made of it: whether it read whole, and whether
// it stopped at damage, keeping what came before.
struct Reading
{
    bool whole;
    bool inPart;
};

// Reads a document from its text into `into`; with `onlyWritten` taking only
// values as the writer writes them, as the preset pool reads its files.
Reading readInto(FAttributes* into, const std::string& text, bool onlyWritten, const char* root = "Doc")
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    EXPECT_EQ(stream->writeRaw(text.data(), static_cast<std::int64_t>(text.size())),
              static_cast<std::int64_t>(text.size()));
    stream->rewind();
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
    if (onlyWritten)
        archive.takeOnlyWrittenValues();
    const bool whole = archive.readObject(root, into);
    return {whole, archive.readInPart()};
}

// Reads a document from its text into a new set; null when reading fails.
FAttributes* readText(const std::string& text, const char* root = "Doc")
{
    auto* set = new FAttributes;
    if (readInto(set, text, false, root).whole)
        return set;
    set->release();
    return nullptr;
}

FAttributes* roundTrip(FAttributes* set)
{
    return readText(written(set));
}

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Doc>\r\n";

TEST(FXmlAttrArchive, WritesValuesInNameOrderAsLines)
{
    SharedRef<FAttributes> set(new FAttributes);
    set->setAnsiText("s", "a<b", true);
    set->setInt64("i", -5);
    set->setDouble("f", 0.5);
    set->setAnsiText("empty", "", true);
    set->setObject("list", new FIntList, true); // empty: not written
    EXPECT_EQ(written(set), std::string(kHead) + "   <string name=\"empty\" value=\"\"/>\r\n"
                                                 "   <float name=\"f\" value=\"0.5\"/>\r\n"
                                                 "   <int name=\"i\" value=\"-5\"/>\r\n"
                                                 "   <string name=\"s\" value=\"a&lt;b\"/>\r\n"
                                                 "</Doc>\r\n");

    SharedRef<FAttributes> read(roundTrip(set));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->getInt64Value("i"), -5);
    double f = 0;
    EXPECT_TRUE(read->getDouble("f", f));
    EXPECT_EQ(f, 0.5);
    EXPECT_STREQ(read->getText8("s"), "a<b");
    ASSERT_NE(read->getList().find("empty"), nullptr); // an empty text is a value too
    EXPECT_STREQ(read->getText8("empty"), "");
}

TEST(FXmlAttrArchive, TextsOfBothWidthsReadBack)
{
    SharedRef<FAttributes> set(new FAttributes);
    set->setWideText("wide", u"Grüße ☃", true);
    set->setAnsiText("ansi", "caf\xE9", true); // a byte of the system code page
    const std::string text = written(set);
    EXPECT_NE(text.find("<string name=\"wide\" value=\"Gr\xC3\xBC\xC3\x9F"
                        "e \xE2\x98\x83\" wide=\"true\"/>"),
              std::string::npos);
    EXPECT_EQ(text.find("\xE9"), std::string::npos); // the high byte is a reference

    SharedRef<FAttributes> read(readText(text));
    ASSERT_NE(read.get(), nullptr);
    ASSERT_NE(read->getWideText("wide"), nullptr);
    EXPECT_EQ(std::u16string(read->getWideText("wide")), u"Grüße ☃");
    ASSERT_NE(read->getWideText("ansi"), nullptr); // widened through the code page
    EXPECT_EQ(std::u16string(read->getWideText("ansi")), u"café");
}

// A value of UTF-8 text written by another writer with references in it
// reads as the characters they stand for, whatever their number (the
// reader makes references bytes, and bytes of 0x80 and above are no UTF-8
// of themselves), and is written back as that text: a wide text, and an
// item of a text list in a UTF-8 document.
TEST(FXmlAttrArchive, ReferencesInUtf8TextsStandForCharacters)
{
    const struct
    {
        const char* value; // as written
        const char16_t* read;
    } cases[] = {
        {"Gr&#xFC;&#xDF;e", u"Grüße"},
        {"Gr&#252;&#223;e", u"Grüße"},
        {"Gr&uuml;&szlig;e", u"Grüße"},
        {"Gr\xC3\xBC&#xDF;e", u"Grüße"},
        {"&#x20AC; &#x1F600; &amp; &lt;", u"€ \U0001F600 & <"},
        {"&#xD800; &#x110000; &#0; &nosuch;", u"&#xD800; &#x110000; &#0; &nosuch;"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const std::string text = std::string(kHead) + "   <list name=\"l\" type=\"string\">\r\n" +
                                 "      <item value=\"" + c.value + "\"/>\r\n   </list>\r\n" +
                                 "   <string name=\"w\" value=\"" + c.value +
                                 "\" wide=\"true\"/>\r\n</Doc>\r\n";
        SharedRef<FAttributes> read(readText(text));
        ASSERT_NE(read.get(), nullptr);
        ASSERT_NE(read->getWideText("w"), nullptr);
        EXPECT_EQ(std::u16string(read->getWideText("w")), c.read);
        FStringIDAttribute* items = read->getList().find("l");
        auto* list = items ? dynamic_cast<FStringList*>(items->getCmObject()) : nullptr;
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(std::u16string(list->at(0)), c.read);

        SharedRef<FAttributes> again(roundTrip(read));
        ASSERT_NE(again.get(), nullptr);
        ASSERT_NE(again->getWideText("w"), nullptr);
        EXPECT_EQ(std::u16string(again->getWideText("w")), c.read);
    }
}

// A record of a class the program does not know is written back with the
// class name it was read with, escaped as every value is: written by
// another writer with references in its class name, it reads whole, and
// what is written of it reads whole again, under the same name.
TEST(FXmlAttrArchive, AnUnknownClassNameReadWholeReadsWholeAgain)
{
    const struct
    {
        const char* written;
        const char* name;
    } cases[] = {
        {"A&lt;B", "A<B"}, {"A&quot;B", "A\"B"}, {"A&amp;B", "A&B"}, {"A&gt;B", "A>B"}, {"A&apos;B", "A'B"},
    };
    const auto classOf = [](FAttributes* set)
    {
        FStringIDAttribute* value = set->getList().find("o");
        auto* record = value ? dynamic_cast<FXmlInstance*>(value->getCmObject()) : nullptr;
        return record ? std::string(record->getClassName().text8()) : std::string("(no record)");
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.written);
        const std::string text = std::string(kHead) + "   <obj class=\"" + c.written +
                                 "\" name=\"o\" ID=\"7\">\r\n" +
                                 "      <int name=\"n\" value=\"1\"/>\r\n   </obj>\r\n</Doc>\r\n";
        SharedRef<FAttributes> read(readText(text));
        ASSERT_NE(read.get(), nullptr) << "read whole";
        EXPECT_EQ(classOf(read), c.name);
        const std::string saved = written(read);
        SharedRef<FAttributes> again(readText(saved));
        ASSERT_NE(again.get(), nullptr) << "read whole again:\n" << saved;
        EXPECT_EQ(classOf(again), c.name);
        EXPECT_EQ(written(again), saved);
    }
}

TEST(FXmlAttrArchive, ListsAndNestedSetsReadBack)
{
    SharedRef<FAttributes> set(new FAttributes);
    set->appendInt("ints", 1);
    set->appendInt("ints", -2);
    set->appendFloat("floats", 1.25);
    set->appendString("texts", u"one", true);
    set->appendString("texts", u"", true);
    set->appendString("texts", u"drei ä", true);
    auto* nested = new FAttributes;
    nested->setInt64("inner", 3);
    set->setObject("member", nested, true);
    auto* item = new FAttributes;
    item->setAnsiText("name", "x", true);
    set->appendSubAttributes("sets", item);

    SharedRef<FAttributes> read(roundTrip(set));
    ASSERT_NE(read.get(), nullptr);
    std::int64_t value = 0;
    ASSERT_TRUE(read->nextInt("ints", value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(read->nextInt("ints", value));
    EXPECT_EQ(value, -2);
    EXPECT_EQ(read->countList("floats"), 1);
    String text;
    ASSERT_EQ(read->countList("texts"), 3);
    read->nextString("texts", text);
    read->nextString("texts", text);
    EXPECT_TRUE(text.isEmpty());
    read->nextString("texts", text);
    EXPECT_EQ(std::u16string(text.text16()), u"drei ä");
    ASSERT_NE(read->getAttributes("member"), nullptr);
    EXPECT_EQ(read->getAttributes("member")->getInt64Value("inner"), 3);
    SharedRef<FAttributes> readItem(read->nextSubAttributes("sets"));
    ASSERT_NE(readItem.get(), nullptr);
    EXPECT_STREQ(readItem->getText8("name"), "x");
}

TEST(FXmlAttrArchive, LongWideTextsKeepPairsWhole)
{
    // The writer converts long texts in pieces; a pair near a piece's end
    // must come out as one character, and the line must stay whole.
    for (std::size_t before = 670; before < 700; ++before)
    {
        SCOPED_TRACE(before);
        SharedRef<FAttributes> set(new FAttributes);
        const std::u16string text =
            std::u16string(before, u'a') + u"\U0001F600\"" + std::u16string(900, u'b');
        set->setWideText("t", text.c_str(), true);
        EXPECT_EQ(written(set), std::string(kHead) + "   <string name=\"t\" value=\"" +
                                    std::string(before, 'a') + "\xF0\x9F\x98\x80&quot;" +
                                    std::string(900, 'b') + "\" wide=\"true\"/>\r\n</Doc>\r\n");
    }
}

TEST(FXmlAttrArchive, BinaryBlocksAreHexLines)
{
    std::uint8_t bytes[40];
    for (std::uint8_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    SharedRef<FAttributes> set(new FAttributes);
    set->setBinary("data", bytes, sizeof bytes, true);
    const std::string text = written(set);
    const std::size_t start = text.find("<bin name=\"data\">\r\n\t\t");
    ASSERT_NE(start, std::string::npos);
    EXPECT_NE(text.find("\t\t00070E15"), std::string::npos); // upper case, high digit first
    EXPECT_NE(text.find("\r\n\t\tE0E7"), std::string::npos); // byte 32 starts the second line
    EXPECT_NE(text.find("   </bin>\r\n"), std::string::npos);

    SharedRef<FAttributes> read(readText(text));
    ASSERT_NE(read.get(), nullptr);
    ASSERT_EQ(read->getBinarySize("data"), sizeof bytes);
    EXPECT_EQ(std::memcmp(read->getBinaryData("data"), bytes, sizeof bytes), 0);
    // The block read back holds its bytes, not a whole growth step.
    SharedRef<CmObject> block(read->getObjectOfClass("data", "FMemoryStream"));
    ASSERT_NE(block.get(), nullptr);
    EXPECT_EQ(static_cast<FMemoryStream*>(block.get())->getAllocatedSize(), std::int64_t{sizeof bytes});
}

TEST(FXmlAttrArchive, AnObjectIsWrittenOnceAndMentionedAfter)
{
    SharedRef<XmlTestNode> node(new XmlTestNode(42));
    SharedRef<FAttributes> set(new FAttributes);
    set->setObject("a", node, false);
    set->setObject("b", node, false);
    const std::string text = written(set);
    EXPECT_NE(text.find("   <obj class=\"XmlTestNode\" name=\"a\" ID=\""), std::string::npos);
    EXPECT_NE(text.find("   <obj name=\"b\" ID=\""), std::string::npos);

    SharedRef<FAttributes> read(readText(text));
    ASSERT_NE(read.get(), nullptr);
    SharedRef<CmObject> a(read->getObjectOfClass("a", "XmlTestNode"));
    SharedRef<CmObject> b(read->getObjectOfClass("b", "XmlTestNode"));
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(static_cast<XmlTestNode*>(a.get())->number, 42);

    // Read and written again without being asked for, a record keeps its
    // stored form.
    SharedRef<FAttributes> again(readText(text));
    ASSERT_NE(again.get(), nullptr);
    EXPECT_EQ(written(again), text);
}

TEST(FXmlAttrArchive, DeepObjectsAreWrittenAfterTheDocument)
{
    // A chain of ten nodes: the first at level 1, the one at level 8 waits.
    SharedRef<XmlTestNode> first(new XmlTestNode(0));
    XmlTestNode* last = first;
    for (std::int64_t i = 1; i < 10; ++i)
    {
        auto* next = new XmlTestNode(i);
        last->next = next;
        last = next;
    }
    SharedRef<FAttributes> set(new FAttributes);
    set->setObject("chain", first, false);
    const std::string text = written(set);
    const std::size_t mention = text.find("<obj name=\"next\" ID=\"");
    ASSERT_NE(mention, std::string::npos);
    EXPECT_EQ(text.substr(text.rfind("\r\n", mention) + 2, 8 * 3), std::string(8 * 3, ' '));
    const std::size_t queued = text.find("\r\n\r\n   <obj class=\"XmlTestNode\" ID=\"");
    ASSERT_NE(queued, std::string::npos);
    EXPECT_GT(queued, text.find("   </obj>\r\n"));
    EXPECT_EQ(text.substr(text.size() - 10), "\r\n</Doc>\r\n");

    SharedRef<FAttributes> read(readText(text));
    ASSERT_NE(read.get(), nullptr);
    SharedRef<CmObject> chain(read->getObjectOfClass("chain", "XmlTestNode"));
    std::int64_t length = 0;
    for (auto* node = static_cast<XmlTestNode*>(chain.get()); node;
         node = static_cast<XmlTestNode*>(node->next))
        EXPECT_EQ(node->number, length++);
    EXPECT_EQ(length, 10);
}

TEST(FXmlAttrArchive, SubclassOfTheTreeIsAnObject)
{
    // A plain set written first is a member; the subclass after it is still
    // an object.
    SharedRef<FAttributes> set(new FAttributes);
    set->setObject("plain", new FAttributes, true);
    set->setObject("settings", new XmlTestSettings, true);
    const std::string text = written(set);
    EXPECT_NE(text.find("<member name=\"plain\">"), std::string::npos);
    EXPECT_NE(text.find("<obj class=\"XmlTestSettings\" name=\"settings\""), std::string::npos);
    EXPECT_NE(text.find("<int name=\"kind\" value=\"7\"/>"), std::string::npos);
    EXPECT_EQ(text.find("<member name=\"settings\""), std::string::npos);
}

TEST(FXmlAttrArchive, ObjectOfAClassWithoutItsOwnRecordKeepsItsClassName)
{
    // Under its base's name it would come back as a base object.
    SharedRef<FAttributes> set(new FAttributes);
    set->setObject("node", new XmlTestUnrecordedNode, true);
    EXPECT_NE(written(set).find("<obj class=\"XmlTestUnrecordedNode\" name=\"node\""), std::string::npos);
}

// A document whose objects hold themselves, through the objects written
// inside them and the ids they mention, is refused: its records would hold
// each other and never be freed. Mentions that close no ring read.
TEST(FXmlAttrArchive, ADocumentWhoseObjectsHoldThemselvesIsRefused)
{
    const auto node = [](const char* name, const char* id, const std::string& inside)
    {
        return std::string("<obj class=\"XmlTestNode\" name=\"") + name + "\" ID=\"" + id + "\">" + inside +
               "</obj>";
    };
    const auto mention = [](const char* name, const char* id)
    { return std::string("<obj name=\"") + name + "\" ID=\"" + id + "\"/>"; };
    struct Case
    {
        const char* what;
        std::string body;
        bool reads;
    };
    const Case cases[] = {
        {"an object naming itself", node("a", "1", mention("next", "1")), false},
        {"an object naming itself in a nested set",
         node("a", "1", "<member name=\"m\">" + mention("next", "1") + "</member>"), false},
        {"an object naming itself in an object list",
         node("a", "1", "<list name=\"l\" type=\"obj\"><item value=\"1\"/></list>"), false},
        {"an object naming the one it lies in", node("a", "1", node("next", "2", mention("next", "1"))),
         false},
        {"two objects naming each other",
         node("a", "1", mention("next", "2")) + node("b", "2", mention("next", "1")), false},
        {"three objects naming the next",
         node("a", "1", mention("next", "2")) + node("b", "2", mention("next", "3")) +
             node("c", "3", mention("next", "1")),
         false},
        {"an object naming one beside it", node("a", "1", "") + node("b", "2", mention("next", "1")), true},
        {"an object naming one inside it", node("a", "1", node("next", "2", "") + mention("again", "2")),
         true},
        {"the document naming an object twice", node("a", "1", "") + mention("b", "1"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedRef<FAttributes> read(readText(std::string(kHead) + c.body + "\r\n</Doc>\r\n"));
        EXPECT_EQ(read.get() != nullptr, c.reads);
    }

    // A root-object document too, whichever roots are read.
    const std::string rooted = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Presets><rootObjects>"
                               "<root name=\"Pool\"><int name=\"i\" value=\"1\"/></root></rootObjects>"
                               "<obj class=\"\" ID=\"896\"><obj name=\"\" ID=\"896\"/></obj></Presets>";
    for (const char* onlyRoot : {static_cast<const char*>(nullptr), "Pool"})
    {
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        ASSERT_EQ(stream->writeRaw(rooted.data(), static_cast<std::int64_t>(rooted.size())),
                  static_cast<std::int64_t>(rooted.size()));
        stream->rewind();
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
        EXPECT_FALSE(archive.readRootObjects("Presets", onlyRoot, false))
            << (onlyRoot ? onlyRoot : "every root");
    }
}

// An object that asks for itself while it restores is not made yet: the
// mention gives no object instead of making objects without end, and the
// record's state, which held the record, goes.
TEST(FXmlAttrArchive, ARecordAskedForItsObjectWhileItRestoresAnswersNone)
{
    auto* state = new FAttributes;
    state->setInt64("number", 3);
    SharedRef<FXmlInstance> record(new FXmlInstance(1, "XmlTestNode", state));
    state->setObject("next", new FXmlReference(record.get()), true);
    auto* made = dynamic_cast<XmlTestNode*>(record->getObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->number, 3);
    EXPECT_EQ(made->next, nullptr);
    EXPECT_EQ(record->getAttributes(), nullptr);
    // Asked again, the record answers the object it made.
    EXPECT_EQ(record->getObject(), made);
}

TEST(FXmlAttrArchive, ObjectListsHoldRecordsAndMentions)
{
    SharedRef<XmlTestNode> node(new XmlTestNode(5));
    SharedRef<FAttributes> set(new FAttributes);
    set->appendObject("nodes", node, false);
    set->appendObject("nodes", node, false);
    const std::string text = written(set);
    EXPECT_NE(text.find("<list name=\"nodes\" type=\"obj\">\r\n      <obj class=\"XmlTestNode\" ID=\""),
              std::string::npos);
    EXPECT_NE(text.find("      <item value=\""), std::string::npos);

    SharedRef<FAttributes> read(readText(text));
    ASSERT_NE(read.get(), nullptr);
    SharedRef<CmObject> first(read->nextObject("nodes", "XmlTestNode"));
    SharedRef<CmObject> second(read->nextObject("nodes", "XmlTestNode"));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get(), second.get());
}

TEST(FXmlAttrArchive, ReaderRefusesWhatDoesNotFit)
{
    const std::string tooLong =
        "<string name=\"s\" value=\"" + std::string(XmlReader::kMaxValueLength + 1, 'x') + "\"/>";
    struct Case
    {
        const char* label;
        std::string body;
        bool reads;
    };
    const Case cases[] = {
        {"unknown list type",
         "<list name=\"l\" type=\"odd\"><item value=\"1\"/></list><int name=\"i\" value=\"1\"/>", true},
        {"object list item 0", "<list name=\"l\" type=\"obj\"><item value=\"0\"/></list>", false},
        {"object with ID 0", "<obj class=\"XmlTestNode\" name=\"o\" ID=\"0\"></obj>", false},
        {"unknown element", "<thing/>", false},
        {"member without name", "<member></member>", false},
        {"root in a single-root document", "<root name=\"r\" ID=\"5\"/>", false},
        {"value longer than the reader takes", tooLong, false},
        {"mention of an unknown id", "<obj name=\"o\" ID=\"77\"/>", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SharedRef<FAttributes> read(readText(std::string(kHead) + c.body + "\r\n</Doc>\r\n"));
        EXPECT_EQ(read.get() != nullptr, c.reads);
    }
    EXPECT_EQ(readText(std::string(kHead) + "</Doc>\r\n", "Other"), nullptr);
    // Without its document element a document is none, even when what it
    // holds would read.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    EXPECT_EQ(readText(declaration), nullptr);
    EXPECT_EQ(readText(declaration + "<int name=\"i\" value=\"1\"/>\r\n"), nullptr);
}

TEST(FXmlAttrArchive, RootObjectDocumentsNameTheirRoots)
{
    SharedRef<XmlTestNode> first(new XmlTestNode(1));
    SharedRef<XmlTestNode> referenced(new XmlTestNode(2));
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        archive.addRootObject("First", first);
        referenced->addRef();
        archive.rootReferences.setObject("Ref", referenced, FAttributeList::kOwned);
        ASSERT_TRUE(archive.writeRootObjects("Pool"));
    }
    const std::string text = textOf(*stream);
    EXPECT_NE(text.find("\r\n   <rootObjects>\r\n      <root name=\"Ref\" ID=\""), std::string::npos);
    EXPECT_NE(text.find("      <root name=\"First\">\r\n         <int name=\"number\" value=\"1\"/>"),
              std::string::npos);

    stream->rewind();
    FXmlAttrArchive reader(stream, FXmlAttrArchive::kReading);
    ASSERT_TRUE(reader.readRootObjects("Pool", nullptr, false));
    XmlTestNode restored;
    EXPECT_TRUE(reader.restoreRootObject("First", &restored));
    EXPECT_EQ(restored.number, 1);
    EXPECT_FALSE(reader.restoreRootObject("Missing", &restored));
    FStringIDAttribute* reference = reader.rootReferences.find("Ref");
    ASSERT_NE(reference, nullptr);
    auto* mention = dynamic_cast<FXmlReference*>(reference->getCmObject());
    ASSERT_NE(mention, nullptr);
    auto* object = static_cast<XmlTestNode*>(mention->getObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->number, 2);
}

// Reading one root passes over the others, whatever they hold: a root with
// content, an object of another root, and a second root element.
TEST(FXmlAttrArchive, ReadingOneRootPassesOverTheOthers)
{
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Presets>\r\n   <rootObjects>\r\n"
        "      <root name=\"Other\">\r\n         <member name=\"m\"><int name=\"i\" "
        "value=\"1\"/></member>\r\n"
        "         <list name=\"l\" type=\"obj\"><item value=\"0\"/></list>\r\n      </root>\r\n"
        "      <root name=\"Second\" ID=\"9\"/>\r\n"
        "      <root name=\"Pool\" ID=\"5\"/>\r\n   </rootObjects>\r\n"
        "   <obj class=\"XmlTestNode\" ID=\"9\">\r\n      <int name=\"number\" value=\"9\"/>\r\n"
        "      <member name=\"deeper\"><obj class=\"XmlTestNode\" name=\"n\" ID=\"10\"></obj></member>\r\n"
        "   </obj>\r\n"
        "   <obj class=\"XmlTestNode\" ID=\"5\">\r\n      <int name=\"number\" value=\"5\"/>\r\n   </obj>\r\n"
        "</Presets>\r\n";
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    ASSERT_EQ(stream->writeRaw(document.data(), static_cast<std::int64_t>(document.size())),
              static_cast<std::int64_t>(document.size()));
    stream->rewind();
    FXmlAttrArchive reader(stream, FXmlAttrArchive::kReading);
    ASSERT_TRUE(reader.readRootObjects("Presets", "Pool", false));
    EXPECT_EQ(reader.rootObjects.find("Other"), nullptr);
    EXPECT_EQ(reader.rootReferences.find("Second"), nullptr);
    FStringIDAttribute* reference = reader.rootReferences.find("Pool");
    ASSERT_NE(reference, nullptr);
    auto* mention = dynamic_cast<FXmlReference*>(reference->getCmObject());
    ASSERT_NE(mention, nullptr);
    auto* object = static_cast<XmlTestNode*>(mention->getObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->number, 5);
}

// How much of a document a reading took, with what it read in into.
ReadExtent extentRead(const std::string& text, FAttributes* into)
{
    const Reading reading = readInto(into, text, false);
    if (reading.whole)
        return ReadExtent::Whole;
    return reading.inPart ? ReadExtent::Part : ReadExtent::None;
}

std::string namesIn(FAttributes& set)
{
    std::string names;
    for (std::int32_t i = 0; i < set.getList().count(); ++i)
        names += (names.empty() ? "" : " ") + std::string(set.getList().at(i)->getName().text8());
    return names;
}

// A reading says whether it took the whole document. One that ended early
// (cut short, or a 0 byte, which ends the input), in which elements were
// lost as text (after a stray character between them, or behind a binary
// block's damaged end tag), or that holds damage (a tag with broken
// quoting: a stray or lost quote makes a name of what is no name, or takes
// markup into a value; malformed markup; an element that does not belong
// where it stands) took a part: what stood before the damage, as written,
// as a cut there keeps it (an object one of whose tags the damage broke is
// lost, one whose end tag became text keeps what was read of it). The
// reading ends with the document element: bytes after it (zeros, an
// end-of-file mark, any text) leave the document whole. A document without
// its document element, or that gave nothing before the damage, gives
// nothing.
TEST(FXmlAttrArchive, ADocumentReadOnlyInPartSaysSo)
{
    const std::uint8_t bytes[40] = {1, 2, 3};
    SharedRef<FAttributes> set(new FAttributes);
    set->setInt64("a", 1);
    set->setBinary("blk", bytes, sizeof bytes, true);
    auto* member = new FAttributes;
    member->setInt64("x", 2);
    set->setObject("m", member, true);
    set->setObject("o", new XmlTestNode(3), true);
    set->setBinary("y", bytes, sizeof bytes, true);
    set->setInt64("z", 26);
    const std::string text = written(set);
    const std::string aLine = "<int name=\"a\" value=\"1\"/>\r\n";
    const std::size_t afterA = text.find(aLine) + aLine.size();
    const auto between = [&](const std::string& what)
    { return text.substr(0, afterA) + what + text.substr(afterA); };
    const std::size_t rootEnd = text.find("</Doc>");
    // The text with the first occurrence of from after the line of the
    // member's value replaced.
    const std::size_t memberLine = text.find("<int name=\"x\"");
    const std::size_t objectEnd = text.find("</obj>");
    const auto inMember = [&](const std::string& from, const std::string& to)
    {
        std::string damaged = text;
        return damaged.replace(damaged.find(from, memberLine), from.size(), to);
    };
    const struct
    {
        const char* what;
        std::string document;
        ReadExtent extent;
        const char* names; // of what was read
    } cases[] = {
        {"as written", text, ReadExtent::Whole, "a blk m o y z"},
        {"text before the document element", "\xEF\xBB\xBF" + text, ReadExtent::Whole, "a blk m o y z"},
        {"a 0 byte between elements", between(std::string(1, '\0')), ReadExtent::Part, "a"},
        {"cut right after an element", text.substr(0, afterA), ReadExtent::Part, "a"},
        {"cut before the root's end", text.substr(0, rootEnd), ReadExtent::Part, "a blk m o y z"},
        {"cut inside a tag", text.substr(0, text.find("<int name=\"z\"") + 8), ReadExtent::Part,
         "a blk m o y"},
        {"cut inside a binary block", text.substr(0, text.find("<bin name=\"y\">") + 22), ReadExtent::Part,
         "a blk m o y"},
        {"cut inside a tag of an object", text.substr(0, text.find("<int name=\"number\"") + 8),
         ReadExtent::Part, "a blk m"},
        {"a & between elements", between("&"), ReadExtent::Part, "a"},
        {"a > between elements", between(">"), ReadExtent::Part, "a"},
        {"a stray quote between elements", between("\""), ReadExtent::Part, "a"},
        {"a binary block's damaged end tag",
         text.substr(0, text.find("</bin>")) + "</bxn>" + text.substr(text.find("</bin>") + 6),
         ReadExtent::Part, "a blk z"},
        {"a value's opening quote doubled", inMember("value=\"2\"", "value=\"\"2\""), ReadExtent::Part,
         "a blk m"},
        {"a value's closing quote lost", inMember("value=\"2\"", "value=\"2"), ReadExtent::Part, "a blk m"},
        {"a stray quote before a name", inMember("name=\"x\"", "\"name=\"x\""), ReadExtent::Part, "a blk m"},
        {"a blank inside a name", inMember("name=\"x\"", "na me=\"x\""), ReadExtent::Part, "a blk m"},
        {"a reference that does not decode", between("<string name=\"b\" value=\"&UBaseView\"/>"),
         ReadExtent::Whole, "a b blk m o y z"},
        {"a 0 byte after the root", text + std::string(1, '\0'), ReadExtent::Whole, "a blk m o y z"},
        {"16 0 bytes after the root", text + std::string(16, '\0'), ReadExtent::Whole, "a blk m o y z"},
        {"an end-of-file mark after the root", text + "\x1A", ReadExtent::Whole, "a blk m o y z"},
        {"text after the root", text + "more & <other> \"text", ReadExtent::Whole, "a blk m o y z"},
        {"malformed between elements", between("<int name=x/>"), ReadExtent::Part, "a"},
        {"a quote inside an element's name", between("<in\"t name=\"q\" value=\"1\"/>"), ReadExtent::Part,
         "a"},
        {"an element of no known name", between("<unknown/>"), ReadExtent::Part, "a"},
        {"an object's end tag damaged", text.substr(0, objectEnd) + "</o'bj>" + text.substr(objectEnd + 6),
         ReadExtent::Part, "a blk m"},
        {"the < of an object's end tag lost", text.substr(0, objectEnd) + text.substr(objectEnd + 1),
         ReadExtent::Part, "a blk m o"},
        {"cut before the document element", text.substr(0, 30), ReadExtent::None, ""},
        {"cut inside its first element", text.substr(0, text.find("<int name=\"a\"") + 8), ReadExtent::None,
         ""},
        {"another document element", "<Other>" + text.substr(text.find("<Doc>") + 5), ReadExtent::None, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedRef<FAttributes> read(new FAttributes);
        EXPECT_EQ(extentRead(c.document, read), c.extent);
        if (c.extent == ReadExtent::None)
            continue;
        EXPECT_EQ(namesIn(*read), c.names);
        EXPECT_EQ(read->getInt64Value("a"), 1);
        if (FAttributes* member = c.extent == ReadExtent::Whole ? read->getAttributes("m") : nullptr)
        {
            EXPECT_EQ(member->getInt64Value("x"), 2);
        }
        if (const char* reference = read->getText8("b"))
        {
            EXPECT_EQ(std::string(reference), "&UBaseView");
        }
        if (SharedRef<CmObject> object{read->getObjectOfClass("o", "XmlTestNode")})
        {
            EXPECT_EQ(static_cast<XmlTestNode*>(object.get())->number, 3);
        }
    }
    // A document element written empty is the whole document too.
    SharedRef<FAttributes> empty(new FAttributes);
    EXPECT_EQ(extentRead("<Doc/>" + std::string(16, '\0'), empty), ReadExtent::Whole);
}

// The preset pool's files hold only what the writer writes: with
// takeOnlyWrittenValues what the writer never writes is damage, where the
// reading stops (what came before is kept): a number not as written, a
// value or an item without its value, a list of a type the writer does not
// write, an item outside a list, a value whose name comes before the one
// before it (the writer writes a set's values in name order), a reference
// that does not decode, a 16-bit text with damaged UTF-8, an 8-bit text
// beside an attribute of "true" or "1" (a "wide" whose name was damaged),
// a binary block with a character that is no digit or an odd
// number of digits. Other documents read such values as they always did.
// What the reader takes with nothing lost reads whole in both: "wide" "1"
// as "true", an attribute not listed beside those an element needs,
// references that decode (in a 16-bit text another writer's "&#xFC;" too).
TEST(FXmlAttrArchive, OnlyWrittenValuesStopAtAValueNotAsWritten)
{
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Doc>\r\n   <int name=\"a\" value=\"1\"/>\r\n   ";
    const std::string tail = "\r\n   <int name=\"z\" value=\"26\"/>\r\n</Doc>\r\n";
    const struct
    {
        const char* what;
        const char* element;
        bool asWritten;
    } cases[] = {
        {"a negative integer", "<int name=\"n\" value=\"-12\"/>", true},
        {"an integer without digits", "<int name=\"n\" value=\"\"/>", false},
        {"an integer without its value", "<int name=\"n\"/>", false},
        {"a character after the digits", "<int name=\"n\" value=\"12'\"/>", false},
        {"a character before them", "<int name=\"n\" value=\"'12\"/>", false},
        {"a plus sign", "<int name=\"n\" value=\"+12\"/>", false},
        {"a minus sign alone", "<int name=\"n\" value=\"-\"/>", false},
        {"a leading zero", "<int name=\"n\" value=\"05\"/>", false},
        {"a negative zero", "<int name=\"n\" value=\"-0\"/>", false},
        {"an integer past 64 bits", "<int name=\"n\" value=\"9223372036854775808\"/>", false},
        {"an integer without its name", "<int value=\"12\"/>", false},
        {"a text without its name", "<string value=\"x\"/>", false},
        {"a text without its value", "<string name=\"n\" wide=\"true\"/>", false},
        {"an integer with an attribute not listed", "<int name=\"n\" value=\"1\" more=\"x\"/>", true},
        {"a 16-bit text with an attribute not listed",
         "<string name=\"n\" value=\"\xC3\x9C\" wide=\"true\" lang=\"en\"/>", true},
        {"an 8-bit text with an attribute not listed", "<string name=\"n\" value=\"x\" lang=\"en\"/>", true},
        {"an 8-bit text with a \"wide\" whose name was damaged",
         "<string name=\"n\" value=\"x\" wxde=\"true\"/>", false},
        {"an 8-bit text with a \"wide\" of \"1\" whose name was damaged",
         "<string name=\"n\" value=\"x\" wde=\"1\"/>", false},
        {"a 16-bit text", "<string name=\"n\" value=\"\xC3\x9C\" wide=\"true\"/>", true},
        {"a 16-bit text marked \"1\"", "<string name=\"n\" value=\"\xC3\x9C\" wide=\"1\"/>", true},
        {"an empty 16-bit text", "<string name=\"n\" value=\"\" wide=\"true\"/>", true},
        {"a 16-bit text with references another writer wrote",
         "<string name=\"n\" value=\"Gr&#xFC;&#xDF;e &amp;\" wide=\"true\"/>", true},
        {"a 16-bit text with a reference to no character", "<string name=\"n\" value=\"&#xD800;\" wide=\"true\"/>",
         false},
        {"an 8-bit text with a reference that does not decode", "<string name=\"n\" value=\"a &amp b\"/>", false},
        {"a reference without its end before another", "<string name=\"n\" value=\"a &amp &lt;b\"/>", false},
        {"a name with a reference that does not decode", "<int name=\"n&mp;\" value=\"1\"/>", false},
        {"an 8-bit text with references", "<string name=\"n&amp;\" value=\"&lt;a &amp; &#xFC;&gt;\"/>", true},
        {"a 16-bit text cut inside a character", "<string name=\"n\" value=\"\xC3\" wide=\"true\"/>", false},
        {"a 16-bit text with a byte inside a character",
         "<string name=\"n\" value=\"\xC3'\x9C\" wide=\"true\"/>", false},
        {"a 16-bit text marked \"1\" with a byte inside a character",
         "<string name=\"n\" value=\"\xC3'\x9C\" wide=\"1\"/>", false},
        {"a 16-bit text not marked as written", "<string name=\"n\" value=\"\xC3\x9C\" wide=\"tru\"/>",
         false},
        {"a double", "<float name=\"n\" value=\"0.10000000000000001\"/>", true},
        {"a large double", "<float name=\"n\" value=\"1.0000000000000001e+300\"/>", true},
        {"a large double not as written", "<float name=\"n\" value=\"1e+300\"/>", false},
        {"an infinity", "<float name=\"n\" value=\"-1.#INF\"/>", true},
        {"a double not wholly a number", "<float name=\"n\" value=\"0.1x5\"/>", false},
        {"a double whose digits are no number", "<float name=\"n\" value=\"0.x\"/>", false},
        {"a double not as written", "<float name=\"n\" value=\"0.50\"/>", false},
        {"a double without its value", "<float name=\"n\" vlue=\"0.5\"/>", false},
        {"an item of an integer list", "<list name=\"n\" type=\"int\"><item value=\"1x\"/></list>", false},
        {"an item of a float list", "<list name=\"n\" type=\"float\"><item value=\"0.5\"/></list>", true},
        {"an item of a float list not a number", "<list name=\"n\" type=\"float\"><item value=\"0.x\"/></list>",
         false},
        {"an item of a float list without its value",
         "<list name=\"n\" type=\"float\"><item vlue=\"0.5\"/></list>", false},
        {"an item of a text list without its value",
         "<list name=\"n\" type=\"string\"><item vlue=\"x\"/></list>", false},
        {"an item of a text list with a byte inside a character",
         "<list name=\"n\" type=\"string\"><item value=\"\xC3'\x9C\"/></list>", false},
        {"a value whose name comes before the one before it", "<int name=\"Z\" value=\"1\"/>", false},
        {"an item outside a list", "<item><int name=\"q\" value=\"1\"/></item>", false},
        {"a list of a type the writer does not write", "<list name=\"n\" type=\"flxat\"></list>", false},
        {"an object's id",
         "<obj class=\"XmlTestNode\" name=\"n\" ID=\"7'\"><int name=\"number\" value=\"1\"/></obj>", false},
        {"an object in a set without its name",
         "<member name=\"n\"><obj class=\"XmlTestNode\" ID=\"7\"><int name=\"number\" value=\"1\"/></obj></member>",
         false},
        {"a mention with content", "<obj name=\"n\" ID=\"7\"><int name=\"number\" value=\"1\"/></obj>", false},
        {"a mention's id", "<obj name=\"n\" ID=\"7 \"/>", false},
        {"a mention in an object list", "<list name=\"n\" type=\"obj\"><item value=\"7x\"/></list>", false},
        {"a binary block in lines", "<bin name=\"n\">\r\n\t\t0A1b\r\n\t\tFF\r\n\t</bin>", true},
        {"a binary block with a character that is no digit", "<bin name=\"n\">0Ax1B\r\n</bin>", false},
        {"a binary block with a digit lost", "<bin name=\"n\">0A1\r\n</bin>", false},
    };
    for (const auto& c : cases)
    {
        for (const bool onlyWritten : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (onlyWritten ? ", only written values" : ", any values"));
            SharedRef<FAttributes> read(new FAttributes);
            const Reading reading = readInto(read, head + c.element + tail, onlyWritten);
            const bool stops = onlyWritten && !c.asWritten;
            EXPECT_EQ(reading.whole, !stops);
            EXPECT_EQ(reading.inPart, stops);
            EXPECT_EQ(read->getInt64Value("z"), stops ? 0 : 26);
            EXPECT_EQ(read->getInt64Value("a"), 1);
        }
    }
}

// A 16-bit name is sorted by its characters and written in the system code
// page, whose bytes need not sort the same way (U+00E9 before U+20AC, but
// 0xE9 after 0x80): names of other characters than ASCII stand in any order
// among themselves, while the ASCII names around them keep theirs.
TEST(FXmlAttrArchive, OnlyWrittenValuesTakeNamesBeyondAsciiInAnyOrder)
{
    SharedRef<FAttributes> set(new FAttributes);
    set->setInt64("a", 1);
    set->setInt64("n\x80", 2);
    set->setInt64("n\xE9", 3);
    set->setInt64("z", 4);
    std::string text = written(set);
    const std::size_t euro = text.find("<int name=\"n");
    const std::size_t acute = text.find("<int name=\"n", euro + 1);
    const std::size_t end = text.find("<int name=\"z");
    ASSERT_NE(acute, std::string::npos) << text;
    // As the writer writes them for the 16-bit names: the e acute first.
    text = text.substr(0, euro) + text.substr(acute, end - acute) + text.substr(euro, acute - euro) +
           text.substr(end);
    SharedRef<FAttributes> read(new FAttributes);
    const Reading reading = readInto(read, text, true);
    EXPECT_TRUE(reading.whole) << text;
    EXPECT_FALSE(reading.inPart);
    EXPECT_EQ(read->getInt64Value("n\x80"), 2);
    EXPECT_EQ(read->getInt64Value("n\xE9"), 3);
    EXPECT_EQ(read->getInt64Value("z"), 4);
}

// Whatever the writer writes, the reader of only written values reads back
// whole as it was written: numbers at their ends, doubles of every kind
// (infinities and NaNs, which "%lf" does not read, included), texts of both
// widths, lists of every type, blocks, objects and mentions. Written again,
// the document is the same.
TEST(FXmlAttrArchive, OnlyWrittenValuesReadBackWhatTheWriterWrites)
{
    SharedRef<FAttributes> set(new FAttributes);
    set->setInt64("least", INT64_MIN);
    set->setInt64("most", INT64_MAX);
    set->setInt64("zero", 0);
    const double doubles[] = {0.0,
                              -0.0,
                              0.1,
                              -2.5,
                              1e300,
                              4.9406564584124654e-324,
                              1e17,
                              123456.789,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::signaling_NaN()};
    for (std::size_t i = 0; i < std::size(doubles); ++i)
    {
        const std::string name = "d" + std::to_string(i);
        set->setDouble(name.c_str(), doubles[i]);
        set->appendFloat("doubles", doubles[i]);
    }
    set->setString("narrow", "a & b < c", false);
    set->setString("wide", String(u"\u00DCber \U0001F600"), true);
    set->appendString("texts", u"\u00E9t\u00E9", true);
    set->appendString("texts", u"", true);
    set->appendInt("numbers", -7);
    auto* member = new FAttributes;
    member->setInt64("x", 2);
    set->setObject("member", member, true);
    const std::uint8_t bytes[70] = {0, 1, 0xFF, 0x80};
    set->setBinary("block", bytes, sizeof bytes, true);
    auto* node = new XmlTestNode(5);
    node->addRef();
    set->setObject("node", node, true);
    set->setObject("again", node, true);
    const std::string text = written(set);

    SharedRef<FAttributes> read(new FAttributes);
    ASSERT_TRUE(readInto(read, text, true).whole) << text;
    EXPECT_EQ(written(read), text);
    for (std::size_t i = 0; i < std::size(doubles); ++i)
    {
        const std::string name = "d" + std::to_string(i);
        double value = 0;
        ASSERT_TRUE(read->getDouble(name.c_str(), value)) << name;
        EXPECT_EQ(std::isnan(value), std::isnan(doubles[i])) << name;
        EXPECT_EQ(std::signbit(value), std::signbit(doubles[i])) << name;
        if (!std::isnan(value))
        {
            EXPECT_EQ(value, doubles[i]) << name;
        }
    }
}

// Reading one root of a root-object document still reads on to its end,
// so that a document cut after that root is known to be cut.
TEST(FXmlAttrArchive, ARootObjectDocumentCutAfterTheRootAskedForIsReadInPart)
{
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Presets>\r\n   <rootObjects>\r\n"
        "      <root name=\"Pool\" ID=\"5\"/>\r\n   </rootObjects>\r\n"
        "   <obj class=\"XmlTestNode\" ID=\"5\">\r\n      <int name=\"number\" value=\"5\"/>\r\n"
        "   </obj>\r\n";
    for (const bool cut : {false, true})
    {
        SCOPED_TRACE(cut ? "cut before the root's end" : "whole");
        const std::string text = cut ? document : document + "</Presets>\r\n";
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        ASSERT_EQ(stream->writeRaw(text.data(), static_cast<std::int64_t>(text.size())),
                  static_cast<std::int64_t>(text.size()));
        stream->rewind();
        FXmlAttrArchive reader(stream, FXmlAttrArchive::kReading);
        EXPECT_EQ(reader.readRootObjects("Presets", "Pool", false), !cut);
        EXPECT_EQ(reader.readInPart(), cut);
        FStringIDAttribute* reference = reader.rootReferences.find("Pool");
        ASSERT_NE(reference, nullptr);
        auto* mention = dynamic_cast<FXmlReference*>(reference->getCmObject());
        ASSERT_NE(mention, nullptr);
        auto* object = static_cast<XmlTestNode*>(mention->getObject());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->number, 5);
    }
}

// Every write is checked: whatever byte the stream stops at, the writing
// reports failure.
TEST(FXmlAttrArchive, WriteFailsWhenTheStreamStopsTakingBytes)
{
    SharedRef<FAttributes> set(new FAttributes);
    for (int i = 0; i < 200; ++i)
        set->appendString("texts", u"a line of text that takes some room", true);
    const std::string complete = written(set);
    for (std::int64_t limit :
         {std::int64_t{0}, std::int64_t{10}, static_cast<std::int64_t>(complete.size()) - 1})
    {
        SCOPED_TRACE(limit);
        SharedRef<LimitedStream> stream(new LimitedStream(limit));
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        EXPECT_FALSE(archive.writeDocument("Doc", set));
    }
    SharedRef<LimitedStream> roomy(new LimitedStream(static_cast<std::int64_t>(complete.size())));
    FXmlAttrArchive archive(roomy, FXmlAttrArchive::kWriting);
    EXPECT_TRUE(archive.writeDocument("Doc", set));
}

// What the writer writes, the reader reads: a value whose escaped form is
// as long as the reader takes reads back, one byte more fails the writing.
TEST(FXmlAttrArchive, TheWriterWritesNoValueTheReaderRefuses)
{
    constexpr std::int32_t longest = XmlReader::kMaxValueLength;
    // "$" is written as "&dollar;", a double quote as "&quot;": texts whose
    // escaped form is exactly the longest.
    const std::string dollars = std::string(longest / 8, '$') + std::string(longest % 8, 'x');
    const std::u16string quotes = std::u16string(longest / 6, u'"') + std::u16string(longest % 6, u'x');
    struct Case
    {
        const char* label;
        std::function<void(FAttributes*)> fill;
        bool fits;
    };
    const Case cases[] = {
        {"8-bit text", [](FAttributes* set) { set->setString("t", std::string(longest, 'x').c_str(), true); },
         true},
        {"8-bit text, one byte more",
         [](FAttributes* set) { set->setString("t", std::string(longest + 1, 'x').c_str(), true); }, false},
        {"escaped 8-bit text", [&](FAttributes* set) { set->setString("t", dollars.c_str(), true); }, true},
        {"escaped 8-bit text, one byte more",
         [&](FAttributes* set) { set->setString("t", (dollars + "x").c_str(), true); }, false},
        {"escaped wide text", [&](FAttributes* set) { set->setWideText("t", quotes.c_str(), true); }, true},
        {"escaped wide text, one character more",
         [&](FAttributes* set) { set->setWideText("t", (quotes + u"x").c_str(), true); }, false},
        {"name", [](FAttributes* set) { set->setInt64(std::string(longest + 1, 'n').c_str(), 1); }, false},
        {"item of a text list",
         [&](FAttributes* set) { set->appendString("l", (quotes + u"x").c_str(), true); }, false},
        {"text of a nested set",
         [](FAttributes* set)
         {
             auto* inner = new FAttributes;
             inner->setString("t", std::string(longest + 1, 'x').c_str(), true);
             set->setObject("inner", inner, true);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SharedRef<FAttributes> set(new FAttributes);
        c.fill(set);
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        EXPECT_EQ(archive.writeDocument("Doc", set), c.fits);
        if (!c.fits)
            continue;
        SharedRef<FAttributes> read(readText(textOf(*stream)));
        ASSERT_NE(read.get(), nullptr);
        String original;
        String back;
        ASSERT_TRUE(set->getString("t", original));
        ASSERT_TRUE(read->getString("t", back));
        EXPECT_TRUE(original.equals(back));
    }
}

TEST(FXmlAttrArchive, ObjectThatCannotStoreFailsTheWriting)
{
    SharedRef<XmlTestNode> node(new XmlTestNode(1));
    node->failStore = true;
    SharedRef<FAttributes> set(new FAttributes);
    set->setObject("o", node, false);
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
    EXPECT_FALSE(archive.writeDocument("Doc", set));
}

} // namespace
