/*
 * Drives the window manager through its two kinds of saved arrangement: layouts, captured and
 * restored on request, and workspaces, of which the active one is saved when another takes over
 * unless it is locked. The tests reach it by direct calls, menu messages and actions, and tell
 * arrangements apart mostly by the position of a Tools panel. Persistence is checked by writing to
 * a file, a binary stream or project attributes, replacing or resetting the manager and reading
 * back. The fixture also installs a reader for actions, which has to be taken out after each test.
 */
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/fobjectstreamarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/settingsfile.h"
#include "files/useralert.h"
#include "tests/ui_values/testaction.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/uwindowmenu.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/values/commandlookup.h"
#include "windowlayouttest.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{

// Kept outside the fixture because the alert hook is a plain function, which cannot reach a
// fixture's members. The list outlives a test, so it is cleared before the hook is installed.
std::vector<std::u16string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.emplace_back(text.text16());
}

class UWindowManagerTest : public WindowLayoutTest
{
protected:
    void SetUp() override
    {
        WindowLayoutTest::SetUp();
        UWindowManager::enable();
        manager().enableMenus();
        tools = factory("Tools");
        setActionNamesReader(readTestAction);
    }
    // Takes the reader out before the base is torn down, the reverse of the order in SetUp(), so
    // that no later test finds it installed.
    void TearDown() override
    {
        setActionNamesReader(nullptr);
        WindowLayoutTest::TearDown();
    }

    // Returns the manager's answer. In these tests that is 1 for a message it takes, 0 for an
    // action of a foreign category and -1 for a menu choice while the menus are disabled.
    std::int32_t send(const char* messageName, std::int32_t tag)
    {
        SharedRef<FMessage> message(new FMessage(messageName));
        message->setInt("Tag", tag);
        return manager().receiveMessage(message);
    }
    std::int32_t interpret(const char* category, const char* name)
    {
        SharedRef<FMessage> message(new FMessage("Interpret"));
        message->setObject("Action", new TestAction(category, name), true);
        return manager().receiveMessage(message);
    }
    // at() throws when no Tools window is open, so a missing window fails the test instead of
    // reading past an empty list.
    Point toolsPosition() { return positionOf(windowsOf("Tools").at(0)); }

    PanelFactory* tools = nullptr;
};

TEST_F(UWindowManagerTest, SwitchingWorkspacesKeepsTheArrangementOfAnUnlockedOneOnly)
{
    manager().initProject(nullptr);
    ASSERT_EQ(manager().workspaceCount(), 1);
    EXPECT_TRUE(manager().workspaceName(0).equals16(u"Main"));
    tools->makePanel(Rect(10, 10, 110, 90));
    ASSERT_EQ(manager().newWorkspace(false), 1);
    EXPECT_TRUE(manager().workspaceName(1).equals16(u"Workspace 2"));
    // Switching to the new, empty workspace saved "Main" and changed no
    // window.
    EXPECT_EQ(toolsPosition(), Point(10, 10));
    // From here the arrangements differ: Main holds (10, 10), and Workspace 2 holds (200, 150) as
    // soon as it is left, because leaving an unlocked workspace saves it.
    windowsOf("Tools").at(0)->setPosition(Point(200, 150));

    ASSERT_TRUE(manager().activateWorkspace(0));
    EXPECT_EQ(toolsPosition(), Point(10, 10));
    ASSERT_TRUE(manager().activateWorkspace(1));
    EXPECT_EQ(toolsPosition(), Point(200, 150));
    // Activating the active unlocked workspace changes nothing.
    EXPECT_FALSE(manager().activateWorkspace(1));

    // A locked workspace keeps its arrangement: moving the window and
    // switching away and back brings the locked place back.
    ASSERT_TRUE(manager().toggleWorkspaceLock(1));
    EXPECT_TRUE(manager().workspaceAt(1)->isLocked());
    windowsOf("Tools").at(0)->setPosition(Point(5, 5));
    ASSERT_TRUE(manager().activateWorkspace(0));
    ASSERT_TRUE(manager().activateWorkspace(1));
    EXPECT_EQ(toolsPosition(), Point(200, 150));
    // And the active locked one can be activated again to go back to it.
    windowsOf("Tools").at(0)->setPosition(Point(5, 5));
    EXPECT_TRUE(manager().activateWorkspace(1));
    EXPECT_EQ(toolsPosition(), Point(200, 150));
    // The active workspace cannot be removed.
    EXPECT_FALSE(manager().removeWorkspace(1));
    EXPECT_TRUE(manager().removeWorkspace(0));
}

TEST_F(UWindowManagerTest, LayoutsAreCapturedRestoredAndCopiedIntoTheActiveWorkspace)
{
    manager().initProject(nullptr);
    tools->makePanel(Rect(30, 40, 130, 120));
    // newLayout() captures the desktop as it is and returns the new layout's index, so (30, 40) is
    // the place that restoring has to bring back after the move.
    ASSERT_EQ(manager().newLayout(false), 0);
    EXPECT_TRUE(manager().layoutName(0).equals16(u"Layout 1"));
    EXPECT_TRUE(manager().isCurrentLayout(0));
    windowsOf("Tools").at(0)->setPosition(Point(400, 300));

    ASSERT_TRUE(manager().restoreLayout(0));
    EXPECT_EQ(toolsPosition(), Point(30, 40));
    // The unlocked active workspace took a copy, keeping its own name.
    UWindowLayout* active = manager().workspaceAt(manager().activeIndex());
    EXPECT_TRUE(active->getName().equals16(u"Main"));
    EXPECT_TRUE(active->hasFlag(UWindowLayout::kWorkspace));
    // The workspace needs an object of its own. Sharing one would let a later save of the
    // workspace change the stored layout.
    EXPECT_NE(active, manager().layoutAt(0));

    // A locked active workspace is left as it is.
    ASSERT_TRUE(manager().toggleWorkspaceLock(manager().activeIndex()));
    // Taking a copy would put another object in this place, so an unchanged pointer shows that the
    // locked workspace was not replaced.
    UWindowLayout* locked = manager().workspaceAt(manager().activeIndex());
    ASSERT_TRUE(manager().restoreLayout(0));
    EXPECT_EQ(manager().workspaceAt(manager().activeIndex()), locked);
    EXPECT_FALSE(manager().restoreLayout(5));
    EXPECT_TRUE(manager().isModified());
}

TEST_F(UWindowManagerTest, TheWorkspacesMenuListsNineAndThenMore)
{
    manager().initProject(nullptr);
    for (int i = 0; i < 10; ++i)
        manager().newWorkspace(false);
    // Main and the ten new ones. The last one made is active and has index 10, beyond the nine
    // that the menu lists.
    ASSERT_EQ(manager().workspaceCount(), 11);
    ASSERT_TRUE(manager().toggleWorkspaceLock(1));
    SharedRef<UMenu> menu(manager().createWorkspacesMenu());
    // Lock, New, Organize, separator, nine workspaces, More...
    ASSERT_EQ(menu->countItems(), 4 + 9 + 1);
    EXPECT_TRUE(menu->getItemAt(0)->getTitle().equals16(u"Lock Active Workspace"));
    EXPECT_TRUE(menu->getItemAt(4)->getTitle().equals16(u"(1) - Main"));
    // The numbers shown start at 1, and the dot marks the workspace locked above, which has index
    // 1.
    EXPECT_TRUE(menu->getItemAt(5)->getTitle().equals16(u"(2.) - Workspace 2"));
    EXPECT_TRUE(menu->getItemAt(13)->getTitle().equals16(u"More..."));
    EXPECT_EQ(menu->getItemAt(13)->getTag(), UWindowManager::kOrganizeMoreTag);
    // The last workspace is active: none of the listed ones is checked.
    for (int i = 4; i < 13; ++i)
        EXPECT_FALSE(menu->getItemAt(i)->isChecked()) << i;

    // Choosing an entry activates its workspace and the menu follows.
    EXPECT_EQ(send("MenuSelect", UWindowManager::kFirstWorkspaceTag + 2), 1);
    EXPECT_EQ(manager().activeIndex(), 2);
    EXPECT_TRUE(menu->getItemAt(6)->isChecked());
    EXPECT_TRUE(manager().windowMenuTitle().equals16(u"Window (3)"));

    manager().disableMenus();
    EXPECT_EQ(send("MenuSelect", UWindowManager::kFirstWorkspaceTag), -1);
    EXPECT_EQ(manager().activeIndex(), 2);
}

TEST_F(UWindowManagerTest, ActionsNameLayoutsAndWorkspacesByNumberOrID)
{
    manager().initProject(nullptr);
    manager().newWorkspace(false);
    tools->makePanel(Rect(30, 40, 130, 120));
    manager().newLayout(false);
    windowsOf("Tools").at(0)->setPosition(Point(400, 300));

    // Numbers in actions start at 1. Layout 0 and a name without a number still belong to a known
    // category and are answered with 1, but they select nothing and the panel stays at (400, 300).
    EXPECT_EQ(interpret("Window Layout", "Layout 0"), 1);
    EXPECT_EQ(interpret("Window Layout", "Layout"), 1);
    EXPECT_EQ(toolsPosition(), Point(400, 300));
    EXPECT_EQ(interpret("Window Layout", "Layout 1"), 1);
    EXPECT_EQ(toolsPosition(), Point(30, 40));

    EXPECT_EQ(interpret("Workspaces", "Workspace 1"), 1);
    EXPECT_EQ(manager().activeIndex(), 0);
    // From now on the number in an action is matched against IDs. With only two workspaces,
    // Workspace 7 could not be found by position; the ID set below leads it to index 1.
    manager().setUseLayoutIDs(true);
    manager().setWorkspaceID(1, 7);
    EXPECT_EQ(interpret("Workspaces", "Workspace 7"), 1);
    EXPECT_EQ(manager().activeIndex(), 1);
    EXPECT_EQ(interpret("Transport", "Start"), 0);
}

TEST_F(UWindowManagerTest, TheLayoutsFileKeepsLayoutsAndSettingsAndADamagedOneIsKeptAside)
{
    tools->makePanel(Rect(30, 40, 130, 120));
    manager().newLayout(false);
    manager().setUseLayoutIDs(true);
    ASSERT_TRUE(manager().save());

    // A new instance holds nothing from the old one, so the layout and the flag checked below must
    // come from the file.
    UWindowManager::releaseInstance();
    UWindowManager::enable();
    manager().load();
    ASSERT_EQ(manager().layoutCount(), 1);
    EXPECT_TRUE(manager().layoutName(0).equals16(u"Layout 1"));
    EXPECT_TRUE(manager().hasFlag(UWindowManager::kUseLayoutIDs));

    FNPath file = settingsFilePath(UWindowManager::kFileName, FNPath::kSettingsFolder, FXmlAttrArchive::fileType());
    char16_t native[FNPath::kNativeSize] = {};
    file.toNative(native);
    FNPath damaged = settingsFilePath("Window Layouts_damaged", FNPath::kSettingsFolder,
                                      FXmlAttrArchive::fileType());
    {
        // Replace the file with what no XML reader takes.
        ASSERT_TRUE(FNFileSystem::instance()->removeFile(&file));
        FStream* stream = FNFileSystem::instance()->openFile(&file, FFileStream::kWrite, nullptr);
        ASSERT_TRUE(stream);
        const char garbage[] = "not a layouts document";
        EXPECT_EQ(stream->writeRaw(garbage, sizeof garbage - 1), static_cast<std::int64_t>(sizeof garbage - 1));
        FNFileSystem::instance()->closeStream(stream);
    }
    alerts.clear();
    setAlertFunction(recordAlert);
    UWindowManager::releaseInstance();
    UWindowManager::enable();
    manager().load();
    // The hook is taken out before the checks, because a failing ASSERT leaves the test at once
    // and would keep it installed.
    setAlertFunction(nullptr);

    EXPECT_EQ(manager().layoutCount(), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(u"Window Layouts_damaged.xml"), std::u16string::npos);
    EXPECT_FALSE(FNFileSystem::instance()->exists(&file));
    EXPECT_TRUE(FNFileSystem::instance()->exists(&damaged));
    // The next save writes a fresh file and leaves the damaged one alone.
    ASSERT_TRUE(manager().save());
    EXPECT_TRUE(FNFileSystem::instance()->exists(&file));
    EXPECT_TRUE(FNFileSystem::instance()->exists(&damaged));
}

TEST_F(UWindowManagerTest, TheBinaryFormKeepsLayoutsAndSettingsAndADamagedOneChangesNothing)
{
    tools->makePanel(Rect(30, 40, 130, 120));
    manager().newLayout(false);
    manager().newLayout(false);
    manager().renameLayout(1, u"Second");
    manager().setUseLayoutIDs(true);
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FObjectStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(manager().writeBinary(archive));
    }

    UWindowManager::releaseInstance();
    UWindowManager::enable();
    // Writing left the position at the end of the stream, so reading needs it moved back.
    stream->seek(0, 0);
    {
        FObjectStreamArchive archive(stream.get(), false);
        ASSERT_TRUE(manager().readBinary(archive));
    }
    ASSERT_EQ(manager().layoutCount(), 2);
    EXPECT_TRUE(manager().layoutName(1).equals16(u"Second"));
    EXPECT_TRUE(manager().hasFlag(UWindowManager::kUseLayoutIDs));

    // A list of layouts and the index of the one wanted.
    SharedRef<FMemoryStream> list(new FMemoryStream);
    {
        FObjectStreamArchive archive(list.get(), true);
        // The 2 is the number of layouts that follow. Archive and direct writes share the stream,
        // so the layouts land right behind these two words.
        ASSERT_TRUE(list->writeInt32(0) && list->writeInt32(2));
        ASSERT_TRUE(manager().layoutAt(0)->writeBinary(archive));
        ASSERT_TRUE(manager().layoutAt(1)->writeBinary(archive));
    }
    const std::int64_t listSize = list->getSize();
    // 1 is the second layout, 2 lies just past the end and -1 before the start. The last two must
    // give a null pointer.
    for (const std::int32_t index : {1, 2, -1})
    {
        SCOPED_TRACE(index);
        // Each turn writes its index over the previous one, right behind the layouts, so the list
        // is built only once.
        list->seek(listSize, 0);
        ASSERT_TRUE(list->writeInt32(index));
        list->seek(0, 0);
        SharedRef<UWindowLayout> found(UWindowManager::readLayoutAt(*list));
        EXPECT_EQ(found.get() != nullptr, index == 1);
        if (found)
        {
            EXPECT_TRUE(found->getName().equals16(u"Second"));
        }
    }

    // A stream cut inside the second layout fails and keeps the layouts held.
    SharedRef<FMemoryStream> cut(new FMemoryStream);
    // Without the reserved word and the second layout's screen size.
    ASSERT_EQ(cut->writeRaw(stream->getData(), stream->getSize() - 8), stream->getSize() - 8);
    cut->seek(0, 0);
    // The stream still has this layout under its old name, Layout 1, and holds it complete. A
    // reader that replaced layouts one by one would bring that name back before it failed on the
    // second.
    manager().renameLayout(0, u"Kept");
    {
        FObjectStreamArchive archive(cut.get(), false);
        EXPECT_FALSE(manager().readBinary(archive));
    }
    ASSERT_EQ(manager().layoutCount(), 2);
    EXPECT_TRUE(manager().layoutName(0).equals16(u"Kept"));
}

TEST_F(UWindowManagerTest, AProjectKeepsItsWorkspacesAndTheActiveOne)
{
    manager().initProject(nullptr);
    manager().newWorkspace(false);
    manager().renameWorkspace(1, u"Editing");
    // newWorkspace() left index 1 active. Going back to 0 makes the stored active index differ
    // from that of the newest workspace.
    manager().activateWorkspace(0);
    SharedRef<FAttributes> project(new FAttributes);
    manager().storeProject(project);

    // Starting over leaves a single workspace, so the second one and its name can only come back
    // from the attributes.
    manager().initProject(nullptr);
    ASSERT_EQ(manager().workspaceCount(), 1);
    ASSERT_TRUE(manager().restoreProject(project));
    ASSERT_EQ(manager().workspaceCount(), 2);
    EXPECT_TRUE(manager().workspaceName(1).equals16(u"Editing"));
    EXPECT_EQ(manager().activeIndex(), 0);
    SharedRef<FAttributes> none(new FAttributes);
    EXPECT_FALSE(manager().restoreProject(none));
}
} // namespace

namespace
{
TEST_F(UWindowManagerTest, TheWindowMenuCarriesTheWorkspacesAndTheActiveOnesNumber)
{
    manager().initProject(nullptr);
    SharedRef<UMenuBar> bar(new UMenuBar);
    ASSERT_TRUE(bar->addWindowMenuItems());
    UMenu* windowMenu = reinterpret_cast<UMenu*>(bar->getWindowMenu());
    EXPECT_TRUE(windowMenu->getTitle().equals16(u"Window (1)"));
    UMenuItem* workspaces = windowMenu->findItemByTitleExact(u"Workspaces");
    ASSERT_NE(workspaces, nullptr);
    ASSERT_NE(workspaces->getSubMenu(), nullptr);
    // Lock, New, Organize, the separator and Main make 5. The bar is not built again before the
    // next count, so the sixth entry has to reach the existing menu.
    EXPECT_EQ(workspaces->getSubMenu()->countItems(), 5);
    // A new workspace shows in the menu at once.
    manager().newWorkspace(false);
    EXPECT_EQ(workspaces->getSubMenu()->countItems(), 6);
}
} // namespace
