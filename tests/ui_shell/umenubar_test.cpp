/*
 * Takes the menu bar through shortcuts, lookups and window lists, first as a bare object, then
 * attached to a recording platform menu, and finally on the platform's own windows with injected
 * clicks. Whichever way a command comes in, by key, by ID or by click, it ends at a receiver that
 * logs the tag. For the window menu a bar is made the controller's main one, and windows added to
 * the desktop then appear in it as entries. A bar given to the controller or to a window is taken
 * off again before the test lets it go.
 */
#include "ui/shell/umenubar.h"

#include "base/classfactory.h"
#include "base/cmiterator.h"
#include "base/fmessage.h"
#include "platform/win32.h"
#include "platform/win32/menubar.h"
#include "platform/win32/user32input.h"
#include "recordingplatformmenu.h"
#include "tests/platform/dialogscript.h"
#include "tests/ui_values/testaction.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/imenu.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umenu.h"
#include "ui/shell/upanel.h"
#include "ui/shell/uwindowsplatformmenu.h"
#include "ui/shell/uwindowmenu.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// No display for the native windows, also where one is set.
const bool headless = []
{
    // Set while the constant is initialised, so it is in place before a test body runs; the last
    // argument replaces a value already there.
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// Counts "MenuSelect" by tag and answers "MenuCanSelect" with canSelect.
class Receiver : public CmObject
{
public:
    // 1 takes the selection; other messages than the two known ones are answered with 0.
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("MenuSelect"))
        {
            selected.push_back(message->getInt("Tag"));
            return 1;
        }
        return message->isNamed("MenuCanSelect") ? canSelect : 0;
    }
    std::vector<std::int64_t> selected;
    std::int32_t canSelect = 1;
};

constexpr std::uint8_t kCtrl = UKeyCode::kControl;

// Builds bars and listed windows for the tests and clears up the windows. The menus are owned by
// the bar from makeBar, and the fixture's pointers to them are good only while that bar lives.
class MenuBarTest : public WindowTest
{
protected:
    // "File" with Open (1, Ctrl+O), Save (2, Ctrl+S) and a sub-menu "Recent"
    // holding One (10, Ctrl+1); "Edit" with Cut (10, Ctrl+X) and Delete
    // (16, the Delete key).
    std::unique_ptr<UMenuBar, void (*)(UMenuBar*)> makeBar()
    {
        auto* bar = new UMenuBar;
        file = new UMenu(u"File", 0, nullptr);
        file->addItem(u"Open", 1, &receiver)->setShortcut(UKeyCode(u'O', 0, kCtrl));
        file->addItem(u"Save", 2, &receiver)->setShortcut(UKeyCode(u'S', 0, kCtrl));
        recent = new UMenu(u"Recent", 0, nullptr);
        recent->addItem(u"One", 10, &receiver)->setShortcut(UKeyCode(u'1', 0, kCtrl));
        file->appendItem(recent);
        edit = new UMenu(u"Edit", 0, nullptr);
        edit->addItem(u"Cut", 10, &receiver)->setShortcut(UKeyCode(u'X', 0, kCtrl));
        edit->addItem(u"Delete", 16, &receiver)->setShortcut(UKeyCode(0, UKeyCode::kDelete, 0));
        bar->addMenu(file);
        bar->addMenu(edit);
        // The bar is counted, so the pointer's deleter releases it instead of deleting it.
        return {bar, [](UMenuBar* b) { b->release(); }};
    }

    // A panel listed by the main menu bar as a child of the desktop (or of
    // the parent). It holds the reference that closing it releases; the
    // test keeps its own.
    UPanel* listedPanel(const char16_t* title, UWindow* parent = nullptr)
    {
        auto* panel = new UPanel(Rect(0, 0, 100, 50), UWindow::kMinimizeBox, title);
        panel->addRef();
        panels.push_back(panel);
        (parent ? parent : &desktop())->addChildWindow(panel);
        return panel;
    }
    void TearDown() override
    {
        // Goes backwards, so a child listed after its parent is closed before it. Windows a test
        // has closed already are merely released, as closing them again would give up the
        // reference twice.
        for (auto p = panels.rbegin(); p != panels.rend(); ++p)
        {
            if (!((*p)->getWindowFlags() & UWindow::kClosed))
                (*p)->closeNow();
            (*p)->release();
        }
        WindowTest::TearDown();
    }

    // Picks the entries by their tag, which leaves out the fixed items and the separators around
    // them.
    static std::vector<std::u16string> entryTitles(UMenuBar& bar)
    {
        std::vector<std::u16string> titles;
        for (UMenuItem* item : bar.getWindowMenu()->getItems())
            if (item->getTag() == UMenuBar::kWindowEntryTag)
                titles.push_back(text(item->getTitle()));
        return titles;
    }

    // A member, so it outlives the bar that each test holds as a local and whose items send to it.
    Receiver receiver;
    UMenu* file = nullptr;
    UMenu* recent = nullptr;
    UMenu* edit = nullptr;
    std::vector<UPanel*> panels;
};

// The bar is not attached here: its shortcuts need no platform side. Letters match in either case,
// the modifier has to match, and Alt on its own is not taken, unlike in the next test.
TEST_F(MenuBarTest, ShortcutsFireTheirItemWhereverItIs)
{
    auto bar = makeBar();
    const struct
    {
        UKeyCode key;
        bool taken;
        std::vector<std::int64_t> selected;
    } cases[] = {
        {UKeyCode(u'S', 0, kCtrl), true, {2}},
        {UKeyCode(u's', 0, kCtrl), true, {2}},
        {UKeyCode(u'1', 0, kCtrl), true, {10}}, // inside the sub-menu
        {UKeyCode(0, UKeyCode::kDelete, 0), true, {16}},
        {UKeyCode(u'S', 0, 0), false, {}},
        {UKeyCode(0, UKeyCode::kAltKey, 0), false, {}},
    };
    for (const auto& c : cases)
    {
        // The receiver is shared by all rows, so the log is emptied to show this key's effect
        // alone.
        receiver.selected.clear();
        EXPECT_EQ(bar->handleKey(c.key), c.taken) << int(c.key.character) << " " << int(c.key.virtualKey);
        EXPECT_EQ(receiver.selected, c.selected) << int(c.key.character) << " " << int(c.key.virtualKey);
    }
    // A disabled item fires all the same: the shortcut does not ask.
    file->getItemAt(1)->setEnabled(false);
    receiver.selected.clear();
    EXPECT_TRUE(bar->handleKey(UKeyCode(u'S', 0, kCtrl)));
    EXPECT_EQ(receiver.selected, std::vector<std::int64_t>{2});
}

TEST_F(MenuBarTest, ABarWithoutPlatformBarSwallowsAloneAltAndKeepsItsShortcuts)
{
    PlatformMenuScope platform;
    auto bar = makeBar();
    // Set before attaching, as attach goes by it: the bar then counts as attached, but makes no
    // platform bar and leaves its menus detached.
    bar->setFlag(UMenuBar::kNoPlatformBar, true);
    bar->attach(nullptr);
    EXPECT_EQ(bar->getPlatformBar(), nullptr);
    EXPECT_TRUE(bar->hasFlag(UMenuBar::kAttachedToWindow));
    EXPECT_FALSE(file->isAttached());
    // The bar has nothing to open for Alt, yet takes the key; with the flag unset the same key was
    // refused above.
    EXPECT_TRUE(bar->handleKey(UKeyCode(0, UKeyCode::kAltKey, 0)));
    // Leaves open whether Alt with Shift is taken; what counts is that taking it selects no item.
    EXPECT_FALSE(bar->handleKey(UKeyCode(0, UKeyCode::kAltKey, UKeyCode::kShift)) &&
                 !receiver.selected.empty());
    EXPECT_TRUE(bar->handleKey(UKeyCode(u'O', 0, kCtrl)));
    EXPECT_EQ(receiver.selected, std::vector<std::int64_t>{1});
}

// Follows the titles on the platform side through hiding, showing, adding and removing. A menu
// always comes back to the place it has in the bar, as "Edit" does between "File" and "Help", and
// not to the end.
TEST_F(MenuBarTest, AttachingShowsTheVisibleMenusInOrderAndHidingTakesThemOut)
{
    PlatformMenuScope platform;
    auto bar = makeBar();
    auto* help = new UMenu(u"Help", 0, nullptr);
    // Hidden before the bar is attached, so the first list of titles lacks it although it belongs
    // to the bar.
    help->setHidden(true);
    bar->addMenu(help);
    auto* window = new UPanel(Rect(0, 0, 100, 50), 0, u"Owner");
    bar->attach(window);
    RecordingPlatformMenu* shown = RecordingPlatformMenu::of(bar.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->attachedTo, std::vector<UWindow*>{window});
    EXPECT_EQ(shown->titles(), (std::vector<std::u16string>{u"File", u"Edit"}));
    EXPECT_TRUE(file->isAttached());
    EXPECT_NE(RecordingPlatformMenu::of(recent), nullptr); // sub-menus come along
    // Mnemonics over the bar: the first free letters.
    EXPECT_EQ(file->getMnemonic(), u'F');
    EXPECT_EQ(edit->getMnemonic(), u'E');

    help->setHidden(false);
    EXPECT_EQ(shown->titles(), (std::vector<std::u16string>{u"File", u"Edit", u"Help"}));
    edit->setHidden(true);
    // Hiding also detaches the menu, so it keeps no platform menu while it is out of sight.
    EXPECT_EQ(shown->titles(), (std::vector<std::u16string>{u"File", u"Help"}));
    EXPECT_FALSE(edit->isAttached());
    edit->setHidden(false);
    EXPECT_EQ(shown->titles(), (std::vector<std::u16string>{u"File", u"Edit", u"Help"}));

    // A menu added to a shown bar is shown at once; one removed leaves it.
    auto* view = new UMenu(u"View", 0, nullptr);
    // The second argument is the menu it goes in front of.
    bar->insertMenu(view, help);
    EXPECT_EQ(shown->titles(), (std::vector<std::u16string>{u"File", u"Edit", u"View", u"Help"}));
    ASSERT_TRUE(bar->removeMenu(view));
    EXPECT_EQ(shown->titles(), (std::vector<std::u16string>{u"File", u"Edit", u"Help"}));
    EXPECT_FALSE(view->isAttached());
    // The bar gave the menu back on removal, so the test has to release it.
    view->release();

    bar->detach();
    EXPECT_EQ(RecordingPlatformMenu::of(bar.get()), nullptr);
    EXPECT_FALSE(file->isAttached());
    EXPECT_EQ(RecordingPlatformMenu::of(recent), nullptr);
    window->release();
}

// The platform knows items by their IDs, and the bar finds them at whatever depth: Save in "File"
// and One inside "Recent". An ID that no item has is refused.
TEST_F(MenuBarTest, PlatformNotificationsReachTheItems)
{
    PlatformMenuScope platform;
    auto bar = makeBar();
    UMenuItem* save = file->getItemAt(1);
    // Not attached: the platform's commands reach nothing.
    EXPECT_FALSE(bar->selectByID(save->getID()));
    bar->attach(nullptr);
    EXPECT_TRUE(bar->selectByID(save->getID()));
    EXPECT_TRUE(bar->selectByID(recent->getItemAt(0)->getID()));
    EXPECT_EQ(receiver.selected, (std::vector<std::int64_t>{2, 10}));
    EXPECT_FALSE(bar->selectByID(99999));
    // A hidden item is not chosen by its ID.
    save->setHidden(true);
    receiver.selected.clear();
    EXPECT_FALSE(bar->selectByID(save->getID()));
    EXPECT_TRUE(receiver.selected.empty());

    // About to open: the menu asks its receivers (the recording platform
    // owns no handles, so the bar's own check refuses).
    receiver.canSelect = 0;
    EXPECT_FALSE(bar->prepareMenu(nullptr, nullptr));
    // The receiver would have disabled the item with its 0; that it is still enabled shows that
    // nobody was asked.
    EXPECT_TRUE(file->getItemAt(0)->isEnabled());
}

// Cut has tag 10 and Delete 16. The first is offered to the view with the focus, and the item's
// receiver gets it only if the view declines; the second never passes the view.
TEST_F(MenuBarTest, EditingCommandsGoToTheFocusViewFirst)
{
    PlatformMenuScope platform;
    auto bar = makeBar();
    bar->attach(nullptr);
    // A view that takes "MenuSelect" for Cut.
    struct FocusView : UView
    {
        FocusView() : UView(Rect(0, 0, 10, 10)) {}
        std::int32_t receiveMessage(FMessage* message) override
        {
            if (!message->isNamed("MenuSelect"))
                return 0;
            tags.push_back(message->getInt("Tag"));
            return answer;
        }
        std::vector<std::int64_t> tags;
        std::int32_t answer = 1;
    };
    auto* window = new UPanel(Rect(0, 0, 100, 50), 0, u"Focus");
    auto* view = new FocusView;
    window->addView(view);
    desktop().takeFocusView(view);
    // Without the focus in place the checks below would say nothing, so the test stops here if it
    // is missing.
    ASSERT_EQ(desktop().getFocusView(), view);

    UMenuItem* cut = edit->getItemAt(0);
    UMenuItem* del = edit->getItemAt(1);
    EXPECT_TRUE(bar->selectByID(cut->getID()));
    EXPECT_EQ(view->tags, std::vector<std::int64_t>{10});
    EXPECT_TRUE(receiver.selected.empty());
    // A view that does not take it leaves it to the item's receiver.
    view->answer = 0;
    EXPECT_TRUE(bar->selectByID(cut->getID()));
    // The first choice was swallowed by the view, so this is the receiver's first entry.
    EXPECT_EQ(receiver.selected, std::vector<std::int64_t>{10});
    // Tag 16 is no editing command: straight to the receiver.
    view->tags.clear();
    EXPECT_TRUE(bar->selectByID(del->getID()));
    EXPECT_TRUE(view->tags.empty());
    EXPECT_EQ(receiver.selected, (std::vector<std::int64_t>{10, 16}));
    // The focus is given up first, as the view goes with the window that holds it.
    desktop().takeFocusView(nullptr);
    window->release();
}

// Paths ignore case and empty parts, so "/FILE//recent/" leads to the same menu as "File/Recent".
// The interface has to find a menu in exactly the same rows as the bar itself.
TEST_F(MenuBarTest, MenusAreFoundByTitleAndPath)
{
    auto bar = makeBar();
    const struct
    {
        const char* path;
        UMenu* found;
    } cases[] = {
        {"File", file},     {"file", file}, {"File/Recent", recent}, {"/FILE//recent/", recent},
        {"File/Open", nullptr}, // a command item, no sub-menu
        {"Help", nullptr},  {"", nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(bar->findMenuByPath(c.path), c.found) << c.path;
        IMenu* face = bar->getInterface()->findMenuByPath(c.path);
        EXPECT_EQ(face != nullptr, c.found != nullptr) << c.path;
    }
    EXPECT_EQ(bar->findMenuByTitle(u"EDIT"), edit);

    // The iterator walks the menus in order.
    std::unique_ptr<CmIterator> menus(bar->newMenuIterator());
    std::vector<CmObject*> walked;
    // The loop header has no step because next both returns the current menu and moves on.
    for (menus->first(); !menus->isDone();)
        walked.push_back(menus->next());
    EXPECT_EQ(walked, (std::vector<CmObject*>{file, edit}));
}

// A class ID usually stands for a new object, but this one leads to the bar that is already in
// use: with no main bar there is nothing to give, and afterwards the plug-in gets the bar's own
// interface.
TEST_F(MenuBarTest, PlugInsReachTheMainMenuBarByItsClassID)
{
    EXPECT_EQ(ClassFactory::instance()->createByClassID(IMenuBar::iid), nullptr);
    auto bar = makeBar();
    controller->setMainMenuBar(bar.get());
    FUnknown* made = ClassFactory::instance()->createByClassID(IMenuBar::iid);
    ASSERT_NE(made, nullptr);
    IMenuBar* face = nullptr;
    ASSERT_EQ(made->queryInterface(IMenuBar::iid, reinterpret_cast<void**>(&face)), S_OK);
    // The factory's reference goes; the one from the query is kept in face until the end.
    made->release();
    EXPECT_EQ(face, bar->getInterface());
    EXPECT_EQ(face->count(), 2);
    EXPECT_NE(face->menuAt(1), nullptr);
    EXPECT_EQ(face->menuAt(2), nullptr);
    // Only menus are taken.
    Receiver notAMenu;
    // The interface answers 0 for success and 1 for something that is not a menu.
    EXPECT_EQ(face->addMenu(&notAMenu), 1);
    auto* extra = new UMenu(u"Extra", 0, nullptr);
    EXPECT_EQ(face->addMenu(extra->getInterface()), 0);
    EXPECT_EQ(bar->countMenus(), 3);
    EXPECT_EQ(face->removeMenu(extra->getInterface()), 0);
    EXPECT_EQ(bar->countMenus(), 2);
    // After the removal the bar no longer holds the menu, and the test gives up the last
    // reference.
    extra->release();
    face->release();
    controller->setMainMenuBar(nullptr);
}

// The clone makes new menus down to the sub-menu. Its window menu must be the one at its own index
// 2, not a pointer back into the original.
TEST_F(MenuBarTest, ACopyHasItsOwnMenus)
{
    auto bar = makeBar();
    bar->addWindowMenuItems();
    auto* copy = static_cast<UMenuBar*>(bar->clone());
    ASSERT_EQ(copy->countMenus(), 3);
    EXPECT_NE(copy->getMenuAt(0), file);
    EXPECT_EQ(text(copy->getMenuAt(0)->getTitle()), u"File");
    EXPECT_EQ(copy->getWindowMenu(), copy->getMenuAt(2));
    EXPECT_EQ(copy->findMenuByPath("File/Recent")->countItems(), 1);
    copy->release();
    // The original still works after the copy went.
    EXPECT_TRUE(bar->handleKey(UKeyCode(u'O', 0, kCtrl)));
}

// ---- The window menu ----

TEST_F(MenuBarTest, WithoutCommandTableTheWindowMenuDoesTheWorkItself)
{
    auto bar = makeBar();
    // True for the first call alone: a bar has one window menu, and a second request changes
    // nothing.
    ASSERT_TRUE(bar->addWindowMenuItems());
    EXPECT_FALSE(bar->addWindowMenuItems());
    UWindowMenu* menu = bar->getWindowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(bar->getMenuAt(2), menu);
    EXPECT_EQ(text(menu->getTitle()), u"Window");
    std::vector<std::pair<std::u16string, std::int32_t>> items;
    for (UMenuItem* item : menu->getItems())
        items.emplace_back(text(item->getTitle()), item->getTag());
    // The negative tags tell the bar's own commands apart; the separator has 0.
    EXPECT_EQ(items, (std::vector<std::pair<std::u16string, std::int32_t>>{
                         {u"Close All", -998}, {u"Minimize All", -1000}, {u"Restore All", -999},
                         {u"~-~", 0}, {u"Windows...", -997}}));
    EXPECT_TRUE(menu->hasFlag(UMenuItem::kEnabledFixed));
    // Fixed states are not asked again: "Windows..." opens the window
    // browser at any time, so it starts enabled.
    EXPECT_TRUE(menu->getItemAt(4)->isEnabled());
    // The five fixed items fill 0 to 4, so this is where the part for the windows begins.
    EXPECT_EQ(menu->getFirstWindowIndex(), 5);
    // The items send their messages to the bar itself, which carries out the commands.
    EXPECT_EQ(menu->getItemAt(0)->getCommand(), bar.get());
}

// Twelve windows meet a list of ten. The rest wait in the order they came, move up when an entry
// goes, and vanish without a trace when they are removed while waiting.
TEST_F(MenuBarTest, TheWindowMenuListsTenWindowsAndTheOthersWait)
{
    auto bar = makeBar();
    bar->addWindowMenuItems();
    // Comes before the windows are added, as the list grows while they arrive at the desktop.
    controller->setMainMenuBar(bar.get());
    std::vector<UPanel*> windows;
    for (int i = 1; i <= 12; ++i)
    {
        // Builds W1 to W12 by hand: 7 gives "W" and "7", 12 gives "W", "1" and 12 % 10, so "W12".
        const std::u16string title = u"W" + std::u16string(i >= 10 ? u"1" : u"") + char16_t(u'0' + i % 10);
        windows.push_back(listedPanel(title.c_str()));
    }
    std::vector<std::u16string> expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back(text(windows[static_cast<std::size_t>(i - 1)]->getTitle()));
    EXPECT_EQ(entryTitles(*bar), expected);
    EXPECT_EQ(bar->getWindowMenu()->getOverflow(), (std::vector<UWindow*>{windows[10], windows[11]}));
    // A separator between the fixed part and the entries.
    EXPECT_TRUE(bar->getWindowMenu()->getItemAt(5)->isSeparator());
    std::vector<UWindow*> listed;
    ASSERT_TRUE(bar->collectListedWindows(listed));
    // The two waiting windows are not among those listed.
    EXPECT_EQ(listed.size(), 10u);

    // Closing a listed window brings the first waiting one in.
    desktop().removeChildWindow(windows[2]);
    expected.erase(expected.begin() + 2);
    expected.push_back(u"W11");
    EXPECT_EQ(entryTitles(*bar), expected);
    EXPECT_EQ(bar->getWindowMenu()->getOverflow(), std::vector<UWindow*>{windows[11]});
    // A waiting window that goes just leaves the line.
    desktop().removeChildWindow(windows[11]);
    EXPECT_EQ(entryTitles(*bar), expected);
    EXPECT_TRUE(bar->getWindowMenu()->getOverflow().empty());
    // With nobody waiting any more this leaves nine entries, so the next window gets into the list
    // at once.
    desktop().removeChildWindow(windows[0]);
    expected.erase(expected.begin());
    // A window that goes without closing first takes its entry along.
    auto* gone = new UPanel(Rect(0, 0, 100, 50), 0, u"Gone");
    desktop().addChildWindow(gone);
    EXPECT_EQ(entryTitles(*bar).back(), u"Gone");
    gone->release();
    EXPECT_EQ(entryTitles(*bar), expected);
    controller->setMainMenuBar(nullptr);
}

// The separator exists only while there are entries: five fixed items, the separator and one
// window make 7, and without the window it is back to 5.
TEST_F(MenuBarTest, TheLastEntryTakesItsSeparatorAlong)
{
    auto bar = makeBar();
    bar->addWindowMenuItems();
    controller->setMainMenuBar(bar.get());
    UWindowMenu* menu = bar->getWindowMenu();
    UPanel* only = listedPanel(u"Only");
    EXPECT_EQ(menu->countItems(), 7);
    desktop().removeChildWindow(only);
    EXPECT_EQ(menu->countItems(), 5);
    EXPECT_EQ(text(menu->getItemAt(4)->getTitle()), u"Windows...");
    controller->setMainMenuBar(nullptr);
}

// Each level below the desktop adds two spaces. Children stand right after their parent, although
// "Second" was added before them.
TEST_F(MenuBarTest, ChildWindowsAreIndentedUnderTheirParentAndFollowTheirTitles)
{
    auto bar = makeBar();
    bar->addWindowMenuItems();
    controller->setMainMenuBar(bar.get());
    UPanel* first = listedPanel(u"First");
    UPanel* second = listedPanel(u"Second");
    UPanel* child = listedPanel(u"Child", first);
    listedPanel(u"Grandchild", child);
    EXPECT_EQ(entryTitles(*bar),
              (std::vector<std::u16string>{u"First", u"  Child", u"    Grandchild", u"Second"}));
    // A new title replaces the text of the entry; its place and its indent stay.
    child->setTitle(u"Renamed");
    second->setTitle(u"Other");
    EXPECT_EQ(entryTitles(*bar),
              (std::vector<std::u16string>{u"First", u"  Renamed", u"    Grandchild", u"Other"}));
    controller->setMainMenuBar(nullptr);
}

TEST_F(MenuBarTest, AWindowEntryBringsItsWindowToTheFront)
{
    auto bar = makeBar();
    bar->addWindowMenuItems();
    controller->setMainMenuBar(bar.get());
    UPanel* back = listedPanel(u"Back");
    UPanel* front = listedPanel(u"Front");
    ASSERT_TRUE(back->show());
    ASSERT_TRUE(front->show());
    UMenuItem* entry = bar->getWindowMenu()->findItemByTitle(u"Back");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->hasFlag(UMenuItem::kEnabledFixed));
    // A reference to the live log of the window's platform side; it is emptied so that only what
    // the entry causes is left to compare.
    std::vector<std::string>& told = TestPlatformWindow::of(back)->log;
    told.clear();
    entry->select();
    EXPECT_EQ(told, std::vector<std::string>{"activate"});
    // Only the window's own entry: another item is refused.
    FMessage message("MenuSelect");
    message.setObject("MenuItem", entry, false);
    // The entry belongs to the other window, so this one refuses it; below, the right window
    // refuses an item that is not its entry.
    EXPECT_EQ(front->receiveMessage(&message), -1);
    message.setObject("MenuItem", file->getItemAt(0), false);
    EXPECT_EQ(back->receiveMessage(&message), -1);
    back->closeNow();
    front->closeNow();
    controller->setMainMenuBar(nullptr);
}

// Sends the bar the messages its window menu items would send. First it has no window menu, then a
// menu but no windows, then two windows, and the answers change from -1 over 0 to 1.
TEST_F(MenuBarTest, TheWindowMenuCommands)
{
    auto bar = makeBar();
    FMessage ask("MenuCanSelect");
    ask.setInt("Tag", UMenuBar::kCloseAllTag);
    // Without window menu every branch refuses.
    EXPECT_EQ(bar->receiveMessage(&ask), -1);
    bar->addWindowMenuItems();
    controller->setMainMenuBar(bar.get());
    // No window yet: nothing is offered but "Windows...", which opens the
    // window browser, or brings the open one to the front.
    EXPECT_EQ(bar->receiveMessage(&ask), 0);
    ask.setInt("Tag", UMenuBar::kWindowsBrowserTag);
    EXPECT_EQ(bar->receiveMessage(&ask), 1);
    FMessage choose("MenuSelect");
    choose.setInt("Tag", UMenuBar::kWindowsBrowserTag);
    // Collects afresh on each call, since the window found may have been opened or closed in
    // between.
    auto browsers = [this]
    {
        std::vector<UWindow*> found;
        desktop().collectWindowsByClass("GWindowsBrowserWindow", found);
        return found;
    };
    EXPECT_EQ(bar->receiveMessage(&choose), 1);
    ASSERT_EQ(browsers().size(), 1u);
    // A second choice finds the browser open, so the count has to stay at one.
    bar->receiveMessage(&choose);
    ASSERT_EQ(browsers().size(), 1u);
    browsers()[0]->closeNow();

    UPanel* a = listedPanel(u"A");
    UPanel* b = listedPanel(u"B");
    ASSERT_TRUE(a->show());
    ASSERT_TRUE(b->show());
    desktop().moveToFront(b);
    // The bar offers what the front window can do: B was made with a minimize box but no maximize
    // box.
    const struct
    {
        std::int32_t tag;
        std::int32_t answer;
    } offered[] = {{UMenuBar::kMinimizeTag, 1}, {UMenuBar::kMaximizeTag, 0}, {UMenuBar::kCloseAllTag, 1}};
    for (const auto& c : offered)
    {
        ask.setInt("Tag", c.tag);
        EXPECT_EQ(bar->receiveMessage(&ask), c.answer) << c.tag;
    }

    FMessage select("MenuSelect");
    // Reaches both windows, not just the one in front, and Restore All brings both back.
    select.setInt("Tag", UMenuBar::kMinimizeAllTag);
    EXPECT_EQ(bar->receiveMessage(&select), 1);
    EXPECT_TRUE(a->isMinimized());
    EXPECT_TRUE(b->isMinimized());
    select.setInt("Tag", UMenuBar::kRestoreAllTag);
    EXPECT_EQ(bar->receiveMessage(&select), 1);
    EXPECT_FALSE(a->isMinimized());
    EXPECT_FALSE(b->isMinimized());

    // Close All: each window asked; one that refuses stays listed.
    auto* refusing = new RecordingController;
    // A answers the question whether it may close with a refusal; B has no such controller and
    // goes.
    refusing->answers["MsgCloseRequest"] = -1;
    a->setController(refusing);
    // The window keeps the controller by a reference of its own, so the test can drop this one.
    refusing->release();
    select.setInt("Tag", UMenuBar::kCloseAllTag);
    EXPECT_EQ(bar->receiveMessage(&select), 1);
    EXPECT_EQ(entryTitles(*bar), std::vector<std::u16string>{u"A"});
    a->setController(nullptr);
    a->closeNow();
    controller->setMainMenuBar(nullptr);
}

// The same commands arrive as actions with a category and a name. 0 means that the action is not
// one of the bar's, as for another category or an unknown name; -1 means that it is refused.
TEST_F(MenuBarTest, TheCommandsOfWindowsAsActionsWorkOnTheActiveWindow)
{
    // The bar learns category and name through this reader, which is set for the test's action
    // type and taken out again at the end.
    setActionNamesReader(readTestAction);
    auto bar = makeBar();
    bar->addWindowMenuItems();
    auto* active = new UPanel(Rect(0, 0, 100, 50), UWindow::kMaximizeBox, u"Active");
    ASSERT_TRUE(active->show());
    desktop().onWindowActivated(active, true);
    ASSERT_EQ(desktop().getActiveWindow(), active);

    // Sends one action under the given verb and returns the bar's answer. The action is a local,
    // so the message may point to it only for the length of this call.
    const auto interpret = [&](const char* verb, const char* name, const char* category = "Windows")
    {
        TestAction action(category, name);
        FMessage message(verb);
        message.setObject("Action", &action, false);
        return bar->receiveMessage(&message);
    };
    FMessage noAction("CanInterpret");
    EXPECT_EQ(bar->receiveMessage(&noAction), -1);
    EXPECT_EQ(interpret("CanInterpret", "Minimize", "Edit"), 0);
    // No minimize box and not sizable: both refused, though the front window
    // offers "Maximize" in the menu for its maximize box.
    EXPECT_EQ(interpret("CanInterpret", "Minimize"), -1);
    EXPECT_EQ(interpret("CanInterpret", "Maximize"), -1);
    FMessage ask("MenuCanSelect");
    ask.setInt("Tag", UMenuBar::kMaximizeTag);
    EXPECT_EQ(bar->receiveMessage(&ask), 1);
    EXPECT_EQ(interpret("CanInterpret", "Close All"), 1);
    EXPECT_EQ(interpret("Interpret", "Unknown"), 0);
    active->closeNow();
    setActionNamesReader(nullptr);
}
// The whole road on the platform's own windows and menus: a press on the
// bar opens the menu, the items ask their receivers as it opens, and the
// chosen one reaches its receiver.
TEST_F(MenuBarTest, AClickOnTheBarOpensTheMenuAndTheChoiceReachesItsReceiver)
{
    // Both setters return the factory they replace; the two are put back at the end, after the
    // window that came from the new one has been closed.
    const PlatformWindowFactory previousWindows = setPlatformWindowFactory(createMsPlatformWindow);
    const PlatformMenuFactory previousMenus = setPlatformMenuFactory(createWindowsPlatformMenu);
    auto bar = makeBar();
    Receiver refusing;
    refusing.canSelect = 0;
    // Gives Save a receiver that says no, so that the opening of the menu leaves a visible mark on
    // one item and not on its neighbour.
    file->getItemAt(1)->setCommand(&refusing, false);
    auto* window = new UDocWindow(Rect(100, 100, 400, 300), UWindow::kTitle | UWindow::kCloseButton, u"Menus");
    window->setMenuBar(bar.get());
    ASSERT_TRUE(window->show());
    const HWND hwnd = window->getPlatformHandle();
    ASSERT_NE(GetMenu(hwnd), nullptr);
    EXPECT_EQ(GetMenuItemCount(GetMenu(hwnd)), 2);
    // The bar lies outside the client area the window asked for.
    RECT client{};
    GetClientRect(hwnd, &client);
    // The window asked for 100 to 400 by 100 to 300, which makes a client area of 300 by 200; the
    // bar must not eat into it.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);

    // The item rectangles count from the window's outer corner; adding that corner gives the
    // middle of the item on the screen, where the click goes.
    const auto barItem = [hwnd](int index)
    {
        RECT outer{};
        GetWindowRect(hwnd, &outer);
        const RECT r = win32::menuBarItemRects(hwnd).at(static_cast<std::size_t>(index));
        return POINT{outer.left + (r.left + r.right) / 2, outer.top + (r.top + r.bottom) / 2};
    };
    // Open, Save and Recent, no separator, a border of 3 around.
    const auto fileRow = [](int row)
    {
        RECT r{};
        GetWindowRect(win32::trackedMenuWindow(0), &r);
        // Takes both borders off and shares the rest among three rows. A menu 66 high has rows of
        // 20, and the middle of row 0 is 3 + 10 = 13 below its top.
        const int height = (r.bottom - r.top - 6) / 3;
        return POINT{r.left + 30, r.top + 3 + row * height + height / 2};
    };
    {
        // The second click has to wait until the menu window exists, as its position is worked out
        // from that window when the step runs.
        dialogscript::Script script({[&] { win32::injectClick(barItem(0)); },
                                     dialogscript::waitFor([] { return win32::trackedMenuWindow(0) != nullptr; }),
                                     [&] { win32::injectClick(fileRow(0)); }});
        // One message at a time, so that no turn of the script's timer
        // comes after its last step.
        for (int turn = 0; turn < 20000 && !script.finished(); ++turn)
        {
            MSG message{};
            // Peeking returns at once when the queue is empty, so the loop can sleep briefly and
            // look again; the limit of turns ends a script that hangs.
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            {
                Sleep(1);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        EXPECT_TRUE(script.finished());
    }
    MSG message{};
    // Empties the queue after the script is gone, so a command still waiting there is delivered
    // before the receiver is checked.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(receiver.selected, std::vector<std::int64_t>{1});
    // Opening the menu asked the items: Save's receiver refused it.
    EXPECT_FALSE(file->getItemAt(1)->isEnabled());
    EXPECT_TRUE(file->getItemAt(0)->isEnabled());

    window->setMenuBar(nullptr);
    // Read while the window still exists: taking the bar off must remove the native menu without
    // closing the window.
    EXPECT_EQ(GetMenu(hwnd), nullptr);
    EXPECT_FALSE(bar->hasFlag(UMenuBar::kAttachedToWindow));
    window->closeNow();
    setPlatformMenuFactory(previousMenus);
    setPlatformWindowFactory(previousWindows);
}
} // namespace
