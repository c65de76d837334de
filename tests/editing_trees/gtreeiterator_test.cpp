// The walk over a tree and the tree's queries built on it.

#include "base/cmlinkedlist.h"
#include "base/cmobjectfilter.h"
#include "base/sharedref.h"
#include "tests/editing_trees/treetesting.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// Checks which entries a GTreeIterator visits for given flag values, forward and backward, and
// then the tree's own queries by position, object, class filter and path. The fixture builds one
// small tree for each test, so tests may change flags or add entries freely. Walks are compared as
// strings of names separated by spaces; reversing the words of a backward walk lets one expected
// string serve both directions.
std::string reversedWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    std::string out;
    for (auto it = words.rbegin(); it != words.rend(); ++it)
        out += (out.empty() ? "" : " ") + *it;
    return out;
}

// root
//   a (item, open)
//     a1 (title)
//     a2 (item, closed)
//       x (item)
//   b (title, closed)
//     b1 (item)
//   c (item, a leaf)
class GTreeIteratorTest : public ::testing::Test
{
protected:
    GTreeIteratorTest() : tree(new GTree(String("root"), nullptr, GTree::kRetainsData))
    {
        root = tree->getRoot();
        a = add(root, "a");
        add(a, "a1", false);
        a2 = add(a, "a2");
        x = add(a2, "x");
        b = add(root, "b", false);
        b1 = add(b, "b1");
        c = add(root, "c");
        // Clearing kExpandable sets c apart from a1, x and b1, which also have no sub-entries but
        // keep the flag; the 0x0A walk depends on that.
        c->setFlags(GTreeEntry::kExpandable, false);
        root->setFlags(GTreeEntry::kOpen, true);
        a->setFlags(GTreeEntry::kOpen, true);
    }

    GTreeEntry* add(GTreeEntry* parent, const char* name, bool withItem = true)
    {
        // A title entry has no data object. That makes root, a1 and b the entries that walks over
        // data skip.
        if (!withItem)
            return tree->insertTitle(parent, String(name), -1);
        // This local reference ends with the call, yet tests read the object through its entry
        // later; the tree is therefore created with kRetainsData.
        SharedRef<TreeItem> item(new TreeItem(name));
        return tree->insertObject(parent, item, String(), -1);
    }

    SharedRef<GTree> tree;
    GTreeEntry* root;
    GTreeEntry* a;
    GTreeEntry* a2;
    GTreeEntry* x;
    GTreeEntry* b;
    GTreeEntry* b1;
    GTreeEntry* c;
};
} // namespace

TEST_F(GTreeIteratorTest, WalksFollowTheirFlagsBothWays)
{
    struct Case
    {
        std::int32_t flags;
        const char* forward;
    };
    // Comparing the rows shows what the bits do: 0x08 goes below the root, 0x04 skips entries
    // without data, 0x02 leaves out c, which is not expandable, and 0x10 stays out of closed
    // entries, so x and b1 are missing.
    const Case cases[] = {
        {0x09, "root a a1 a2 x b b1 c"},
        {0x01, "root"},
        // Entries without data are not visited, but walked through.
        {0x0C, "a a2 x b1 c"},
        {0x0A, "root a a1 a2 x b b1"},
        {0x18, "root a a1 a2 b c"},
    };
    for (const Case& c : cases)
    {
        // Inside this loop c is the case and hides the fixture's entry c.
        EXPECT_EQ(walkNames(GTreeIterator(tree, c.flags)), c.forward) << c.flags;
        EXPECT_EQ(reversedWords(walkNamesBackward(GTreeIterator(tree, c.flags))), c.forward)
            << "backward " << c.flags;
    }
}

TEST_F(GTreeIteratorTest, TheInformerHidesWholeSubTrees)
{
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    informer->hidden = "a";
    // Without asking the informer nothing is hidden.
    EXPECT_EQ(walkNames(GTreeIterator(tree, 0x09)), "root a a1 a2 x b b1 c");
    // 0x29 is 0x09 with 0x20 added, the bit that asks the informer. Hiding a also takes a1, a2 and
    // x away.
    EXPECT_EQ(walkNames(GTreeIterator(tree, 0x29)), "root b b1 c");
    // Nothing below an entry that is not visited is visited: the root has
    // no data object.
    EXPECT_EQ(walkNames(GTreeIterator(tree, 0x2C)), "");
}

TEST_F(GTreeIteratorTest, AWalkBelowAStartCoversItsSubTreeOnly)
{
    // The start entry itself is not part of the walk. Without 0x08 only its direct sub-entries are
    // visited, so x drops out.
    EXPECT_EQ(walkNames(GTreeIterator(tree, a, 0x08)), "a1 a2 x");
    EXPECT_EQ(walkNames(GTreeIterator(tree, a, 0x00)), "a1 a2");
    EXPECT_EQ(walkNamesBackward(GTreeIterator(tree, a, 0x08)), "x a2 a1");
    GTreeIterator leaf(tree, x, 0x08);
    EXPECT_TRUE(leaf.done());
    EXPECT_EQ(leaf.last(), nullptr);

    GTreeIterator depth(tree, 0x09);
    // The loop has no other stop, so it relies on 0x09 reaching x after root, a, a1 and a2.
    while (depth.current() != x)
        depth.next();
    // Depth counts from 0 at the root: a is 1, a2 is 2, x is 3.
    EXPECT_EQ(depth.getDepth(), 3);
}

TEST_F(GTreeIteratorTest, LastEndsOnTheLastVisibleRow)
{
    GTreeIterator rows(tree, 0x18);
    EXPECT_EQ(rows.last(), c);
    c->setFlags(GTreeEntry::kExpandable, true);
    SharedRef<TreeItem> item(new TreeItem("c1"));
    tree->insertObject(c, item, String(), -1);
    // The same iterator is asked again after the tree changed: last() follows the present flags,
    // not those at its creation.
    EXPECT_EQ(rows.last(), c); // closed
    c->setFlags(GTreeEntry::kOpen, true);
    EXPECT_EQ(rows.last(), c->getFirstSubEntry());
}

TEST_F(GTreeIteratorTest, PositionQueriesAnswerMinusOneAndNullOutsideTheWalk)
{
    EXPECT_EQ(tree->countEntries(), 8);
    // Positions count from 0 in walk order and by default include entries in closed folders: root,
    // a, a1, a2, x gives 4.
    EXPECT_EQ(tree->getEntryAt(4), x);
    EXPECT_EQ(tree->getEntryAt(8), nullptr);
    EXPECT_EQ(tree->getEntryAt(-1), nullptr);
    EXPECT_EQ(tree->getEntryIndex(x), 4);
    EXPECT_EQ(tree->getEntryIndex(x, 0x18), -1); // a2 is closed
    // Object positions count entries without data too, so c is at 7 and position 2 is a1 with a
    // null object.
    EXPECT_EQ(tree->getObjectIndex(c->getDataObject()), 7);
    EXPECT_EQ(tree->getObjectAt(1), a->getDataObject());
    EXPECT_EQ(tree->getObjectAt(2), nullptr); // a1 has no data object
}

TEST_F(GTreeIteratorTest, ObjectsAreFoundByIdentityOrEquality)
{
    // A separate object equal to x's item: the search by identity misses it, the search by
    // equality finds x.
    TreeItem lookalike("x");
    EXPECT_EQ(tree->findEntry(x->getDataObject()), x);
    EXPECT_EQ(tree->findEntry(&lookalike), nullptr);
    EXPECT_EQ(tree->findEquivalentEntry(&lookalike), x);
    EXPECT_EQ(tree->findParentEntry(&lookalike), a2);
    EXPECT_TRUE(tree->containsEquivalentObject(&lookalike));
    TreeItem stranger("nobody");
    EXPECT_FALSE(tree->containsEquivalentObject(&stranger));
    EXPECT_EQ(tree->findParentEntry(&stranger), nullptr);
}

TEST_F(GTreeIteratorTest, CollectingGathersWhatTheFilterAccepts)
{
    CmClassNameFilter filter("GTreeEntry");
    CmLinkedList found;
    EXPECT_TRUE(tree->collectEntries(filter, found));
    EXPECT_EQ(found.count(), 8);
    CmClassNameFilter none("Nothing");
    CmLinkedList empty;
    // The result is false when nothing was gathered.
    EXPECT_FALSE(tree->collectEntries(none, empty));
}

TEST_F(GTreeIteratorTest, PathsNameTheRootFirstAndTakeTheFirstOfEqualNames)
{
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    // "ROOT" finds root and "A2" finds a2, so case does not matter here.
    EXPECT_EQ(tree->findEntryByPath(String("ROOT"), u'/', nullptr, true), root);
    EXPECT_EQ(tree->findEntryByPath(String("root/a/A2/x"), u'/', nullptr, true), x);
    EXPECT_EQ(tree->findEntryByPath(String("other/a"), u'/', nullptr, true), nullptr);
    EXPECT_EQ(tree->findEntryByPath(String("root/a/nothing"), u'/', nullptr, true), nullptr);
    EXPECT_EQ(tree->findEntryByPath(String(""), u'/', nullptr, true), nullptr);
    // Below a start entry the first name is one of its sub-entries.
    EXPECT_EQ(tree->findEntryByPath(String("a2/x"), u'/', a, true), x);
    // Titles may repeat under one parent. The twin comes after b, so the path finds b.
    GTreeEntry* twin = tree->insertTitle(root, String("b"), -1);
    EXPECT_NE(twin, b);
    EXPECT_EQ(tree->findEntryByPath(String("root/b"), u'/', nullptr, true), b);
}
