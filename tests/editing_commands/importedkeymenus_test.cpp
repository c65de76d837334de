// A key bound by importing key commands from their text form shows on the
// menu items of its command in the program's menu bar, whatever kind of key
// it is: a named key, a letter, or a character key that has no key code of
// its own (punctuation).

#include "editing/commands/gcommandmanager.h"
#include "editing/commands/keycommandimport.h"

#include "base/onetimeprocedure.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
constexpr const char* kCategory = "ImportedKeys";
constexpr const char* kCommand = "Act";

// The program's command table, with the main menu bar holding a menu with
// an item of the command "ImportedKeys" / "Act", which has no key yet.
class ImportedKeyMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
        application.emplace(1, u"ImportedKeyMenus", &handler);
        ASSERT_NE(commands().getCommand(kCategory, kCommand, u"Act"), nullptr);
        auto* menu = new UMenu(u"Edit", 0, nullptr);
        item = menu->insertCommandItem(kCategory, kCommand, nullptr, -1);
        auto* bar = new UMenuBar;
        bar->addMenu(menu);
        UController::get()->setMainMenuBar(bar);
        bar->release();
    }
    void TearDown() override
    {
        UController::get()->setMainMenuBar(nullptr);
        commands().removeCategory(kCategory);
        commands().resetKeyCommands();
        application.reset();
        TestPlatformWindow::uninstall();
    }

    static GCommandManager& commands() { return *GCommandManager::instance(); }

    // The item's shortcut as text; empty when it shows none.
    std::string shownKey() const
    {
        UKeyCode shown;
        if (!item || !item->getShortcut(shown))
            return {};
        String text;
        shown.toString(text, false, false);
        return text.text8() ? text.text8() : "";
    }

    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UApplication> application;
    UCommandMenuItem* item = nullptr; // the menu bar's
};

TEST_F(ImportedKeyMenusTest, AnImportedKeyShowsOnTheCommandsMenuItem)
{
    const struct
    {
        const char* keyText;
        const char* shown;
    } cases[] = {
        {",", ","},   {".", "."},           {"/", "/"}, {";", ";"}, {"Ctrl+,", "Ctrl+,"},
        {"F3", "F3"}, {"Shift+F3", "Shift+F3"}, {"q", "Q"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keyText);
        ASSERT_NE(item, nullptr);
        item->setShortcut(UKeyCode());
        ASSERT_EQ(shownKey(), "");
        const std::string text = std::string("Exported\n# Key Commands File\n# Version: 1.1\n\"") + kCategory +
                                 "\" \"" + kCommand + "\" \"" + c.keyText + "\"\n";
        ASSERT_EQ(KeyCommandImport::importText(commands(), text), KeyCommandImport::Result::kImported);
        EXPECT_TRUE(commands().hasKeyForCommand(kCategory, kCommand));
        EXPECT_EQ(shownKey(), c.shown);
    }
}
} // namespace
