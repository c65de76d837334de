/*
 * Checks menu items that stand for commands of the shared GCommandManager. Each test gets a
 * command, inserts an item for it into a UMenu and reads back what the item took over, such as
 * title, shortcut or visibility. The manager is a single instance that outlives the tests, so each
 * one empties its menu and then removes the commands it used; a leftover would still be found by
 * later tests.
 */
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandmanager.h"
#include "ui/shell/imenu.h"
#include "ui/shell/imenuitem.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"
#include "ui/values/commandlookup.h"

#include <gtest/gtest.h>

namespace
{
// Copies the title so that comparisons go by text and not by pointer.
std::u16string titleOf(const UMenuItem* item)
{
    return item->getTitle().text16();
}

// Menus fill themselves from the program manager's command table: the item
// shows and fires the command, with its first key as shortcut.
TEST(CommandMenuItemTest, AMenuItemShowsAndFiresItsCommand)
{
    GCommandManager* global = GCommandManager::instance();
    GCommand* find =
        global->registerCommandWithKey("MenuItems", "Find", UKeyCode(u'f', 0, UKeyCode::kControl));
    ASSERT_NE(find, nullptr);
    find->setTitle(u"Find Text");

    UMenu menu(u"Edit", 0, nullptr);
    // The null title makes the item take the command's own, position -1 appends it, and 7 is its
    // tag.
    UCommandMenuItem* item = menu.insertCommandItem("MenuItems", "Find", nullptr, -1, 7);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(titleOf(item), u"Find Text");
    EXPECT_EQ(item->getCommand(), static_cast<CmObject*>(find));
    EXPECT_EQ(item->getTag(), 7);
    UKeyCode shortcut;
    ASSERT_TRUE(item->getShortcut(shortcut));
    EXPECT_EQ(shortcut.character, u'F') << "letters show in upper case";
    EXPECT_EQ(shortcut.modifiers, UKeyCode::kControl);
    EXPECT_FALSE(item->isHidden());

    // A title given here wins over the command's, and position 0 puts the item before the first
    // one.
    UCommandMenuItem* titled = menu.insertCommandItem("MenuItems", "Find", u"Search", 0);
    ASSERT_NE(titled, nullptr);
    EXPECT_EQ(titleOf(titled), u"Search");
    EXPECT_EQ(menu.getItemAt(0), titled);

    // The items refer to the command, so they go before it is removed.
    menu.removeAll();
    EXPECT_TRUE(global->removeCommand("MenuItems", "Find"));
}

TEST(CommandMenuItemTest, TheItemFollowsTheCommandsMenuState)
{
    GCommandManager* global = GCommandManager::instance();
    UMenu menu(u"Menu", 0, nullptr);

    GCommand* off = global->getCommand("MenuItems", "Off", u"Off");
    ASSERT_NE(off, nullptr);
    // Disabled before the item is made, so the item has to pick up the state on insertion.
    off->setEnabled(false);
    UCommandMenuItem* hidden = menu.insertCommandItem("MenuItems", "Off", nullptr, -1);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(hidden->hasFlag(UMenuItem::kHiddenFixed));

    // The standard commands of "File" leave enabling to their handlers:
    // their items stay shown.
    UCommandMenuItem* save = menu.insertCommandItem("File", "Save", nullptr, -1);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->hasFlag(UMenuItem::kHiddenFixed));
    EXPECT_FALSE(save->isHidden());
    UKeyCode none;
    EXPECT_FALSE(save->getShortcut(none)) << "no key is bound to it";

    menu.removeAll();
    EXPECT_TRUE(global->removeCommand("MenuItems", "Off"));
    EXPECT_TRUE(global->removeCommand("File", "Save"));
}

TEST(CommandMenuItemTest, AnUnknownCommandIsRegisteredAndAnEmptyNameMakesNoItem)
{
    GCommandManager* global = GCommandManager::instance();
    UMenu menu(u"Menu", 0, nullptr);
    // The command must be unknown at first; otherwise finding it later would not show that the
    // insertion registered it.
    ASSERT_EQ(global->findCommand("MenuItems", "Fresh"), nullptr);

    IMenu* face = nullptr;
    ASSERT_EQ(menu.queryInterface(IMenu::iid, reinterpret_cast<void**>(&face)), 0);
    IMenuItem* fresh = face->insertCommandItem("MenuItems", "Fresh", -1);
    ASSERT_NE(fresh, nullptr);
    GCommand* registered = global->findCommand("MenuItems", "Fresh");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(static_cast<UCommandMenuItem*>(menu.getItemAt(0))->getCommand(),
              static_cast<CmObject*>(registered));

    EXPECT_EQ(face->insertCommandItem("MenuItems", "", -1), nullptr);
    EXPECT_EQ(menu.insertCommandItem("MenuItems", nullptr, nullptr, -1), nullptr);
    // Neither the empty nor the null name added anything; only the item for "Fresh" is there.
    EXPECT_EQ(menu.countItems(), 1);
    // Gives back the reference that queryInterface handed out, while the menu still exists.
    face->release();
    menu.removeAll();

    EXPECT_TRUE(global->removeCommand("MenuItems", "Fresh"));
}
} // namespace
