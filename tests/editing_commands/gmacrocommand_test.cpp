/*
 * Tests macros from firing to file: a macro fires its steps as ordinary commands, and the undoable
 * actions they perform are gathered into one undo step. The commands of "Type" go to a handler
 * that appends letters to a text through the default action processor, so the text shows what was
 * done and what undo took back. The global manager, its macro switch and the default processor are
 * shared state that the fixture sets before each test and clears after it.
 */
#include "editing/commands/gmacrocommand.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactiontarget.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gcommandmanager.h"
#include "files/fattributes.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenuitem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Appends a letter to the text, undoably.
class TypeTarget : public GActionTarget
{
public:
    // The text is held by reference, so doing and undoing change the very string the test reads.
    TypeTarget(std::string& text, char letter) : text(text), letter(letter) {}
    bool doIt() override { return redoIt(); }
    bool undoIt() override
    {
        // Takes the last letter without looking at it. This is right as long as actions are undone
        // in the reverse of the order they were done in.
        text.pop_back();
        return true;
    }
    bool redoIt() override
    {
        text += letter;
        return true;
    }
    std::string& text;
    char letter;
};

// Handles the commands of "Type": "a" to "z" type their letter through the
// default processor; "refuse" answers -1.
class Typist : public CmObject
{
public:
    Typist() { GCommandManager::instance()->addHandler(this); }
    ~Typist() override { GCommandManager::instance()->removeHandler(this); }

    std::int32_t receiveMessage(FMessage* message) override
    {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        if (!action || !action->getCategory().equals8("Type"))
            return 0;
        // Any other request, such as asking whether the command is available, is answered with yes
        // and types nothing.
        if (!message->isNamed("Interpret"))
            return 1;
        const std::string name = action->getName().text8();
        // Recorded before the refusal is decided, so the list also shows steps that were tried and
        // refused.
        fired.push_back(name);
        if (name == "refuse")
            return -1;
        // Performing without a given processor uses the default one, which runs the target and
        // records it for undo. The local reference is dropped afterwards.
        auto* target = new TypeTarget(text, name[0]);
        const bool done = target->performObjectAction(nullptr);
        target->release();
        return done ? 1 : -1;
    }

    std::string text;
    std::vector<std::string> fired;
};

class GMacroCommandTest : public ::testing::Test
{
protected:
    // Macros have to be switched on before any is made, since createMacro returns null otherwise.
    void SetUp() override
    {
        UpdateHandler::instance(true);
        manager->setMacrosEnabled(true);
        GActionProcessorBase::setDefault(&processor);
    }
    void TearDown() override
    {
        // The default processor is a member of the fixture, so it is detached before the fixture
        // goes.
        GActionProcessorBase::setDefault(nullptr);
        manager->removeCategory("Macro");
        manager->removeCategory("Type");
        manager->setMacrosEnabled(false);
    }

    // Builds a macro from steps written as "Category/Name": "Type/h" is split at the slash into
    // "Type" and "h". Each step needs its slash; without one, both parts would be the whole text,
    // because npos + 1 wraps to 0.
    GMacroCommand* macroOf(const char* name, std::initializer_list<const char*> steps)
    {
        GMacroCommand* macro = manager->createMacro(name, nullptr);
        for (const char* step : steps)
        {
            const std::string text(step);
            const std::size_t slash = text.find('/');
            macro->addCommand(text.substr(0, slash).c_str(), text.substr(slash + 1).c_str());
        }
        return macro;
    }

    GCommandManager* manager = GCommandManager::instance();
    GActionProcessor processor;
    Typist typist;
};

TEST_F(GMacroCommandTest, FiresItsStepsInOrderAndIsUndoneAsOneStep)
{
    GMacroCommand* macro = macroOf("Greet", {"Type/h", "Type/i"});
    EXPECT_EQ(macro->fire(0), 1);
    EXPECT_EQ(typist.text, "hi");
    ASSERT_NE(processor.getUndoAction(), nullptr);
    // Two actions lie in one group titled after the macro, so a single undo empties the text and
    // leaves nothing further to undo.
    EXPECT_EQ(processor.getUndoAction()->countObjects(), 2);
    EXPECT_EQ(std::u16string(processor.getUndoAction()->getTitle().text16()), u"Greet");

    ASSERT_TRUE(processor.undo());
    EXPECT_EQ(typist.text, "");
    EXPECT_EQ(processor.getUndoAction(), nullptr);
}

TEST_F(GMacroCommandTest, ARefusedStepEndsTheMacroAndKeepsWhatWasDone)
{
    GMacroCommand* macro = macroOf("Broken", {"Type/a", "Type/refuse", "Type/b"});
    // The letter a was typed before the refusal, so the macro counts as done and can be undone.
    // The step for b is not reached.
    EXPECT_EQ(macro->fire(0), 1);
    EXPECT_EQ(typist.fired, (std::vector<std::string>{"a", "refuse"}));
    ASSERT_TRUE(processor.undo());
    EXPECT_EQ(typist.text, "");

    // Nothing done: no group is recorded, and the refusal is the answer.
    GMacroCommand* refused = macroOf("Refused", {"Type/refuse"});
    EXPECT_EQ(refused->fire(0), -1);
    EXPECT_EQ(processor.getUndoAction(), nullptr);
}

TEST_F(GMacroCommandTest, AnInnerMacroJoinsTheOuterGroupAndNoMacroBecomesItsOwnStep)
{
    GMacroCommand* inner = macroOf("Inner", {"Type/b"});
    GMacroCommand* outer = macroOf("Outer", {"Type/a", "Macro/Inner", "Type/c"});
    EXPECT_EQ(outer->fire(0), 1);
    EXPECT_EQ(typist.text, "abc");
    // The inner macro's action lies directly between those of the outer one: three objects for a,
    // b and c. No previous undo step exists, so the inner macro made no group of its own.
    EXPECT_EQ(processor.getUndoAction()->countObjects(), 3);
    EXPECT_EQ(processor.getUndoAction()->getPrevious(), nullptr);

    // A step that would lead back to the macro is not taken.
    inner->addStep(outer);
    inner->addStep(inner);
    EXPECT_EQ(inner->getSteps().size(), 1u);
}

TEST_F(GMacroCommandTest, MacrosAreMadeOnlyInTheirCategoryAndListedInMacroMenus)
{
    // An ordinary command already has this name in the macro category. It is not turned into a
    // macro, with or without a key.
    manager->registerCommand(new GCommand("Macro", "Plain"));
    EXPECT_EQ(manager->createMacro("Plain", nullptr), nullptr);
    EXPECT_EQ(manager->addMacro("Plain", UKeyCode(u'p', 0, UKeyCode::kControl)), nullptr);

    SharedRef<UMenu> menu(manager->createMacroMenu());
    ASSERT_NE(menu.get(), nullptr);
    EXPECT_TRUE(manager->isMacroMenu(menu));
    GMacroCommand* keyed = manager->addMacro("Keyed", UKeyCode(u'k', 0, UKeyCode::kControl));
    ASSERT_NE(keyed, nullptr);
    // The menu was made before this macro and still gains its item at once, as the second.
    // Removing the command takes the item away again.
    ASSERT_EQ(menu->countItems(), 2);
    EXPECT_EQ(menu->getItemAt(1)->getCommand(), keyed);
    UKeyCode shown;
    ASSERT_TRUE(menu->getItemAt(1)->getShortcut(shown));
    // The shortcut is shown with an upper-case K although the macro was given a lower-case one.
    EXPECT_EQ(shown.character, u'K');

    manager->removeCommand("Macro", "Keyed");
    EXPECT_EQ(menu->countItems(), 1);

    manager->setMacrosEnabled(false);
    EXPECT_EQ(manager->createMacro("Other", nullptr), nullptr);
}

TEST_F(GMacroCommandTest, MacrosTravelThroughTheKeyCommandFileWithoutUndoSteps)
{
    // The Undo step is accepted here and is missing after the round trip, while the steps around
    // it keep their order.
    macroOf("Stored", {"Type/x", "Edit/Undo", "Type/y"});
    SharedRef<FAttributes> file(new FAttributes);
    ASSERT_TRUE(manager->storeAttributes(file));
    // Without this, the macro found below could be the old one instead of one made from the file.
    manager->removeCategory("Macro");

    // Storing and restoring use the same attributes object, so reading has to start from the
    // beginning again.
    file->rewindAll();
    ASSERT_TRUE(manager->restoreAttributes(file));
    auto* restored = dynamic_cast<GMacroCommand*>(manager->findCommand("Macro", "Stored"));
    ASSERT_NE(restored, nullptr);
    std::vector<std::string> steps;
    for (GCommand* step : restored->getSteps())
        steps.push_back(std::string(step->getCategory().text8()) + "/" + step->getName().text8());
    EXPECT_EQ(steps, (std::vector<std::string>{"Type/x", "Type/y"}));
    // Naming the step made this command in the global manager, and TearDown clears just "Macro"
    // and "Type".
    manager->removeCommand("Edit", "Undo");
}
} // namespace
