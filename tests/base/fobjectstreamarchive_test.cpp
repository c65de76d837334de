/*
 * Pins down, byte by byte, how an archive stores a graph of objects and rebuilds it. An entry
 * begins with a 32-bit marker: 0 is null, FF FF FF FF introduces a class with its name and 16-bit
 * version, a set high bit refers to a known class, and other values refer to a known object.
 * Classes and shared objects draw their numbers from one table that starts at 1. The tests write
 * with one archive and read with another, or feed handmade hex to the reader, then check object,
 * status and reference counts.
 */
#include "base/fobjectstreamarchive.h"

#include "base/cmlinkedlist.h"
#include "base/findex.h"
#include "base/fpointer.h"
#include "base/sharedref.h"

#include "archiveobjects.h"
#include "memorystream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Marker of a new class, its counted name, then version 1 as a little-endian 16-bit value. The
// data of the first object follows directly, without a marker of its own.
const std::string itemClass = "FF FF FF FF " + str8Hex("ArchiveItem") + " 01 00";

// Runs after the test body has returned, so the SharedRefs declared there are already gone. An
// item still alive in TearDown means that the archive or the test kept a reference too many.
class FObjectStreamArchiveTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(ArchiveItem::alive, 0); }

    // Reads one object (shared) back from bytes, with the archive's status.
    CmObject* readBack(const std::string& hex, std::int32_t& status, const char* expected = nullptr)
    {
        MemoryStream stream(bytesFromHex(hex));
        FObjectStreamArchive archive(&stream, false);
        // The archive and the stream end with this function, so the object survives only through
        // the reference handed out here. The caller has to release it.
        CmObject* object = archive.readObject(expected);
        status = archive.status();
        return object;
    }
};

TEST_F(FObjectStreamArchiveTest, NullWritesZeroAndReadsBackWithoutError)
{
    MemoryStream stream;
    {
        FObjectStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(nullptr));
    }
    EXPECT_EQ(stream.hex(), "00 00 00 00");
    std::int32_t status = -1;
    EXPECT_EQ(readBack(stream.hex(), status), nullptr);
    EXPECT_EQ(status, FObjectArchive::kOk);
}

TEST_F(FObjectStreamArchiveTest, ClassIsWrittenOnceAndThenReferredToByNumber)
{
    SharedRef<ArchiveItem> a(new ArchiveItem(5));
    SharedRef<ArchiveItem> b(new ArchiveItem(6));
    MemoryStream stream;
    FObjectStreamArchive archive(&stream, true);
    // With false the object gets no number in the table. The class takes 1, and the archive
    // answers 0 for a because it does not know it.
    EXPECT_TRUE(archive.writeObject(a, false));
    EXPECT_TRUE(archive.writeObject(b, false));
    // The second object begins with 01 00 00 80, which is 0x80000001: the high bit says class, the
    // rest is class number 1. Neither name nor version is repeated, so the value 6 comes right
    // after it.
    EXPECT_EQ(stream.hex(), itemClass + " 05 00 00 00 01 00 00 80 06 00 00 00");
    EXPECT_EQ(archive.indexOfObject(&ArchiveItem::metaClassRecord), 1);
    EXPECT_EQ(archive.indexOfObject(a.get()), 0);
}

TEST_F(FObjectStreamArchiveTest, SharedObjectIsWrittenOnceAndReadBackAsOne)
{
    SharedRef<ArchiveItem> item(new ArchiveItem(9));
    MemoryStream stream;
    {
        FObjectStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(item));
        EXPECT_TRUE(archive.writeObject(item));
    }
    // The class took number 1, the object number 2.
    EXPECT_EQ(stream.hex(), itemClass + " 09 00 00 00 02 00 00 00");

    // The reading archive starts with an empty table and fills it in the order of the stream,
    // which gives the same numbers as writing did.
    stream.rewind();
    FObjectStreamArchive archive(&stream, false);
    SharedRef<CmObject> first(archive.readObject("ArchiveItem"));
    // The second read finds only the marker 2 and returns the object already built, with one more
    // reference for this SharedRef to release.
    SharedRef<CmObject> second(archive.readObject("ArchiveItem"));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(static_cast<ArchiveItem*>(first.get())->value, 9);
    EXPECT_EQ(archive.status(), FObjectArchive::kOk);
}

TEST_F(FObjectStreamArchiveTest, GraphWithSharedPartsRoundTrips)
{
    SharedRef<ArchiveItem> leaf(new ArchiveItem(1));
    SharedRef<ArchiveNode> left(new ArchiveNode(2, leaf, nullptr));
    // The leaf is reachable by two paths, through left and directly from root, so the second one
    // must be stored as a reference by number.
    SharedRef<ArchiveNode> root(new ArchiveNode(3, left, leaf));
    MemoryStream stream;
    {
        FObjectStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(root));
        EXPECT_EQ(archive.status(), FObjectArchive::kOk);
    }
    stream.rewind();
    {
        FObjectStreamArchive archive(&stream, false);
        SharedRef<CmObject> read(archive.readObject("ArchiveNode"));
        ASSERT_EQ(archive.status(), FObjectArchive::kOk);
        auto* readRoot = static_cast<ArchiveNode*>(read.get());
        ASSERT_NE(readRoot, nullptr);
        auto* readLeft = static_cast<ArchiveNode*>(readRoot->first);
        ASSERT_NE(readLeft, nullptr);
        EXPECT_EQ(readRoot->value, 3);
        EXPECT_EQ(readLeft->value, 2);
        EXPECT_EQ(readLeft->second, nullptr);
        ASSERT_NE(readRoot->second, nullptr);
        // Compares addresses, not values: a reader that built the leaf twice would still give the
        // right numbers but lose the sharing.
        EXPECT_EQ(readLeft->first, readRoot->second);
        EXPECT_EQ(static_cast<ArchiveItem*>(readRoot->second)->value, 1);
        // Each node read its class's own stored version.
        EXPECT_EQ(readRoot->versionSeen, 2);
        // The leaf is read inside two nodes of version 2, yet it must see the 1 of its own class.
        // The version is therefore switched for each nested object and put back afterwards.
        EXPECT_EQ(static_cast<ArchiveItem*>(readRoot->second)->versionSeen, 1);
        // Afterwards the archive answers the version from before.
        EXPECT_EQ(archive.classVersion(), 0);
    }
    // Only the caller's references are left: nothing leaks (TearDown).
}

TEST_F(FObjectStreamArchiveTest, ReferenceOutlivesTheCallersFirstAnswer)
{
    SharedRef<ArchiveItem> item(new ArchiveItem(4));
    MemoryStream stream;
    {
        FObjectStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(item));
        EXPECT_TRUE(archive.writeObject(item));
    }
    stream.rewind();
    FObjectStreamArchive archive(&stream, false);
    // Gives the caller's reference back at once. The next read can return the item only because
    // the archive holds a reference of its own; without that the table would point to a destroyed
    // object.
    archive.readObject(nullptr)->release();
    SharedRef<CmObject> again(archive.readObject(nullptr));
    ASSERT_NE(again.get(), nullptr);
    EXPECT_EQ(static_cast<ArchiveItem*>(again.get())->value, 4);
}

TEST_F(FObjectStreamArchiveTest, ReferenceOfUnexpectedClassIsRefusedAndStaysAlive)
{
    SharedRef<ArchiveItem> item(new ArchiveItem(4));
    MemoryStream stream;
    {
        FObjectStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(item));
        EXPECT_TRUE(archive.writeObject(item));
    }
    stream.rewind();
    FObjectStreamArchive archive(&stream, false);
    SharedRef<CmObject> first(archive.readObject(nullptr));
    ASSERT_NE(first.get(), nullptr);
    // Taken after the first read, so it covers the caller's reference and what the archive holds.
    // The refused read must leave the count as it is: one more would leak the item, one less would
    // destroy it too early.
    const std::uint32_t references = static_cast<ArchiveItem*>(first.get())->references();
    EXPECT_EQ(archive.readObject("ArchiveNode"), nullptr);
    EXPECT_EQ(archive.status(), FObjectArchive::kWrongClass);
    EXPECT_EQ(static_cast<ArchiveItem*>(first.get())->references(), references);
}

TEST_F(FObjectStreamArchiveTest, NewObjectOfUnexpectedClassIsRefused)
{
    std::int32_t status = 0;
    // The caller gets no pointer here, so whatever was created before the refusal must also be
    // destroyed by the archive. TearDown counts what is left.
    EXPECT_EQ(readBack(itemClass + " 05 00 00 00", status, "ArchiveNode"), nullptr);
    EXPECT_EQ(status, FObjectArchive::kWrongClass);
}

TEST_F(FObjectStreamArchiveTest, DamagedInputSetsItsStatus)
{
    const std::string abstractClass = "FF FF FF FF " + str8Hex("ArchiveAbstract") + " 00 00";
    // The version is 00 00 and the 07 00 behind it belongs to the object, so the entry itself is
    // complete and the failure comes from reading the object's data.
    const std::string failingClass = "FF FF FF FF " + str8Hex("ArchiveFailing") + " 00 00 07 00";
    // The expected status tells where reading broke off. Trouble with the marker, the class or a
    // number gives kEntryUnreadable; once an object exists and its own data fails, it is
    // kObjectUnreadable. FF FF FF 7F is 0x7FFFFFFF, the largest value with a clear high bit, and
    // so still an object number. The count 40 00 00 00 promises 64 bytes of class name where a
    // single one follows.
    const struct
    {
        const char* what;
        std::string hex;
        std::int32_t status;
    } cases[] = {
        {"no marker", "", FObjectArchive::kEntryUnreadable},
        {"short marker", "FF FF", FObjectArchive::kEntryUnreadable},
        {"unknown class", "FF FF FF FF " + str8Hex("NoSuchClass") + " 00 00",
         FObjectArchive::kEntryUnreadable},
        {"unreadable class name", "FF FF FF FF 40 00 00 00 41", FObjectArchive::kEntryUnreadable},
        {"missing version", "FF FF FF FF " + str8Hex("ArchiveItem") + " 01",
         FObjectArchive::kEntryUnreadable},
        {"object number beyond the table", "05 00 00 00", FObjectArchive::kEntryUnreadable},
        {"huge object number", "FF FF FF 7F", FObjectArchive::kEntryUnreadable},
        {"class number beyond the table", "05 00 00 80", FObjectArchive::kEntryUnreadable},
        {"class number 0", "00 00 00 80", FObjectArchive::kEntryUnreadable},
        {"abstract class", abstractClass + " 05 00 00 00", FObjectArchive::kEntryUnreadable},
        {"readBinary fails", failingClass, FObjectArchive::kObjectUnreadable},
        {"object data ends early", itemClass + " 05 00", FObjectArchive::kObjectUnreadable},
    };
    for (const auto& c : cases)
    {
        std::int32_t status = 0;
        EXPECT_EQ(readBack(c.hex, status), nullptr) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
}

TEST_F(FObjectStreamArchiveTest, NestingDepthOfTheDataIsBounded)
{
    // A chain of nodes, each holding the next: ordinary depths read back, a
    // depth no real document has fails cleanly instead of exhausting the stack.
    for (const auto& [depth, readable] : std::vector<std::pair<int, bool>>{{100, true}, {5000, false}})
    {
        MemoryStream stream;
        {
            CmObject* chain = nullptr;
            // Builds from the innermost node outwards, so the last node made is the head of the
            // chain.
            for (int i = 0; i < depth; ++i)
            {
                CmObject* node = new ArchiveNode(i, chain);
                // The new node holds its own reference to the chain, so the one from creation is
                // given back here. Otherwise each node but the last would leak.
                if (chain)
                    chain->release();
                chain = node;
            }
            FObjectStreamArchive archive(&stream, true);
            // Writing succeeds at both depths. The bound is applied when the data is read back.
            EXPECT_TRUE(archive.writeObject(chain, false));
            chain->release();
        }
        std::int32_t status = 0;
        CmObject* object = readBack(stream.hex(), status);
        EXPECT_EQ(object != nullptr, readable) << depth;
        EXPECT_EQ(status, readable ? FObjectArchive::kOk : FObjectArchive::kObjectUnreadable) << depth;
        // Only the readable chain returns an object, and releasing its head releases the nodes
        // behind it one after another.
        if (object)
            object->release();
    }
}

TEST_F(FObjectStreamArchiveTest, NumbersNeverCrossBetweenClassesAndObjects)
{
    // Entry 1 is a class: an object marker 1 must not hand it out, and the
    // class marker 2 naming the shared object must not be taken for a class.
    const std::string first = itemClass + " 05 00 00 00";
    const std::string cases[] = {first + " 01 00 00 00", first + " 02 00 00 80"};
    for (const std::string& hex : cases)
    {
        MemoryStream stream(bytesFromHex(hex));
        FObjectStreamArchive archive(&stream, false);
        // This read must succeed, so that the class has taken number 1 and the item number 2. Only
        // the marker after it is wrong.
        SharedRef<CmObject> item(archive.readObject(nullptr));
        ASSERT_NE(item.get(), nullptr);
        EXPECT_EQ(archive.readObject(nullptr), nullptr) << hex;
        EXPECT_EQ(archive.status(), FObjectArchive::kEntryUnreadable) << hex;
    }
}

TEST_F(FObjectStreamArchiveTest, LaterReferenceToAnObjectThatFailedToReadIsRefused)
{
    // The failing object took number 2 before it failed.
    MemoryStream stream(
        bytesFromHex("FF FF FF FF " + str8Hex("ArchiveFailing") + " 00 00 07 00 02 00 00 00"));
    FObjectStreamArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    // Clears the kObjectUnreadable of the first read, so that the status checked below can only
    // come from the second one.
    archive.resetStatus();
    // The number 2 stays taken although its object is gone, so the marker 02 00 00 00 finds an
    // entry with nothing to hand out. It must not return a pointer to the destroyed object.
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.status(), FObjectArchive::kEntryUnreadable);
}

// A class first met, with version 0.
std::string newClass(const char* name)
{
    return "FF FF FF FF " + str8Hex(name) + " 00 00";
}

TEST_F(FObjectStreamArchiveTest, ObjectThatWouldContainItselfIsRefused)
{
    // Objects are numbered before their data is read, so stored data can
    // name an object that is still being read. Holding it as a part would
    // make it contain itself, and copying or walking it would never end.
    // Class CmLinkedList is number 1, the outer list number 2.
    const std::string list = newClass("CmLinkedList");
    // A list stores a 16-bit ownership, a 32-bit count and then its elements. In 02 00 01 00 00 00
    // 02 00 00 00 that is sharing, one element, object 2, which is the list being read. In the
    // nested case 01 00 00 80 starts an inner list, number 3, whose only element is again object
    // 2. The association stores its key first, so there the reference follows the class directly.
    const struct
    {
        const char* what;
        std::string hex;
    } cases[] = {
        {"owning list holding itself",
         spacedHex("ffffffff0d000000436d4c696e6b65644c69737400000001000100000002000000")},
        {"sharing list holding itself", list + " 02 00 01 00 00 00 02 00 00 00"},
        {"owning list holding it through an owning list",
         list + " 01 00 01 00 00 00 01 00 00 80 01 00 01 00 00 00 02 00 00 00"},
        {"association keyed by itself", newClass("CmAssociation") + " 02 00 00 00"},
        {"owning dictionary keyed by itself",
         newClass("CmDictionary") + " 01 00 01 00 00 00 " + newClass("CmAssociation") + " 02 00 00 00"},
        {"attribute value owning itself", newClass("FAttributeValue") + " 22 00 02 00 00 00"},
    };
    for (const auto& c : cases)
    {
        std::int32_t status = 0;
        EXPECT_EQ(readBack(c.hex, status), nullptr) << c.what;
        // The status must still name the refused reference after the objects around it have failed
        // as well.
        EXPECT_EQ(status, FObjectArchive::kEntryUnreadable) << c.what;
    }
}

TEST_F(FObjectStreamArchiveTest, BackReferencesThatAreNotPartsAreKept)
{
    // A list that does not count its elements only points to them, so it may
    // point at itself or at a list around it, and it breaks a chain of parts:
    // an owning list behind it may hold the outermost list again. Each case
    // is a chain of lists, each the first element of the one before, whose
    // last holds the first. The element of the list that does not count its
    // elements keeps the reference the archive handed out (nothing releases
    // it); the test gives it back to end without leaks.
    const std::string list = newClass("CmLinkedList");
    // Class marker 0x80000001: another list of the class already read as number 1. It takes the
    // next free number, so the lists in a chain are 2, 3 and 4.
    const std::string next = " 01 00 00 80";
    const struct
    {
        const char* what;
        std::string hex;
        std::int32_t depth;
    } cases[] = {
        {"list pointing at itself", list + " 00 00 01 00 00 00 02 00 00 00", 0},
        {"owned list pointing at the list around it",
         list + " 01 00 01 00 00 00" + next + " 00 00 01 00 00 00 02 00 00 00", 1},
        {"owning list behind a list that only points to it",
         list + " 01 00 01 00 00 00" + next + " 00 00 01 00 00 00" + next + " 01 00 01 00 00 00 02 00 00 00",
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::int32_t status = 0;
        auto* outer = static_cast<CmLinkedList*>(readBack(c.hex, status, "CmLinkedList"));
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(status, FObjectArchive::kOk);
        CmContainer* last = outer;
        CmObject* unreleased = nullptr;
        // Walks from the outer list to the innermost by the first element. A depth of 2 visits
        // three lists, and last ends as the one that should close the circle.
        for (std::int32_t level = 0; level <= c.depth; ++level)
        {
            CmContainer* current = level == 0 ? outer : static_cast<CmContainer*>(last->at(0));
            ASSERT_NE(current, nullptr);
            ASSERT_EQ(current->count(), 1);
            // Remembers the element that its list will not release. In the first case that is the
            // outer list itself; in the third it is the innermost list, which owns a reference to
            // the outer one.
            if (current->getOwnership() == CmContainer::kNotOwning)
                unreleased = current->at(0);
            last = current;
        }
        // The last list must hold the very object that readBack returned, not an equal copy of it.
        EXPECT_EQ(last->at(0), outer);

        // Copying and storing again end.
        CmObject* copy = outer->clone();
        copy->release();
        MemoryStream stream;
        FObjectStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(outer));

        ASSERT_NE(unreleased, nullptr);
        // Pays back the reference that no list will release. When unreleased is outer itself, the
        // two calls return the two references it was handed out with.
        unreleased->release();
        outer->release();
    }
}

TEST_F(FObjectStreamArchiveTest, InvalidStreamStopsWriting)
{
    SharedRef<ArchiveItem> item(new ArchiveItem(1));
    MemoryStream stream;
    stream.valid = false;
    FObjectStreamArchive archive(&stream, true);
    EXPECT_FALSE(archive.writeObject(item));
    EXPECT_EQ(archive.status(), FObjectArchive::kStreamInvalid);
    // Not even the class record may have been started: the stream is checked before the first byte
    // goes out.
    EXPECT_EQ(stream.hex(), "");
}

TEST_F(FObjectStreamArchiveTest, ClassRecordRoundTripsWithItsVersion)
{
    MemoryStream stream;
    {
        FObjectStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeClassRecord(&ArchiveNode::metaClassRecord));
        // The class is known by now, so only its number is written, as 01 00 00 80.
        EXPECT_TRUE(archive.writeClassRecord(&ArchiveNode::metaClassRecord));
    }
    EXPECT_EQ(stream.hex(), "FF FF FF FF " + str8Hex("ArchiveNode") + " 02 00 01 00 00 80");
    stream.rewind();
    FObjectStreamArchive archive(&stream, false);
    EXPECT_EQ(archive.readClassRecord(), &ArchiveNode::metaClassRecord);
    EXPECT_EQ(archive.readClassRecord(), &ArchiveNode::metaClassRecord);
    // The second record carried no version of its own, so the answer is still the 2 stored with
    // the first.
    EXPECT_EQ(archive.getVersion(), 2);
}

TEST(FPointer, ComparesAddressesUnsigned)
{
    // Neighbouring elements of one array, so the second is certain to have the higher address.
    char block[2] = {};
    FPointer low(&block[0]);
    FPointer high(&block[1]);
    FPointer same(&block[0]);
    EXPECT_EQ(low.compare(&same), 0);
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(low.compare(&high), -1);
    // The clone must hold the same address, not a copy of what lies there.
    SharedRef<CmObject> copy(high.clone());
    EXPECT_EQ(static_cast<FPointer*>(copy.get())->pointer, &block[1]);
    FIndex index(7);
    SharedRef<CmObject> indexCopy(index.clone());
    EXPECT_EQ(static_cast<FIndex*>(indexCopy.get())->index, 7);
}

} // namespace
