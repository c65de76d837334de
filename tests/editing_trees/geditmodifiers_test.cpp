// Edit modifiers: the text form of key combinations, a set's stored form
// and its refusal of conflicting files, the pool's lookup, the settings file
// "Edit Modifiers", and what the program registers when it starts.

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/trees/geditmodifierpool.h"
#include "editing/trees/geditmodifierpreference.h"
#include "editing/trees/geditmodifiers.h"
#include "files/fattributes.h"
#include "files/objectfile.h"
#include "tests/editing_trees/freshprocess.h"
#include "ui/values/editmodifierservice.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A new set of two actions: A with Shift, B with Alt.
GEditModifiers* twoActions(const char* name = "Test")
{
    auto* set = new GEditModifiers(name);
    set->setModifiers("A", 1);
    set->setModifiers("B", 2);
    return set;
}

std::string storedText(GEditModifiers& set, const char* action)
{
    SharedRef<FAttributes> attributes(new FAttributes);
    set.storeAttributes(attributes);
    const char* text = attributes->getText8(action);
    return text ? text : "(absent)";
}
} // namespace

TEST(EditModifiers, CombinationsReadAndWriteAsKeyNames)
{
    const struct
    {
        const char* text;
        std::int32_t modifiers;
        const char* written;
    } cases[] = {
        {"Shift+Ctrl", 5, "Shift+Ctrl"}, {"Ctrl+Shift", 5, "Shift+Ctrl"}, {"Command+Option", 6, "Ctrl+Alt"},
        {"Control", 8, "Meta"},          {"Alt+Meta", 10, "Alt+Meta"},    {"none", 0, "none"},
        {"Hyper", 0, "none"},            {"", 0, "none"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GEditModifiers::textToModifiers(c.text), c.modifiers);
        EXPECT_EQ(GEditModifiers::modifiersToText(c.modifiers), c.written);
    }
}

TEST(EditModifiers, ActionsKeepTheirOrderAndUnknownOnesNeedNoKeys)
{
    SharedRef<GEditModifiers> set(twoActions());
    set->setModifiers("0 first by name, last by order", 8);
    set->setModifiers("A", 4);
    ASSERT_EQ(set->count(), 3);
    EXPECT_STREQ(set->getActionName(0), "A");
    EXPECT_STREQ(set->getActionName(2), "0 first by name, last by order");
    EXPECT_EQ(set->getModifiers("A"), 4);
    EXPECT_EQ(set->getModifiers("Missing"), 0);
    EXPECT_FALSE(set->hasAction("a"));
    EXPECT_EQ(set->getActionName(3), nullptr);
    EXPECT_EQ(set->getModifiersAt(-1), 0);
    EXPECT_FALSE(set->setModifiersAt(3, 1));
    EXPECT_TRUE(set->setModifiersAt(1, 0));
    EXPECT_FALSE(set->hasConflict());
    set->setModifiersAt(2, 4);
    EXPECT_TRUE(set->hasConflict());
}

// A stored set changes only the actions the set has, and a file in which
// two actions would need the same keys changes nothing.
TEST(EditModifiers, RestoringTakesKnownActionsAndRefusesConflicts)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        std::int32_t a;
        std::int32_t b;
    } cases[] = {
        {"B takes A's keys", {{"B", "Shift"}}, 1, 2},
        {"B and C, C unknown", {{"B", "Ctrl"}, {"C", "Alt"}}, 1, 4},
        {"A without keys", {{"A", "none"}}, 0, 2},
        {"both without keys", {{"A", "none"}, {"B", "none"}}, 0, 0},
        {"nothing stored", {}, 1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<GEditModifiers> set(twoActions());
        SharedRef<FAttributes> file(new FAttributes);
        for (const auto& [action, text] : c.stored)
            file->setAnsiText(action, text, true);
        EXPECT_TRUE(set->restoreAttributes(file));
        EXPECT_EQ(set->count(), 2);
        EXPECT_EQ(set->getModifiers("A"), c.a);
        EXPECT_EQ(set->getModifiers("B"), c.b);
    }
    SharedRef<GEditModifiers> set(twoActions());
    set->setModifiers("A", 0);
    EXPECT_EQ(storedText(*set, "A"), "none");
    EXPECT_EQ(storedText(*set, "B"), "Alt");
}

TEST(EditModifierPool, FindsSetsByTheirExactNameInTheOrderAdded)
{
    SharedRef<GEditModifierPool> pool(new GEditModifierPool);
    pool->addModifiers(twoActions("Drag & Drop"));
    pool->addModifiers(twoActions("Controls"));
    pool->addModifiers(twoActions("Controls"));
    ASSERT_EQ(pool->count(), 3);
    EXPECT_EQ(pool->findModifiers("Controls"), pool->getSet(1));
    EXPECT_EQ(pool->findModifiers("controls"), nullptr);
    EXPECT_EQ(pool->findModifiers("Control"), nullptr);
    EXPECT_EQ(pool->findModifiers(nullptr), nullptr);
    EXPECT_EQ(pool->getSet(3), nullptr);

    // A copy has sets of its own.
    SharedRef<GEditModifierPool> copy(new GEditModifierPool(*pool));
    copy->findModifiers("Controls")->setModifiers("A", 8);
    EXPECT_EQ(pool->findModifiers("Controls")->getModifiers("A"), 1);
}

// The page keeps the global pool in "Edit Modifiers": one nested set per
// set with one text per action. Reading it back changes the sets the pool
// has and makes none of the others.
// The program's controller makes the settings folder in the scratch one.
using EditModifierFileTest = WindowTest;

TEST_F(EditModifierFileTest, TheSettingsFileKeepsTheKnownSets)
{
    GEditModifierPool& pool = GEditModifierPool::global();
    ASSERT_EQ(pool.findModifiers("Stored & Read"), nullptr);
    pool.addModifiers(twoActions("Stored & Read"));
    GEditModifiers* set = pool.findModifiers("Stored & Read");
    set->setModifiers("B", 5);

    SharedRef<GEditModifierPreference> page(new GEditModifierPreference);
    String settingsName;
    ASSERT_TRUE(page->getPersistentName(settingsName));
    EXPECT_EQ(std::u16string(settingsName.text16()), u"Edit Modifiers");
    page->storeToDefaults();

    SharedRef<FAttributes> file(new FAttributes);
    ASSERT_TRUE(loadObjectFileAs(String(u"Edit Modifiers"), "EditModifiers", file));
    FAttributes* stored = file->getAttributes("Stored & Read");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->getText8("A"), "Shift");
    EXPECT_STREQ(stored->getText8("B"), "Shift+Ctrl");

    set->setModifiers("A", 8);
    set->setModifiers("B", 0);
    page->loadFromDefaults();
    EXPECT_EQ(set->getModifiers("A"), 1);
    EXPECT_EQ(set->getModifiers("B"), 5);

    // A set the program does not have stays out of the pool.
    auto* ghost = new FAttributes;
    ghost->setAnsiText("A", "Ctrl", true);
    file->setObject("Ghost", ghost, true);
    ASSERT_TRUE(saveObjectFileAs(String(u"Edit Modifiers"), "EditModifiers", file, false));
    const std::int32_t sets = pool.count();
    page->loadFromDefaults();
    EXPECT_EQ(pool.findModifiers("Ghost"), nullptr);
    EXPECT_EQ(pool.count(), sets);
}

// The start-up procedure "UControl" puts "Reset to Default Value" (Ctrl)
// into the set "Controls" of the global pool, which the controls then ask.
TEST(EditModifierPoolDeathTest, TheControlsRegisterTheirResetClickAtStartUp)
{
    inFreshProcess(
        []
        {
            EXPECT_EQ(GEditModifierPool::global().findModifiers("Controls"), nullptr);
            EXPECT_TRUE(OneTimeProcedure::runInit(50));
            GEditModifiers* controls = GEditModifierPool::global().findModifiers("Controls");
            ASSERT_NE(controls, nullptr);
            EXPECT_EQ(controls->count(), 1);
            EXPECT_EQ(controls->getModifiers("Reset to Default Value"), 4);
            controls->setModifiers("Reset to Default Value", 1);
            EXPECT_EQ(editModifiersOf("Controls", "Reset to Default Value", 4), 1);
            EXPECT_EQ(editModifiersOf("Controls", "Another", 4), 4);
        });
}

// The page is registered with the first set of the global pool, only while
// switched on and with a preference manager; never by a later set.
TEST(EditModifierPoolDeathTest, TheFirstSetRegistersThePageOnlyWhenSwitchedOn)
{
    auto pageOf = [](GPreferenceManager* manager)
    {
        const char16_t* path[] = {u"Editing", u"Tool Modifiers", nullptr};
        return manager->getPreference(path);
    };
    inFreshProcess(
        [&]
        {
            SharedRef<GPreferenceManager> manager(new GPreferenceManager);
            GPreferenceManager::setGlobal(manager);
            GEditModifierPool::global().addModifiers(twoActions("First"));
            GEditModifierPool::enablePreferencePage();
            GEditModifierPool::global().addModifiers(twoActions("Second"));
            EXPECT_EQ(pageOf(manager), nullptr);
            GPreferenceManager::setGlobal(nullptr);
        });
    inFreshProcess(
        [&]
        {
            GEditModifierPool::enablePreferencePage();
            GEditModifierPool::global().addModifiers(twoActions("First"));
            SharedRef<GPreferenceManager> manager(new GPreferenceManager);
            GPreferenceManager::setGlobal(manager);
            GEditModifierPool::global().addModifiers(twoActions("Second"));
            EXPECT_EQ(pageOf(manager), nullptr);
            GPreferenceManager::setGlobal(nullptr);
        });
    inFreshProcess(
        [&]
        {
            SharedRef<GPreferenceManager> manager(new GPreferenceManager);
            GPreferenceManager::setGlobal(manager);
            GEditModifierPool::enablePreferencePage();
            GEditModifierPool::global().addModifiers(twoActions("First"));
            GPreference* page = pageOf(manager);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->isTypeOf("GEditModifierPreference", true));
            GEditModifierPool::global().addModifiers(twoActions("Second"));
            std::vector<GPreference*> onPage;
            const char16_t* editing[] = {u"Editing", nullptr};
            EXPECT_TRUE(manager->collectPreferences(editing, onPage));
            EXPECT_EQ(onPage.size(), 1u);
            GPreferenceManager::setGlobal(nullptr);
        });
}
