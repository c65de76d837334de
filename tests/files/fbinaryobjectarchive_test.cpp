/*
 * Pins the archive's binary layout byte by byte and checks that reading it back restores objects,
 * sharing and stream position. Most tests write records through one archive into a memory stream,
 * sometimes alter the bytes, then read them with a second archive over the same stream. A non-null
 * record is a class tag (with definitions when the class is new), a data size and the object's
 * data. Later records point back by offset, either to a class tag or to an object's size field, so
 * changing a record's length shifts the expected offsets behind it. A null result alone doesn't
 * mean failure; the archive's status tells the cases apart.
 */
#include "files/fbinaryobjectarchive.h"

#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/sharedref.h"

#include "streamtesting.h"
#include "tests/base/archiveobjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Class definitions as the archive writes them.
std::string definition(const char* tag, const char* name, const char* version)
{
    // A name takes five bytes more than its letters: a four-byte length in front and a closing
    // zero. CmObject therefore needs 4 (tag) + 13 (name) + 2 (version) = 19 bytes, and ArchiveItem
    // 4 + 16 + 2 = 22, which gives the offsets used in the tests.
    return std::string(tag) + " " + str8Hex(name) + " " + version;
}

// Marks a definition that is written because a later one derives from it. Reading goes on to the
// next definition until one with newTag names the class of the record itself.
const std::string baseTag = "FE FF FF FF";
// Other tag values are references: with the top bit set, the rest is the offset of a class tag (13
// 00 00 80 is offset 19); without it, a non-zero value is the offset of an object's size field,
// and zero is a null object.
const std::string newTag = "FF FF FF FF";
// ArchiveItem's first record: CmObject (19 bytes) at 0, ArchiveItem at 19,
// the size field at 41.
const std::string itemClasses =
    definition("FE FF FF FF", "CmObject", "00 00") + " " + definition("FF FF FF FF", "ArchiveItem", "01 00");

// The stream is a member, so googletest's new fixture per test gives each one an empty stream.
class FBinaryObjectArchiveTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are gone, so both the SharedRefs and the archives have
    // dropped their references by now. A count above zero means that reading or writing kept a
    // reference too many.
    void TearDown() override { EXPECT_EQ(ArchiveItem::alive, 0); }

    // Writes the objects (shared) into stream.
    void write(std::initializer_list<CmObject*> list)
    {
        // The list holds bare pointers, so the caller's SharedRefs must keep the objects alive
        // during the call. All objects go through one archive, which is what lets later records
        // refer to earlier ones.
        FBinaryObjectArchive archive(&stream, true);
        for (CmObject* object : list)
            EXPECT_TRUE(archive.writeObject(object));
        stream.rewind();
    }

    // Replaces the first occurrence of a text in the stream's data.
    void patch(const char* from, const char* to)
    {
        // The data is copied into a string with its explicit size because it contains zero bytes,
        // at which a C string search would stop.
        auto* data = reinterpret_cast<char*>(stream.getData());
        const std::string content(data, static_cast<std::size_t>(stream.getSize()));
        const std::size_t at = content.find(from);
        // A failed ASSERT leaves just this helper, not the calling test.
        ASSERT_NE(at, std::string::npos);
        // Overwrites in place without a closing zero, so both texts must have the same length.
        // Otherwise the stored name length would no longer fit the name; ArchiveNode, UnknownNode
        // and ArchiveItem all have 11 letters.
        std::memcpy(data + at, to, std::strlen(to));
    }

    FMemoryStream stream;
};

TEST_F(FBinaryObjectArchiveTest, NullWritesZeroAndReadsBackWithoutError)
{
    write({nullptr});
    EXPECT_EQ(hexOf(stream), "00 00 00 00");
    FBinaryObjectArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    // Null is also what a failed read returns, so the status has to confirm that this null was
    // stored on purpose.
    EXPECT_EQ(archive.status(), FObjectArchive::kOk);
}

TEST_F(FBinaryObjectArchiveTest, SharedObjectIsStoredOnceAndReferredToBySizeOffset)
{
    SharedRef<ArchiveItem> item(new ArchiveItem(9));
    write({item, item});
    // After the size 4 and the value 9, the second record is nothing but 29 00 00 00, which is 41,
    // the offset of the first record's size field.
    EXPECT_EQ(hexOf(stream), itemClasses + " 04 00 00 00 09 00 00 00 29 00 00 00");

    FBinaryObjectArchive archive(&stream, false);
    // Each SharedRef takes over the reference that readObject hands out. The second read returns
    // the same object with a reference of its own, so both may release it.
    SharedRef<CmObject> first(archive.readObject("ArchiveItem"));
    SharedRef<CmObject> second(archive.readObject("ArchiveItem"));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(static_cast<ArchiveItem*>(first.get())->value, 9);
    EXPECT_EQ(archive.status(), FObjectArchive::kOk);
}

TEST_F(FBinaryObjectArchiveTest, ClassNameIsWrittenOnceAndBasesFirst)
{
    SharedRef<ArchiveItem> a(new ArchiveItem(5));
    SharedRef<ArchiveItem> b(new ArchiveItem(6));
    SharedRef<ArchiveNode> node(new ArchiveNode(7));
    {
        FBinaryObjectArchive archive(&stream, true);
        // Passing false writes each object in full without sharing, which still leaves class
        // definitions shared across records.
        EXPECT_TRUE(archive.writeObject(a, false));
        EXPECT_TRUE(archive.writeObject(b, false));
        EXPECT_TRUE(archive.writeObject(node, false));
    }
    // The second item refers to ArchiveItem's -1 tag at 19; the node's base
    // chain is written already, so only its own class comes new (at 57).
    EXPECT_EQ(hexOf(stream), itemClasses + " 04 00 00 00 05 00 00 00" +
                                 " 13 00 00 80 04 00 00 00 06 00 00 00 " +
                                 definition("FF FF FF FF", "ArchiveNode", "02 00") +
                                 " 0C 00 00 00 07 00 00 00 00 00 00 00 00 00 00 00");
}

// An offset of zero must not be mistaken for a null object. The top bit keeps them apart: a class
// reference to offset 0 is 00 00 00 80, while null is 00 00 00 00.
TEST_F(FBinaryObjectArchiveTest, ClassesSharingTheBaseAtOffsetZeroReferToIt)
{
    // CmObject, the base of all three classes, is defined by the file's very
    // first tag; the later classes and the plain CmObject refer to it.
    SharedRef<ArchiveItem> five(new ArchiveItem(5));
    SharedRef<CmString> x(new CmString("x"));
    SharedRef<CmObject> plain(new CmObject);
    SharedRef<ArchiveItem> six(new ArchiveItem(6));
    SharedRef<CmString> y(new CmString("y"));
    {
        FBinaryObjectArchive archive(&stream, true);
        for (CmObject* object : std::initializer_list<CmObject*>{five, x, plain, six, y})
            EXPECT_TRUE(archive.writeObject(object, false));
    }
    // The numbers on the right are the offsets at which each line's parts start. CmString begins
    // at 49 (hex 31), which is the reference y uses in the last line; the plain CmObject has no
    // data and so a size of 0.
    EXPECT_EQ(hexOf(stream), itemClasses + " 04 00 00 00 05 00 00 00 " +           // 0, 19, 41
                                 definition(newTag.c_str(), "CmString", "00 00") + // 49
                                 " 06 00 00 00 02 00 00 00 78 00" +                // 68
                                 " 00 00 00 80 00 00 00 00" +                      // 78
                                 " 13 00 00 80 04 00 00 00 06 00 00 00" +          // 86
                                 " 31 00 00 80 06 00 00 00 02 00 00 00 79 00");    // 98

    stream.rewind();
    FBinaryObjectArchive archive(&stream, false);
    SharedRef<CmObject> readFive(archive.readObject("ArchiveItem"));
    SharedRef<CmObject> readX(archive.readObject("CmString"));
    SharedRef<CmObject> readPlain(archive.readObject(nullptr));
    SharedRef<CmObject> readSix(archive.readObject("ArchiveItem"));
    SharedRef<CmObject> readY(archive.readObject("CmString"));
    ASSERT_EQ(archive.status(), FObjectArchive::kOk);
    ASSERT_NE(readPlain.get(), nullptr);
    EXPECT_EQ(readPlain->metaClass(), &CmObject::metaClassRecord);
    EXPECT_EQ(static_cast<ArchiveItem*>(readFive.get())->value, 5);
    EXPECT_EQ(static_cast<ArchiveItem*>(readSix.get())->value, 6);
    EXPECT_TRUE(readX->isEqual(x));
    EXPECT_TRUE(readY->isEqual(y));
    // Ending exactly at the stream's size shows that no record was read short or too far.
    EXPECT_EQ(stream.tell(), stream.getSize());
}

// With nothing written yet, the chain goes from ArchiveItem up to CmObject and closes with
// ArchiveNode itself. Bases come first, but among themselves the nearest one leads, so the order
// isn't root to leaf.
TEST_F(FBinaryObjectArchiveTest, UnwrittenBasesAreDefinedDirectBaseFirst)
{
    SharedRef<ArchiveNode> node(new ArchiveNode(3));
    write({node});
    EXPECT_EQ(hexOf(stream), definition("FE FF FF FF", "ArchiveItem", "01 00") + " " +
                                 definition("FE FF FF FF", "CmObject", "00 00") + " " +
                                 definition("FF FF FF FF", "ArchiveNode", "02 00") +
                                 " 0C 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00");
    FBinaryObjectArchive archive(&stream, false);
    SharedRef<CmObject> read(archive.readObject(nullptr));
    ASSERT_NE(read.get(), nullptr);
    // The object saw version 2 while it was being read. Afterwards the versions remain available
    // by class name, for bases too, and a name that the archive hasn't met gives 0.
    EXPECT_EQ(static_cast<ArchiveNode*>(read.get())->versionSeen, 2);
    EXPECT_EQ(archive.getClassVersion("ArchiveItem"), 1);
    EXPECT_EQ(archive.getClassVersion("ArchiveNode"), 2);
    EXPECT_EQ(archive.getClassVersion("Nothing"), 0);
    EXPECT_EQ(archive.getVersion(), 0);
}

// Records nest: left's record lies inside root's data, and leaf's inside left's. Root's second
// part is then just a reference to the leaf, already read two levels down.
TEST_F(FBinaryObjectArchiveTest, GraphWithSharedPartsRoundTrips)
{
    SharedRef<ArchiveItem> leaf(new ArchiveItem(1));
    SharedRef<ArchiveNode> left(new ArchiveNode(2, leaf, nullptr));
    SharedRef<ArchiveNode> root(new ArchiveNode(3, left, leaf));
    write({root});
    FBinaryObjectArchive archive(&stream, false);
    SharedRef<CmObject> read(archive.readObject("ArchiveNode"));
    ASSERT_EQ(archive.status(), FObjectArchive::kOk);
    auto* readRoot = static_cast<ArchiveNode*>(read.get());
    ASSERT_NE(readRoot, nullptr);
    auto* readLeft = static_cast<ArchiveNode*>(readRoot->first);
    ASSERT_NE(readLeft, nullptr);
    EXPECT_EQ(readRoot->value, 3);
    EXPECT_EQ(readLeft->value, 2);
    // Compares pointers, not values: a second copy of the leaf with the same value would fail
    // here.
    EXPECT_EQ(readLeft->first, readRoot->second);
    EXPECT_EQ(static_cast<ArchiveItem*>(readRoot->second)->value, 1);
    EXPECT_EQ(stream.tell(), stream.getSize());
}

TEST_F(FBinaryObjectArchiveTest, UnknownClassIsSkippedAndTheNextRecordRead)
{
    SharedRef<ArchiveNode> node(new ArchiveNode(1));
    SharedRef<ArchiveNode> node2(new ArchiveNode(2));
    SharedRef<ArchiveItem> item(new ArchiveItem(3));
    write({node, node2, item});
    // The name occurs once, since node2 refers to its class tag by offset. This one change
    // therefore makes both nodes unknown.
    patch("ArchiveNode", "UnknownNode");
    FBinaryObjectArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.status(), FObjectArchive::kOk);
    // The item's class tag refers to offset 0, where ArchiveItem was defined as a base of the
    // unknown class. Skipping the nodes must not lose the definitions that came with them.
    SharedRef<CmObject> read(archive.readObject(nullptr));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(static_cast<ArchiveItem*>(read.get())->value, 3);
}

// When the node is skipped, its data isn't parsed, so the definition of FMemoryStream inside it
// goes unseen. The outer stream's tag points into that data, and the reader has to go back to the
// offset, read the definition there and then return to the outer record.
TEST_F(FBinaryObjectArchiveTest, ClassDefinedInsideSkippedDataIsFoundWhereItStands)
{
    // The memory stream's classes are first written inside the node's data.
    SharedRef<FMemoryStream> inner(new FMemoryStream);
    SharedRef<FMemoryStream> outer(new FMemoryStream);
    EXPECT_TRUE(inner->writeInt32(std::int32_t{42}));
    SharedRef<ArchiveNode> node(new ArchiveNode(1, inner, nullptr));
    write({node, outer});
    patch("ArchiveNode", "UnknownNode");
    FBinaryObjectArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    SharedRef<CmObject> read(archive.readObject("FMemoryStream"));
    EXPECT_NE(read.get(), nullptr);
    EXPECT_EQ(archive.status(), FObjectArchive::kOk);
    EXPECT_EQ(stream.tell(), stream.getSize());
}

TEST_F(FBinaryObjectArchiveTest, ShortReaderLeavesTheStreamAtTheEndOfItsData)
{
    // An ArchiveItem reads 4 of the node's 12 bytes.
    SharedRef<ArchiveNode> node(new ArchiveNode(1));
    SharedRef<ArchiveItem> item(new ArchiveItem(5));
    write({node, item});
    // ArchiveItem is now defined at two offsets, as a base at 0 and as the node's class at 41. The
    // archive has to accept the repeated name, because definitions are told apart by where they
    // stand.
    patch("ArchiveNode", "ArchiveItem");
    FBinaryObjectArchive archive(&stream, false);
    SharedRef<CmObject> first(archive.readObject(nullptr));
    SharedRef<CmObject> second(archive.readObject(nullptr));
    ASSERT_NE(second.get(), nullptr);
    EXPECT_EQ(static_cast<ArchiveItem*>(second.get())->value, 5);
    EXPECT_EQ(archive.status(), FObjectArchive::kOk);
}

// Writes one int32 and reads two: its reader runs into whatever follows.
class ArchiveOverreader : public CmObject
{
public:
    DECLARE_CLASS_NAMES(ArchiveOverreader, CmObject)

    bool writeBinary(FObjectArchive& archive) override { return archive.stream->writeInt32(std::int32_t{7}); }
    bool readBinary(FObjectArchive& archive) override
    {
        std::int32_t value = 0;
        std::int32_t beyond = 0;
        // The second read succeeds only if four more bytes follow in the stream, so a test needs a
        // further record after this one. At the end of the stream the object would fail instead.
        return archive.stream->readInt32(value) && archive.stream->readInt32(beyond);
    }
    // Without this override the object would report CmObject's record and be stored under that
    // class.
    const MetaClass* metaClass() const override { return &metaClassRecord; }

    static inline MetaClass metaClassRecord{"ArchiveOverreader", createObject<ArchiveOverreader>, nullptr,
                                            &CmObject::metaClassRecord};
};

// The reader takes 8 bytes where the size says 4, swallowing the item's class tag. Unless the
// stream is set back by those 4 bytes, the next read would start in the middle of the item's
// definition.
TEST_F(FBinaryObjectArchiveTest, LongReaderIsSetBackToTheEndOfItsData)
{
    SharedRef<ArchiveOverreader> greedy(new ArchiveOverreader);
    SharedRef<ArchiveItem> item(new ArchiveItem(5));
    write({greedy, item});
    FBinaryObjectArchive archive(&stream, false);
    SharedRef<CmObject> first(archive.readObject("ArchiveOverreader"));
    EXPECT_NE(first.get(), nullptr);
    SharedRef<CmObject> second(archive.readObject(nullptr));
    ASSERT_NE(second.get(), nullptr);
    EXPECT_EQ(static_cast<ArchiveItem*>(second.get())->value, 5);
    EXPECT_EQ(archive.status(), FObjectArchive::kOk);
    EXPECT_EQ(stream.tell(), stream.getSize());
}

TEST_F(FBinaryObjectArchiveTest, UnexpectedClassIsRefused)
{
    SharedRef<ArchiveItem> item(new ArchiveItem(5));
    write({item, item});
    FBinaryObjectArchive archive(&stream, false);
    // The stored class is ArchiveItem, which isn't an ArchiveNode, so the object is refused with a
    // status of its own.
    EXPECT_EQ(archive.readObject("ArchiveNode"), nullptr);
    EXPECT_EQ(archive.status(), FObjectArchive::kWrongClass);

    stream.rewind();
    FBinaryObjectArchive again(&stream, false);
    SharedRef<CmObject> first(again.readObject(nullptr));
    const std::uint32_t references = static_cast<ArchiveItem*>(first.get())->references();
    // Here the second record is a reference to an object already read. The class check applies to
    // it as well, and the refusal must not leave an extra reference on the object, which the count
    // below verifies.
    EXPECT_EQ(again.readObject("ArchiveNode"), nullptr);
    EXPECT_EQ(again.status(), FObjectArchive::kWrongClass);
    EXPECT_EQ(static_cast<ArchiveItem*>(first.get())->references(), references);
}

TEST_F(FBinaryObjectArchiveTest, DamagedInputSetsItsStatus)
{
    const std::string item = itemClasses + " 04 00 00 00 05 00 00 00";
    const struct
    {
        const char* what;
        std::string hex;
        std::int32_t status;
    } cases[] = {
        {"no tag", "", FObjectArchive::kEntryUnreadable},
        {"short tag", "01 00", FObjectArchive::kEntryUnreadable},
        {"reference to no object", "08 00 00 00", FObjectArchive::kEntryUnreadable},
        {"base name unreadable", baseTag + " 40 00 00 00 41", FObjectArchive::kWrongClass},
        {"class name unreadable", newTag + " 40 00 00 00 41", FObjectArchive::kEntryUnreadable},
        {"no data size", definition("FF FF FF FF", "ArchiveItem", "01 00"), FObjectArchive::kEntryUnreadable},
        {"negative data size", definition("FF FF FF FF", "ArchiveItem", "01 00") + " FF FF FF FF",
         FObjectArchive::kEntryUnreadable},
        {"class reference forward", "10 00 00 80 04 00 00 00 05 00 00 00", FObjectArchive::kEntryUnreadable},
        {"class reference to no definition", item + " 2D 00 00 80 04 00 00 00 05 00 00 00",
         FObjectArchive::kEntryUnreadable},
        {"object data ends early", itemClasses + " 04 00 00 00 05 00", FObjectArchive::kObjectUnreadable},
        {"readBinary fails", definition("FF FF FF FF", "ArchiveFailing", "00 00") + " 02 00 00 00 07 00",
         FObjectArchive::kObjectUnreadable},
        {"abstract class", definition("FF FF FF FF", "ArchiveAbstract", "00 00") + " 04 00 00 00 05 00 00 00",
         FObjectArchive::kEntryUnreadable},
    };
    for (const auto& c : cases)
    {
        FMemoryStream input;
        fill(input, bytesFromHex(c.hex));
        FBinaryObjectArchive archive(&input, false);
        // A first record read whole, when the case starts with one, then the
        // damaged one.
        SharedRef<CmObject> first(c.hex.rfind(item, 0) == 0 ? archive.readObject(nullptr) : nullptr);
        EXPECT_EQ(archive.readObject(nullptr), nullptr) << c.what;
        EXPECT_EQ(archive.status(), c.status) << c.what;
    }
}

// The second record refers to the size field of the failed object. Because that object was not
// kept, the reference finds nothing and gives kEntryUnreadable, not kObjectUnreadable again. The
// item then reads normally, which shows that the stream was left at the end of the failed data.
TEST_F(FBinaryObjectArchiveTest, FailedObjectIsSkippedAndNotReferredToLater)
{
    SharedRef<ArchiveFailing> failing(new ArchiveFailing);
    SharedRef<ArchiveItem> item(new ArchiveItem(8));
    write({failing, failing, item});
    FBinaryObjectArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.status(), FObjectArchive::kObjectUnreadable);
    // Clears the first failure so that the next check sees the status of its own read.
    archive.resetStatus();
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.status(), FObjectArchive::kEntryUnreadable);
    archive.resetStatus();
    SharedRef<CmObject> read(archive.readObject(nullptr));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(static_cast<ArchiveItem*>(read.get())->value, 8);
}

TEST_F(FBinaryObjectArchiveTest, RecordReadTwiceThatFailsTheSecondTimeLeavesTheFirstReachable)
{
    // The outer list's data size covers only its header, so its reader runs
    // on into the next record, an inner list (size field at 37) holding an
    // item, and is then sent back to the end of its data. Read again from
    // there, the inner list fails, since its item's class would be defined
    // a second time at one offset. A later reference finds the first
    // reading, alive.
    fill(stream, bytesFromHex(definition("FF FF FF FF", "CmLinkedList", "00 00") + // 0
                              " 06 00 00 00 01 00 01 00 00 00" +                   // 23
                              " 00 00 00 80 24 00 00 00 01 00 01 00 00 00 " +      // 33
                              definition("FF FF FF FF", "ArchiveItem", "01 00") +  // 47
                              " 04 00 00 00 05 00 00 00" +                         // 69
                              " 25 00 00 00"));                                    // 77
    FBinaryObjectArchive archive(&stream, false);
    SharedRef<CmObject> outer(archive.readObject("CmLinkedList"));
    ASSERT_NE(outer.get(), nullptr);
    // The pointer is borrowed from the outer list, so outer must stay in scope as long as inner is
    // used.
    CmObject* inner = static_cast<CmLinkedList*>(outer.get())->at(0);
    ASSERT_NE(inner, nullptr);

    // Starts again at 33, the end of the outer list's data. The failing second reading must
    // neither replace nor release the list registered for offset 37.
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.status(), FObjectArchive::kEntryUnreadable);
    archive.resetStatus();
    SharedRef<CmObject> again(archive.readObject("CmLinkedList"));
    // The last record, 25 00 00 00, is offset 37, and it has to lead to the list from the first
    // reading.
    EXPECT_EQ(again.get(), inner);
    ASSERT_EQ(static_cast<CmLinkedList*>(again.get())->count(), 1);
    EXPECT_EQ(static_cast<ArchiveItem*>(static_cast<CmLinkedList*>(again.get())->at(0))->value, 5);
}

TEST_F(FBinaryObjectArchiveTest, InvalidStreamStopsWriting)
{
    std::uint8_t block[4] = {};
    // The stream works on the caller's four bytes, too few for even the first class definition.
    FMemoryStream small(block, sizeof block);
    SharedRef<ArchiveItem> item(new ArchiveItem(1));
    FBinaryObjectArchive archive(&small, true);
    EXPECT_FALSE(archive.writeObject(item));
    EXPECT_EQ(archive.status(), FObjectArchive::kStreamInvalid);
    // Writing null normally succeeds and needs four bytes. It is refused here because the earlier
    // failure still stands in the archive's status.
    EXPECT_FALSE(archive.writeObject(nullptr));
}

TEST_F(FBinaryObjectArchiveTest, OffsetsCountFromWhereTheArchiveStarted)
{
    EXPECT_TRUE(stream.writeInt32(std::int32_t{-7}));
    SharedRef<ArchiveItem> item(new ArchiveItem(9));
    {
        FBinaryObjectArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(item));
        EXPECT_TRUE(archive.writeObject(item));
    }
    // The reference stays 29 (41) although the size field is at byte 45 of the stream, since the
    // four bytes in front aren't counted.
    EXPECT_EQ(hexOf(stream), "F9 FF FF FF " + itemClasses + " 04 00 00 00 09 00 00 00 29 00 00 00");
    // The reader must start at the same place as the writer, or the stored offsets would miss
    // their targets.
    stream.seek(4, 0);
    FBinaryObjectArchive archive(&stream, false);
    SharedRef<CmObject> first(archive.readObject(nullptr));
    SharedRef<CmObject> second(archive.readObject(nullptr));
    EXPECT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get(), second.get());
}

TEST_F(FBinaryObjectArchiveTest, ClassRecordAndAddedReferences)
{
    {
        FBinaryObjectArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeClassRecord(&ArchiveItem::metaClassRecord));
        SharedRef<ArchiveItem> item(new ArchiveItem(2));
        EXPECT_TRUE(archive.writeObject(item));
    }
    // The class record ends with four zero bytes at 41. readClassRecord has to consume them, or
    // the following readObject would take them for a null object.
    EXPECT_EQ(hexOf(stream), itemClasses + " 00 00 00 00 13 00 00 80 04 00 00 00 02 00 00 00");
    stream.rewind();
    FBinaryObjectArchive archive(&stream, false);
    EXPECT_EQ(archive.readClassRecord(), &ArchiveItem::metaClassRecord);
    EXPECT_EQ(archive.getVersion(), 1);
    CmObject* object = archive.readObject(nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(archive.addReference(object));
    // Gives back the caller's reference from readObject; from here on the pointer is valid only as
    // long as the archive exists.
    object->release();
    // The archive's references keep it alive until the archive goes.
    EXPECT_EQ(ArchiveItem::alive, 1);
    // Created after the count was checked, as it would raise it to 2. The archive has not read
    // this object, so it refuses to take a reference to it.
    ArchiveItem other;
    EXPECT_FALSE(archive.addReference(&other));
}

// Uses a suite name of its own because googletest doesn't allow TEST and TEST_F to share one.
TEST(FBinaryObjectArchiveFileType, NamesBinaryObjectFiles)
{
    const FFileType& type = FBinaryObjectArchive::fileType();
    EXPECT_EQ(type.getMacType(), FFileType::macTypeFromText(u"DATA"));
    String extension(type.getExtension());
    EXPECT_STREQ(extension.text8(), "bin");
    // The second extension is the same, as with every defined file type.
    String unixType(type.getUnixType());
    EXPECT_STREQ(unixType.text8(), "bin");
    String name(type.getName());
    EXPECT_STREQ(name.text8(), "Velmorant BIN File");
}

} // namespace
