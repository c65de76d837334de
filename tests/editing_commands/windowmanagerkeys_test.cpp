// The window manager's default keys reach it through the command table: a
// key pressed in the program switches and locks workspaces once the manager
// is enabled.

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "editing/commands/gcommandmanager.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenuitem.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"
#include "windowlayouttest.h"

#include <gtest/gtest.h>

namespace
{
// The digits' key codes follow each other, so altKeypad adds the digit: 1 gives 25 and 9 gives 33.
// Digits outside 0 to 9 would name other keys.
constexpr std::uint8_t kKeypad0 = 24;

UKeyCode altKeypad(int digit)
{
    return UKeyCode(0, static_cast<std::uint8_t>(kKeypad0 + digit), UKeyCode::kAlt);
}

class WindowManagerKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
        // Built only after the scratch environment and the test windows are in place, which is why
        // the member is optional.
        application.emplace(1, u"WindowManagerKeys", &handler);
        // Drops a manager left by an earlier test, so that each test enables its own.
        UWindowManager::releaseInstance();
    }
    void TearDown() override
    {
        UWindowManager::releaseInstance();
        // The command manager outlives the fixture. Without removing the category and its keys,
        // the next test would find the workspace keys bound before it enables anything.
        GCommandManager* commands = GCommandManager::instance();
        commands->removeCategory("Workspaces");
        commands->clearKeyCommands();
        // The application goes while the test windows are still installed.
        application.reset();
        TestPlatformWindow::uninstall();
    }

    // The key as the program's key dispatch gets it from the platform.
    bool press(const UKeyCode& key) { return UController::get()->onKeyDown(key); }
    UWindowManager& manager() { return *UWindowManager::instance(); }

    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UApplication> application;
};

TEST_F(WindowManagerKeysTest, EnablingBindsTheWorkspaceKeys)
{
    CommandKeys* keys = getCommandKeys();
    ASSERT_NE(keys, nullptr);
    // Taken before enabling, this shows that the bindings below come from enable and were not
    // there already.
    EXPECT_FALSE(keys->isBound("Workspaces", "Workspace 1", altKeypad(1)));

    UWindowManager::enable();
    struct Binding
    {
        const char* name;
        UKeyCode key;
    };
    const Binding bindings[] = {
        {"New", UKeyCode(0, kKeypad0, UKeyCode::kControl)},
        {"Lock/Unlock Active Workspace", altKeypad(0)},
        {"Organize", UKeyCode(u'W', 0, 0)},
        {"Workspace 1", altKeypad(1)},
        {"Workspace 5", altKeypad(5)},
        {"Workspace 9", altKeypad(9)},
    };
    for (const Binding& binding : bindings)
        EXPECT_TRUE(keys->isBound("Workspaces", binding.name, binding.key)) << binding.name;
    // Each workspace has its own key.
    EXPECT_FALSE(keys->isBound("Workspaces", "Workspace 1", altKeypad(2)));
}

TEST_F(WindowManagerKeysTest, KeysSwitchAndLockWorkspaces)
{
    UWindowManager::enable();
    manager().enableMenus();
    manager().initProject(nullptr);
    // The project starts with one workspace at index 0, so the new one gets index 1 and becomes
    // the active one.
    ASSERT_EQ(manager().newWorkspace(false), 1);
    ASSERT_EQ(manager().activeIndex(), 1);

    // The digit is one-based and the index zero-based: keypad 1 activates index 0 and keypad 2
    // index 1.
    EXPECT_TRUE(press(altKeypad(1)));
    EXPECT_EQ(manager().activeIndex(), 0);
    EXPECT_TRUE(press(altKeypad(2)));
    EXPECT_EQ(manager().activeIndex(), 1);

    // One key does both: the first press locks the active workspace, at index 1, and the second
    // unlocks it.
    EXPECT_TRUE(press(altKeypad(0)));
    EXPECT_TRUE(manager().workspaceAt(1)->isLocked());
    EXPECT_TRUE(press(altKeypad(0)));
    EXPECT_FALSE(manager().workspaceAt(1)->isLocked());

    // A workspace that does not exist changes nothing.
    EXPECT_TRUE(press(altKeypad(7)));
    EXPECT_EQ(manager().activeIndex(), 1);
}

TEST_F(WindowManagerKeysTest, TheWorkspacesMenuShowsTheKeys)
{
    UWindowManager::enable();
    manager().enableMenus();
    manager().initProject(nullptr);
    SharedRef<UMenu> menu(manager().createWorkspacesMenu());
    struct Case
    {
        std::int32_t tag;
        UKeyCode key;
    };
    const Case cases[] = {
        {UWindowManager::kLockTag, altKeypad(0)},
        {UWindowManager::kNewWorkspaceTag, UKeyCode(0, kKeypad0, UKeyCode::kControl)},
        {UWindowManager::kFirstWorkspaceTag, altKeypad(1)},
    };
    for (const Case& c : cases)
    {
        // Looked up by tag, so the test does not depend on the order of the items.
        UMenuItem* item = menu->findItemByTag(c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        UKeyCode shown;
        ASSERT_TRUE(item->getShortcut(shown)) << c.tag;
        // Only the virtual key and the modifiers are compared; the character part of the key code
        // is left out.
        EXPECT_EQ(shown.virtualKey, c.key.virtualKey) << c.tag;
        EXPECT_EQ(shown.modifiers, c.key.modifiers) << c.tag;
    }
    // The manager lives on until TearDown while the menu's reference ends with this test, so the
    // manager must let go of the menu first.
    manager().forgetMenu(menu);
}

TEST_F(WindowManagerKeysTest, AnEndedManagerIsNoLongerAsked)
{
    UWindowManager::enable();
    manager().enableMenus();
    manager().initProject(nullptr);
    UWindowManager::releaseInstance();
    // The key stays bound, and firing it reaches no ended manager.
    EXPECT_TRUE(press(altKeypad(1)));
    // Asks hasInstance because manager() dereferences whatever instance() returns and cannot show
    // that there is none.
    EXPECT_FALSE(UWindowManager::hasInstance());
}
} // namespace
