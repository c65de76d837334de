// The tree viewers' selection: duplicates, held-back notifications and what
// its iterators hand out.

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/trees/gtreeselection.h"
#include "tests/editing_trees/treetesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts the changes its selection delivers.
class CountingOwner : public CmObject
{
public:
    // Only message 1 counts as a change; others are ignored.
    void updateFrom(CmObject*, std::int32_t message) override
    {
        if (message == 1)
            ++changes;
    }
    int changes = 0;
};

TEST(GTreeSelectionTest, NotificationsHeldBackDuringABulkChangeEndInOneChange)
{
    UpdateHandler::instance();
    SharedRef<GTree> tree(new GTree(u"Root", nullptr, 0));
    GTreeEntry* a = tree->insertTitle(tree->getRoot(), u"A", -1);
    GTreeEntry* b = tree->insertTitle(tree->getRoot(), u"B", -1);
    // Declared before the selection, the owner is destroyed after it and outlives its
    // notifications.
    CountingOwner owner;
    SharedRef<GTreeSelection> selection(new GTreeSelection(&owner));

    // Turning notifications on with nothing held back tells the owner nothing.
    selection->setNotify(true);
    EXPECT_EQ(owner.changes, 0);

    selection->setNotify(false);
    selection->add(a);
    selection->add(b);
    selection->remove(a);
    EXPECT_EQ(owner.changes, 0);
    // Two adds and a remove were held back; they arrive as one change, and b remains selected.
    selection->setNotify(true);
    EXPECT_EQ(owner.changes, 1);

    // With notifications on, an entry is held once and a change is told
    // for each real change only.
    EXPECT_FALSE(selection->add(b));
    EXPECT_EQ(selection->count(), 1);
    EXPECT_FALSE(selection->add(nullptr));
    // The tree is an object but not an entry, so it is refused like null.
    EXPECT_FALSE(selection->add(tree));
    EXPECT_EQ(owner.changes, 1);
    EXPECT_TRUE(selection->add(a));
    // Order follows the latest add: a was removed and added again, so it now comes after b.
    EXPECT_EQ(selection->firstAdded(), b);
    EXPECT_EQ(selection->lastAdded(), a);
    selection->removeAll();
    selection->removeAll();
    // One change from the bulk, one from adding a, one from the first removeAll; clearing an empty
    // selection adds none.
    EXPECT_EQ(owner.changes, 3);
}

TEST(GTreeSelectionTest, TheIteratorHandsOutWhatEachEntryStandsFor)
{
    SharedRef<TreeItem> item(new TreeItem("item"));
    SharedRef<GTree> tree(new GTree(u"Root", nullptr, GTree::kRetainsData));
    GTreeEntry* titled = tree->insertTitle(tree->getRoot(), u"Titled", -1);
    GTreeEntry* carrying = tree->insertObject(tree->getRoot(), item, u"", -1);
    SharedRef<GTreeSelection> selection(new GTreeSelection);
    selection->add(titled);
    selection->add(carrying);

    // The caller owns the iterators. This one gives an entry's data object, or the entry itself
    // where it has none; newEntryIterator gives the entries.
    std::unique_ptr<CmIterator> objects(selection->newIterator());
    EXPECT_EQ(objects->next(), titled);
    EXPECT_EQ(objects->next(), item.get());
    EXPECT_TRUE(objects->isDone());
    std::unique_ptr<CmIterator> entries(selection->newEntryIterator());
    EXPECT_EQ(entries->next(), titled);
    EXPECT_EQ(entries->next(), carrying);

    // An object counts as contained through the entry that carries it, and an entry through
    // itself.
    EXPECT_TRUE(selection->containsEqual(item));
    EXPECT_TRUE(selection->containsEqual(titled));
    TreeItem stranger("stranger");
    EXPECT_FALSE(selection->containsEqual(&stranger));
}
} // namespace
