// Informers: the plain informer's neutral answers, updating entries in the
// viewers, the tree's informer field, and informers made of informers.

#include "base/cmlinkedlist.h"
#include "base/sharedref.h"
#include "tests/editing_trees/treetesting.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

namespace
{
// Names only the items whose name starts with its letter; a folder of its
// letter has one sub-object.
class LetterInformer : public GTreeInformer
{
public:
    explicit LetterInformer(char letter, std::int32_t hasAnswer = -1) : letter(letter), hasAnswer(hasAnswer)
    {
    }

    // A null object fails the cast and is refused like an item of another letter. The test for an
    // empty name must come before name[0] is read. The added "!" shows that the name came from
    // this informer.
    bool getDisplayName(CmObject* dataObject, String& out) override
    {
        auto* item = dynamic_cast<TreeItem*>(dataObject);
        if (!item || item->name.empty() || item->name[0] != letter)
            return false;
        out.assign(String((item->name + "!").c_str()));
        return true;
    }
    // Adds the marker whatever object is asked about. The marker is a member, so a list filled
    // here must not be used after the informer is gone.
    bool getSubObjects(CmObject*, CmContainer& list, std::int32_t&) override
    {
        list.add(&marker);
        return true;
    }
    std::int32_t hasSubObjects(CmObject*, bool) override { return hasAnswer; }
    // Says no and counts the question, so that a test can see whether the next informer was asked
    // too.
    bool isEntryShown(GTreeEntry*) override
    {
        ++shownAsked;
        return false;
    }

    char letter;
    std::int32_t hasAnswer;
    std::int32_t shownAsked = 0;
    TreeItem marker{"marker"};
};

std::string nameText(GTreeInformer& informer, CmObject* object)
{
    String name;
    if (!informer.getDisplayName(object, name))
        return "(none)";
    return name.text8();
}
} // namespace

// The plain informer knows no sub-objects: the entry is not expandable although its item was made
// as a folder, and loading fails. It does allow removing, accepting and showing. The refused
// insertObjects must leave the count at 1, the entry inserted before.
TEST(GTreeInformer, APlainInformerServesATreeOfLeaves)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<GTreeInformer> informer(new GTreeInformer(tree, 0));
    EXPECT_EQ(tree->getInformer(), informer.get());

    SharedRef<TreeItem> item(new TreeItem("item", true));
    GTreeEntry* entry = tree->insertObject(tree->getRoot(), item, String(), -1);
    EXPECT_FALSE(entry->hasFlags(GTreeEntry::kExpandable));
    EXPECT_FALSE(tree->loadSubEntries(tree->getRoot()));
    EXPECT_TRUE(tree->canRemove(entry, false));
    EXPECT_TRUE(tree->canAccept(tree->getRoot(), item));
    EXPECT_TRUE(informer->isEntryShown(entry));

    CmLinkedList objects;
    SharedRef<TreeItem> more(new TreeItem("more"));
    objects.add(more);
    EXPECT_FALSE(tree->insertObjects(tree->getRoot(), objects));
    EXPECT_EQ(tree->getRoot()->countAll(false), 1);
}

TEST(GTreeInformer, TheLastInformerOfATreeToGoClearsItsField)
{
    SharedRef<GTree> tree(new GTree);
    auto* first = new GTreeInformer(tree, 0);
    auto* second = new GTreeInformer(tree, 0);
    EXPECT_EQ(tree->getInformer(), first);
    EXPECT_EQ(second->getTree(), tree.get());
    // The second informer did not replace the first in the field, yet its release empties the
    // field. The tree then has no informer although first is still alive.
    second->release();
    EXPECT_EQ(tree->getInformer(), nullptr);
    first->release();

    // The informer holds its tree.
    auto* holder = new GTreeInformer(new GTree, 0);
    GTree* held = holder->getTree();
    held->release(); // the creator's reference; the informer keeps the tree alive
    EXPECT_EQ(held->getInformer(), holder);
    // With the informer goes the last reference to its tree, so held must not be used after this.
    holder->release();
}

TEST(GTreeInformer, UpdatingAnObjectNoEntryCarriesDoesNothing)
{
    SharedRef<GTree> tree(new GTree);
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    SharedRef<RecordingViewer> viewer(new RecordingViewer);
    informer->addViewer(viewer);
    SharedRef<TreeItem> stranger(new TreeItem("stranger"));
    informer->updateEntry(stranger, true, true);
    informer->updateEntry(nullptr, true, true);
    EXPECT_TRUE(viewer->calls.empty());
}

TEST(GTreeInformer, UpdatingAnEntryResortsItAndTellsTheViewersOfItsMove)
{
    SharedRef<GTree> tree(new GTree(String(), nullptr, GTree::kSortsEntries | GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    SharedRef<RecordingViewer> viewer(new RecordingViewer);
    informer->addViewer(viewer);
    // Adding the same viewer twice counts once; otherwise each update below would be recorded
    // twice.
    informer->addViewer(viewer);
    EXPECT_EQ(informer->countViewers(), 1);
    GTreeEntry* root = tree->getRoot();
    SharedRef<TreeItem> a(new TreeItem("a"));
    SharedRef<TreeItem> m(new TreeItem("m"));
    tree->insertObject(root, a, String(), -1);
    GTreeEntry* mEntry = tree->insertObject(root, m, String(), -1);
    ASSERT_EQ(subNames(root), "a m");

    // Renaming the item does not move its entry. updateEntry finds the entry by its object, puts
    // it in its new place, from "a m" to "m z", and then tells the viewer.
    a->name = "z";
    informer->updateEntry(a, true, false);
    EXPECT_EQ(subNames(root), "m z");
    ASSERT_EQ(viewer->calls.size(), 1u);
    EXPECT_EQ(viewer->calls[0].second, GTreeInformer::kUpdateRedraw);
    // kMovedPlace is set just while the viewers are being told. flagsSeen holds the flags as they
    // were during the call; afterwards the entry no longer has it.
    EXPECT_TRUE(viewer->flagsSeen[0] & GTreeEntry::kMovedPlace);
    EXPECT_FALSE(root->getLastSubEntry()->hasFlags(GTreeEntry::kMovedPlace));

    // An entry that keeps its place is not marked as moved.
    informer->updateEntry(mEntry, false, false);
    // Given as an entry this time instead of a data object. m is already in its place, and without
    // the redraw argument the viewer gets 0.
    ASSERT_EQ(viewer->calls.size(), 2u);
    EXPECT_EQ(viewer->calls[1].second, 0);
    EXPECT_FALSE(viewer->flagsSeen[1] & GTreeEntry::kMovedPlace);
}

TEST(GTreeInformer, ReloadingTellsTheViewersBeforeAndAfter)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    top->add("a");
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    SharedRef<RecordingViewer> viewer(new RecordingViewer);
    informer->addViewer(viewer);
    GTreeEntry* root = tree->getRoot();
    ASSERT_TRUE(tree->openEntry(root, true));
    top->add("b");
    // Closed on purpose, so that the check below can tell whether the reload opened the root
    // again.
    tree->openEntry(root, false);

    informer->updateEntry(root, true, true);
    EXPECT_EQ(subNames(root), "a b");
    // The root of a tree that is shown is opened again.
    EXPECT_TRUE(root->hasFlags(GTreeEntry::kOpen));
    ASSERT_EQ(viewer->calls.size(), 2u);
    // The first call comes before the reload, with no update flags but with kReloading set on the
    // entry. The second comes after it and carries both flags, by which time kReloading is
    // cleared.
    EXPECT_EQ(viewer->calls[0].second, 0);
    EXPECT_TRUE(viewer->flagsSeen[0] & GTreeEntry::kReloading);
    EXPECT_EQ(viewer->calls[1].second, GTreeInformer::kUpdateRedraw | GTreeInformer::kUpdateReload);
    EXPECT_FALSE(root->hasFlags(GTreeEntry::kReloading));

    informer->removeViewer(viewer);
    EXPECT_EQ(informer->getViewer(0), nullptr);
}

TEST(GTreeInformer, FindsTheNearestDataObjectOfAClassAboveAnObject)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    GTreeEntry* folder = tree->insertTitle(tree->getRoot(), String("folder"), -1);
    SharedRef<TreeItem> item(new TreeItem("item"));
    tree->insertObject(folder, item, String(), -1);
    // A separate object with the same name as item. The search finds the entry by equality, then
    // climbs: folder has a title but no object and is passed over, so the nearest object is top.
    // The item itself does not count.
    TreeItem lookalike("item");
    EXPECT_EQ(informer->findParentObject(&lookalike, "TreeItem"), top.get());
    EXPECT_EQ(informer->findParentObject(&lookalike, "GTree"), nullptr);
    TreeItem stranger("none");
    EXPECT_EQ(informer->findParentObject(&stranger, "TreeItem"), nullptr);
}

TEST(GTreeObjectsInformer, AsksItsInformersInTurn)
{
    SharedRef<GTreeObjectsInformer> informer(new GTreeObjectsInformer);
    EXPECT_FALSE(informer->addInformer(nullptr));
    auto* forA = new LetterInformer('a', 0);
    auto* forB = new LetterInformer('b', -1);
    ASSERT_TRUE(informer->addInformer(forA));
    ASSERT_TRUE(informer->addInformer(forB));

    TreeItem apple("apple");
    TreeItem banana("banana");
    TreeItem cherry("cherry");
    EXPECT_EQ(nameText(*informer, &apple), "apple!");
    EXPECT_EQ(nameText(*informer, &banana), "banana!");
    EXPECT_EQ(nameText(*informer, &cherry), "(none)");
    EXPECT_EQ(nameText(*informer, nullptr), "(none)");

    // Never "unknown": no informer saying yes is a no.
    EXPECT_EQ(informer->hasSubObjects(&apple, false), 0);
    forB->hasAnswer = 1;
    EXPECT_EQ(informer->hasSubObjects(&apple, false), 1);

    // Every informer fills the same list.
    CmLinkedList list;
    std::int32_t outFlags = 0;
    EXPECT_TRUE(informer->getSubObjects(&apple, list, outFlags));
    // One marker from each of the two informers; the second does not replace what the first has
    // added.
    EXPECT_EQ(list.count(), 2);
    EXPECT_FALSE(informer->getSubObjects(nullptr, list, outFlags));

    // Shown whatever the informers say, after asking until one says yes.
    SharedRef<GTree> tree(new GTree);
    EXPECT_TRUE(informer->isEntryShown(tree->getRoot()));
    EXPECT_EQ(forA->shownAsked, 1);
    EXPECT_EQ(forB->shownAsked, 1);

    // A copy shares the informers.
    SharedRef<GTreeObjectsInformer> copy(static_cast<GTreeObjectsInformer*>(informer->clone()));
    EXPECT_EQ(nameText(*copy, &banana), "banana!");
}

TEST(GTreeInformer, TheAppearanceComesFromTheActiveScheme)
{
    UScheme scheme;
    const UColor blue(0, 0, 0xFFFF);
    const UColor red(0xFFFF, 0, 0);
    scheme.setColor(24, blue);
    // Colours 24 and 30 are the same on purpose. The focus frame takes 24 and the selection 30, so
    // with both blue the focus has to fall back to standard colour 12.
    scheme.setColor(30, blue);
    scheme.setColor(31, red);
    scheme.setFont(9, UFont(0, 17));
    UScheme::setActive(&scheme);
    {
        SharedRef<GTreeInformer> informer(new GTreeInformer);
        // A reference into the informer, so it must not be used beyond this block.
        GTreeAppearance& appearance = informer->getAppearance();
        // A focus frame in the selection's colour would not show.
        EXPECT_TRUE(appearance.getColor(GTreeAppearance::kFocus) == UColor::standard(12));
        EXPECT_TRUE(appearance.getColor(GTreeAppearance::kSelection) == blue);
        EXPECT_TRUE(appearance.getColor(GTreeAppearance::kSelectedText) == red);
        EXPECT_TRUE(appearance.getColor(GTreeAppearance::kLine) == UColor::standard(7));
        // Compares addresses: the appearance points to the scheme's own brush and holds no copy.
        // Setting another brush below ends that until the reset.
        EXPECT_EQ(appearance.getBrush(), &scheme.getBrush(28));
        EXPECT_EQ(appearance.getEntryFont().getSize(), 17);

        appearance.setBrush(5);
        appearance.setFont(UFont(0, 23));
        EXPECT_NE(appearance.getBrush(), &scheme.getBrush(28));
        EXPECT_EQ(appearance.getEntryFont().getSize(), 23);

        scheme.setColor(24, red);
        // Reads the scheme again and drops the brush and font set above. Colour 24 is now red and
        // differs from the blue selection, so the focus frame takes it without the fallback.
        informer->resetAppearance();
        EXPECT_TRUE(appearance.getColor(GTreeAppearance::kFocus) == red);
        EXPECT_EQ(appearance.getBrush(), &scheme.getBrush(28));
        EXPECT_EQ(appearance.getEntryFont().getSize(), 17);
    }
    // The scheme is a local object, so it must stop being the active one before the test ends and
    // destroys it.
    UScheme::setActive(nullptr);
}
