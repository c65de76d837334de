/*
 * Drives a preference manager through its page tree, its step commands, editing, and the storing
 * and loading of values in defaults and attributes. The fixture makes a new manager for each test,
 * and settingCallback stands in for the program: it moves a value into or out of programSetting
 * and logs what it pushes, so tests can check the order as well as the result. Stepping by command
 * goes through fire, which sends the manager an "Interpret" message and then words the popup from
 * the preference's new state. The command manager, the defaults pool and the global manager
 * outlive a test, so entries placed there are taken out again.
 */
#include "editing/commands/gpreferencemanager.h"

#include "base/fmessage.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gpreferenceentry.h"
#include "editing/commands/gpreferencevalue.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The program state a callback moves values in and out of.
std::int32_t programSetting = 0;
// The pushes in order; the list shows a value pushed twice or too early, which programSetting
// alone would hide.
std::vector<std::int32_t> pushed;

// One function serves both directions: a nonzero apply carries the value into the program and logs
// it, zero refreshes the value from the program and logs nothing.
void settingCallback(UValue* value, std::int32_t apply)
{
    if (apply)
    {
        programSetting = value->getValue();
        pushed.push_back(programSetting);
    }
    else
    {
        value->setValue(programSetting);
    }
}

class GPreferenceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        programSetting = 0;
        pushed.clear();
        manager = new GPreferenceManager;
    }
    // The global pointer is cleared before the manager is released, so no later lookup by
    // reference text can reach a manager that is gone.
    void TearDown() override
    {
        GPreferenceManager::setGlobal(nullptr);
        manager->release();
    }

    // Fires the "Preferences" command and answers the step's popup text.
    std::string fire(const char* commandName, std::int32_t* answer = nullptr)
    {
        GAction action("Preferences", commandName);
        GCommand* command = GCommandManager::instance()->findCommand("Preferences", commandName);
        // The title comes from the registered command, or is "?" when there is none; stepText
        // repeats it in the popup text.
        action.setTitle(command ? command->getTitle().text16() : u"?");
        auto* message = new FMessage("Interpret");
        message->setObject("Action", &action, false);
        const std::int32_t result = manager->receiveMessage(message);
        message->release();
        if (answer)
            *answer = result;
        // Looked up after the message was handled, so stepText words the state after the step. It
        // stays null when no preference has the command name, and the last match wins if several
        // do.
        GPreferenceValue* preference = nullptr;
        manager->getRoot()->forEachPreference(
            [&](GPreference* p)
            {
                auto* value = dynamic_cast<GPreferenceValue*>(p);
                if (value && value->getCommandName().equals8(commandName))
                    preference = value;
            });
        return GPreferenceManager::stepText(action, preference).text8();
    }

    GPreferenceManager* manager = nullptr;
};

TEST_F(GPreferenceManagerTest, PagesAreFoundByExactTitle)
{
    const char16_t* general[] = {u"General", nullptr};
    const char16_t* lower[] = {u"general", nullptr};
    const char16_t* nested[] = {u"General", u"Display", nullptr};
    EXPECT_EQ(manager->findPage(general, false), nullptr);
    GPreferenceEntry* page = manager->findPage(general, true);
    ASSERT_NE(page, nullptr);
    // Asking for creation again must return the existing page, not a second one of the same title.
    EXPECT_EQ(manager->findPage(general, true), page);
    // Titles are compared with their case, so "general" becomes a page beside "General" and the
    // root then holds two entries.
    EXPECT_NE(manager->findPage(lower, true), page);
    EXPECT_EQ(manager->getRoot()->getEntries().size(), 2u);
    GPreferenceEntry* display = manager->findPage(nested, true);
    ASSERT_EQ(page->getEntries().size(), 1u);
    EXPECT_EQ(display, page->getEntries()[0]);
    // A path that ends at once names the root itself, even when no creation is asked for.
    const char16_t* empty[] = {nullptr};
    EXPECT_EQ(manager->findPage(empty, false), manager->getRoot());

    EXPECT_TRUE(manager->addPreference(new GPreferenceValue(0, u"Show Tips"), general, "edit"));
    std::vector<GPreference*> found;
    EXPECT_TRUE(manager->collectPreferences(general, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0]->getSortKey().text8(), "edit");
    const char16_t* tips[] = {u"General", u"Show Tips", nullptr};
    EXPECT_EQ(manager->getPreference(tips), found[0]);
    // Entry 0 of "General" is the page "Display" made above and entry 1 the preference, which has
    // nothing below it to expand.
    EXPECT_FALSE(manager->getRoot()->getEntries()[0]->getEntries()[1]->getFlags() &
                 GPreferenceEntry::kExpandable);
    EXPECT_FALSE(manager->addPreference(new GPreferenceValue(0, u"Lost"), nullptr));
}

TEST_F(GPreferenceManagerTest, SwitchCommandTogglesAndSaysSo)
{
    // Commands are enabled before the preference is added, and the command is then found under the
    // page and preference titles joined by " - ".
    manager->setCommandsEnabled(true);
    const char16_t* display[] = {u"Display", nullptr};
    manager->addPreference(
        new GPreferenceValue(GPreferenceValue::kCheckBox, u"Show Tips", settingCallback, 1), display);
    GCommand* command = GCommandManager::instance()->findCommand("Preferences", "Display - Show Tips");
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(String(command->getTitle()).text8(), "Display - Show Tips");

    EXPECT_EQ(fire("Display - Show Tips"), "Activated: Display - Show Tips");
    EXPECT_EQ(programSetting, 1);
    EXPECT_EQ(fire("Display - Show Tips"), "Deactivated: Display - Show Tips");
    // One push for each step: 0 becomes 1, then 1 becomes 0.
    EXPECT_EQ(pushed, (std::vector<std::int32_t>{1, 0}));

    // Starts at 1 so that the 0 expected below must come from the manager, which does not answer
    // for a command name that no preference has.
    std::int32_t answer = 1;
    EXPECT_EQ(fire("Display - Missing", &answer), "Changed: ?");
    EXPECT_EQ(answer, 0);
    manager->setCommandsEnabled(false);
}

TEST_F(GPreferenceManagerTest, ChoiceWrapsAndAnOpenEditorBlocksTheStep)
{
    // The range is 2 to 4, so a step from 3 gives 4 and the next one wraps to 2.
    auto* choice = new GPreferenceValue(GPreferenceValue::kOptionMenu, u"Mode", new UIntValue(2, 4));
    choice->getValue()->release(); // the preference holds its own reference
    choice->setCommandName(u"Edit - Mode");
    const char16_t* edit[] = {u"Edit", nullptr};
    manager->addPreference(choice, edit);

    choice->getValue()->setValue(3);
    EXPECT_EQ(choice->step(), 4);
    EXPECT_EQ(choice->step(), 2);

    // With an edit open the manager still answers the message with 1, but the live value stays at
    // 2.
    choice->beginEdit();
    std::int32_t answer = 0;
    fire("Edit - Mode", &answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(choice->getValue()->getValue(), 2);

    // Apply carries the edit into the live value; discarding ends the edit.
    choice->getEditValue()->setValue(4);
    choice->apply();
    EXPECT_EQ(choice->getValue()->getValue(), 4);
    choice->resetToDefault();
    EXPECT_EQ(choice->getEditValue()->getValue(), 2);
    choice->discardEdit();
    EXPECT_EQ(choice->getEditValue(), nullptr);
    // The reset reached only the edit copy, so the live value is still 4 and the step wraps to 2.
    // Had the reset changed the live value to 2, this step would give 3.
    EXPECT_EQ(choice->step(), 2);
}

TEST_F(GPreferenceManagerTest, DefaultsKeepWhatIsStoredAndLoadIntoTheProgram)
{
    FDefaultPool& pool = FDefaultPool::instance();
    {
        // Direct access to the pool is made under its lock, in a block of its own that ends before
        // the preferences are used.
        const auto guard = pool.lock();
        pool.getDefaults("PrefTest", 0, true)->setInt("Stored", 7);
    }
    programSetting = 3;
    auto* stored = new GPreferenceValue(GPreferenceValue::kValueBox, u"Stored", settingCallback, 1);
    // Setting the key keeps an entry that exists and fills in one that does not: "Stored" stays 7,
    // while "Fresh" gets 3, the program's current setting.
    stored->setDefaultsKey("PrefTest", "Stored");
    auto* fresh = new GPreferenceValue(GPreferenceValue::kValueBox, u"Fresh", settingCallback, 1);
    fresh->setDefaultsKey("PrefTest", "Fresh");
    {
        const auto guard = pool.lock();
        FDefaults* group = pool.getDefaults("PrefTest", 0, false);
        EXPECT_EQ(group->getInt("Stored"), 7);
        EXPECT_EQ(group->getInt("Fresh"), 3);
    }

    const char16_t* page[] = {u"Page", nullptr};
    manager->addPreference(stored, page);
    manager->addPreference(fresh, page);
    manager->loadAll();
    EXPECT_EQ(programSetting, 3); // the last one loaded was "Fresh"
    // Loading follows the order in which the preferences were added. The list also shows that
    // neither construction nor setDefaultsKey pushed anything into the program.
    EXPECT_EQ(pushed, (std::vector<std::int32_t>{7, 3}));

    programSetting = 9;
    // Storing fetches the current program state first, so the 9 set behind the preferences' back
    // reaches the defaults.
    manager->storeAll();
    const auto guard = pool.lock();
    EXPECT_EQ(pool.getDefaults("PrefTest", 0, false)->getInt("Stored"), 9);
    // The pool outlives the test; a group left in it would change what a later test finds under
    // the same keys.
    pool.remove("PrefTest", 0);
}

TEST_F(GPreferenceManagerTest, StringPreferenceLoadsWithoutCallback)
{
    auto* name = new GPreferenceValue(GPreferenceValue::kTextEdit, u"Owner");
    name->setDefaultsKey("PrefTest", "Owner");
    FDefaultPool& pool = FDefaultPool::instance();
    {
        const auto guard = pool.lock();
        // The group is used without a null check: it has to exist already, from setDefaultsKey
        // above.
        pool.getDefaults("PrefTest", 0, false)->setWideString("Owner", u"Ada");
    }
    name->loadFromDefaults();
    String text;
    name->getValue()->toString(text);
    EXPECT_STREQ(text.text8(), "Ada");
    // This preference was never added to the manager, so the test gives up the reference itself.
    name->release();
    const auto guard = pool.lock();
    pool.remove("PrefTest", 0);
}

TEST_F(GPreferenceManagerTest, AttributesCarryEveryNamedPreferenceAndTouchIt)
{
    auto* speed = new GPreferenceValue(GPreferenceValue::kValueBox, u"Speed");
    speed->setKey("Speed");
    auto* unnamed = new GPreferenceValue(GPreferenceValue::kValueBox, u"Unnamed");
    const char16_t* page[] = {u"Page", nullptr};
    manager->addPreference(speed, page);
    manager->addPreference(unnamed, page);
    speed->getValue()->setValue(250);

    auto* attributes = new FAttributes;
    EXPECT_TRUE(manager->storeAttributes(attributes));
    EXPECT_NE(attributes->getAttributes("Speed"), nullptr);
    // Just "Speed" is stored: a preference without a key has no name to be stored under and is
    // left out.
    EXPECT_EQ(attributes->getList().count(), 1);

    // Moved away from 250 so that the value checked below can only come from the restore.
    speed->getValue()->setValue(1);
    EXPECT_TRUE(manager->restoreAttributes(attributes));
    EXPECT_EQ(speed->getValue()->getValue(), 250);
    EXPECT_TRUE(speed->isTouched());
    EXPECT_FALSE(unnamed->isTouched());
    attributes->release();
}

TEST_F(GPreferenceManagerTest, ReferenceTextFindsTheLiveValue)
{
    auto* tips = new GPreferenceValue(GPreferenceValue::kCheckBox, u"Show Tips");
    // Borrowed from the preference; the lookup has to return this very object, not an equal one.
    UValue* live = tips->getValue();
    const char16_t* general[] = {u"General", nullptr};
    manager->addPreference(tips, general);
    EXPECT_EQ(GPreferenceManager::findValueByReference(u"pref:General:Show Tips"), nullptr); // no global yet

    GPreferenceManager::setGlobal(manager);
    struct Case
    {
        const char16_t* reference;
        bool found;
    };
    // The prefix must match exactly, case included, and the path must end at a preference: a page
    // alone, an empty path or a null text finds nothing.
    const Case cases[] = {
        {u"pref:General:Show Tips", true},
        {u"Pref:General:Show Tips", false},
        {u"prefs:General:Show Tips", false},
        {u"pref:General:Missing", false},
        {u"pref:General", false},
        {u"pref:", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GPreferenceManager::findValueByReference(c.reference), c.found ? live : nullptr);
}
} // namespace
