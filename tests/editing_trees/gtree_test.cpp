// The tree model: making entries, sorted placement, removing, moving,
// loading and opening through the informer, names and paths, IDs, and the
// trees that follow their data objects.

#include "base/cmlinkedlist.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "tests/editing_trees/treetesting.h"

#include <gtest/gtest.h>

namespace
{
// The reference count of an object.
std::uint32_t countOf(CmObject* object)
{
    // Adding a reference and giving it back reads the count without changing it: 2 goes to 3, and
    // release returns the 2 that are left. The caller must hold a reference, or the release here
    // would destroy the object.
    object->addRef();
    return object->release();
}

// A list of entries that does not count them.
struct EntryList
{
    explicit EntryList(std::initializer_list<GTreeEntry*> entries)
    {
        for (GTreeEntry* entry : entries)
            list.add(entry);
    }
    CmLinkedList list;
};

// Titles of a tree without informer, each under the root.
void addTitles(GTree& tree, std::initializer_list<const char*> titles)
{
    // ASSERT_NE leaves this helper but not the test that called it, so after a failed insertion
    // the test goes on with fewer entries.
    for (const char* title : titles)
        ASSERT_NE(tree.insertTitle(tree.getRoot(), String(title), -1), nullptr);
}
} // namespace

TEST(GTree, NewEntriesTakeFlagsAndReferencesFromTheTree)
{
    struct Case
    {
        std::uint32_t treeFlags;
        std::uint16_t entryFlags;
        std::uint32_t referencesHeld; // by the entry while it lives
    };
    const Case cases[] = {
        {0, 0x0260, 0},
        {GTree::kRetainsData, 0x0261, 1},
        // The entry takes over a reference the caller hands in.
        {GTree::kTakesData, 0x0261, 1},
        {GTree::kSortsEntries, 0x0262, 0},
        {GTree::kPersistentEntries, 0x0A60, 0},
    };
    for (const Case& c : cases)
    {
        SharedRef<TreeItem> item(new TreeItem("a"));
        SharedRef<GTree> tree(new GTree(String(), nullptr, c.treeFlags));
        const std::uint32_t before = countOf(item);
        // A tree that takes data adds no reference of its own, so the caller must supply one. From
        // a count of 1 this line makes 2, the insertion leaves it at 2, which is before + 1, and
        // the removal brings it back to 1. Without this line the removal would use up the
        // reference that item relies on.
        if (c.treeFlags == GTree::kTakesData)
            item->addRef();
        GTreeEntry* entry = tree->insertObject(tree->getRoot(), item, String(), -1);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getFlags(), c.entryFlags) << c.treeFlags;
        EXPECT_EQ(countOf(item), before + c.referencesHeld) << c.treeFlags;
        EXPECT_TRUE(tree->removeEntry(entry));
        EXPECT_EQ(countOf(item), before) << c.treeFlags;
    }
}

// A position beyond the number of sub-entries is refused, but by then the ID for the new entry has
// been drawn and is not given back. IDs therefore rise with gaps.
TEST(GTree, InsertingPastTheEndFailsButUsesUpAnID)
{
    SharedRef<GTree> tree(new GTree);
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* first = tree->insertTitle(root, String("a"), -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getID(), 1);
    EXPECT_TRUE(tree->isModified());

    // root has one sub-entry, so position 2 is past its end. The attempt uses up ID 2, which is
    // why the next entry gets 3.
    EXPECT_EQ(tree->insertTitle(root, String("b"), 2), nullptr);
    GTreeEntry* atFront = tree->insertTitle(root, String("c"), 0);
    ASSERT_NE(atFront, nullptr);
    EXPECT_EQ(atFront->getID(), 3);
    EXPECT_EQ(subNames(root), "c a");

    // A failed first insertion leaves no empty list behind.
    GTreeEntry* leaf = first;
    EXPECT_EQ(tree->insertTitle(leaf, String("x"), 1), nullptr);
    EXPECT_FALSE(leaf->hasLoadedSubEntries());
    EXPECT_EQ(leaf->getFirstSubEntry(), nullptr);
}

// Checks the three criteria by weight: expandable or not, editable or not, then the title. Flags
// and key are changed by hand, so sortSubEntries is called after each change to bring the order up
// to date.
TEST(GTree, SortedSiblingsWithoutInformerPutLeavesAndFixedEntriesFirst)
{
    SharedRef<GTree> tree(new GTree(String(), nullptr, GTree::kSortsEntries));
    GTreeEntry* root = tree->getRoot();
    // Folders (expandable) after leaves, editable after fixed ones, then the
    // titles by character code (capitals first).
    GTreeEntry* folder = tree->insertTitle(root, String("A folder"), -1);
    addTitles(*tree, {"b", "B", "a"});
    for (GTreeEntry* e = root->getFirstSubEntry(); e; e = e->getNextSibling())
        if (e != folder)
            e->setFlags(GTreeEntry::kExpandable, false);
    root->sortSubEntries(tree);
    // By title alone "A folder" would stand first, as A (65) comes before B (66), a (97) and b
    // (98). Being the one expandable entry, it goes last.
    EXPECT_EQ(subNames(root), "B a b A folder");

    // Positions count from 0, so this is b. No longer editable, it moves ahead of B and a although
    // its title is the highest of the three.
    GTreeEntry* fixed = root->getSubEntry(2);
    fixed->setFlags(GTreeEntry::kEditable, false);
    root->sortSubEntries(tree);
    EXPECT_EQ(subNames(root), "b B a A folder");

    // Descending reverses the titles only.
    fixed->setFlags(GTreeEntry::kEditable, true);
    // A negative key sorts downwards. The leaves "B a b" become "b a B", while the folder stays
    // behind them.
    root->setSortKey(-1);
    root->sortSubEntries(tree);
    EXPECT_EQ(subNames(root), "b a B A folder");
}

TEST(GTree, AnEntryInsertedSortedGoesAfterTheEqualOnes)
{
    SharedRef<GTree> tree(new GTree(String(), nullptr, GTree::kSortsEntries));
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* first = tree->insertTitle(root, String("m"), -1);
    tree->insertTitle(root, String("z"), -1);
    tree->insertTitle(root, String("a"), -1);
    GTreeEntry* second = tree->insertTitle(root, String("m"), -1);
    EXPECT_EQ(subNames(root), "a m m z");
    EXPECT_EQ(root->getSubEntry(1), first);
    EXPECT_EQ(root->getSubEntry(2), second);
}

// Sorting needs a name to compare. This entry has an empty title, and without an informer nothing
// can name its data object, so it goes to the end. If the item's name "a" were known, the entry
// would come before b and c.
TEST(GTree, WithoutInformerAnUntitledDataEntryIsAppendedNotSorted)
{
    SharedRef<GTree> tree(new GTree(String(), nullptr, GTree::kSortsEntries));
    GTreeEntry* root = tree->getRoot();
    addTitles(*tree, {"b", "c"});
    SharedRef<TreeItem> item(new TreeItem("a"));
    GTreeEntry* entry = tree->insertObject(root, item, String(), -1);
    EXPECT_EQ(root->getLastSubEntry(), entry);
}

// With an informer the folder leads instead of following the leaves. Case is ignored too: by
// character code C (67) would come before a (97), but here it follows b.
TEST(GTree, TheInformerOrdersFoldersFirstAndNamesIgnoringCase)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kSortsEntries));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    for (const char* name : {"b", "C", "a"})
        top->add(name);
    top->add("z folder", true);
    ASSERT_TRUE(tree->openEntry(tree->getRoot(), true));
    EXPECT_EQ(subNames(tree->getRoot()), "z folder a b C");
}

TEST(GTree, LargeListsAreSortedAsAWhole)
{
    // More than 40 entries take the array sort; the order is the same.
    SharedRef<GTree> tree(new GTree);
    GTreeEntry* root = tree->getRoot();
    for (int i = 59; i >= 0; --i)
    {
        char title[16];
        // 37 and 60 have no common factor, so this yields each number from 0 to 59 once, in
        // scattered order: i = 59 gives 23, i = 58 gives 46. Two digits make the order by
        // characters equal to the order by number.
        std::snprintf(title, sizeof title, "t%02d", (i * 37) % 60);
        tree->insertTitle(root, String(title), -1);
    }
    // The tree was made without kSortsEntries, so up to here the entries stand in the order of
    // insertion. Marking the list as sorted comes before sorting it.
    root->setSorted(true);
    root->sortSubEntries(tree);
    std::string expected;
    for (int i = 0; i < 60; ++i)
    {
        char title[16];
        std::snprintf(title, sizeof title, "t%02d", i);
        appendWord(expected, title);
    }
    EXPECT_EQ(subNames(root), expected);
    EXPECT_EQ(root->countAll(false), 60);

    root->reverseOrder();
    EXPECT_EQ(root->getSortKey(), 0);
    EXPECT_EQ(nameOf(root->getFirstSubEntry()), "t59");
    EXPECT_EQ(nameOf(root->getLastSubEntry()), "t00");
}

TEST(GTree, TheRootCannotBeRemovedOrMoved)
{
    SharedRef<GTree> tree(new GTree);
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* a = tree->insertTitle(root, String("a"), -1);
    EXPECT_FALSE(tree->removeEntry(root));
    // A list is refused as a whole: a could go by itself, yet it must still be there at the end
    // because root is listed with it.
    EntryList withRoot{root, a};
    EXPECT_FALSE(tree->removeEntries(withRoot.list));
    EXPECT_FALSE(tree->canRemove(root, false));
    EXPECT_FALSE(tree->canMove(root, a));
    EXPECT_FALSE(tree->moveEntry(root, a));
    EXPECT_EQ(subNames(root), "a");
}

TEST(GTree, RemovingEntriesNeedsOneParentAndTheInformersConsent)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    TreeItem* folder = top->add("folder", true);
    folder->add("x");
    top->add("leaf");
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    GTreeEntry* root = tree->getRoot();
    ASSERT_TRUE(tree->openAll(true));
    GTreeEntry* folderEntry = root->getFirstSubEntry();
    GTreeEntry* leafEntry = root->getLastSubEntry();
    GTreeEntry* x = folderEntry->getFirstSubEntry();

    // An entry may go only when each of its sub-entries may.
    EXPECT_TRUE(tree->canRemove(folderEntry, false));
    // The informer now holds on to x alone. folderEntry is refused as well, since removing it
    // would take x along, while leafEntry can still go.
    informer->kept = "x";
    EXPECT_FALSE(tree->canRemove(x, false));
    EXPECT_FALSE(tree->canRemove(folderEntry, false));
    EXPECT_TRUE(tree->canRemove(leafEntry, false));
    informer->kept.clear();

    EntryList mixed{leafEntry, x};
    EXPECT_FALSE(tree->removeEntries(mixed.list));
    EntryList none{};
    EXPECT_FALSE(tree->removeEntries(none.list));

    tree->setModified(false);
    informer->allowRemove = false;
    EXPECT_FALSE(tree->removeEntry(leafEntry));
    EXPECT_EQ(subNames(root), "folder leaf");

    informer->allowRemove = true;
    EntryList both{folderEntry, leafEntry};
    EXPECT_TRUE(tree->removeEntries(both.list));
    // Three objects for a list of two entries: folder, the x inside it, and leaf.
    EXPECT_EQ(informer->removed, 3);
    EXPECT_FALSE(root->hasLoadedSubEntries());
    // The informer removed the objects: the tree itself is not changed.
    EXPECT_FALSE(tree->isModified());
}

TEST(GTree, MovingAnEntryRelinksItAndRefusesItsOwnSubTree)
{
    SharedRef<GTree> tree(new GTree);
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* a = tree->insertTitle(root, String("a"), -1);
    GTreeEntry* b = tree->insertTitle(root, String("b"), -1);
    GTreeEntry* a1 = tree->insertTitle(a, String("a1"), -1);
    tree->setModified(false);

    EXPECT_FALSE(tree->canMoveInto(a, a1));
    EXPECT_FALSE(tree->moveEntry(a, a1));
    EXPECT_FALSE(tree->canMoveInto(a1, a)); // already its parent
    EXPECT_TRUE(tree->canMoveInto(a1, b));
    b->setFlags(GTreeEntry::kAccepts, false);
    EXPECT_FALSE(tree->canMoveInto(a1, b));
    b->setFlags(GTreeEntry::kAccepts, true);

    EXPECT_TRUE(tree->moveEntry(a1, b));
    EXPECT_EQ(a1->getParentEntry(), b);
    EXPECT_FALSE(a->hasLoadedSubEntries());
    EXPECT_EQ(subNames(b), "a1");
    EXPECT_TRUE(tree->isModified());

    // Since the move, a lies below root but a1 below b. In the next list a and b do share a
    // parent, but the target lies below b, and one such entry is enough to refuse both.
    EntryList both{a, a1};
    EXPECT_FALSE(tree->moveEntries(both.list, b)); // not one parent
    EntryList top{a, b};
    EXPECT_FALSE(tree->moveEntries(top.list, a1)); // a1 lies below b
}

// The flag shows in canMoveInto and not in canMove, which still says yes for the same two entries.
// An answer from canMove alone does not mean that dragging is allowed.
TEST(GTree, NoDraggingRefusesEveryMove)
{
    SharedRef<GTree> tree(new GTree);
    SharedRef<ItemInformer> informer(new ItemInformer(tree, GTreeInformer::kNoDragging));
    GTreeEntry* a = tree->insertTitle(tree->getRoot(), String("a"), -1);
    GTreeEntry* b = tree->insertTitle(tree->getRoot(), String("b"), -1);
    EXPECT_TRUE(tree->canMove(a, b));
    EXPECT_FALSE(tree->canMoveInto(a, b));
}

// When both parents carry data objects, a move is a change of the data model. The test changes the
// model itself and then expects moveEntries to tell the informer and show the result.
TEST(GTree, MovingBetweenLoadedParentsReloadsThemInsteadOfMovingEntries)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    TreeItem* from = top->add("from", true);
    from->add("x");
    top->add("to", true);
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    ASSERT_TRUE(tree->openAll(true));
    GTreeEntry* fromEntry = tree->getRoot()->getFirstSubEntry();
    GTreeEntry* toEntry = tree->getRoot()->getLastSubEntry();
    EntryList moving{fromEntry->getFirstSubEntry()};
    // The informer moves the object in the data model; the tree shows it by
    // loading both parents again.
    top->children[1]->children.push_back(from->children[0]);
    from->children.clear();
    EXPECT_TRUE(tree->moveEntries(moving.list, toEntry));
    EXPECT_EQ(informer->moved, 1);
    EXPECT_EQ(subNames(fromEntry), "");
    EXPECT_EQ(subNames(toEntry), "x");

    informer->allowMove = false;
    EntryList back{toEntry->getFirstSubEntry()};
    EXPECT_FALSE(tree->moveEntries(back.list, fromEntry));
    EXPECT_EQ(subNames(toEntry), "x");
}

// openEntry succeeds when there is something to show. Without an informer, or for an empty folder,
// it returns false and kOpen stays unset, but the empty answer from the informer is remembered in
// kLoaded.
TEST(GTree, OpeningAnEntryThatGetsNothingFailsAndLeavesItClosed)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    SharedRef<GTree> tree(new GTree(String(), top, 0));
    GTreeEntry* root = tree->getRoot();
    EXPECT_FALSE(tree->openEntry(root, true)); // no informer
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    EXPECT_FALSE(tree->openEntry(root, true)); // a folder without sub-objects
    EXPECT_FALSE(root->hasFlags(GTreeEntry::kOpen));
    EXPECT_TRUE(root->hasFlags(GTreeEntry::kLoaded));
    // Loaded once, it is not asked again.
    const std::int32_t loads = informer->loads;
    EXPECT_TRUE(tree->loadSubEntries(root));
    EXPECT_EQ(informer->loads, loads);
}

TEST(GTree, LoadingFollowsTheTreesSortingUnlessTheInformerSaysOtherwise)
{
    struct Case
    {
        std::uint32_t treeFlags;
        // Handed back by the informer along with the sub-objects. 0 keeps the tree's own setting.
        // 0x1 turns it round: a sorting tree shows "c a b", one that does not sort shows "a b c".
        // 0x2 keeps the delivered order for this loading but still marks the list as sorted.
        std::int32_t outFlags;
        const char* order;
        bool sorted;
    };
    const Case cases[] = {
        {GTree::kSortsEntries, 0, "a b c", true},
        {GTree::kSortsEntries, 0x1, "c a b", false},
        {0, 0x1, "a b c", true},
        // Kept in the order delivered; sorted afterwards.
        {GTree::kSortsEntries, 0x2, "c a b", true},
    };
    for (const Case& c : cases)
    {
        SharedRef<TreeItem> top(new TreeItem("top", true));
        for (const char* name : {"c", "a", "b"})
            top->add(name);
        SharedRef<GTree> tree(new GTree(String(), top, c.treeFlags | GTree::kRetainsData));
        SharedRef<ItemInformer> informer(new ItemInformer(tree));
        informer->subObjectFlags = c.outFlags;
        ASSERT_TRUE(tree->loadSubEntries(tree->getRoot()));
        EXPECT_EQ(subNames(tree->getRoot()), c.order) << c.treeFlags << " " << c.outFlags;
        EXPECT_EQ(tree->getRoot()->hasFlags(GTreeEntry::kSorted), c.sorted) << c.outFlags;
    }
}

TEST(GTree, OpenAllLoadsEverythingAndClosingKeepsTheRootOpen)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    top->add("f", true)->add("g", true)->add("leaf");
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    EXPECT_TRUE(tree->openAll(true));
    EXPECT_EQ(tree->countEntries(), 4);
    EXPECT_EQ(tree->countEntries(GTreeIterator::kDescend | GTreeIterator::kOnlyOpen), 4);
    EXPECT_TRUE(tree->openAll(false));
    EXPECT_TRUE(tree->getRoot()->hasFlags(GTreeEntry::kOpen));
    // An entry is counted when the entries above it are open. The root stays open, so f counts,
    // but f is closed and hides g and leaf, which makes 2.
    EXPECT_EQ(tree->countEntries(GTreeIterator::kDescend | GTreeIterator::kOnlyOpen), 2);

    // Unlike closing, this drops the entries below the root and also clears kOpen and kLoaded on
    // the root, so the next opening has to load again.
    tree->unloadAll();
    EXPECT_EQ(tree->countEntries(), 1);
    EXPECT_FALSE(tree->getRoot()->hasFlags(GTreeEntry::kOpen));
    EXPECT_FALSE(tree->getRoot()->hasFlags(GTreeEntry::kLoaded));
}

TEST(GTree, HasChildrenTrustsTheInformersCheapAnswer)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    top->add("f", true);
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    // A deliberately false answer, as top does contain f. The tree passes it on without loading,
    // so an informer that answers 0 must be sure.
    informer->hasSubObjectsAnswer = 0;
    EXPECT_FALSE(tree->hasChildren(tree->getRoot(), false));
    EXPECT_EQ(informer->loads, 0);
    // -1 stands for "not known". The tree then loads the sub-entries to find out, which raises
    // loads from 0 to 1.
    informer->hasSubObjectsAnswer = -1;
    EXPECT_TRUE(tree->hasChildren(tree->getRoot(), true));
    EXPECT_EQ(informer->loads, 1);
}

TEST(GTree, ReloadingAnOpenEntryShowsTheNewSubObjects)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    top->add("a");
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData | GTree::kSortsEntries));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    ASSERT_TRUE(tree->openEntry(tree->getRoot(), true));
    // The tree does not follow its data, so the new object stays unseen until the reload. "0" (48)
    // is then sorted before "a" (97).
    top->add("0");
    EXPECT_TRUE(tree->reloadEntry(tree->getRoot()));
    EXPECT_EQ(subNames(tree->getRoot()), "0 a");
    EXPECT_TRUE(tree->getRoot()->hasFlags(GTreeEntry::kOpen | GTreeEntry::kLoaded));

    tree->setModified(false);
    tree->closeRoot();
    EXPECT_TRUE(tree->isModified());
    EXPECT_FALSE(tree->getRoot()->hasLoadedSubEntries());
}

TEST(GTree, PathsJoinTheNamesFromTheTopDown)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    GTreeEntry* folder = tree->insertTitle(tree->getRoot(), String("folder"), -1);
    SharedRef<TreeItem> item(new TreeItem("item"));
    GTreeEntry* leaf = tree->insertObject(folder, item, String(), -1);

    String path;
    EXPECT_FALSE(tree->getPathText(leaf, path, u'/', nullptr)); // no informer names the items
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    ASSERT_TRUE(tree->getPathText(leaf, path, u'/', nullptr));
    EXPECT_STREQ(path.text8(), "top/folder/item");
    // The last argument is the entry at which the path begins, and its own name is left out: given
    // the root, "top" is missing.
    ASSERT_TRUE(tree->getPathText(leaf, path, u'\\', tree->getRoot()));
    EXPECT_STREQ(path.text8(), "folder\\item");
}

// Insertion gave a, b and c the IDs 1, 2 and 3; now a and b lose theirs and c jumps to 7.
// Numbering goes on from the highest ID in use, so recomputeLastID runs before assignMissingIDs.
// Depth first, a gets 8 and its sub-entry b gets 9, while c keeps 7 and the root keeps 0.
TEST(GTree, MissingIDsAreGivenDepthFirstAfterTheHighest)
{
    SharedRef<GTree> tree(new GTree);
    GTreeEntry* a = tree->insertTitle(tree->getRoot(), String("a"), -1);
    GTreeEntry* b = tree->insertTitle(a, String("b"), -1);
    GTreeEntry* c = tree->insertTitle(tree->getRoot(), String("c"), -1);
    a->setID(0);
    c->setID(7);
    b->setID(0);
    tree->recomputeLastID();
    EXPECT_EQ(tree->getLastID(), 7);
    tree->assignMissingIDs();
    EXPECT_EQ(a->getID(), 8);
    EXPECT_EQ(b->getID(), 9);
    EXPECT_EQ(tree->getRoot()->getID(), 0);
    EXPECT_EQ(tree->findEntryByID(9), b);
}

// Entries with data compare through their objects, here two separate items of the same name.
// Entries with a title alone equal themselves but not another entry with the same title.
TEST(GTree, EntriesAreEqualByTheirDataObjects)
{
    SharedRef<GTree> tree(new GTree(String(), nullptr, GTree::kRetainsData));
    GTreeEntry* root = tree->getRoot();
    SharedRef<TreeItem> one(new TreeItem("same"));
    SharedRef<TreeItem> two(new TreeItem("same"));
    GTreeEntry* a = tree->insertObject(root, one, String(), -1);
    GTreeEntry* b = tree->insertObject(root, two, String(), -1);
    GTreeEntry* t1 = tree->insertTitle(root, String("t"), -1);
    GTreeEntry* t2 = tree->insertTitle(root, String("t"), -1);
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_TRUE(a->isEqual(two));
    EXPECT_FALSE(a->isEqual(t1));
    EXPECT_FALSE(t1->isEqual(t2));
    EXPECT_TRUE(t1->isEqual(t1));
    // With sub-entries, the other must have as many.
    tree->insertTitle(a, String("sub"), -1);
    EXPECT_FALSE(a->isEqual(b));
}

TEST(GTree, TakingOverAnotherTreeLeavesItWithoutRoot)
{
    SharedRef<GTree> tree(new GTree);
    SharedRef<GTree> other(new GTree(String("other"), nullptr, GTree::kSortsEntries));
    GTreeEntry* otherRoot = other->getRoot();
    other->insertTitle(otherRoot, String("x"), -1);
    tree->takeOver(other);
    EXPECT_EQ(tree->getRoot(), otherRoot);
    EXPECT_EQ(otherRoot->getTree(), tree.get());
    EXPECT_EQ(other->getRoot(), nullptr);
    // x had been given ID 1 in the other tree. The last ID comes over with the root, so that later
    // entries do not repeat it.
    EXPECT_EQ(tree->getLastID(), 1);
    EXPECT_TRUE(otherRoot->hasFlags(GTreeEntry::kOpen));
    EXPECT_EQ(other->countEntries(), 0);
    EXPECT_EQ(other->findEntryByPath(String("other"), u'/', nullptr, false), nullptr);
}

TEST(GTree, ADataDrivenTreeFollowsItsObjects)
{
    UpdateHandler::instance();
    SharedRef<TreeItem> top(new TreeItem("top", true));
    top->add("a");
    top->add("b");
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData | GTree::kFollowsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    SharedRef<RecordingViewer> viewer(new RecordingViewer);
    informer->addViewer(viewer);
    ASSERT_TRUE(tree->openEntry(tree->getRoot(), true));
    GTreeEntry* a = tree->getRoot()->getFirstSubEntry();
    ASSERT_TRUE(a->hasFlags(GTreeEntry::kDependent));

    // A change of the object refreshes its entry in the viewers.
    top->children[1]->changed(5);
    ASSERT_EQ(viewer->calls.size(), 1u);
    EXPECT_EQ(viewer->calls[0].first, tree->getRoot()->getLastSubEntry());

    // An object that goes away takes its entry with it.
    viewer->calls.clear();
    // The pointer is saved before it leaves the vector, and the object announces its end while it
    // is still alive, so release comes last.
    TreeItem* gone = top->children[0];
    top->children.erase(top->children.begin());
    gone->changed(kMessageDestroyed);
    gone->release();
    EXPECT_EQ(subNames(tree->getRoot()), "b");
    ASSERT_FALSE(viewer->calls.empty());
    EXPECT_EQ(viewer->calls.back().first, tree->getRoot());

    // Moving between parents with objects is the data model's: no entry moves.
    tree->insertTitle(tree->getRoot(), String("f"), -1);
    SharedRef<TreeItem> target(new TreeItem("target", true));
    GTreeEntry* targetEntry = tree->insertObject(tree->getRoot(), target, String(), -1);
    // The first sub-entry is b. Both root and targetEntry carry objects, so the move goes to the
    // informer, which counts it. The test leaves the children of top as they are, and b therefore
    // still stands below root.
    EntryList moving{tree->getRoot()->getFirstSubEntry()};
    EXPECT_TRUE(tree->moveEntries(moving.list, targetEntry));
    EXPECT_EQ(informer->moved, 1);
    EXPECT_EQ(nameOf(tree->getRoot()->getFirstSubEntry()), "b");
    EXPECT_TRUE(tree->isModified());
}

TEST(GTree, CopiesShareTheRootAndOutliveTheOriginal)
{
    auto* original = new GTree(String("root"), nullptr, GTree::kSortsEntries);
    GTreeEntry* a = original->insertTitle(original->getRoot(), String("a"), -1);
    SharedRef<GTree> copy(static_cast<GTree*>(original->clone()));
    EXPECT_EQ(copy->getRoot(), original->getRoot());
    EXPECT_EQ(copy->getFlags(), original->getFlags());
    EXPECT_EQ(copy->getLastID(), 1);
    // The copied entry joins no list: root still has one sub-entry afterwards, although the copy
    // names root as its parent.
    SharedRef<GTreeEntry> entryCopy(static_cast<GTreeEntry*>(a->clone()));
    // Gives up the test's reference to the original while the copy lives on. The shared root has
    // to survive this with its sub-entries.
    original->release();
    // The root's tree is gone: the root no longer names it.
    EXPECT_EQ(copy->getRoot()->getTree(), nullptr);
    EXPECT_EQ(subNames(copy->getRoot()), "a");
    EXPECT_EQ(entryCopy->getID(), 0);
    EXPECT_EQ(entryCopy->getParentEntry(), copy->getRoot());
}
