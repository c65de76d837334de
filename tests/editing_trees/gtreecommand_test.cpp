// The tree commands: inserting, removing and moving entries undoably, as an
// action carries them out, undoes and redoes them.

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/trees/gtreecommand.h"
#include "tests/editing_trees/treetesting.h"

#include <gtest/gtest.h>

namespace
{
//   Root: A (A1 A2), B (B1), C
class CommandFixture
{
public:
    CommandFixture()
    {
        UpdateHandler::instance();
        tree = new GTree(u"Root", nullptr, 0);
        GTreeEntry* root = tree->getRoot();
        a = tree->insertTitle(root, u"A", -1);
        tree->insertTitle(a, u"A1", -1);
        tree->insertTitle(a, u"A2", -1);
        b = tree->insertTitle(root, u"B", -1);
        tree->insertTitle(b, u"B1", -1);
        c = tree->insertTitle(root, u"C", -1);
    }
    // Gives back the creator's reference. The tests declare the fixture before the action, so the
    // action goes first, while the tree is still there.
    ~CommandFixture() { tree->release(); }
    // A copy would release the same tree a second time in its destructor.
    CommandFixture(const CommandFixture&) = delete;
    CommandFixture& operator=(const CommandFixture&) = delete;

    // Paths start below the root, whose name is left out: the path of A1 is A, a backslash, then
    // A1.
    GTreeEntry* entry(const char16_t* path) { return tree->findEntryByPath(path, u'\\', tree->getRoot(), true); }
    // A new action holding the command.
    static GAction* actionOf(GActionTarget* command)
    {
        auto* action = new GAction();
        action->addObject(command, false);
        return action;
    }

    GTree* tree;
    GTreeEntry* a;
    GTreeEntry* b;
    GTreeEntry* c;
};

TEST(GTreeCommandTest, InsertUndoAndRedoPutTheSameEntryInAndOut)
{
    CommandFixture f;
    auto* insert = new GTreeInsertCommand(f.tree, f.b, nullptr, String(u"B2"), false);
    SharedRef<GAction> action(CommandFixture::actionOf(insert));
    ASSERT_TRUE(action->execute());
    GTreeEntry* made = insert->getEntry();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(subNames(f.b), "B1 B2");
    EXPECT_TRUE(f.b->hasFlags(GTreeEntry::kOpen));

    ASSERT_TRUE(action->undo());
    EXPECT_EQ(subNames(f.b), "B1");
    ASSERT_TRUE(action->redo());
    EXPECT_EQ(subNames(f.b), "B1 B2");
    // Redo must bring back the very entry that undo took out, not a new one with the same title,
    // because pointers such as made are still in use.
    EXPECT_EQ(f.b->getLastSubEntry(), made);
}

TEST(GTreeCommandTest, AnInsertedEntryIsThatVeryEntry)
{
    CommandFixture f;
    // This reference keeps the entry alive for the checks, also while undo has it out of the tree.
    SharedRef<GTreeEntry> loose(new GTreeEntry(f.tree, u"Loose", nullptr, nullptr));
    // The entry belongs to no list yet: its parent field is the tree.
    auto* insert = new GTreeInsertCommand(f.tree, f.c, loose.get(), String(), false);
    SharedRef<GAction> action(CommandFixture::actionOf(insert));
    ASSERT_TRUE(action->execute());
    EXPECT_EQ(f.c->getFirstSubEntry(), loose.get());
    ASSERT_TRUE(action->undo());
    EXPECT_EQ(f.c->getFirstSubEntry(), nullptr);
    ASSERT_TRUE(action->redo());
    EXPECT_EQ(f.c->getFirstSubEntry(), loose.get());
}

// The command does not remember the place of the entry. A1 was first in "A1 A2"; after removal and
// undo the list reads "A2 A1", so undo restores the contents of A but not their order.
TEST(GTreeCommandTest, UndoingARemovePutsTheEntryBackAtTheEnd)
{
    CommandFixture f;
    GTreeEntry* a1 = f.entry(u"A\\A1");
    SharedRef<GAction> action(CommandFixture::actionOf(new GTreeRemoveCommand(f.tree, a1, false)));
    ASSERT_TRUE(action->execute());
    EXPECT_EQ(subNames(f.a), "A2");
    ASSERT_TRUE(action->undo());
    EXPECT_EQ(subNames(f.a), "A2 A1");
    ASSERT_TRUE(action->redo());
    EXPECT_EQ(subNames(f.a), "A2");
}

// Running the move makes the old parent the new target: after execute, getTarget gives B instead
// of A. Undo can therefore run the same move again, which takes B1 from A back to B.
TEST(GTreeCommandTest, AMoveRunTwiceMovesBackAndAnEmptiedFolderCloses)
{
    CommandFixture f;
    GTreeEntry* b1 = f.entry(u"B\\B1");
    // Set by hand so that the test can see both flags go when B loses its one sub-entry.
    f.b->setFlags(GTreeEntry::kOpen | GTreeEntry::kMarked, true);
    auto* move = new GTreeMoveCommand(f.tree, b1, f.a, false);
    SharedRef<GAction> action(CommandFixture::actionOf(move));
    ASSERT_TRUE(action->execute());
    EXPECT_EQ(subNames(f.a), "A1 A2 B1");
    EXPECT_EQ(subNames(f.b), "");
    EXPECT_FALSE(f.b->hasFlags(GTreeEntry::kOpen));
    EXPECT_FALSE(f.b->hasFlags(GTreeEntry::kMarked));
    EXPECT_EQ(move->getTarget(), f.b);
    ASSERT_TRUE(action->undo());
    EXPECT_EQ(subNames(f.b), "B1");
    EXPECT_EQ(subNames(f.a), "A1 A2");
}

// Below an entry whose sub-entries came from the informer an edit is made
// but cannot be undone, unless the command is forced undoable.
TEST(GTreeCommandTest, EditsBelowALoadedEntryAreUndoableOnlyWhenForced)
{
    struct Case
    {
        const char* name;
        bool force;
        std::int32_t state;
    };
    const Case cases[] = {
        {"plain", false, kActionNotUndoable},
        {"forced", true, kActionDone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int kind = 0; kind < 3; ++kind)
        {
            // A new tree for each kind of command, since the edit is carried out in both cases and
            // would change the starting point of the next one.
            CommandFixture f;
            // Marks A as loaded without an informer. The move goes from A to B, which is not
            // loaded, so one loaded parent is enough to make a move not undoable.
            f.a->setFlags(GTreeEntry::kLoaded, true);
            GTreeEntry* a1 = f.entry(u"A\\A1");
            GActionTarget* command = nullptr;
            if (kind == 0)
                command = new GTreeInsertCommand(f.tree, f.a, nullptr, String(u"A3"), c.force);
            else if (kind == 1)
                command = new GTreeRemoveCommand(f.tree, a1, c.force);
            else
                command = new GTreeMoveCommand(f.tree, a1, f.b, c.force);
            // An extra reference, so that the state can still be read after execute, whatever the
            // action does with a command it cannot undo.
            command->addRef();
            SharedRef<GAction> action(CommandFixture::actionOf(command));
            static_cast<void>(action->execute()); // the state tells the outcome
            EXPECT_EQ(command->getState(), c.state) << "kind " << kind;
            command->release();
        }
    }
}

// A command whose edit the tree refused fails, so that no undo step is
// recorded for an edit that never happened.
TEST(GTreeCommandTest, AnEditTheTreeRefusesFailsTheAction)
{
    SharedRef<GTree> tree(new GTree(u"Root", nullptr, 0));
    SharedRef<TreeItem> folder(new TreeItem("F", true));
    SharedRef<TreeItem> leaf(new TreeItem("L"));
    GTreeEntry* parent = tree->insertObject(tree->getRoot(), folder.get(), String(), -1);
    GTreeEntry* child = tree->insertObject(parent, leaf.get(), String(), -1);
    GTreeEntry* other = tree->insertObject(tree->getRoot(), folder.get(), String(), -1);
    SharedRef<ItemInformer> informer(new ItemInformer(tree.get()));
    // The refusals do not stop the commands from being made. They take effect in execute, when the
    // tree asks the informer, and the entry must then still be under its old parent.
    informer->allowRemove = false;
    informer->allowMove = false;

    SharedRef<GAction> remove(CommandFixture::actionOf(new GTreeRemoveCommand(tree.get(), child, false)));
    EXPECT_FALSE(remove->execute());
    EXPECT_EQ(remove->getState(), kActionFailed);
    EXPECT_EQ(parent->getFirstSubEntry(), child);

    SharedRef<GAction> move(CommandFixture::actionOf(new GTreeMoveCommand(tree.get(), child, other, false)));
    EXPECT_FALSE(move->execute());
    EXPECT_EQ(parent->getFirstSubEntry(), child);
}

// The action framework asks which objects an action concerns.
class NamedFilter : public IActionFilter
{
public:
    explicit NamedFilter(FObject* wanted) : wanted(wanted) {}
    // Compares pointers, so an equal object of the same name would not match.
    bool matches(FObject* object) override { return object == wanted; }
    FObject* wanted;
};

// The command is asked without having been run, so what it refers to is known from its
// construction. The item matches through the entry that carries it, the target as an entry itself,
// and an item that belongs to neither does not match.
TEST(GTreeCommandTest, ACommandRefersToItsEntriesAndTheirObjects)
{
    SharedRef<GTree> tree(new GTree(u"Root", nullptr, 0));
    SharedRef<TreeItem> item(new TreeItem("I"));
    SharedRef<TreeItem> elsewhere(new TreeItem("E"));
    GTreeEntry* entry = tree->insertObject(tree->getRoot(), item.get(), String(), -1);
    GTreeEntry* target = tree->insertTitle(tree->getRoot(), u"T", -1);
    SharedRef<GTreeMoveCommand> move(new GTreeMoveCommand(tree.get(), entry, target, false));
    NamedFilter byItem(item.get());
    NamedFilter byTarget(target);
    NamedFilter byOther(elsewhere.get());
    EXPECT_TRUE(move->matchesFilter(&byItem, 0));
    EXPECT_TRUE(move->matchesFilter(&byTarget, 0));
    EXPECT_FALSE(move->matchesFilter(&byOther, 0));
}
} // namespace
