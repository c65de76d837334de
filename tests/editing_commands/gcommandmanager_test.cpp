/*
 * Checks the command manager: its key table, default and pending bindings, renaming, and the way
 * from a key press to a handler. A key is looked up in the table, its command is turned into an
 * action, and the action is offered to the handlers of the global manager in turn until one gives
 * an answer other than 0. Tests of the table use a manager of their own, so their bindings vanish
 * with it. Handlers belong to the global manager even then, and so they take themselves out again
 * on destruction.
 */
#include "editing/commands/gcommandmanager.h"

#include "base/fmessage.h"
#include "base/fstring.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gkeycommand.h"

#include "ui/values/commandlookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr std::uint8_t kF12 = 51;

// A plain letter goes in as a character with key code 0; named keys such as F12 are built the
// other way round, with character 0.
UKeyCode letter(char c, std::uint8_t modifiers = 0)
{
    return UKeyCode(static_cast<char16_t>(c), 0, modifiers);
}

// A command handler of the global manager that records the actions it is
// offered and answers as told.
class RecordingHandler : public CmObject
{
public:
    // Registers with the global manager, also where the test's commands are in a local one, since
    // that is where fired actions are offered.
    explicit RecordingHandler(const char* category) : category(category)
    {
        GCommandManager::instance()->addHandler(this);
    }
    ~RecordingHandler() override { GCommandManager::instance()->removeHandler(this); }

    std::int32_t receiveMessage(FMessage* message) override
    {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        // Answering 0 for a foreign category passes the action on, so handlers of other tests'
        // categories do not disturb each other.
        if (!action || !action->getCategory().equals8(category.c_str()))
            return 0;
        // An entry joins the message's and the command's name, for example "Interpret Play" when
        // it is performed and "CanInterpret Stop" when it is merely asked about.
        seen.push_back(std::string(message->getName()) + " " + action->getName().text8());
        // The key that fired the command as an integer, or 0 when it was fired without one.
        keyCodes.push_back(action->getIntAttribute("KeyCommand"));
        return answer;
    }

    std::string category;
    std::int32_t answer = 1;
    std::vector<std::string> seen;
    std::vector<std::int64_t> keyCodes;
};

// Turns bindings into readable names in the order given, so a failed comparison shows both the
// keys and their order.
std::vector<std::string> namesOf(const std::vector<GKeyCommand*>& keys)
{
    std::vector<std::string> names;
    for (GKeyCommand* key : keys)
    {
        String text;
        key->getKey().toString(text, false, false);
        names.push_back(text.text8());
    }
    return names;
}

TEST(GCommandManagerTest, TheProgramManagerIsTheGlobalActionTarget)
{
    GCommandManager* global = GCommandManager::instance();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(getGlobalActionTarget(), static_cast<IActionTarget*>(global));
    // Making another manager does not replace the global one.
    GCommandManager other;
    EXPECT_NE(GCommandManager::instance(), &other);
    // An object counted from one would answer 2 here, so the global manager's life does not depend
    // on its references.
    EXPECT_EQ(global->addRef(), 1u);
}

// Values and views below the editing library reach the program manager's
// commands and key table through the lookups it installs.
TEST(GCommandManagerTest, TheProgramManagerAnswersTheLookupsOfValuesAndViews)
{
    GCommandManager* global = GCommandManager::instance();
    RecordingHandler handler("Lookup");
    GCommand* command = global->registerCommandWithKey("Lookup", "Find", letter('f', UKeyCode::kControl));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(findCommand("Lookup", "Find"), static_cast<CmObject*>(command));
    EXPECT_EQ(findCommand("Lookup", "Missing"), nullptr);

    CommandKeys* keys = getCommandKeys();
    ASSERT_NE(keys, nullptr);
    // Case does not matter but modifiers do: F with Ctrl matches the binding made with f, the bare
    // letter does not, and neither does another command's name.
    EXPECT_TRUE(keys->isBound("Lookup", "Find", letter('F', UKeyCode::kControl)));
    EXPECT_FALSE(keys->isBound("Lookup", "Find", letter('f')));
    EXPECT_FALSE(keys->isBound("Lookup", "Other", letter('f', UKeyCode::kControl)));
    EXPECT_TRUE(keys->fireKey(letter('f', UKeyCode::kControl)));
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"Interpret Find"}));

    // A control's tool tip: the command's title and its keys, no key text
    // for a command without a key, nothing for a command nobody registered.
    String title;
    String keyText;
    EXPECT_TRUE(keys->describe("Lookup", "Find", title, keyText));
    EXPECT_EQ(std::string(title.text8()), std::string(command->getTitle().text8()));
    String expectedKeys;
    ASSERT_TRUE(global->getKeyText("Lookup", "Find", expectedKeys));
    EXPECT_EQ(std::string(keyText.text8()), std::string(expectedKeys.text8()));
    // Registered with a title but no key. Both strings still hold the texts of the earlier call,
    // so the empty key text shows that describe clears what it cannot fill.
    ASSERT_NE(global->getCommand("Lookup", "Plain", u"Plain Title"), nullptr);
    EXPECT_TRUE(keys->describe("Lookup", "Plain", title, keyText));
    EXPECT_EQ(std::string(title.text8()), "Plain Title");
    EXPECT_EQ(std::string(keyText.text8()), "");
    EXPECT_FALSE(keys->describe("Lookup", "Missing", title, keyText));
    EXPECT_TRUE(global->removeCommand("Lookup", "Plain"));

    // The global manager keeps its commands beyond this test, so both are removed; the lookup then
    // finds nothing.
    EXPECT_TRUE(global->removeCommand("Lookup", "Find"));
    EXPECT_EQ(findCommand("Lookup", "Find"), nullptr);
}

// One key leads to at most one command. The second binding is refused and the first stays, whereas
// the editor's Assign takes the key away from its owner after asking.
TEST(GCommandManagerTest, KeyTableRefusesASecondBindingOfAKey)
{
    GCommandManager manager;
    EXPECT_TRUE(manager.addKeyCommand("Edit", "Cut", letter('x', UKeyCode::kControl)));
    // The same key in another case is the same key.
    EXPECT_FALSE(manager.addKeyCommand("Edit", "Copy", letter('X', UKeyCode::kControl)));
    // An empty key counts as success but adds no entry, which is why the table still has one
    // binding.
    EXPECT_TRUE(manager.addKeyCommand("Edit", "Copy", UKeyCode(0, 0, 0)));
    ASSERT_EQ(manager.countKeyCommands(), 1);
    EXPECT_TRUE(manager.getKeyCommand(0)->getName().equals8("Cut"));
    // Upper-case letters are kept lower-cased.
    EXPECT_EQ(manager.getKeyCommand(0)->getKey().character, u'x');

    // The first call removes the binding and the second finds nothing left to remove; the
    // upper-case letter matches the stored lower-case one.
    EXPECT_TRUE(manager.removeKeyEntry(letter('X', UKeyCode::kControl)));
    EXPECT_FALSE(manager.removeKeyEntry(letter('X', UKeyCode::kControl)));
}

// The commands are registered out of order, with Save bound twice and others between, so that
// finding both of its keys cannot depend on the order of registration.
TEST(GCommandManagerTest, CollectKeysFindsEveryBindingOfACommandInTableOrder)
{
    GCommandManager manager;
    manager.registerCommandWithKey("View", "Zoom", letter('z'));
    manager.registerCommandWithKey("Edit", "Save", letter('s', UKeyCode::kControl));
    manager.registerCommandWithKey("Edit", "Cut", letter('x', UKeyCode::kControl));
    // Registering the name again adds a second key to the same command, and it counts as a default
    // key too.
    manager.registerCommandWithKey("Edit", "Save", UKeyCode(0, kF12, 0));
    manager.registerCommandWithKey("Audio", "Mute", letter('m'));

    std::vector<GKeyCommand*> keys;
    ASSERT_TRUE(manager.collectKeys("Edit", "Save", keys));
    EXPECT_EQ(namesOf(keys), (std::vector<std::string>{"Ctrl+S", "F12"}));
    String text;
    EXPECT_TRUE(manager.getKeyText("Edit", "Save", text));
    String first, second;
    // The expected text is made with the same toString call, so it holds whatever a key is called
    // in the display. Letters count up from 0x91 for A; S is 18 further, which gives 0xA3.
    UKeyCode(0, 0x91 + ('S' - 'A'), UKeyCode::kControl).toString(first, true, false);
    UKeyCode(0, kF12, 0).toString(second, true, false);
    std::string expected(1, '(');
    expected.append(first.text8());
    expected.append(", ");
    expected.append(second.text8());
    expected.push_back(')');
    EXPECT_EQ(std::string(text.text8()), expected);

    String none;
    // Without a binding the call fails and leaves the text empty.
    EXPECT_FALSE(manager.getKeyText("Edit", "Paste", none));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(manager.hasKeyForCommand("Edit", "Paste"));
    EXPECT_EQ(manager.findCommand("Edit", "Save")->getDefaultKeys().size(), 2u);
}

// Both keys of "Take 1" have to follow the command to its new name, and nothing may be left under
// the old one.
TEST(GCommandManagerTest, RenamedCommandKeepsItsKeys)
{
    GCommandManager manager;
    manager.registerCommandWithKey("Macro", "Take 1", letter('1', UKeyCode::kControl));
    manager.registerCommandWithKey("Macro", "Take 1", letter('2', UKeyCode::kControl));
    manager.registerCommandWithKey("Macro", "Other", letter('3', UKeyCode::kControl));
    manager.renameCommand("Macro", "Take 1", u"Zebra");

    std::vector<GKeyCommand*> keys;
    EXPECT_TRUE(manager.collectKeys("Macro", "Zebra", keys));
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_FALSE(manager.hasKeyForCommand("Macro", "Take 1"));
    ASSERT_NE(manager.findCommand("Macro", "Zebra"), nullptr);
    // The table stays sorted by command after the rename.
    EXPECT_TRUE(manager.getKeyCommand(0)->getName().equals8("Other"));
}

TEST(GCommandManagerTest, PendingBindingsAreMadeWhenTheirCommandRegisters)
{
    GCommandManager manager;
    // Old holds Ctrl+P without being registered as a command. Once Paste registers, its pending
    // binding takes the key from Old.
    manager.addKeyCommand("Edit", "Old", letter('p', UKeyCode::kControl));
    manager.addPendingKeyCommand(new GKeyCommand("Edit", "Paste", letter('p', UKeyCode::kControl)));
    EXPECT_FALSE(manager.hasKeyForCommand("Edit", "Paste"));

    manager.getCommand("Edit", "Paste", nullptr);
    EXPECT_TRUE(manager.hasKeyForCommand("Edit", "Paste"));
    EXPECT_FALSE(manager.hasKeyForCommand("Edit", "Old"));
    // An empty category gives no command at all.
    EXPECT_EQ(manager.getCommand("", "Paste", nullptr), nullptr);
}

TEST(GCommandManagerTest, ResetBindsTheDefaultKeysAgain)
{
    GCommandManager manager;
    const GDefaultKey table[] = {
        {"Edit", "Cut", 'x', 0, UKeyCode::kControl},
        {"Edit", "Copy", 'c', 0, UKeyCode::kControl},
    };
    manager.registerDefaultKeys(table, 2);
    manager.removeKeysOfCommand("Edit", "Cut");
    // An extra key beside the default one. Resetting drops it and brings back the key of Cut, so
    // the count is 2 and not 3.
    manager.addKeyCommand("Edit", "Copy", letter('k'));
    manager.resetKeyCommands();
    EXPECT_EQ(manager.countKeyCommands(), 2);
    EXPECT_TRUE(manager.hasKeyForCommand("Edit", "Cut"));
    EXPECT_EQ(manager.findKeyEntry(letter('k')), nullptr);

    // Removing a command takes its keys along. The second call finds no command and says so.
    EXPECT_TRUE(manager.removeCommand("Edit", "Cut"));
    EXPECT_FALSE(manager.hasKeyForCommand("Edit", "Cut"));
    EXPECT_EQ(manager.findCommand("Edit", "Cut"), nullptr);
    EXPECT_FALSE(manager.removeCommand("Edit", "Cut"));
}

// A consumed key goes no further; one that is not consumed can still be typed as text. Hence an
// unhandled plain j is passed on, but with Alt it is consumed although nobody handles it.
TEST(GCommandManagerTest, ProcessKeyConsumesWhatItFiresAndWhatHasNoCommand)
{
    GCommandManager manager;
    RecordingHandler handler("Transport");
    manager.addKeyCommand("Nowhere", "Nothing", letter('n'));
    manager.registerCommandWithKey("Transport", "Play", letter('p'));
    manager.registerCommandWithKey("Unhandled", "Jump", letter('j'));
    manager.registerCommandWithKey("Unhandled", "Jump", letter('j', UKeyCode::kAlt));

    struct Case
    {
        UKeyCode key;
        bool consumed;
    };
    const Case cases[] = {
        {letter('n'), true},                          // bound, no command: swallowed
        {letter('p'), true},                          // handled
        {letter('j'), false},                         // nobody handles it: typing goes on
        {letter('j', UKeyCode::kAlt), true},          // with Alt it never types
        {letter('q'), false},                         // not bound
        {UKeyCode(0, 55, UKeyCode::kControl), false}, // Ctrl alone
    };
    for (const Case& c : cases)
    {
        // Names the failing key in the output, as the cases share one check.
        SCOPED_TRACE(c.key.toInt());
        EXPECT_EQ(manager.processKey(c.key), c.consumed);
    }
    // Of the six keys only p reached the handler, and its action carried the key's integer form.
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"Interpret Play"}));
    ASSERT_EQ(handler.keyCodes.size(), 1u);
    EXPECT_EQ(handler.keyCodes[0], static_cast<std::int64_t>(letter('p').toInt()));
}

// The command is not registered with any manager; firing works from the object alone. It returns
// the handler's answer unchanged, be it done (1), refused (-1) or not handled (0).
TEST(GCommandManagerTest, FiringTurnsTheCommandIntoAnAction)
{
    RecordingHandler handler("Transport");
    GCommand command("Transport", "Stop", u"Stop Now");
    for (std::int32_t answer : {1, -1, 0})
    {
        handler.answer = answer;
        EXPECT_EQ(command.fire(0), answer);
    }
    EXPECT_EQ(handler.keyCodes[0], 0);

    handler.answer = 1;
    EXPECT_TRUE(command.canFire(nullptr));
    // A menu asks with this message whether its item can be chosen. A handler's 1 stays 1, but 0
    // becomes -1: a command nobody handles is shown as not available.
    auto* select = new FMessage("MenuCanSelect");
    EXPECT_EQ(command.receiveMessage(select), 1);
    handler.answer = 0;
    EXPECT_EQ(command.receiveMessage(select), -1);
    select->release();
    EXPECT_EQ(handler.seen.back(), "CanInterpret Stop");

    command.setEnabled(false);
    EXPECT_FALSE(command.isEnabled());
    // Cleared so that the empty list proves a disabled command is refused before any handler is
    // asked.
    handler.seen.clear();
    EXPECT_EQ(command.fire(0), -1);
    EXPECT_TRUE(handler.seen.empty());
}

TEST(GCommandManagerTest, StandardCommandsLeaveTheirMenuStateToTheirHandlers)
{
    GCommand save("File", "Save");
    EXPECT_FALSE(save.getMenuState());
    // For File/Save the call is turned down and the command stays enabled, so its state cannot be
    // fixed from outside.
    EXPECT_FALSE(save.setEnabled(false));
    EXPECT_TRUE(save.isEnabled());

    GCommand play("Transport", "Play");
    EXPECT_TRUE(play.getMenuState());
    // setFlags replaces the flags instead of adding to them, so the menu state that Play started
    // with is gone.
    play.setFlags(GCommand::kEnabled);
    EXPECT_FALSE(play.getMenuState());
}

TEST(GCommandManagerTest, FileCommandsAreNotRememberedAsLastFired)
{
    GCommand remembered("Transport", "Rewind");
    // The last fired command is static and shared by all commands. It is remembered here without a
    // handler for it in this test.
    remembered.fire(0);
    ASSERT_TRUE(GCommand::lastFired().getName().equals8("Rewind"));

    GCommand keyCommands("File", "Key Commands");
    GCommand open("File", "Open");
    GCommand otherKeyCommands("Tools", "Key Commands");
    // Both rules are covered: File/Open is left out by its category, Tools/Key Commands by its
    // name, and File/Key Commands fits both. Rewind therefore stays the last one.
    for (GCommand* command : {&keyCommands, &open, &otherKeyCommands})
        command->fire(0);
    EXPECT_TRUE(GCommand::lastFired().getCategory().equals8("Transport"));
    EXPECT_TRUE(GCommand::lastFired().getName().equals8("Rewind"));
}

// The handlers are asked in the order they were added. An answer of 0 moves on to the next; -1
// ends the round just as 1 does, so a refusal is an answer as well.
TEST(GCommandManagerTest, HandlersAreAskedInOrderUntilOneAnswers)
{
    RecordingHandler first("Edit");
    RecordingHandler second("Edit");
    first.answer = 0;
    second.answer = -1;
    GAction action("Edit", "Undo");
    EXPECT_EQ(action.interpret(true), -1);
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 1u);

    first.answer = 1;
    EXPECT_EQ(action.interpret(true), 1);
    // Still 1: the first handler answered, so the second was not asked again.
    EXPECT_EQ(second.seen.size(), 1u);
}

TEST(GCommandManagerTest, ThePostedActionIsPerformedByTheManager)
{
    RecordingHandler handler("Edit");
    auto* action = new GAction("Edit", "Redo");
    auto* message = new FMessage("PerformAction");
    // The manager finds the action under this name, and so does the handler when the action is
    // offered to it.
    message->setObject("Action", action, true);
    EXPECT_EQ(GCommandManager::instance()->receiveMessage(message), 1);
    message->release();
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"Interpret Redo"}));
}
} // namespace
