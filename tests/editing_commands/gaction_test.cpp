/*
 * Exercises an action that holds a list of targets: its state, execute, undo and redo, its
 * attributes and description, and how targets are shared, absorbed, filtered and passed on. The
 * fixture owns one journal, and each target added through it writes its calls there, so a test can
 * compare not only the results but also which targets were reached and in what order. Targets are
 * tuned through the borrowed pointer that add() returns, before the action runs. The last test
 * replaces the process-wide action target and puts the old one back.
 */
#include "editing/commands/gaction.h"

#include "base/fmessage.h"
#include "editing/commands/actiontarget.h"
#include "editing/commands/gactiontarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A target that writes what it was asked into a shared journal and fails
// the step it was told to fail.
class JournalTarget : public GActionTarget
{
public:
    JournalTarget(std::vector<std::string>& journal, std::string label)
        : journal(journal), label(std::move(label))
    {
    }

    bool doIt() override
    {
        // The entry is written before the outcome is decided, so a step that fails still shows in
        // the journal, as "do 3" does in the rollback test.
        journal.push_back("do " + label);
        // The state is set while the step still returns true, which separates "done but cannot be
        // undone" from "failed".
        if (declareNotUndoable)
            setState(kActionNotUndoable);
        return !failDo;
    }
    bool undoIt() override
    {
        journal.push_back("undo " + label);
        return !failUndo;
    }
    bool redoIt() override
    {
        journal.push_back("redo " + label);
        return !failRedo;
    }
    bool getDescription(String& text) override
    {
        // Answering false, rather than true with an empty text, lets the action pass over this
        // target without adding a separator for it.
        if (description.empty())
            return false;
        text.assign8(description.c_str());
        return true;
    }

    // Only a reference, so the journal must outlive the target; the fixture's member does, as the
    // actions are locals of the test bodies.
    std::vector<std::string>& journal;
    std::string label;
    std::string description;
    bool failDo = false;
    bool failUndo = false;
    bool failRedo = false;
    bool declareNotUndoable = false;
};

class GActionTest : public ::testing::Test
{
protected:
    // Passing false hands the reference from new to the action, so nothing here releases the
    // target. The returned pointer is borrowed and lasts only as long as something else holds the
    // target.
    JournalTarget* add(GAction& action, const char* label)
    {
        auto* target = new JournalTarget(journal, label);
        action.addObject(target, false);
        return target;
    }

    std::vector<std::string> journal;
};

TEST_F(GActionTest, StateFollowsTheFirstTargetAndOnlyANewActionExecutes)
{
    GAction action("Edit", "Cut");
    // The state is read from the first target, so an action without targets counts as failed and
    // refuses to execute.
    EXPECT_EQ(action.getState(), kActionFailed);
    EXPECT_FALSE(action.execute());
    EXPECT_TRUE(journal.empty());

    add(action, "a");
    EXPECT_EQ(action.getState(), kActionNew);
    EXPECT_TRUE(action.execute());
    EXPECT_EQ(action.getState(), kActionDone);
    // A done action must not run twice: the call is refused and the journal still holds the single
    // "do a".
    EXPECT_FALSE(action.execute());
    EXPECT_EQ(journal, (std::vector<std::string>{"do a"}));

    EXPECT_FALSE(action.redo());
    EXPECT_TRUE(action.undo());
    EXPECT_EQ(action.getState(), kActionUndone);
    EXPECT_FALSE(action.undo());
    EXPECT_TRUE(action.redo());
    EXPECT_EQ(action.getState(), kActionDone);
}

TEST_F(GActionTest, TargetsThatCannotBeUndoneLeaveTheAction)
{
    GAction only;
    add(only, "a")->declareNotUndoable = true;
    // The target's own step succeeds, but it is then taken out of the action. Nothing that could
    // be undone remains, so execute answers false although the work was done.
    EXPECT_FALSE(only.execute());
    EXPECT_EQ(only.getState(), kActionNotUndoable);
    EXPECT_EQ(only.countObjects(), 0);

    GAction mixed;
    add(mixed, "a")->declareNotUndoable = true;
    JournalTarget* kept = add(mixed, "b");
    // Here "b" stays behind, so the same kind of removal leaves a valid action that reports
    // success.
    EXPECT_TRUE(mixed.execute());
    EXPECT_EQ(mixed.getState(), kActionDone);
    ASSERT_EQ(mixed.countObjects(), 1);
    EXPECT_EQ(mixed.getObject(0), static_cast<IAction*>(kept));
}

TEST_F(GActionTest, AFailingStepRestoresWhatWasAlreadyHandled)
{
    {
        GAction action;
        add(action, "1");
        add(action, "2");
        add(action, "3")->failDo = true;
        add(action, "4");
        EXPECT_FALSE(action.execute());
        EXPECT_EQ(action.getState(), kActionFailed);
        // Target 3 fails, so 4 is never reached. Target 3 gets no undo of its own, while 2 and 1,
        // which had succeeded, are undone newest first.
        EXPECT_EQ(journal, (std::vector<std::string>{"do 1", "do 2", "do 3", "undo 2", "undo 1"}));
    }
    {
        journal.clear();
        GAction action;
        add(action, "1");
        add(action, "2")->failUndo = true;
        add(action, "3");
        ASSERT_TRUE(action.execute());
        journal.clear();
        EXPECT_FALSE(action.undo());
        EXPECT_EQ(action.getState(), kActionDone);
        // Undo runs from the last target to the first: 3 is undone, 2 refuses, and 3 is redone so
        // that the whole action is done again. Target 1 is never touched.
        EXPECT_EQ(journal, (std::vector<std::string>{"undo 3", "undo 2", "redo 3"}));
    }
    {
        journal.clear();
        GAction action;
        add(action, "1");
        add(action, "2")->failRedo = true;
        ASSERT_TRUE(action.execute());
        ASSERT_TRUE(action.undo());
        journal.clear();
        EXPECT_FALSE(action.redo());
        EXPECT_EQ(action.getState(), kActionUndone);
        // The mirror case: redo runs forwards, 2 refuses, and only 1 has to be undone again to
        // reach the undone state.
        EXPECT_EQ(journal, (std::vector<std::string>{"redo 1", "redo 2", "undo 1"}));
    }
}

TEST_F(GActionTest, DescriptionJoinsTargetsAndStopsAtOneHundredCharacters)
{
    GAction action;
    String text;
    EXPECT_FALSE(action.getDescription(text));

    add(action, "a")->description = std::string(60, 'a');
    add(action, "silent");
    add(action, "b")->description = std::string(40, 'b');
    add(action, "c")->description = "never asked";
    EXPECT_TRUE(action.getDescription(text));
    // The 60 letters, the separator of 2 and the 40 letters make 102 characters, which passes one
    // hundred, so " ..." closes the text and the third description is left out. The silent target
    // adds neither text nor separator.
    EXPECT_STREQ(text.text8(), (std::string(60, 'a') + ", " + std::string(40, 'b') + " ...").c_str());

    // A description set on the action itself wins over the joined texts of its targets; setting an
    // empty one removes the attribute, so reading it gives null.
    action.setDescription(u"Move");
    String explicitText;
    EXPECT_TRUE(action.getDescription(explicitText));
    EXPECT_STREQ(explicitText.text8(), "Move");
    action.setDescription(u"");
    EXPECT_EQ(action.getStringAttribute(GAction::kDescriptionAttribute), nullptr);
}

TEST_F(GActionTest, AttributesAnswerNothingWhenAbsentOrOfAnotherKind)
{
    GAction action;
    EXPECT_EQ(action.getIntAttribute("KeyCommand"), 0);
    EXPECT_EQ(action.getBlockSize("Data"), 0);
    EXPECT_FALSE(action.removeAttribute("KeyCommand"));

    action.setIntAttribute("KeyCommand", 0x12345678);
    action.setFloatAttribute("Speed", 2.5);
    action.setStringAttribute("Text", u"seven");
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    action.setBlockAttribute("Data", bytes, 5);
    EXPECT_EQ(action.getIntAttribute("KeyCommand"), 0x12345678);
    EXPECT_EQ(action.getFloatAttribute("Speed"), 2.5);
    // Reading an attribute as another kind converts nothing and gives the same 0 as an absent one.
    EXPECT_EQ(action.getIntAttribute("Text"), 0);
    EXPECT_EQ(std::u16string(action.getStringAttribute("Text")), u"seven");
    EXPECT_EQ(action.getBlockSize("Data"), 5);

    // The copy has attributes of its own, so clearing those of the source leaves it unchanged.
    GAction copy(action);
    action.clearAttributes();
    EXPECT_EQ(action.getIntAttribute("KeyCommand"), 0);
    EXPECT_EQ(copy.getIntAttribute("KeyCommand"), 0x12345678);
}

TEST_F(GActionTest, CloneSharesTheTargets)
{
    GAction action("Edit", "Paste");
    JournalTarget* target = add(action, "a");
    // The extra reference makes the count testable: 1 from new, now held by the action, 2 here, 3
    // with the clone, 2 after the copy goes, and 1 after the final release.
    target->addRef();
    auto* copy = static_cast<GAction*>(action.clone());
    EXPECT_TRUE(copy->containsObject(target));
    EXPECT_TRUE(copy->getName().equals8("Paste"));
    copy->release();
    // The original still holds the target after the copy released its own.
    EXPECT_EQ(target->release(), 1u);
}

TEST_F(GActionTest, TargetsKeepTheirOrderThroughAbsorbingAndCopying)
{
    // One target lies in the action itself, more on the heap: five absorbed
    // one by one pass through both forms and a growing block.
    GAction group;
    for (const char* label : {"1", "2", "3", "4", "5"})
    {
        GAction step;
        add(step, label);
        // The step has to be done before it is absorbed, because the group takes its state from
        // its first target and undo works only on a done action.
        ASSERT_TRUE(step.execute());
        // The targets move rather than being shared, so the step is empty when it is destroyed at
        // the end of the pass.
        group.absorb(&step);
        EXPECT_EQ(step.countObjects(), 0);
    }
    ASSERT_EQ(group.countObjects(), 5);
    journal.clear();
    EXPECT_TRUE(group.undo());
    EXPECT_EQ(journal, (std::vector<std::string>{"undo 5", "undo 4", "undo 3", "undo 2", "undo 1"}));

    auto* copy = static_cast<GAction*>(group.clone());
    journal.clear();
    // The clone shares the targets that the group has just undone, so it starts as undone and can
    // redo them at once.
    EXPECT_TRUE(copy->redo());
    EXPECT_EQ(journal, (std::vector<std::string>{"redo 1", "redo 2", "redo 3", "redo 4", "redo 5"}));
    copy->release();
}

class LabelFilter : public IActionFilter
{
public:
    explicit LabelFilter(std::string label) : label(std::move(label)) {}
    bool matches(FObject* object) override
    {
        // The cast gives null for null and for objects of another class, so both count as no
        // match.
        auto* target = dynamic_cast<JournalTarget*>(object);
        return target && target->label == label;
    }
    std::string label;
};

TEST_F(GActionTest, RemovingMatchesEmptiesTheActionOnlyWhenAllMatch)
{
    GAction action;
    add(action, "x");
    add(action, "y");
    LabelFilter filterX("x");
    // With 0 the action is only asked and keeps both targets. With 1 the matching targets are
    // removed, and the answer is true only once none is left. With 2 the sole matching target
    // stays and the answer is false.
    EXPECT_TRUE(action.matches(&filterX, 0));
    EXPECT_EQ(action.countObjects(), 2);

    EXPECT_FALSE(action.matches(&filterX, 1));
    EXPECT_EQ(action.countObjects(), 1);
    LabelFilter filterY("y");
    EXPECT_FALSE(action.matches(&filterY, 2));
    EXPECT_EQ(action.countObjects(), 1);
    EXPECT_TRUE(action.matches(&filterY, 1));
    EXPECT_EQ(action.countObjects(), 0);
    EXPECT_EQ(action.getState(), kActionFailed);
}

class AnsweringTarget : public IActionTarget
{
public:
    std::int32_t dispatchMessage(FMessage* message) override
    {
        received = message->getName();
        action = message->getObject("Action");
        return answer;
    }
    std::int32_t answer = 0;
    std::string received;
    // Borrowed from the message and used only to compare addresses.
    CmObject* action = nullptr;
};

TEST_F(GActionTest, InterpretGoesToTheGlobalTargetAndReturnsItsAnswer)
{
    GAction action("Edit", "Copy");
    IActionTarget* previous = getGlobalActionTarget();
    setGlobalActionTarget(nullptr);
    // Without a global target nobody can answer, which gives -1, a value that a target may also
    // return itself.
    EXPECT_EQ(action.interpret(true), -1);

    AnsweringTarget target;
    setGlobalActionTarget(&target);
    for (std::int32_t answer : {1, 0, -1, 7})
    {
        target.answer = answer;
        EXPECT_EQ(action.interpret(true), answer);
    }
    EXPECT_EQ(target.received, "Interpret");
    EXPECT_EQ(target.action, &action);
    action.interpret(false);
    EXPECT_EQ(target.received, "CanInterpret");
    // The target lives on this stack frame, so it must not stay registered after the test. The
    // checks above are EXPECT ones, which carry on after a failure, so this line is still reached.
    setGlobalActionTarget(previous);
}
} // namespace
