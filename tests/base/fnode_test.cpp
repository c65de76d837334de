// FNode: IDs numbered among siblings, paths and lookups by path, ownership
// of children, collection and leaves, and the path record of the binary
// form.

#include "base/fnode.h"

#include "base/cmarray.h"
#include "base/fstring.h"
#include "base/ftree.h"
#include "base/sharedref.h"

#include "memorystream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A missing node gives a readable text, so a wrong index shows up as a failed comparison and not
// as a crash.
std::u16string idOf(const FNode* node)
{
    return node ? std::u16string(node->getID().text16()) : u"<null>";
}

// The pair leaves the count unchanged. The caller needs a reference of its own for the object to
// survive it.
std::uint32_t refCount(FUnknown* object)
{
    object->addRef();
    return object->release();
}

TEST(FNode, SiblingsWithTheSameIDAreNumbered)
{
    FNode parent;
    // The nodes all ask for "Port" and are numbered as they join. The first keeps the bare ID and
    // the numbers start at 2.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(parent.addChild(new FNode(u"Port", nullptr)));
    EXPECT_EQ(idOf(parent.childAt(0)), u"Port");
    EXPECT_EQ(idOf(parent.childAt(1)), u"Port 2");
    EXPECT_EQ(idOf(parent.childAt(2)), u"Port 3");

    // Renaming to a taken ID numbers too; a node already carrying the first
    // free form keeps its ID.
    parent.childAt(0)->setID(u"Port 2");
    // The number is added to the whole wanted ID: "Port 2" is taken by the second child, so the
    // result is "Port 2 2" and not "Port 3".
    EXPECT_EQ(idOf(parent.childAt(0)), u"Port 2 2");
    // "Port" is free again since the first child gave it up, so no number is added.
    parent.childAt(2)->setID(u"Port");
    EXPECT_EQ(idOf(parent.childAt(2)), u"Port");

    // The constructor numbers against the parent without joining it.
    FNode lone(u"Port 2", &parent);
    // "Port 2" and "Port 2 2" are both held by children, which makes 3 the first free number.
    EXPECT_EQ(idOf(&lone), u"Port 2 3");
    EXPECT_EQ(parent.countChildren(), 3);
    EXPECT_EQ(lone.indexInParent(), -1);
}

TEST(FNode, SetIDOnARoot)
{
    FNode root(u"Root", nullptr);
    root.setID(u"");
    EXPECT_EQ(idOf(&root), u"Root");
    // Null clears the ID, even on a node without siblings.
    root.setID(nullptr);
    EXPECT_EQ(idOf(&root), u"");
}

TEST(FNode, PathsLeaveOutTheRootAndFindNodes)
{
    FNode root(u"Root", nullptr);
    auto* a = new FNode(u"A", nullptr);
    auto* b = new FNode(u"B", nullptr);
    root.addChild(a);
    a->addChild(b);

    String path;
    b->getPath(path);
    EXPECT_EQ(std::u16string(path.text16()), u"A\\B");
    // With a base node given, the path starts below it. The old text is replaced, not added to.
    b->getPath(path, a);
    EXPECT_EQ(std::u16string(path.text16()), u"B");
    root.getPath(path);
    EXPECT_TRUE(path.isEmpty());

    struct Case
    {
        const char16_t* path;
        // Decides what a path that names no node gives: the node searched from, or null.
        bool selfWhenEmpty;
        const FNode* expected;
    };
    // Matching is exact: a trailing separator does not find A, and "a" does not stand for "A".
    const Case cases[] = {
        {u"A\\B", false, b},   {u"A", false, a},       {u"A\\", false, nullptr},  {u"", true, &root},
        {u"", false, nullptr}, {nullptr, true, &root}, {u"a\\B", false, nullptr}, {u"A\\C", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path ? std::string(String(c.path).text8()) : "null");
        EXPECT_EQ(root.findByPath(c.path, c.selfWhenEmpty), c.expected);
    }
    EXPECT_TRUE(root.isAncestorOf(b));
    EXPECT_FALSE(b->isAncestorOf(&root));
    // A node does not count as its own ancestor.
    EXPECT_FALSE(a->isAncestorOf(a));
}

TEST(FNode, ChildrenAreOwnedByTheirParent)
{
    auto* parent = new FNode;
    auto* child = new FNode(u"x", nullptr);
    child->addRef(); // the test's own
    EXPECT_EQ(parent->countChildren(), 0);
    EXPECT_EQ(parent->childAt(0), nullptr);
    ASSERT_TRUE(parent->addChild(child));
    EXPECT_TRUE(parent->addChild(child)); // already a child: no change
    EXPECT_EQ(parent->countChildren(), 1);
    // One reference is the parent's, taken over from new, and one is the test's. A repeated
    // addChild that took another would leave 3 here and leak the child.
    EXPECT_EQ(refCount(child), 2u);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->indexInParent(), 0);

    FNode stranger;
    // A node that is not the parent must refuse, or the real parent would be left listing a child
    // that no longer points to it.
    EXPECT_FALSE(stranger.removeChild(child));
    EXPECT_EQ(child->getParent(), parent);

    // Going away, the parent releases its children and clears their parent pointers. A child kept
    // alive elsewhere would otherwise point at a deleted node.
    parent->release();
    EXPECT_EQ(refCount(child), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST(FNode, InsertChildPlacesAtAnIndexOrAppends)
{
    FNode parent;
    parent.addChild(new FNode(u"a", nullptr));
    parent.addChild(new FNode(u"c", nullptr));
    ASSERT_TRUE(parent.insertChild(new FNode(u"b", nullptr), 1));
    // An index of -1 appends, which gives a, b, c, d.
    ASSERT_TRUE(parent.insertChild(new FNode(u"d", nullptr), -1));
    ASSERT_EQ(parent.countChildren(), 4);
    EXPECT_EQ(idOf(parent.childAt(1)), u"b");
    EXPECT_EQ(idOf(parent.childAt(3)), u"d");
    // Later siblings move down by one, so "c" goes from index 2 to 1.
    EXPECT_TRUE(parent.removeChild(parent.childAt(1)));
    EXPECT_EQ(idOf(parent.childAt(1)), u"c");
}

TEST(FNode, CollectsDescendantsBeforeEachChild)
{
    FNode root(u"r", nullptr);
    auto* a = new FNode(u"a", nullptr);
    root.addChild(a);
    a->addChild(new FNode(u"a1", nullptr));
    a->addChild(new FNode(u"a2", nullptr));
    root.addChild(new FNode(u"b", nullptr));

    CmArray flat;
    // The first flag goes down into descendants, the second puts the node itself in front: r, a
    // and b make 3.
    root.collect(flat, false, true);
    ASSERT_EQ(flat.count(), 3);
    EXPECT_EQ(idOf(static_cast<FNode*>(flat.at(0))), u"r");

    CmArray deep;
    root.collect(deep, true, false);
    std::u16string order;
    for (std::int32_t i = 0; i < deep.count(); ++i)
        order += idOf(static_cast<FNode*>(deep.at(i))) + u" ";
    // Children come before their parent, so a1 and a2 precede a. The root is missing because it
    // was not asked for.
    EXPECT_EQ(order, u"a1 a2 a b ");

    EXPECT_EQ(root.countLeaves(), 3);
    a->removeAllChildren();
    // An emptied node counts neither as a leaf nor as a branch with leaves, so the root drops from
    // 3 (a1, a2, b) to 1, for b alone.
    EXPECT_EQ(a->countLeaves(), 0); // had children once
    EXPECT_EQ(root.countLeaves(), 1);
}

TEST(FNode, MakeChildIDsUniqueNumbersLaterDuplicates)
{
    FNode parent;
    parent.addChild(new FNode(u"In", nullptr));
    parent.addChild(new FNode(u"Out", nullptr));
    EXPECT_TRUE(parent.makeChildIDsUnique());
    // Equal IDs arrive only around setID, as a copied node would bring them.
    auto* copy = static_cast<FNode*>(parent.childAt(0)->clone());
    ASSERT_TRUE(parent.insertChild(copy, -1));
    // Insertion has already numbered the clone against its siblings, so the call below meets
    // unique IDs again.
    EXPECT_EQ(idOf(copy), u"In 2");
    EXPECT_TRUE(parent.makeChildIDsUnique());
}

TEST(FNode, PathRecordsReadInEitherByteOrder)
{
    // Writes a marker and a text for each part, then a zero where the next marker would be. A
    // failed ASSERT leaves only this lambda, not the test that called it.
    auto record = [](MemoryStream& stream, bool bigEndian, std::initializer_list<const char*> parts)
    {
        stream.byteSwap = bigEndian ? 1 : 0;
        for (const char* part : parts)
        {
            ASSERT_TRUE(stream.writeInt32(FNode::kPathRecordMarker));
            ASSERT_TRUE(String(part).write(stream));
        }
        ASSERT_TRUE(stream.writeInt32(0));
        stream.seek(0, 0);
        // Cleared so that the reader is not told the byte order. It has to work it out from the
        // marker and set byteSwap itself, which the test checks after reading.
        stream.byteSwap = 0;
    };
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        MemoryStream stream;
        record(stream, bigEndian, {"Folder", "Sub", "File"});
        // With replace set, this text must not show up in the result.
        String path("old");
        ASSERT_TRUE(FNode::readPathRecord(stream, path, true));
        EXPECT_STREQ(path.text8(), "Folder\\Sub\\File");
        EXPECT_EQ(stream.byteSwap != 0, bigEndian);
    }
    MemoryStream appended;
    // Without replace the first text is passed over; the further ones are
    // appended.
    record(appended, false, {"First", "Sub"});
    String path("Base");
    ASSERT_TRUE(FNode::readPathRecord(appended, path, false));
    EXPECT_STREQ(path.text8(), "Base\\Sub");

    // Four bytes fill one int32 but do not hold the marker, so the read is refused before any text
    // is expected.
    MemoryStream noMarker(std::vector<std::uint8_t>{1, 2, 3, 4});
    EXPECT_FALSE(FNode::readPathRecord(noMarker, path, true));
}

TEST(FTree, HasNoRootOfItsOwn)
{
    FTree tree;
    // Code that walks a tree has to allow for a null root.
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_STREQ(tree.className(), "FTree");
}

} // namespace
