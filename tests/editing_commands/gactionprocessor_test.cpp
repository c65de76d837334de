/*
 * Exercises the undo history: a tree of nodes below a root, with a current node that undo and redo
 * move along the active line. Tests perform actions whose targets edit one shared document, then
 * compare its text, the journal of steps, the notification codes and the shape of the tree. The
 * same history is also driven through a filtered processor, which handles only matching actions,
 * and a combined one, which treats several processors as one. Tick source, undo limit, branch mode
 * and default processor are static settings, so the fixture resets them after each test.
 */
#include "editing/commands/gactionprocessor.h"

#include "base/cmarray.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionnode.h"
#include "editing/commands/gactionnodeiterator.h"
#include "editing/commands/gactiontarget.h"
#include "editing/commands/gcombinedactionprocessor.h"
#include "editing/commands/gfilteredactionprocessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The document the actions edit: a list of letters. Each step is journaled.
struct Document
{
    std::string text;
    std::vector<std::string> journal;
    // Shows whether discarded actions really let go of their targets, which the text alone cannot
    // tell.
    int destroyed = 0;
};

// Appends its letter, and takes it out again wherever it stands, so that a
// step undone out of order shows; may fail any step, merge with a newer step
// of the same editor, and counts its destruction.
class AppendTarget : public GActionTarget
{
public:
    AppendTarget(Document& document, char letter, int editor = 0)
        : document(document), letter(letter), editor(editor)
    {
    }

    bool doIt() override { return step("do", failDo, [this] { document.text += letter; }); }
    ~AppendTarget() override { ++document.destroyed; }
    bool undoIt() override
    {
        // Takes out the last occurrence, not the last letter: undoing "a" in "ab" leaves "b". The
        // letter must be present, since erase throws when rfind finds nothing.
        return step("undo", failUndo, [this] { document.text.erase(document.text.rfind(letter), 1); });
    }
    bool redoIt() override { return step("redo", failRedo, [this] { document.text += letter; }); }
    bool mergeWith(IAction* newer) override
    {
        auto* other = dynamic_cast<AppendTarget*>(newer);
        // Only the older target's flag counts, while the newer one just has to come from the same
        // editor. Nothing is taken over from the newer target; the answer is mere consent.
        return mergeable && other && other->editor == editor;
    }

    Document& document;
    char letter;
    int editor;
    bool failDo = false;
    bool failUndo = false;
    bool failRedo = false;
    bool mergeable = false;

private:
    // Journals first, then either refuses or changes the text. A refused step therefore leaves the
    // document as it was and needs no rollback of its own.
    template <class Change> bool step(const char* what, bool fail, Change change)
    {
        document.journal.push_back(std::string(what) + " " + letter);
        if (fail)
            return false;
        change();
        return true;
    }
};

// Matches the targets made by one editor.
class EditorFilter : public IActionFilter
{
public:
    explicit EditorFilter(int editor) : editor(editor) {}
    bool matches(FObject* object) override
    {
        auto* target = dynamic_cast<AppendTarget*>(object);
        return target && target->editor == editor;
    }
    int editor;
};

// Records the notifications of a processor.
class Watcher : public CmObject
{
public:
    // Registers here and unregisters in the destructor, so a watcher must be destroyed before its
    // processor. Declaring it after the processor ensures that.
    explicit Watcher(GActionProcessorBase& processor) : processor(processor) { processor.addDependent(this); }
    ~Watcher() override { processor.removeDependent(this); }
    void updateFrom(CmObject*, std::int32_t message) override { codes.push_back(message); }

    GActionProcessorBase& processor;
    // In these tests 1000 follows a perform, 1001 an undo, 1002 a redo, 1003 a cleared history, 1
    // a removal, and 1004 comes last after a branch switch or a filtered undo.
    std::vector<std::int32_t> codes;
};

// The clock that the processors see. It moves only when a test moves it, so merge intervals are
// exact and do not depend on how fast the test runs.
std::uint32_t fakeNow = 0;
std::uint32_t fakeTicks()
{
    return fakeNow;
}

class GActionProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UpdateHandler::instance(true);
        fakeNow = 100000;
        GActionProcessor::setTickSource(fakeTicks);
    }
    void TearDown() override
    {
        // These settings belong to the class, not to one processor, and would otherwise carry over
        // into the next test. The fixture's processor still exists at this point, since members
        // are destroyed after TearDown.
        GActionProcessor::setTickSource(nullptr);
        GActionProcessor::setMaxUndoCount(-1);
        GActionProcessor::setBranchesEnabled(false);
        GActionProcessorBase::setDefault(nullptr);
    }

    // A new action with one target per letter; the targets are returned
    // borrowed for tuning before it is performed.
    GAction* makeAction(const std::string& letters, int editor = 0, std::vector<AppendTarget*>* targets = nullptr)
    {
        // The caller owns this reference and must release it, while each target's reference goes
        // to the action.
        auto* action = new GAction("Edit", "Append");
        for (char letter : letters)
        {
            auto* target = new AppendTarget(document, letter, editor);
            if (targets)
                targets->push_back(target);
            action->addObject(target, false);
        }
        return action;
    }

    // Performs one action of the letters through the processor; each action
    // lies a second after the one before, so nothing merges by accident.
    bool perform(GActionProcessorBase& through, const std::string& letters, int editor = 0)
    {
        fakeNow += 1000;
        GAction* action = makeAction(letters, editor);
        const bool performed = through.perform(action, nullptr);
        // Gives up only the caller's reference. A recorded action lives on in the history; one
        // that was not kept is destroyed here together with its targets.
        action->release();
        return performed;
    }

    // Must stay declared before the processor: members are destroyed in reverse order, and targets
    // freed along with the history still count themselves in this document.
    Document document;
    GActionProcessor processor;
};

TEST_F(GActionProcessorTest, UndoesAndRedoesEveryStepInOrderAndStopsAtTheEnds)
{
    Watcher watcher(processor);
    for (const char* letters : {"a", "b", "c"})
        ASSERT_TRUE(perform(processor, letters));
    EXPECT_EQ(document.text, "abc");
    EXPECT_FALSE(processor.redo());

    for (const char* expected : {"ab", "a", ""})
    {
        ASSERT_TRUE(processor.undo());
        EXPECT_EQ(document.text, expected);
    }
    EXPECT_FALSE(processor.undo());
    EXPECT_EQ(processor.getUndoAction(), nullptr);

    ASSERT_TRUE(processor.redo());
    ASSERT_TRUE(processor.redo());
    EXPECT_EQ(document.text, "ab");
    // With a and b done, the next undo is b, and its previous action is a, the one directly below
    // the root.
    EXPECT_EQ(processor.getUndoAction()->getPrevious(), processor.getRoot()->getActiveChild()->getAction());
    // Three performs, three undos and two redos. The refused redo and undo at the ends of the line
    // send nothing.
    EXPECT_EQ(watcher.codes, (std::vector<std::int32_t>{1000, 1000, 1000, 1001, 1001, 1001, 1002, 1002}));
}

TEST_F(GActionProcessorTest, AFailingActionIsRolledBackAndNotRecorded)
{
    ASSERT_TRUE(perform(processor, "a"));
    std::vector<AppendTarget*> targets;
    GAction* action = makeAction("xyz", 0, &targets);
    // The targets x and y have already changed the text to "axy" when z fails, so the "a" expected
    // below proves that they were rolled back.
    targets[2]->failDo = true;
    EXPECT_FALSE(processor.perform(action, u"Broken"));
    action->release();

    EXPECT_EQ(document.text, "a");
    EXPECT_EQ(processor.getCurrent()->getAction(), processor.getRoot()->getActiveChild()->getAction());
    EXPECT_EQ(processor.getCurrent()->childCount(), 0);
    ASSERT_TRUE(processor.undo());
    EXPECT_EQ(document.text, "");
}

TEST_F(GActionProcessorTest, AFailingUndoLeavesTheHistoryWhereItWas)
{
    std::vector<AppendTarget*> targets;
    GAction* action = makeAction("ab", 0, &targets);
    ASSERT_TRUE(processor.perform(action, nullptr));
    // Undo starts with the second target, so b is already taken out when a refuses. The action
    // then redoes b, which brings the text back to "ab".
    targets[0]->failUndo = true;

    EXPECT_FALSE(processor.undo());
    EXPECT_EQ(document.text, "ab");
    // The test keeps its own reference to the action until the end, so this pointer and the tuned
    // targets remain valid whatever the history does.
    EXPECT_EQ(processor.getUndoAction(), action);
    EXPECT_EQ(action->getState(), kActionDone);

    targets[0]->failUndo = false;
    EXPECT_TRUE(processor.undo());
    EXPECT_EQ(document.text, "");
    action->release();
}

TEST_F(GActionProcessorTest, WithoutBranchesANewActionDiscardsTheUndoneOnes)
{
    ASSERT_TRUE(perform(processor, "a"));
    ASSERT_TRUE(perform(processor, "b"));
    ASSERT_TRUE(processor.undo());
    ASSERT_TRUE(perform(processor, "c"));

    EXPECT_EQ(document.text, "ac");
    // Performing c drops the undone b from the tree and frees its one target; a and c are still
    // held.
    EXPECT_EQ(document.destroyed, 1);
    GActionNode* first = processor.getRoot()->getActiveChild();
    ASSERT_EQ(first->childCount(), 1);
    EXPECT_EQ(first->getActiveChild(), processor.getCurrent());
    EXPECT_EQ(processor.getBranchCount(), 1);
}

TEST_F(GActionProcessorTest, WithBranchesTheUndoneActionsStayAndCanBeSwitchedBackTo)
{
    GActionProcessor::setBranchesEnabled(true);
    ASSERT_TRUE(perform(processor, "a"));
    ASSERT_TRUE(perform(processor, "b"));
    ASSERT_TRUE(processor.undo());
    ASSERT_TRUE(perform(processor, "c"));

    GActionNode* first = processor.getRoot()->getActiveChild();
    ASSERT_EQ(first->childCount(), 2);
    EXPECT_EQ(first->getAction()->countFollowers(), 2);
    EXPECT_EQ(processor.getBranchCount(), 2);
    // Branches are numbered in the order of the children: b came first and is 0, the newer c is 1
    // and becomes the active one.
    EXPECT_EQ(processor.getActiveBranch(), 1);
    EXPECT_EQ(first->childAt(0)->getBranch(), 0);
    EXPECT_EQ(first->childAt(1)->getBranch(), 1);
    EXPECT_TRUE(GActionProcessor::hasInactiveBranches());

    Watcher watcher(processor);
    document.journal.clear();
    ASSERT_TRUE(processor.activateBranch(0));
    EXPECT_EQ(document.text, "ab");
    // The switch goes back to the node both branches share and then forward: c is undone, b is
    // redone, and a is left alone. Each step is announced by itself before the closing 1004.
    EXPECT_EQ(document.journal, (std::vector<std::string>{"undo c", "redo b"}));
    EXPECT_EQ(watcher.codes, (std::vector<std::int32_t>{1001, 1002, 1004}));
    EXPECT_EQ(processor.getActiveBranch(), 0);
    EXPECT_EQ(processor.getUndoAction(), first->childAt(0)->getAction());

    // Switching the mode off keeps only the active line.
    GActionProcessor::setBranchesEnabled(false);
    // Only c's node goes. It was undone at that time, so dropping it does not change the text.
    EXPECT_EQ(first->childCount(), 1);
    EXPECT_EQ(processor.getBranchCount(), 1);
    EXPECT_EQ(document.text, "ab");
}

TEST_F(GActionProcessorTest, ActivatingTheActiveOrAMissingBranchIsRefusedQuietly)
{
    GActionProcessor::setBranchesEnabled(true);
    ASSERT_TRUE(perform(processor, "a"));
    ASSERT_TRUE(processor.undo());
    // With a undone the current node is the root, so the two branches part there: a is 0 and b is
    // 1.
    ASSERT_TRUE(perform(processor, "b"));
    ASSERT_EQ(processor.getBranchCount(), 2);

    Watcher watcher(processor);
    // The refused values are 1, the active branch, then -1 and 2, just outside the range from 0 to
    // 1.
    for (std::int32_t branch : {processor.getActiveBranch(), -1, processor.getBranchCount()})
        EXPECT_FALSE(processor.activateBranch(branch)) << branch;
    EXPECT_TRUE(watcher.codes.empty());
    EXPECT_EQ(document.text, "b");
}

TEST_F(GActionProcessorTest, ABranchSwitchStopsAtAFailingStep)
{
    GActionProcessor::setBranchesEnabled(true);
    std::vector<AppendTarget*> targets;
    GAction* b = makeAction("b", 0, &targets);
    ASSERT_TRUE(processor.perform(b, nullptr));
    ASSERT_TRUE(processor.undo());
    ASSERT_TRUE(perform(processor, "c"));
    // This target belongs to the undone branch 0. The pointer remains valid because branch mode
    // keeps the action, and the test also holds a reference to it.
    targets[0]->failRedo = true;

    EXPECT_FALSE(processor.activateBranch(0));
    // c was undone, b could not be redone: the history stands at the root
    // with nothing done, as the document does.
    EXPECT_EQ(document.text, "");
    EXPECT_EQ(processor.getCurrent(), processor.getRoot());
    EXPECT_EQ(processor.getUndoAction(), nullptr);
    EXPECT_FALSE(processor.isBusy());
    b->release();
}

TEST_F(GActionProcessorTest, MergesOnlyWithinTheIntervalAndOnlyWhenTheTargetsAgree)
{
    struct Case
    {
        std::uint32_t after;
        bool mergeable;
        bool merged;
    };
    // The interval ends before 800: a gap of 799 merges and a gap of 800 does not. In the third
    // case the time would allow it, at 10, but the target declines.
    for (const Case& c : {Case{799, true, true}, Case{800, true, false}, Case{10, false, false}})
    {
        // A new processor for each case, so that an action from the pass before cannot be a merge
        // partner.
        GActionProcessor local;
        Watcher watcher(local);
        std::vector<AppendTarget*> targets;
        GAction* first = makeAction("a", 0, &targets);
        targets[0]->mergeable = c.mergeable;
        ASSERT_TRUE(local.perform(first, nullptr));
        first->release();
        fakeNow += c.after;
        GAction* second = makeAction("b");
        ASSERT_TRUE(local.perform(second, nullptr));
        second->release();

        // A merged action adds no node and sends no notification of its own, so one code is
        // expected instead of two. The round brackets below build a vector of that many entries,
        // each 1000.
        const std::size_t recorded = c.merged ? 1 : 2;
        EXPECT_EQ(watcher.codes, std::vector<std::int32_t>(recorded, 1000)) << c.after;
        EXPECT_EQ(local.getRoot()->getActiveChild()->childCount(), c.merged ? 0 : 1) << c.after;
        document.text.clear();
    }
}

TEST_F(GActionProcessorTest, TheMaximumUndoCountKeepsTheNewestActions)
{
    GActionProcessor::setMaxUndoCount(3);
    for (const char* letters : {"a", "b", "c", "d", "e"})
        ASSERT_TRUE(perform(processor, letters));

    GActionNode* root = processor.getRoot();
    ASSERT_EQ(root->childCount(), 1);
    std::string kept;
    for (GActionNode* node = root->getActiveChild(); node; node = node->getActiveChild())
        kept += static_cast<AppendTarget*>(node->getAction()->getObject(0))->letter;
    EXPECT_EQ(kept, "cde");
    // Dropping a and b from the old end also cuts the link from c back to b, so no kept action
    // points to a removed one.
    EXPECT_EQ(root->getActiveChild()->getAction()->getPrevious(), nullptr);
    while (processor.undo())
    {
    }
    // Only c, d and e can be undone. The effects of a and b are now permanent, though their
    // actions are gone.
    EXPECT_EQ(document.text, "ab");
}

TEST_F(GActionProcessorTest, AMaximumUndoCountOfZeroCarriesOutButKeepsNothing)
{
    ASSERT_TRUE(perform(processor, "a"));
    GActionProcessor::setMaxUndoCount(0);
    EXPECT_TRUE(perform(processor, "b"));
    EXPECT_EQ(document.text, "ab");
    // Neither the new b nor the a recorded before the limit changed is left below the root.
    EXPECT_EQ(processor.getRoot()->childCount(), 0);
    EXPECT_FALSE(processor.undo());
}

TEST_F(GActionProcessorTest, NestedGroupsAreUndoneAsOneAndEmptyGroupsAreDropped)
{
    Watcher watcher(processor);
    processor.beginGroup();
    processor.beginGroup();
    ASSERT_TRUE(perform(processor, "a"));
    // Undo is refused while a group is open, even though a step has already been carried out
    // inside it.
    EXPECT_FALSE(processor.undo());
    // Closing the inner group only lowers the depth and records nothing, so it answers false. The
    // outer end records both steps as one action, sends a single 1000 and supplies the title.
    EXPECT_FALSE(processor.endGroup(u"inner"));
    ASSERT_TRUE(perform(processor, "b"));
    EXPECT_TRUE(processor.endGroup(u"Both"));
    EXPECT_EQ(watcher.codes, (std::vector<std::int32_t>{1000}));

    GAction* group = processor.getUndoAction();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->countObjects(), 2);
    EXPECT_EQ(std::u16string(group->getTitle().text16()), u"Both");
    ASSERT_TRUE(processor.undo());
    EXPECT_EQ(document.text, "");

    processor.beginGroup();
    EXPECT_FALSE(processor.endGroup(u"Nothing"));
    // An empty group does not count as a new action, so the undone group stays available for redo
    // rather than being discarded.
    EXPECT_EQ(processor.getRedoAction(), group);
}

TEST_F(GActionProcessorTest, ACommandGroupIsOpenedByTheFirstProcessorThatRecords)
{
    GActionProcessor other;
    ASSERT_TRUE(GActionProcessor::beginCommandGroup());
    // Only one command group can be open at a time, so the second begin is refused and does not
    // need an end of its own.
    EXPECT_FALSE(GActionProcessor::beginCommandGroup());
    ASSERT_TRUE(perform(other, "a"));
    ASSERT_TRUE(perform(other, "b"));
    EXPECT_TRUE(GActionProcessor::endCommandGroup(u"Command"));
    EXPECT_FALSE(GActionProcessor::endCommandGroup(nullptr));

    // The processor that recorded nothing during the command gets no group, not even an empty one.
    EXPECT_EQ(processor.getUndoAction(), nullptr);
    ASSERT_NE(other.getUndoAction(), nullptr);
    EXPECT_EQ(other.getUndoAction()->countObjects(), 2);
    ASSERT_TRUE(other.undo());
    EXPECT_EQ(document.text, "");
}

TEST_F(GActionProcessorTest, IteratorsWalkTheActiveLineEveryNodeAndABranch)
{
    GActionProcessor::setBranchesEnabled(true);
    ASSERT_TRUE(perform(processor, "a"));
    ASSERT_TRUE(perform(processor, "b"));
    ASSERT_TRUE(processor.undo());
    ASSERT_TRUE(perform(processor, "c"));
    ASSERT_TRUE(perform(processor, "d"));

    auto letters = [this](std::int32_t mode) {
        std::string walked;
        // The iterator comes with a reference that the caller must release.
        IActionIterator* walk = processor.newIterator(mode);
        while (!walk->isDone())
            walked += static_cast<AppendTarget*>(walk->next()->getObject(0))->letter;
        walk->release();
        return walked;
    };
    // The tree is a with the children b and c, and d below c. The active line is a, c, d; the full
    // walk adds b after it. A mode from 0 up is taken as a branch number and gives the path from
    // the first action to the end of that branch.
    EXPECT_EQ(letters(GActionProcessor::kActiveLine), "acd");
    EXPECT_EQ(letters(GActionProcessor::kEveryNode), "acdb");
    EXPECT_EQ(letters(0), "ab");
    EXPECT_EQ(letters(1), "acd");
}

TEST_F(GActionProcessorTest, FindsUndoesAndRedoesUpToAFilteredAction)
{
    for (int editor : {1, 2, 2, 1, 2})
        ASSERT_TRUE(perform(processor, std::string(1, static_cast<char>('a' + document.text.size())), editor));
    EditorFilter first(1);
    // The newest action, e, is editor 2's, so the search goes one node back and finds d.
    EXPECT_EQ(processor.findUndo(&first, false), processor.getCurrent()->getParent()->getAction());

    Watcher watcher(processor);
    // Undoes e and then the matching d as well, so "abcde" becomes "abc". The steps end with one
    // 1004.
    ASSERT_TRUE(processor.undoTo(&first));
    EXPECT_EQ(document.text, "abc");
    EXPECT_EQ(watcher.codes.back(), 1004);
    EXPECT_FALSE(processor.isBusy());

    // Redo goes up to the matching d and on over e, which is not editor 1's.
    ASSERT_TRUE(processor.redoTo(&first));
    EXPECT_EQ(document.text, "abcde");

    EditorFilter nobody(7);
    EXPECT_FALSE(processor.undoTo(&nobody));
    EXPECT_EQ(processor.findAction(&nobody), nullptr);
    EXPECT_NE(processor.findAction(&first), nullptr);
}

TEST_F(GActionProcessorTest, RemovesSingleAndMatchingActionsKeepingTheirFollowers)
{
    ASSERT_TRUE(perform(processor, "a", 1));
    GAction* middle = makeAction("b", 2);
    ASSERT_TRUE(processor.perform(middle, nullptr));
    ASSERT_TRUE(perform(processor, "c", 1));
    Watcher watcher(processor);

    EXPECT_TRUE(processor.removeAction(middle));
    // The action itself survives through the test's reference, but it no longer belongs to a
    // history, so removing it again is refused.
    EXPECT_EQ(middle->getHistoryNode(), nullptr);
    EXPECT_FALSE(processor.removeAction(middle));
    // c now hangs directly below a, and both the node and the action's link to its predecessor
    // follow.
    EXPECT_EQ(processor.getUndoAction()->getPrevious(), processor.getRoot()->getActiveChild()->getAction());

    EditorFilter first(1);
    EXPECT_TRUE(processor.removeMatchingActions(&first));
    EXPECT_EQ(processor.getRoot()->childCount(), 0);
    EXPECT_EQ(processor.getCurrent(), processor.getRoot());
    // One code for the single removal and one for the matching pass, although the latter took out
    // two actions. The refused removal sends none.
    EXPECT_EQ(watcher.codes, (std::vector<std::int32_t>{1, 1}));
    middle->release();
}

TEST_F(GActionProcessorTest, AFilteredProcessorUndoesItsOwnActionsOnly)
{
    GFilteredActionProcessor filtered(&processor, new EditorFilter(1));
    Watcher watcher(filtered);
    ASSERT_TRUE(perform(filtered, "a", 1));
    ASSERT_TRUE(perform(processor, "b", 2));
    // The filtered processor passes on what happens in the one below it, so its watcher also hears
    // of b, which was performed directly and does not match the filter.
    EXPECT_EQ(watcher.codes, (std::vector<std::int32_t>{1000, 1000}));

    // a lies behind b: the filtered undo takes it out of the line and keeps
    // it as the next redo step; b stays done.
    GAction* b = processor.getUndoAction();
    ASSERT_TRUE(filtered.undo());
    EXPECT_EQ(document.text, "b");
    EXPECT_EQ(processor.getUndoAction(), b);
    EXPECT_EQ(processor.getRoot()->getActiveChild()->getAction(), b);
    EXPECT_EQ(filtered.getUndoAction(), nullptr);
    EXPECT_EQ(filtered.getRedoAction(), processor.getRedoAction());
    ASSERT_TRUE(filtered.redo());
    // Redo appends the letter at the end, so a step that was undone out of order comes back behind
    // b.
    EXPECT_EQ(document.text, "ba");
    EXPECT_EQ(filtered.getUndoAction(), processor.getUndoAction());

    EXPECT_TRUE(filtered.clearHistory());
    // Clearing is not limited by the filter: editor 2's b, still done at this point, leaves the
    // history as well.
    EXPECT_EQ(processor.getRoot()->childCount(), 0);
    EXPECT_EQ(watcher.codes.back(), 1003);
}

TEST_F(GActionProcessorTest, AFilteredRedoBringsItsActionForwardPastOthersUndoneSteps)
{
    GFilteredActionProcessor filtered(&processor, new EditorFilter(1));
    ASSERT_TRUE(perform(processor, "a", 1));
    ASSERT_TRUE(perform(processor, "b", 2));
    ASSERT_TRUE(perform(processor, "c", 1));
    ASSERT_TRUE(processor.undo());
    ASSERT_TRUE(processor.undo());
    ASSERT_EQ(document.text, "a");

    // The next redo step in the line is b, but it is not editor 1's. So c is moved ahead of it and
    // redone, while b remains undone.
    ASSERT_TRUE(filtered.redo());
    EXPECT_EQ(document.text, "ac");
    // The line now reads a, c, then b still undone.
    std::string line;
    for (GActionNode* node = processor.getRoot()->getActiveChild(); node; node = node->getActiveChild())
        line += static_cast<AppendTarget*>(node->getAction()->getObject(0))->letter;
    EXPECT_EQ(line, "acb");
    EXPECT_EQ(processor.getRedoAction()->getState(), kActionUndone);
    ASSERT_TRUE(processor.redo());
    EXPECT_EQ(document.text, "acb");
}

TEST_F(GActionProcessorTest, AnOlderUndoIsRefusedWhereItsActionCannotBeMoved)
{
    GActionProcessor::setBranchesEnabled(true);
    GFilteredActionProcessor filtered(&processor, new EditorFilter(1));
    GAction* a = makeAction("a", 1);
    ASSERT_TRUE(processor.perform(a, nullptr));
    ASSERT_TRUE(perform(processor, "b", 2));
    ASSERT_TRUE(perform(processor, "c", 2));
    ASSERT_TRUE(processor.undo());
    ASSERT_TRUE(perform(processor, "d", 2));
    ASSERT_TRUE(processor.undo());
    // b is current with the branches c and d below it: a cannot move there.
    EXPECT_EQ(filtered.getUndoAction(), nullptr);
    // The refusal comes before anything is changed: a is still done, the text still has both
    // letters, and a still stands first in the tree.
    EXPECT_FALSE(processor.undoAction(a));
    EXPECT_EQ(a->getState(), kActionDone);
    EXPECT_EQ(document.text, "ab");
    EXPECT_EQ(processor.getRoot()->getActiveChild()->getAction(), a);
    a->release();
}

TEST_F(GActionProcessorTest, ACombinedProcessorUndoesTheNewestStepOfAnyMember)
{
    GActionProcessor second;
    GCombinedActionProcessor combined;
    combined.addProcessor(&processor);
    combined.addProcessor(&second);
    // Actions performed through the combined processor are recorded by its main member, so a goes
    // to the first processor, just as c does later.
    combined.setMainProcessor(&processor);

    ASSERT_TRUE(perform(combined, "a"));
    ASSERT_TRUE(perform(second, "b"));
    ASSERT_TRUE(perform(processor, "c"));
    ASSERT_TRUE(perform(second, "d"));

    for (const char* expected : {"abc", "ab", "a"})
    {
        // The steps lie alternately in the two members, so undo has to change over each time: d
        // from the second, c from the first, b from the second.
        ASSERT_TRUE(combined.undo());
        EXPECT_EQ(document.text, expected);
    }
    // Of the undone b, c and d, redo takes b, the one undone last, and so rebuilds the text in its
    // original order.
    ASSERT_TRUE(combined.redo());
    EXPECT_EQ(document.text, "ab");
    EXPECT_EQ(combined.getUndoAction(), second.getUndoAction());

    EXPECT_TRUE(combined.clearHistory());
    EXPECT_FALSE(combined.undo());
    EXPECT_FALSE(combined.redo());
}

TEST_F(GActionProcessorTest, SuspendedProcessorsRefuseToUndo)
{
    ASSERT_TRUE(perform(processor, "a"));
    processor.setSuspended(true);
    // Suspending is counted: two calls with true need two with false before undo works again.
    processor.setSuspended(true);
    processor.setSuspended(false);
    EXPECT_FALSE(processor.undo());
    processor.setSuspended(false);
    EXPECT_TRUE(processor.undo());
}

TEST_F(GActionProcessorTest, ATargetPerformsItselfThroughTheDefaultProcessor)
{
    auto* target = new AppendTarget(document, 'x');
    // Without a default processor nothing is carried out. The text below is "x" and not "xx", and
    // the target can still be used afterwards.
    EXPECT_FALSE(target->performObjectAction(u"Alone"));

    GActionProcessorBase::setDefault(&processor);
    EXPECT_TRUE(target->performObjectAction(u"Type x"));
    EXPECT_EQ(document.text, "x");
    ASSERT_NE(processor.getUndoAction(), nullptr);
    EXPECT_EQ(std::u16string(processor.getUndoAction()->getTitle().text16()), u"Type x");
    EXPECT_TRUE(processor.getUndoAction()->containsObject(target));
    // Performing the target did not take over the reference from new. The recorded action holds
    // its own, so this one still has to be released.
    target->release();
}

TEST_F(GActionProcessorTest, CollectsTheActiveLineByState)
{
    ASSERT_TRUE(perform(processor, "a"));
    ASSERT_TRUE(perform(processor, "b"));
    ASSERT_TRUE(perform(processor, "c"));
    ASSERT_TRUE(processor.undo());
    CmArray done;
    CmArray other;
    processor.collectActions(&done, &other);
    // a and b are done and go into the first array; the undone c goes into the second and is the
    // same action that redo would take next.
    EXPECT_EQ(done.count(), 2);
    EXPECT_EQ(other.count(), 1);
    EXPECT_EQ(other.at(0), processor.getRedoAction());
}
} // namespace
