// Device nodes kept as attributes, as binary records and as parameter
// snapshots.

#include "uploader/pdevicenode.h"

#include "base/cmarray.h"
#include "base/cmuid.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "tests/uploader/parameternode.h"
#include "uploader/pdevice.h"
#include "uploader/psnapshotfilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Stores device nodes in three ways and reads them back: as attributes, as a binary record and as
// a snapshot of parameter values. Most tests write from one node, or build the stored form by
// hand, and then restore into a new or altered node, so that a value left over from before cannot
// pass for a restored one. Hand-built forms cover older layouts, missing parts and values out of
// range. Streams must be rewound between writing and reading, since both use the same position.
std::string text8(const ConstString& text)
{
    return text.text8();
}

// Turns the IDs into texts because a restored node has ID objects of its own; comparing the lists
// checks values and order.
std::vector<std::string> classIDTexts(const PDeviceNode& node)
{
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < node.countClassIDs(); ++i)
    {
        FString text;
        node.getClassID(i)->toString(text);
        texts.push_back(text.text8());
    }
    return texts;
}

TEST(DeviceNodeStore, AttributesRoundTrip)
{
    // Name and title differ, so a restore that mixes them up would show.
    SharedRef<PDeviceNode> node(new PDeviceNode("Synth", u"My Synth", nullptr));
    node->setNodeFlags(0x48);
    node->addClassID(new CmUID(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10));
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(node->storeAttributes(attributes));

    SharedRef<PDeviceNode> restored(new PDeviceNode);
    ASSERT_TRUE(restored->restoreAttributes(attributes));
    EXPECT_EQ(text8(restored->getTitle()), "My Synth");
    EXPECT_EQ(text8(restored->getClassName()), "Synth");
    EXPECT_EQ(text8(restored->getID()), "Synth");
    EXPECT_EQ(restored->getNodeFlags(), 0x48);
    EXPECT_EQ(classIDTexts(*restored), classIDTexts(*node));
    // A plain node has two class IDs and the test added one, so three must come back, with none
    // doubled by the restore.
    EXPECT_EQ(restored->countClassIDs(), 3);
}

TEST(DeviceNodeStore, RestoreTakesOlderAndPartialAttributes)
{
    SharedRef<PDeviceNode> parent(new PDeviceNode("Parent", nullptr, nullptr));
    // This sibling already uses the ID "Piano", which forces the restored node to take another
    // one.
    parent->addChild(new PDeviceNode("Piano", nullptr, parent));
    auto* node = new PDeviceNode(nullptr, nullptr, parent);
    parent->addChild(node);

    SharedRef<FAttributes> attributes(new FAttributes);
    // Only "Name" is present. It becomes the title, and the ID is then derived from that title.
    attributes->setString("Name", ConstString("Piano"), true);
    EXPECT_TRUE(node->restoreAttributes(attributes));
    EXPECT_EQ(text8(node->getTitle()), "Piano");
    EXPECT_EQ(text8(node->getID()), "Piano 2"); // the title, made unique
    EXPECT_EQ(node->countClassIDs(), 2);        // no "NumberClassIDs": kept

    SharedRef<FAttributes> short_(new FAttributes);
    // Announces three IDs while the list holds one. The restore reports failure but has already
    // replaced the former two, so one ID remains afterwards.
    short_->setInt64("NumberClassIDs", 3);
    short_->appendString("ClassIDs", u"0102030405060708090A0B0C0D0E0F10", true);
    EXPECT_FALSE(node->restoreAttributes(short_)); // no title, one ID short
    EXPECT_EQ(node->countClassIDs(), 1);
    EXPECT_EQ(node->getNodeFlags(), 0);
}

// A new stream with the node's binary record, with a reference for the
// caller.
FMemoryStream* binaryOf(PDeviceNode& node)
{
    // The caller receives the stream's first reference and should put it in a SharedRef. EXPECT is
    // used here because gtest's ASSERT macros return without a value, which a function with a
    // result does not allow.
    auto* stream = new FMemoryStream;
    FBinaryObjectArchive writer(stream, true);
    EXPECT_TRUE(node.writeBinary(writer));
    // Back to the start, or a reader would begin behind the record.
    stream->rewind();
    return stream;
}

TEST(DeviceNodeStore, BinaryRecordIsTheTitleAndTwoBytes)
{
    SharedRef<PDeviceNode> node(new PDeviceNode("Node", u"Title", nullptr));
    SharedRef<FMemoryStream> stream(binaryOf(*node));
    // Writing the title alone gives its length, so the test can state the rest of the record as
    // exactly two bytes without knowing how a string is laid out.
    FMemoryStream titleOnly;
    ASSERT_TRUE(node->getTitle().write(titleOnly));
    EXPECT_EQ(stream->getSize(), titleOnly.getSize() + 2);

    SharedRef<PDeviceNode> read(new PDeviceNode);
    FBinaryObjectArchive reader(stream, false);
    EXPECT_TRUE(read->readBinary(reader));
    EXPECT_EQ(text8(read->getTitle()), "Title");
    // Reading a record without a preset must not create the preset value as a side effect.
    EXPECT_EQ(read->getPresetChoiceValue(), nullptr);
}

TEST(DeviceNodeStore, OlderBinaryForms)
{
    struct Case
    {
        const char* label;
        // The bytes behind the title: the format first, then the preset flag and whatever that
        // flag calls for.
        std::vector<std::uint8_t> tail;
        bool expected;
    };
    // A flag must be 0 or 1, so 7 fails. In the third row the flag is 1 and an index follows, but
    // the node has no bank to look it up in. A stream that ends right after the title is accepted.
    const Case cases[] = {
        {"format 0, no preset", {0, 0}, true},
        {"format 0, then a byte that is no flag", {0, 7}, false},
        {"format 2, preset index without a bank", {2, 1, 5, 0, 0, 0}, false},
        {"title only", {}, true},
    };
    for (const Case& c : cases)
    {
        FMemoryStream stream;
        ASSERT_TRUE(ConstString(u"T").write(stream));
        for (std::uint8_t byte : c.tail)
            ASSERT_TRUE(stream.writeInt8(byte));
        stream.rewind();
        SharedRef<PDeviceNode> node(new PDeviceNode);
        FBinaryObjectArchive reader(&stream, false);
        EXPECT_EQ(node->readBinary(reader), c.expected) << c.label;
        // Holds for the failing rows too: the title is read first and stays even if the rest is
        // refused.
        EXPECT_EQ(text8(node->getTitle()), "T") << c.label;
    }
}

TEST(DeviceNodeStore, FormatOneRecordMustBeADeviceNode)
{
    // Builds a format 1 stream: the title, the format byte 1 and then a whole object record. It
    // releases the record after writing, so a caller can pass a new object directly.
    auto write = [](CmObject* record)
    {
        auto* stream = new FMemoryStream;
        FBinaryObjectArchive writer(stream, true);
        EXPECT_TRUE(ConstString(u"T").write(*stream));
        EXPECT_TRUE(stream->writeInt8(static_cast<std::uint8_t>(1)));
        EXPECT_TRUE(writer.writeObject(record));
        record->release();
        stream->rewind();
        return stream;
    };
    // A PDevice is also a PDeviceNode, so its record is accepted; a CmUID can be read as an object
    // but is of the wrong class.
    SharedRef<FMemoryStream> good(write(new PDevice("Old", nullptr)));
    SharedRef<FMemoryStream> bad(write(new CmUID(1, 2, 3, 4)));

    SharedRef<PDeviceNode> node(new PDeviceNode);
    FBinaryObjectArchive goodReader(good, false);
    EXPECT_TRUE(node->readBinary(goodReader));
    EXPECT_EQ(goodReader.status(), FObjectArchive::kOk);
    FBinaryObjectArchive badReader(bad, false);
    // The return value is left unused here; the refusal is checked through the archive's status.
    node->readBinary(badReader);
    EXPECT_NE(badReader.status(), FObjectArchive::kOk);
}

TEST(DeviceNodeStore, SnapshotOfANodeWithoutParametersOrChildrenIsEmpty)
{
    SharedRef<PDeviceNode> node(new PDeviceNode("Empty", nullptr, nullptr));
    SharedRef<FAttributes> attributes(new FAttributes);
    // With nothing to store the result is false, and no empty lists are left behind in the
    // attributes.
    EXPECT_FALSE(node->storeSnapshot(attributes, nullptr));
    EXPECT_TRUE(attributes->getList().isEmpty());
}

TEST(DeviceNodeStore, SnapshotRestoresValuesAndChildrenMoreThanOnce)
{
    SharedRef<ParameterNode> node(new ParameterNode("Top", {7}));
    auto* child = new ParameterNode("Voice", {1, 2});
    node->addChild(child);
    // Values at the two ends of 0 to 127 are stored as exactly 1.0 and 0.0, so rounding cannot
    // disturb the comparison.
    child->values[0]->setValue(127);
    child->values[1]->setValue(0);
    node->values[0]->setValue(127);
    SharedRef<FAttributes> snapshot(new FAttributes);
    ASSERT_TRUE(node->storeSnapshot(snapshot, nullptr));

    // The second round shows that restoring does not use up the snapshot; the values are changed
    // each time so that an idle restore would fail.
    for (int round = 0; round < 2; ++round)
    {
        child->values[0]->setValue(3);
        node->values[0]->setValue(4);
        EXPECT_TRUE(node->restoreSnapshot(snapshot)) << round;
        EXPECT_EQ(child->values[0]->getValue(), 127) << round;
        EXPECT_EQ(node->values[0]->getValue(), 127) << round;
    }

    // Tags and values are two lists paired by position. Here tag 7 gets 0.5, and 0.5 * 127 = 63.5
    // is cut to 63, not rounded up.
    SharedRef<FAttributes> half(new FAttributes);
    half->appendInt("Parameter Tags", 7);
    half->appendFloat("Parameter Values", 0.5);
    EXPECT_TRUE(node->restoreSnapshot(half));
    EXPECT_EQ(node->values[0]->getValue(), 63);

    // Stored values must lie between 0 and 1; one on either side is refused.
    for (double bad : {1.5, -0.1})
    {
        SharedRef<FAttributes> outside(new FAttributes);
        outside->appendInt("Parameter Tags", 7);
        outside->appendFloat("Parameter Values", bad);
        EXPECT_FALSE(node->restoreSnapshot(outside)) << bad;
    }
    SharedRef<FAttributes> unknownTag(new FAttributes);
    // The node has only tag 7, so a value for tag 99 has no home and the restore reports failure.
    unknownTag->appendInt("Parameter Tags", 99);
    unknownTag->appendFloat("Parameter Values", 0.0);
    EXPECT_FALSE(node->restoreSnapshot(unknownTag));
}

TEST(DeviceNodeStore, SnapshotItemFollowsItsChildByName)
{
    SharedRef<ParameterNode> source(new ParameterNode("Top", {}));
    auto* voice = new ParameterNode("Voice", {1});
    source->addChild(voice);
    voice->values[0]->setValue(100);
    SharedRef<FAttributes> snapshot(new FAttributes);
    ASSERT_TRUE(source->storeSnapshot(snapshot, nullptr));

    // In the target the child of that name is second; the first child at
    // its index is of another class, so the name decides.
    SharedRef<ParameterNode> target(new ParameterNode("Top", {}));
    auto* other = new ParameterNode("Other", {1});
    auto* moved = new ParameterNode("Voice", {1});
    target->addChild(other);
    target->addChild(moved);
    EXPECT_TRUE(target->restoreSnapshot(snapshot));
    EXPECT_EQ(moved->values[0]->getValue(), 100);
    // This child has the same tag 1, so a match by index alone would have put 100 here.
    EXPECT_EQ(other->values[0]->getValue(), 0);

    SharedRef<ParameterNode> stranger(new ParameterNode("Top", {}));
    stranger->addChild(new ParameterNode("Else", {1}));
    EXPECT_FALSE(stranger->restoreSnapshot(snapshot)); // no child matches
}

// Covers one node, with a stored value for tag 1 and the current value for
// tag 2.
class OneNodeFilter : public PSnapshotFilter
{
public:
    explicit OneNodeFilter(const PDeviceNode* node) : node(node) {}
    // Compares pointers, so a node of the same name elsewhere in the tree is not covered.
    bool contains(const PDeviceNode* asked) override { return asked == node; }
    // Must agree with the number of entries that fill adds.
    std::int32_t count(const PDeviceNode* asked) override { return asked == node ? 2 : 0; }
    void fill(const PDeviceNode*, CmContainer& entries) override
    {
        // With true the entry's own number is stored; with false the number is ignored and the
        // parameter's present value is taken, so the 0.0 below must not end up in the snapshot.
        entries.add(new ParameterTagState(1, 0.25f, true));
        entries.add(new ParameterTagState(2, 0.0f, false));
    }
    const PDeviceNode* node;
};

TEST(DeviceNodeStore, FilterChoosesNodesAndValues)
{
    SharedRef<ParameterNode> top(new ParameterNode("Top", {5}));
    auto* voice = new ParameterNode("Voice", {1, 2});
    top->addChild(voice);
    // The present value that the entry for tag 2 has to pick up; 127 is stored as 1.0.
    voice->values[1]->setValue(127);
    OneNodeFilter filter(voice);
    SharedRef<FAttributes> snapshot(new FAttributes);
    // Succeeds although the top itself is left out, because a covered child is enough to make a
    // snapshot.
    ASSERT_TRUE(top->storeSnapshot(snapshot, &filter));
    EXPECT_EQ(snapshot->countList("Parameter Tags"), 0); // the top is not covered

    // Both values are moved away from what the snapshot should bring: tag 1 must come down to 0.25
    // * 127 = 31.75, cut to 31, and tag 2 must go back up to 127.
    voice->values[0]->setValue(127);
    voice->values[1]->setValue(0);
    ASSERT_TRUE(top->restoreSnapshot(snapshot));
    EXPECT_EQ(voice->values[0]->getValue(), 31); // 0.25 of 127
    EXPECT_EQ(voice->values[1]->getValue(), 127);
}

} // namespace
