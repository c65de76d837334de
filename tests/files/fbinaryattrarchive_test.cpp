// The binary attribute format: exact bytes of small trees, round trips of
// every value kind, object records and mentions, and damaged input.

#include "files/fbinaryattrarchive.h"

#include "base/classfactory.h"
#include "base/cmlinkedlist.h"
#include "base/fobjectstreamarchive.h"
#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "files/fxmlobject.h"

#include "streamtesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A persistent class known to the registry, so records can make it again.
class BinaryTestPoint : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(BinaryTestPoint, CmObject)

    bool storeAttributes(FAttributes* attributes) override
    {
        attributes->setInt64("x", x);
        return true;
    }
    bool restoreAttributes(FAttributes* attributes) override { return attributes->getInt("x", x); }

    std::int32_t x = 0;
};

MetaClass BinaryTestPoint::metaClassRecord("BinaryTestPoint", createObject<BinaryTestPoint>, nullptr,
                                           &CmObject::metaClassRecord);

// A subclass without a class record of its own: it answers its base's.
class BinaryTestUnrecorded : public BinaryTestPoint
{
public:
    DECLARE_CLASS_NAMES(BinaryTestUnrecorded, BinaryTestPoint)
};

// A class whose objects are stored under the name of an alias.
class BinaryTestRenamed : public BinaryTestPoint
{
public:
    DECLARE_CMOBJECT_CLASS(BinaryTestRenamed, BinaryTestPoint)
};

MetaClass BinaryTestRenamed::metaClassRecord("BinaryTestRenamed", createObject<BinaryTestRenamed>, nullptr,
                                             &BinaryTestPoint::metaClassRecord);
MetaClass binaryTestNewName(BinaryTestRenamed::metaClassRecord, "BinaryTestNewName");

std::vector<std::uint8_t> bytesOf(FMemoryStream& stream)
{
    return {stream.getData(), stream.getData() + stream.getSize()};
}

std::vector<std::uint8_t> written(FAttributes* set)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    EXPECT_TRUE(FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(set));
    return bytesOf(*stream);
}

// Reads bytes into a new tree; null when reading failed.
FAttributes* readBack(const std::vector<std::uint8_t>& bytes, bool* result = nullptr)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    fill(*stream, bytes);
    auto* tree = new FAttributes;
    const bool done = FBinaryAttrArchive(stream, FBinaryAttrArchive::kReading).read(tree);
    if (result)
        *result = done;
    return tree;
}

TEST(FBinaryAttrArchive, WritesTheDocumentedBytes)
{
    SharedRef<FAttributes> empty(new FAttributes);
    EXPECT_EQ(written(empty), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    SharedRef<FAttributes> one(new FAttributes);
    one->setInt64("a", 1);
    EXPECT_EQ(written(one),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    // An empty integer list is its code and count; read back, the name has
    // no value, since integers are appended one by one. Other empty lists
    // come back as lists.
    SharedRef<FAttributes> lists(new FAttributes);
    lists->setObject("i", new FIntList, true);
    lists->setObject("s", new FStringList(true), true);
    const std::vector<std::uint8_t> bytes = written(lists);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 18),
              (std::vector<std::uint8_t>{2, 0, 0, 0, 2, 0, 0, 0, 'i', 0, 2, 0, 2, 0, 0, 0, 0, 0}));
    SharedRef<FAttributes> copy(readBack(bytes));
    EXPECT_EQ(copy->getList().find("i"), nullptr);
    ASSERT_NE(copy->getList().find("s"), nullptr);
    EXPECT_EQ(copy->countList("s"), 0);
}

TEST(FBinaryAttrArchive, TextsOfEveryLengthAreInTheStringBinaryForm)
{
    // Short texts are placed straight into the writer's block, long ones go
    // through the string binary form: around the length where one gives way
    // to the other, with characters of every UTF-8 length and a surrogate
    // pair (or half of one) at the end, the bytes are the same.
    std::vector<std::u16string> texts;
    for (std::size_t length : {std::size_t{1}, std::size_t{1360}, std::size_t{1361}, std::size_t{1362},
                               std::size_t{1363}, std::size_t{2000}})
        for (const std::u16string& tail :
             {std::u16string(u"a"), std::u16string(u"\u00e9"), std::u16string(u"\u20ac"),
              std::u16string(u"\U0001F600"), std::u16string(1, char16_t{0xD800})})
            texts.push_back(std::u16string(length - 1, u'x') + tail);
    for (const std::u16string& text : texts)
    {
        SCOPED_TRACE(text.size());
        SharedRef<FAttributes> tree(new FAttributes);
        tree->setWideText("t", text.c_str(), true);
        SharedRef<FMemoryStream> expected(new FMemoryStream);
        ASSERT_TRUE(expected->writeInt32(1) && ConstString("t").write(*expected) &&
                    expected->writeInt16(FAttributeValue::kText) && writeString16(*expected, text.c_str()));
        EXPECT_EQ(written(tree), bytesOf(*expected));
    }
    for (std::size_t length : {std::size_t{1}, std::size_t{4090}, std::size_t{4091}, std::size_t{4092}})
    {
        SCOPED_TRACE(length);
        const std::string text(length, 'y');
        SharedRef<FAttributes> tree(new FAttributes);
        tree->setAnsiText("t", text.c_str(), true);
        SharedRef<FMemoryStream> expected(new FMemoryStream);
        ASSERT_TRUE(expected->writeInt32(1) && ConstString("t").write(*expected) &&
                    expected->writeInt16(FAttributeValue::kText) && writeString8(*expected, text.c_str()));
        EXPECT_EQ(written(tree), bytesOf(*expected));
    }
}

TEST(FBinaryAttrArchive, RoundTripsEveryValueKind)
{
    SharedRef<FAttributes> tree(new FAttributes);
    tree->setInt64("int", -5);
    tree->setDouble("float", 2.25);
    tree->setAnsiText("narrow", "text", true);
    tree->setWideText("wide", u"wide \u00e9", true);
    tree->setAnsiText("empty", "", true);
    auto* nested = new FAttributes;
    nested->setInt64("n", 7);
    tree->setObject("nested", nested, true);
    // List values that need all their bytes: beyond 32 bits, and doubles
    // that no float holds.
    tree->appendInt("ints", 0x123456789A);
    tree->appendInt("ints", -2);
    tree->appendFloat("floats", 0.1);
    tree->appendFloat("floats", -1e300);
    tree->appendString("texts", u"one", true);
    auto* inList = new FAttributes;
    inList->setInt64("s", 3);
    tree->appendSubAttributes("sets", inList);
    const std::uint8_t bytes[3] = {7, 8, 9};
    tree->setBinary("block", bytes, 3, false);

    SharedRef<FAttributes> copy(readBack(written(tree)));
    EXPECT_EQ(copy->getInt64Value("int"), -5);
    double real = 0;
    EXPECT_TRUE(copy->getDouble("float", real));
    EXPECT_EQ(real, 2.25);
    String text;
    EXPECT_TRUE(copy->getString("narrow", text));
    EXPECT_FALSE(text.isWideString());
    EXPECT_TRUE(text.equals8("text"));
    EXPECT_TRUE(copy->getString("wide", text));
    EXPECT_TRUE(text.isWideString());
    EXPECT_TRUE(text.equals16(u"wide \u00e9"));
    EXPECT_TRUE(copy->getString("empty", text)); // an empty text is a value too
    EXPECT_TRUE(text.isEmpty());
    ASSERT_NE(copy->getAttributes("nested"), nullptr);
    EXPECT_EQ(copy->getAttributes("nested")->getInt64Value("n"), 7);
    EXPECT_EQ(copy->countList("ints"), 2);
    std::int64_t integer = 0;
    EXPECT_TRUE(copy->nextInt("ints", integer));
    EXPECT_EQ(integer, 0x123456789A);
    EXPECT_TRUE(copy->nextInt("ints", integer));
    EXPECT_EQ(integer, -2);
    EXPECT_EQ(copy->countList("floats"), 2);
    EXPECT_TRUE(copy->nextFloat("floats", real));
    EXPECT_EQ(real, 0.1);
    EXPECT_TRUE(copy->nextFloat("floats", real));
    EXPECT_EQ(real, -1e300);
    EXPECT_TRUE(copy->nextString("texts", text));
    EXPECT_TRUE(text.equals16(u"one"));
    SharedRef<FAttributes> set(copy->nextSubAttributes("sets"));
    ASSERT_NE(set.get(), nullptr);
    EXPECT_EQ(set->getInt64Value("s"), 3);
    ASSERT_EQ(copy->getBinarySize("block"), 3u);
    EXPECT_EQ(static_cast<const std::uint8_t*>(copy->getBinaryData("block"))[2], 9);
    // The block read back holds its bytes, not a whole growth step.
    SharedRef<CmObject> block(copy->getObjectOfClass("block", "FMemoryStream"));
    ASSERT_NE(block.get(), nullptr);
    EXPECT_EQ(static_cast<FMemoryStream*>(block.get())->getAllocatedSize(), 3);
}

TEST(FBinaryAttrArchive, MemoryStreamsReadAsAnyOtherStream)
{
    // A memory stream is read straight from its bytes; any other stream
    // through its calls. Both must give the same tree, the same answer and
    // leave the stream at the same place, for valid and damaged input alike.
    SharedRef<FAttributes> tree(new FAttributes);
    tree->setInt64("int", -5);
    tree->setDouble("float", 2.25);
    tree->setAnsiText("narrow", "text", true);
    tree->setWideText("wide", u"wide \u00e9", true);
    const std::string longText(3000, 'l');
    tree->setAnsiText("long", longText.c_str(), true);
    tree->setInt64("a name longer than those held inside a value", 1);
    auto* nested = new FAttributes;
    nested->setInt64("n", 7);
    tree->setObject("nested", nested, true);
    tree->appendString("texts", u"one", true);
    const std::uint8_t block[5] = {1, 2, 3, 4, 5};
    tree->setBinary("block", block, 5, true);
    std::vector<std::uint8_t> valid = written(tree);

    // One attribute "a" (count, name, type 1) with its integer.
    const std::vector<std::uint8_t> integerA = {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> textTooLong = {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 8, 0, 0x51, 0xC3, 0, 0};
    textTooLong.resize(textTooLong.size() + 60000, 'x');
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool swapped = false;
    };
    const Case cases[] = {
        {"every kind of value", valid},
        {"followed by more bytes", [&] {
             std::vector<std::uint8_t> more = valid;
             more.insert(more.end(), {1, 2, 3});
             return more;
         }()},
        {"name behind the UTF-8 marker", {1, 0, 0, 0, 6, 0, 0, 0, 0xEF, 0xBB, 0xBF, 0xC3, 0xA4, 0, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0}},
        {"name without its terminator", {1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 1, 0, 9, 0, 0, 0, 0, 0, 0, 0}},
        {"name with a zero byte inside", {1, 0, 0, 0, 4, 0, 0, 0, 'a', 0, 'b', 0, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0}},
        {"empty name", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0}},
        {"negative name count", {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0}},
        {"text count beyond the limit, skipped", textTooLong},
        {"name cut short", {1, 0, 0, 0, 9, 0, 0, 0, 'a', 'b'}},
        {"integer cut short", {integerA.begin(), integerA.end() - 3}},
        {"block cut short", {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 0, 7, 0, 9, 0, 0, 0, 1, 2}},
        {"big-endian numbers", {0, 0, 0, 1, 0, 0, 0, 2, 'a', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9}, true},
        {"big-endian, cut short", {0, 0, 0, 1, 0, 0, 0, 2, 'a', 0, 0, 1, 0, 0, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedRef<FMemoryStream> memory(new FMemoryStream);
        SharedRef<RecordingStream> other(new RecordingStream);
        SharedRef<FAttributes> fromMemory(new FAttributes);
        SharedRef<FAttributes> fromOther(new FAttributes);
        fill(*memory, c.bytes);
        fill(*other, c.bytes);
        memory->byteSwap = other->byteSwap = c.swapped ? 1 : 0;
        const bool memoryDone = FBinaryAttrArchive(memory, FBinaryAttrArchive::kReading).read(fromMemory);
        const bool otherDone = FBinaryAttrArchive(other, FBinaryAttrArchive::kReading).read(fromOther);
        EXPECT_EQ(memoryDone, otherDone);
        EXPECT_EQ(memory->tell(), other->tell());
        EXPECT_EQ(written(fromMemory), written(fromOther));
        EXPECT_FALSE(other->reads.empty());
    }
    // The valid bytes come back as they were written.
    SharedRef<FAttributes> copy(readBack(valid));
    EXPECT_EQ(written(copy), valid);
}

TEST(FBinaryAttrArchive, OneObjectUnderTwoNamesIsOneObjectAgain)
{
    SharedRef<FAttributes> tree(new FAttributes);
    BinaryTestPoint point;
    point.x = 42;
    tree->setObject("first", &point, false);
    tree->appendObject("list", &point, false);

    SharedRef<FAttributes> copy(readBack(written(tree)));
    SharedRef<CmObject> first(copy->getObjectOfClass("first", "BinaryTestPoint"));
    SharedRef<CmObject> again(copy->nextObject("list"));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(static_cast<BinaryTestPoint*>(first.get())->x, 42);

    // Written again without being asked for, records keep their state.
    SharedRef<FAttributes> untouched(readBack(written(tree)));
    SharedRef<FAttributes> rewritten(readBack(written(untouched)));
    SharedRef<CmObject> object(rewritten->getObjectOfClass("first"));
    ASSERT_NE(object.get(), nullptr);
    EXPECT_EQ(static_cast<BinaryTestPoint*>(object.get())->x, 42);
}

// Records whose states hold themselves once their mentions are resolved (a
// record mentioning its own id, two records mentioning each other, a record
// mentioned from a record inside it) would keep each other alive for ever:
// the tree does not read, and no mention is resolved. Mentions without a
// ring read and are resolved.
TEST(FBinaryAttrArchive, RecordsThatWouldHoldThemselvesDoNotRead)
{
    // A record of the id whose state mentions the ids and holds the records inside.
    auto record = [](std::int64_t id, const std::vector<std::int64_t>& mentions,
                     const std::vector<FXmlInstance*>& inside = {})
    {
        auto* state = new FAttributes;
        std::string name = "m0";
        for (const std::int64_t mention : mentions)
        {
            EXPECT_TRUE(state->setObject(name.c_str(), new FXmlReference(mention), true));
            ++name[1];
        }
        name = "p0";
        for (FXmlInstance* part : inside)
        {
            EXPECT_TRUE(state->setObject(name.c_str(), part, true));
            ++name[1];
        }
        return new FXmlInstance(id, "BinaryTestPoint", state);
    };
    const struct
    {
        const char* what;
        std::vector<FXmlInstance*> records; // under "a", "b", ...
        bool reads;
    } cases[] = {
        {"a record mentioning itself", {record(5, {5})}, false},
        {"two records mentioning each other", {record(5, {6}), record(6, {5})}, false},
        {"a record mentioned from a record inside it", {record(5, {}, {record(6, {5})})}, false},
        {"a record mentioning another", {record(5, {}), record(6, {5})}, true},
        {"a record mentioning one inside it", {record(5, {6}, {record(6, {})})}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedRef<FAttributes> tree(new FAttributes);
        std::string name = "a";
        for (FXmlInstance* each : c.records)
        {
            ASSERT_TRUE(tree->setObject(name.c_str(), each, true));
            ++name[0];
        }
        bool read = false;
        SharedRef<FAttributes> copy(readBack(written(tree), &read));
        EXPECT_EQ(read, c.reads);
        // No mention holds a record unless the tree read.
        std::int32_t mentions = 0;
        std::vector<FAttributes*> sets{copy.get()};
        while (!sets.empty())
        {
            FAttributes* set = sets.back();
            sets.pop_back();
            for (std::int32_t i = 0; i < set->getList().count(); ++i)
            {
                CmObject* held = set->getList().at(i)->getCmObject();
                if (auto* mention = dynamic_cast<FXmlReference*>(held))
                {
                    ++mentions;
                    EXPECT_EQ(mention->getTarget() != nullptr, c.reads) << mention->getID();
                }
                else if (auto* instance = dynamic_cast<FXmlInstance*>(held); instance && instance->getAttributes())
                    sets.push_back(instance->getAttributes());
            }
        }
        EXPECT_GT(mentions, 0);
    }
}

TEST(FBinaryAttrArchive, RecordsNameTheClassTheObjectIsOf)
{
    // A record under the base's name would come back as a base object.
    BinaryTestPoint point;
    BinaryTestUnrecorded unrecorded;
    BinaryTestRenamed renamed;
    const struct
    {
        CmObject* object;
        const char* className;
    } cases[] = {
        {&point, "BinaryTestPoint"},
        {&unrecorded, "BinaryTestUnrecorded"},
        {&renamed, "BinaryTestNewName"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        SharedRef<FAttributes> tree(new FAttributes);
        tree->setObject("a", c.object, false);
        SharedRef<FAttributes> copy(readBack(written(tree)));
        auto* record = dynamic_cast<FXmlInstance*>(copy->getList().find("a")->getCmObject());
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->getClassName().equals8(c.className));

        // The snapshot names the same class.
        EXPECT_TRUE(tree->flattenObjects());
        record = dynamic_cast<FXmlInstance*>(tree->getList().find("a")->getCmObject());
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->getClassName().equals8(c.className));
    }
}

TEST(FBinaryAttrArchive, WritingFailsWhenTheStreamTakesLess)
{
    // Every kind of value, and an object recorded once and mentioned again.
    SharedRef<FAttributes> tree(new FAttributes);
    BinaryTestPoint point;
    tree->setInt64("int", -5);
    tree->setDouble("float", 2.25);
    tree->setAnsiText("narrow", "text", true);
    tree->setWideText("wide", u"wide", true);
    auto* nested = new FAttributes;
    nested->setInt64("n", 7);
    tree->setObject("nested", nested, true);
    tree->appendInt("ints", 1);
    tree->appendFloat("floats", 0.5);
    tree->appendString("texts", u"one", true);
    auto* inList = new FAttributes;
    inList->setInt64("s", 3);
    tree->appendSubAttributes("sets", inList);
    const std::uint8_t bytes[3] = {7, 8, 9};
    tree->setBinary("block", bytes, 3, false);
    tree->setObject("first", &point, false);
    tree->appendObject("list", &point, false);
    const std::vector<std::uint8_t> whole = written(tree);

    // A stream over a block too small for all of it refuses the write that
    // does not fit, wherever that falls. (A block of no bytes is no block:
    // the stream would allocate its own.)
    std::vector<std::uint8_t> block(whole.size());
    for (std::size_t room = 1; room < whole.size(); ++room)
    {
        SharedRef<FMemoryStream> stream(new FMemoryStream(block.data(), static_cast<std::int64_t>(room)));
        EXPECT_FALSE(FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(tree)) << room;
    }
}

TEST(FBinaryAttrArchive, UnknownClassesReadAsNoObject)
{
    SharedRef<FAttributes> tree(new FAttributes);
    SharedRef<FAttributes> state(new FAttributes);
    state->setInt64("x", 1);
    state->addRef();
    tree->setObject("record", new FXmlInstance(5, "NoSuchClass", state), true);
    SharedRef<FAttributes> copy(readBack(written(tree)));
    SharedRef<CmObject> object(copy->getObjectOfClass("record"));
    EXPECT_EQ(object.get(), nullptr);
}

TEST(FBinaryAttrArchive, RefusesDamagedInput)
{
    // A mention of an id that no record carries.
    const std::vector<std::uint8_t> unresolved = {1, 0,  0, 0, 2, 0, 0, 0, 'a', 0, 2,
                                                  0, 21, 0, 9, 0, 0, 0, 0, 0,   0, 0};
    bool done = true;
    SharedRef<FAttributes> tree(readBack(unresolved, &done));
    EXPECT_FALSE(done);

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"no count", {}},
        {"count beyond the data", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"integer cut short", {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 1, 0, 1, 2}},
        {"block larger than the stream",
         {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 0, 7, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1}},
        {"integer list count beyond the data",
         {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedRef<FAttributes> damaged(readBack(c.bytes, &done));
        EXPECT_FALSE(done);
    }
}

TEST(FBinaryAttrArchive, BoundsTheNestingDepth)
{
    // Sets nested exactly as deep as allowed are read whole; the set one
    // level deeper is dropped like any nested set that fails.
    const struct
    {
        std::int32_t levels;
        std::int32_t read;
    } cases[] = {
        {FBinaryAttrArchive::kMaxDepth, FBinaryAttrArchive::kMaxDepth},
        {FBinaryAttrArchive::kMaxDepth + 1, FBinaryAttrArchive::kMaxDepth},
        {FBinaryAttrArchive::kMaxDepth + 10, FBinaryAttrArchive::kMaxDepth},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.levels);
        // Each level: count 1, name "a", type 2, code 6, then the next set.
        std::vector<std::uint8_t> bytes;
        for (std::int32_t i = 0; i < c.levels; ++i)
            bytes.insert(bytes.end(), {1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 2, 0, 6, 0});
        bytes.insert(bytes.end(), {0, 0, 0, 0});
        bool done = false;
        SharedRef<FAttributes> tree(readBack(bytes, &done));
        FAttributes* level = tree;
        std::int32_t depth = 0;
        while (level && (level = level->getAttributes("a")))
            ++depth;
        EXPECT_EQ(depth, c.read);
    }
}

// ---- Objects of the enclosing object archive (codes 1 and 8) ----

// Reads a tree stored as the first object of an object archive.
template <class Archive> FAttributes* readArchivedTree(const std::string& hex, std::int32_t& status)
{
    FMemoryStream stream;
    fill(stream, bytesFromHex(hex));
    Archive archive(&stream, false);
    auto* tree = static_cast<FAttributes*>(archive.readObject("FAttributes"));
    status = archive.status();
    return tree;
}

// What never ended on a tree that contained itself: copying, rewinding,
// storing and flattening it. Only that they end matters here.
void useWhole(FAttributes* tree)
{
    SharedRef<CmObject> copy(tree->clone());
    tree->rewindAll();
    FMemoryStream stream;
    (void)FObjectStreamArchive(&stream, true).writeObject(tree);
    (void)FBinaryObjectArchive(&stream, true).writeObject(tree);
    (void)tree->flattenObjects();
}

// The data of a tree with one attribute "a" holding an object, which
// follows.
const std::string treeWithObject = "01 00 00 00 02 00 00 00 61 00 02 00";
// The tree as the object stream archive stores it (it is object 2).
const std::string streamTree = "FF FF FF FF " + str8Hex("Attributes") + " 00 00 " + treeWithObject;
const std::string streamSelf = "02 00 00 00";
// In a binary object file the tree is the first record; references name it
// by its size field, at offset 21.
const std::string binarySelf = "15 00 00 00";

// A record of a binary object file: a new class (version 0), the data size
// and the data.
std::string binaryRecord(const char* className, const std::string& data)
{
    const auto size = static_cast<std::uint8_t>(bytesFromHex(data).size());
    return "FF FF FF FF " + str8Hex(className) + " 00 00 " + hexBytes({size, 0, 0, 0}) + " " + data;
}

TEST(FBinaryAttrArchive, ArchivedObjectThatWouldHoldTheTreeIsLeftOut)
{
    // Objects are registered before their data is read, so the tree's own
    // data can name it. The tree holds what codes 1 and 8 read; holding
    // itself, it would be copied, stored and walked without end. Left out
    // like an unreadable object, the rest of the tree loads.
    const struct
    {
        const char* what;
        bool binaryFile;
        std::string hex;
        // The objects listed under "a"; -1 when "a" is left out.
        std::int32_t listed;
    } cases[] = {
        {"tree holding itself, object stream", false,
         spacedHex("ffffffff0b00000041747472696275746573000000010000000200000061000200080002000000"), -1},
        {"tree holding itself, binary file", true,
         binaryRecord("Attributes", treeWithObject + " 08 00 " + binarySelf), -1},
        {"tree holding itself through an owning list, binary file", true,
         binaryRecord("Attributes", treeWithObject + " 08 00 " +
                                        binaryRecord("CmLinkedList", "01 00 01 00 00 00 " + binarySelf)),
         -1},
        {"list of objects naming the tree, object stream", false,
         streamTree + " 01 00 01 00 00 00 " + streamSelf + " FF FF FF FF " + str8Hex("CmString") +
             " 00 00 02 00 00 00 78 00",
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::int32_t status = 0;
        SharedRef<FAttributes> tree(c.binaryFile ? readArchivedTree<FBinaryObjectArchive>(c.hex, status)
                                                 : readArchivedTree<FObjectStreamArchive>(c.hex, status));
        ASSERT_NE(tree.get(), nullptr);
        EXPECT_EQ(status, FObjectArchive::kOk);
        FStringIDAttribute* value = tree->getList().find("a");
        if (c.listed < 0)
            EXPECT_EQ(value, nullptr);
        else
        {
            ASSERT_NE(value, nullptr);
            auto* items = dynamic_cast<FObjectList*>(value->getCmObject());
            ASSERT_NE(items, nullptr);
            ASSERT_EQ(items->count(), c.listed);
            EXPECT_NE(items->at(0), tree.get());
        }
        useWhole(tree);
    }
}

TEST(FBinaryAttrArchive, ArchivedListThatOnlyPointsAtTheTreeIsKept)
{
    // A list that does not own its elements may point back at the tree; it
    // keeps the reference the archive handed out, which nothing releases
    // (the test gives it back).
    std::int32_t status = 0;
    SharedRef<FAttributes> tree(
        readArchivedTree<FObjectStreamArchive>(streamTree + " 08 00 FF FF FF FF " + str8Hex("CmLinkedList") +
                                                   " 00 00 00 00 01 00 00 00 " + streamSelf,
                                               status));
    ASSERT_NE(tree.get(), nullptr);
    EXPECT_EQ(status, FObjectArchive::kOk);
    auto* list = dynamic_cast<CmLinkedList*>(tree->getList().find("a")->getCmObject());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->at(0), tree.get());
    useWhole(tree);
    tree->release();
}

} // namespace

namespace
{

TEST(FAttributesSnapshot, RecordsLiveObjectsOnceAndCopiesBorrowedMemory)
{
    SharedRef<FAttributes> tree(new FAttributes);
    BinaryTestPoint point;
    point.x = 9;
    tree->setObject("a", &point, false);
    tree->setObject("b", &point, false);
    std::uint8_t bytes[2] = {1, 2};
    tree->setBinary("block", bytes, 2, false);
    char text[] = "borrowed";
    tree->setAnsiText("text", text, false);
    static const char16_t item[] = u"item";
    tree->appendString("texts", item, false);

    EXPECT_TRUE(tree->flattenObjects());
    bytes[0] = 7;
    text[0] = 'X';
    EXPECT_EQ(static_cast<const std::uint8_t*>(tree->getBinaryData("block"))[0], 1);
    EXPECT_STREQ(tree->getText8("text"), "borrowed");

    auto* first = dynamic_cast<FXmlInstance*>(tree->getList().find("a")->getCmObject());
    auto* second = dynamic_cast<FXmlReference*>(tree->getList().find("b")->getCmObject());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getID(), second->getID());
    EXPECT_TRUE(first->hasClass("BinaryTestPoint"));

    // Written and read back, both names still give one object.
    SharedRef<FAttributes> copy(readBack(written(tree)));
    SharedRef<CmObject> objectA(copy->getObjectOfClass("a"));
    SharedRef<CmObject> objectB(copy->getObjectOfClass("b"));
    ASSERT_NE(objectA.get(), nullptr);
    EXPECT_EQ(objectA.get(), objectB.get());
    EXPECT_NE(objectA.get(), &point);
    EXPECT_EQ(static_cast<BinaryTestPoint*>(objectA.get())->x, 9);
}

TEST(FXmlObject, RecordsAreFoundByTheirIDs)
{
    SharedRef<FXmlReference> key(new FXmlReference(0x320));
    SharedRef<FXmlReference> minusOne(new FXmlReference(-1));
    EXPECT_EQ(key->hash(50), 0);
    EXPECT_EQ(minusOne->hash(50), 25);
    SharedRef<FXmlInstance> record(new FXmlInstance(0x320, "NoSuchClass", new FAttributes));
    EXPECT_TRUE(key->isEqual(record));
    EXPECT_FALSE(minusOne->isEqual(record));

    // An unknown class reads as no object, and its state is gone after the
    // first attempt.
    EXPECT_EQ(record->getObject(), nullptr);
    EXPECT_EQ(record->getAttributes(), nullptr);
    EXPECT_TRUE(record->hasFailed());

    // A known class whose restore fails gives no object either.
    SharedRef<FXmlInstance> unrestorable(new FXmlInstance(1, "BinaryTestPoint", new FAttributes));
    EXPECT_EQ(unrestorable->getObject(), nullptr);
    SharedRef<FAttributes> state(new FAttributes);
    state->setInt64("x", 4);
    state->addRef();
    SharedRef<FXmlInstance> restorable(new FXmlInstance(2, "BinaryTestPoint", state));
    SharedRef<FXmlInstance> twin(static_cast<FXmlInstance*>(restorable->clone()));
    ASSERT_NE(restorable->getObject(), nullptr);
    EXPECT_EQ(static_cast<BinaryTestPoint*>(restorable->getObject())->x, 4);
    // The clone kept the shared state and makes an object of its own.
    ASSERT_NE(twin->getAttributes(), nullptr);
    ASSERT_NE(twin->getObject(), nullptr);
    EXPECT_NE(twin->getObject(), restorable->getObject());
    EXPECT_EQ(static_cast<BinaryTestPoint*>(twin->getObject())->x, 4);
}

} // namespace
