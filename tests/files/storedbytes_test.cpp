// The exact bytes of both stored forms of an attribute tree, the XML object
// document and the binary attribute format, compared with files kept in
// tests/data/storedbytes/. Files users keep on disk are in these forms, so
// a writer that is changed must still write every byte the same.
//
// The tree holds every kind of value the writers know: integers at their
// limits, doubles that print awkwardly (0.1, 1e300, -0.0, the smallest and
// largest, infinities and NaNs of each kind), 8- and 16-bit texts that need
// escapes, binary blocks of every holder and of lengths around a hex line,
// nested sets, lists of every kind, records written once and mentioned by
// id, a live object, and sets nested deeper than objects are written in
// place.
//
// A live object's id is its address: it is replaced by the marker
// "@live@@@" (eight bytes, as the binary id is) before comparing. When the
// bytes differ, what was written is kept in the test's working folder as
// <name>.actual for comparison.

#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fbinaryattrarchive.h"
#include "files/fmemorystream.h"
#include "files/fxmlattrarchive.h"
#include "files/fxmlobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace
{

// A live persistent object with a little state of its own.
class StoredBytesNode : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(StoredBytesNode, CmObject)

    bool storeAttributes(FAttributes* attributes) override
    {
        attributes->setInt64("number", 17);
        attributes->setAnsiText("label", "live & well", true);
        return true;
    }
};
MetaClass StoredBytesNode::metaClassRecord("StoredBytesNode", createObject<StoredBytesNode>, nullptr,
                                           &CmObject::metaClassRecord);

constexpr char kLiveMarker[] = "@live@@@";

// A record of the given id and class holding a small state.
FXmlInstance* record(std::int64_t id, const char* className, std::int64_t number)
{
    auto* state = new FAttributes;
    state->setInt64("number", number);
    state->setWideText("note", u"<rec>", true);
    return new FXmlInstance(id, className, state);
}

FAttributes* makeTree(StoredBytesNode* live)
{
    auto* tree = new FAttributes;

    tree->setInt64("int.zero", 0);
    tree->setInt64("int.minusOne", -1);
    tree->setInt64("int.min", std::numeric_limits<std::int64_t>::min());
    tree->setInt64("int.max", std::numeric_limits<std::int64_t>::max());
    tree->setInt64("int.big", 1234567890123LL);

    const double doubles[] = {
        0.0,
        -0.0,
        1.0,
        -2.5,
        0.25,
        0.1,
        1.0 / 3.0,
        -123456789.125,
        1e300,
        -1e-300,
        1e15,
        1e16,
        1e17,
        123456789012345678.0,
        1e20,
        1e49,
        1e50,
        1e-4,
        1e-5,
        0.000123,
        std::ldexp(1.0, -19),
        std::ldexp(1.0, -30),
        std::ldexp(3.0, 52) + 1.0,
        9007199254740993.0,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN(),
        0.995,
        5e-5,
        99999.999999999999,
        0.30000000000000004,
        2.0 / 3.0 * 1e-3,
    };
    for (std::size_t i = 0; i < std::size(doubles); ++i)
    {
        char name[24];
        std::snprintf(name, sizeof name, "double.%02zu", i);
        tree->setDouble(name, doubles[i]);
    }
    for (double value : doubles)
        tree->appendFloat("doubleList", value);

    tree->setAnsiText("text8.plain", "plain text", true);
    tree->setAnsiText("text8.markup", "a<b & c>d \"quoted\" 'single'", true);
    tree->setAnsiText("text8.lines", "one\r\ntwo\tthree\n", true);
    tree->setAnsiText("text8.high", "caf\xe9 \xa9 \xff\x80\x9f end", true);
    tree->setAnsiText("text8.control", "\x01\x1f\x7f", true);
    tree->setAnsiText("text8.empty", "", true);
    tree->setAnsiText("name <&\"> \xe9", "the name needs escapes", true);
    tree->setWideText("text16.plain", u"plain wide", true);
    tree->setWideText("text16.markup", u"<tag attr=\"v\"> & 'x'", true);
    tree->setWideText("text16.umlauts", u"Übersicht der Anschlüsse", true);
    tree->setWideText("text16.scripts", u"Ελληνικά 日本語 \u20ac \U0001F600", true);
    const char16_t loneSurrogates[] = {u'a', 0xD800, u'b', 0xDC00, u'c', 0xDBFF, 0};
    tree->setWideText("text16.lone", loneSurrogates, true);
    tree->setWideText("text16.lines", u"one\r\ntwo\tthree", true);

    // Kept for the whole run: one block points at these bytes.
    static std::uint8_t bytes[100];
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    tree->setBinary("bin.empty", bytes, 0, true);
    tree->setBinary("bin.one", bytes, 1, true);
    tree->setBinary("bin.line", bytes, 32, true);
    tree->setBinary("bin.lineAndOne", bytes, 33, true);
    tree->setBinary("bin.long", bytes, sizeof bytes, false);
    auto* memory = new FMemoryStream;
    if (memory->writeRaw(bytes, 40) != 40)
        ADD_FAILURE();
    tree->setObject("bin.memory", memory, true);

    auto* nested = new FAttributes;
    nested->setInt64("inner", 3);
    nested->setDouble("gain", 0.75);
    auto* deeper = new FAttributes;
    deeper->setAnsiText("leaf", "x", true);
    nested->setObject("deeper", deeper, true);
    tree->setObject("nested", nested, true);

    tree->appendInt("intList", 1);
    tree->appendInt("intList", -2);
    tree->appendInt("intList", std::numeric_limits<std::int64_t>::min());
    tree->appendString("textList", u"one", true);
    tree->appendString("textList", u"", true);
    tree->appendString("textList", u"<drei> & ä", true);
    for (int i = 0; i < 3; ++i)
    {
        auto* item = new FAttributes;
        item->setInt64("index", i);
        item->setAnsiText("name", i == 1 ? "a&b" : "item", true);
        tree->appendSubAttributes("setList", item);
    }

    // Records have ids of their own; a record mentioned again is written
    // once. A mention without its record keeps its id.
    FXmlInstance* first = record(1001, "StoredRecord", 1);
    tree->setObject("record.first", first, true);
    first->addRef();
    tree->setObject("record.again", new FXmlReference(first), true);
    first->release();
    tree->setObject("record.unresolved", new FXmlReference(4242), true);
    tree->appendObject("objectList", record(1002, "StoredRecord", 2), true);
    tree->appendObject("objectList", new FXmlReference(std::int64_t{1001}), true);
    tree->appendObject("objectList", record(1003, "Other<Class>", 3), true);
    tree->setObject("live", live, false);
    tree->appendObject("objectList", live, false);

    // Sets nested twelve deep with a record at the bottom: in the XML form,
    // objects from level 8 on wait until after the document's attributes.
    FAttributes* level = tree;
    for (int depth = 0; depth < 12; ++depth)
    {
        auto* inner = new FAttributes;
        inner->setInt64("depth", depth);
        level->setObject("level", inner, true);
        level = inner;
    }
    level->setObject("bottom", record(1004, "StoredRecord", 4), true);
    return tree;
}

std::string dataPath(const char* name)
{
    return std::string(QF_TEST_DATA_DIR) + "/storedbytes/" + name;
}

std::string fileBytes(const char* name)
{
    std::ifstream in(dataPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string bytesOf(const FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()),
                       static_cast<std::size_t>(stream.getSize()));
}

// Every occurrence of pattern replaced by replacement.
void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

void expectFileBytes(const char* name, const std::string& written)
{
    const std::string expected = fileBytes(name);
    if (written == expected)
        return;
    std::ofstream(std::string(name) + ".actual", std::ios::binary) << written;
    ASSERT_FALSE(expected.empty()) << "missing " << dataPath(name);
    std::size_t at = 0;
    while (at < written.size() && at < expected.size() && written[at] == expected[at])
        ++at;
    ADD_FAILURE() << name << ": " << written.size() << " bytes written, " << expected.size()
                  << " expected; first difference at byte " << at;
}

struct StoredBytes : testing::Test
{
    StoredBytes() : live(new StoredBytesNode), tree(makeTree(live)) {}

    SharedRef<StoredBytesNode> live;
    SharedRef<FAttributes> tree;
};

TEST_F(StoredBytes, XmlDocument)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
    ASSERT_TRUE(archive.writeDocument("Stored", tree));
    std::string text = bytesOf(*stream);
    replaceAll(text, "ID=\"" + std::to_string(FXmlObject::idOf(live.get())) + "\"",
               std::string("ID=\"") + kLiveMarker + "\"");
    replaceAll(text, "value=\"" + std::to_string(FXmlObject::idOf(live.get())) + "\"",
               std::string("value=\"") + kLiveMarker + "\"");
    expectFileBytes("tree.xml", text);
}

TEST_F(StoredBytes, XmlRootObjects)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
        archive.addRootObject("Tree", tree);
        archive.addRootObject("Live", live);
        FXmlInstance* referenced = record(2001, "StoredRecord", 5);
        archive.rootReferences.setObject("Ref", referenced, FAttributeList::kOwned);
        ASSERT_TRUE(archive.writeRootObjects("Pool"));
    }
    std::string text = bytesOf(*stream);
    replaceAll(text, "ID=\"" + std::to_string(FXmlObject::idOf(live.get())) + "\"",
               std::string("ID=\"") + kLiveMarker + "\"");
    replaceAll(text, "value=\"" + std::to_string(FXmlObject::idOf(live.get())) + "\"",
               std::string("value=\"") + kLiveMarker + "\"");
    expectFileBytes("rootobjects.xml", text);
}

TEST_F(StoredBytes, BinaryInBothByteOrders)
{
    const struct
    {
        const char* file;
        std::int16_t byteSwap;
    } cases[] = {{"tree.bin", 0}, {"tree-swapped.bin", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        stream->byteSwap = c.byteSwap;
        ASSERT_TRUE(FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(tree));
        std::string bytes = bytesOf(*stream);
        std::int64_t id = FXmlObject::idOf(live.get());
        std::string idBytes(reinterpret_cast<const char*>(&id), sizeof id);
        if (c.byteSwap)
            idBytes.assign(idBytes.rbegin(), idBytes.rend());
        replaceAll(bytes, idBytes, kLiveMarker);
        expectFileBytes(c.file, bytes);
    }
}

} // namespace
