/*
 * Takes menus from single items up to whole trees, with a receiver that logs its messages and a
 * recording menu in place of the platform's. A choice travels from an item to its receiver as
 * "MenuSelect"; an update first asks "MenuCanSelect" and sets the item's state from the answer.
 * Attached menus pass their changes on to the recording side, where the tests read them back. The
 * last tests build the same menus through the plug-in interfaces, where a wrapper turns the two
 * messages into calls on the plug-in's target.
 */
#include "ui/shell/umenu.h"

#include "base/classfactory.h"
#include "base/fmessage.h"
#include "files/languagetable.h"
#include "platform/win32/wintypes.h"
#include "recordingplatformmenu.h"
#include "ui/shell/iplatformmenu.h"
#include "ui/shell/platformmenufactory.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/upluginmenutarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Answers "MenuCanSelect" with a set answer and counts "MenuSelect".
class Receiver : public CmObject
{
public:
    // 1 tells the sender that the selection was taken, 0 that the message means nothing to this
    // receiver.
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("MenuCanSelect"))
        {
            asked.push_back(message->getInt("Tag"));
            return canSelect;
        }
        if (message->isNamed("MenuSelect"))
        {
            selected.push_back(message->getInt("Tag"));
            selectedItem = message->getObject("MenuItem");
            return 1;
        }
        return 0;
    }
    // 1 lets an update enable the items unless a test sets another answer.
    std::int32_t canSelect = 1;
    std::vector<std::int64_t> asked;
    std::vector<std::int64_t> selected;
    // A bare pointer without a reference, good for comparing while the menu still lives.
    CmObject* selectedItem = nullptr;
};

class MenuTest : public ::testing::Test
{
protected:
    // A menu "File" with Open (1), Save (2), a separator and a sub-menu
    // "Recent" holding One (10) and Two (11).
    UMenu* makeFileMenu()
    {
        auto* menu = new UMenu(u"File", 0, nullptr);
        menu->addItem(u"Open", 1, &receiver);
        menu->addItem(u"Save", 2, &receiver);
        menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        auto* recent = new UMenu(u"Recent", 0, nullptr);
        recent->addItem(u"One", 10, &receiver);
        recent->addItem(u"Two", 11, &receiver);
        menu->appendItem(recent);
        return menu;
    }

    // Puts the recording menus in place of the platform's for as long as the fixture lives, so
    // attaching and popping up need no display.
    PlatformMenuScope platformMenus;
    Receiver receiver;
};

// Exactly 100 characters still pass whole; 101 are cut to 96 and three dots, so the cut title has
// 99.
TEST_F(MenuTest, LongTitlesAreCutToNinetySixCharactersAndAnEllipsis)
{
    const std::u16string hundred(100, u'x');
    const std::u16string hundredOne(101, u'y');
    UCommandMenuItem kept(hundred.c_str(), 0, nullptr, nullptr, 0);
    UCommandMenuItem cut(hundredOne.c_str(), 0, nullptr, nullptr, 0);
    EXPECT_EQ(text(kept.getTitle()), hundred);
    EXPECT_EQ(text(cut.getTitle()), std::u16string(96, u'y') + u"...");
}

// IDs are handed out as items are made and come back when they go: B's number is free again after
// its release, and D gets it rather than a new one.
TEST_F(MenuTest, ItemsHaveTheLowestFreeIdsAndGiveThemBack)
{
    auto* a = new UCommandMenuItem(u"A", 0, nullptr, nullptr, 0);
    auto* b = new UCommandMenuItem(u"B", 0, nullptr, nullptr, 0);
    auto* c = new UCommandMenuItem(u"C", 0, nullptr, nullptr, 0);
    // The platform's popup answers 0 when nothing was chosen.
    EXPECT_GE(a->getID(), 100);
    EXPECT_NE(a->getID(), b->getID());
    // Read before the release, since b may not be touched afterwards.
    const std::int32_t freed = b->getID();
    b->release();
    auto* d = new UCommandMenuItem(u"D", 0, nullptr, nullptr, 0);
    EXPECT_EQ(d->getID(), freed);
    a->release();
    c->release();
    d->release();
}

TEST_F(MenuTest, KeepEnabledRefusesDisablingUnlessTheBarIsDisabled)
{
    UCommandMenuItem item(u"Quit", 0, nullptr, nullptr, UMenuItem::kKeepEnabled);
    item.setEnabled(false);
    EXPECT_TRUE(item.isEnabled());
    // This flag lifts the protection: the same call that was ignored above now disables the item.
    item.setFlag(UMenuItem::kDisabledWithBar, true);
    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
}

// The receiver's answer to "MenuCanSelect": 1 enables, 100 leaves the
// state, anything else disables; no receiver disables; a fixed state is
// never asked.
TEST_F(MenuTest, UpdateEnabledAsksTheReceivers)
{
    // The answer 100 is tried from both states, as only that shows that it leaves the state alone
    // instead of setting one.
    const struct
    {
        std::int32_t answer;
        bool before;
        bool after;
    } cases[] = {
        {1, false, true}, {100, true, true}, {100, false, false}, {0, true, false}, {-1, true, false}};
    for (const auto& c : cases)
    {
        UMenu* menu = new UMenu(u"Edit", 0, nullptr);
        UCommandMenuItem* item = menu->addItem(u"Cut", 7, &receiver);
        item->setEnabled(c.before);
        receiver.canSelect = c.answer;
        // True also in the rows that disable the menu's single item: the answer is not that item's
        // state.
        EXPECT_TRUE(menu->updateEnabled());
        EXPECT_EQ(item->isEnabled(), c.after) << c.answer << " " << c.before;
        menu->release();
    }
    // One question for each of the five rows, so an update asks an item's receiver exactly once.
    EXPECT_EQ(receiver.asked, (std::vector<std::int64_t>{7, 7, 7, 7, 7}));

    UMenu* menu = new UMenu(u"Edit", 0, nullptr);
    UCommandMenuItem* orphan = menu->addItem(u"Nothing", 1, nullptr);
    UCommandMenuItem* fixed = menu->addItem(u"Fixed", 2, &receiver, nullptr, UMenuItem::kEnabledFixed);
    receiver.canSelect = 0;
    // The rows above left their tags here; the check below needs an empty list to prove that
    // neither item asked.
    receiver.asked.clear();
    menu->updateEnabled();
    EXPECT_FALSE(orphan->isEnabled());
    EXPECT_TRUE(orphan->select()); // does nothing, handled
    EXPECT_TRUE(fixed->isEnabled());
    EXPECT_TRUE(receiver.asked.empty());
    menu->release();
}

// Update and tidy do different things: the update disables the empty sub-menu, and the tidy takes
// it and the separator left dangling before it out of sight. The parent stays enabled through its
// other items.
TEST_F(MenuTest, AnEmptiedSubMenuIsDisabledByTheUpdateAndHiddenByTheTidy)
{
    UMenu* menu = makeFileMenu();
    // The title is given in lower case on purpose, as this lookup ignores case.
    auto* recent = static_cast<UMenu*>(menu->findItemByTitle(u"recent"));
    ASSERT_NE(recent, nullptr);
    recent->removeAll();
    menu->updateEnabled();
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_TRUE(menu->isEnabled());
    menu->tidy();
    EXPECT_TRUE(recent->isHidden());
    // The separator before it is now the last visible item.
    EXPECT_TRUE(menu->getItemAt(2)->isHidden());
    menu->release();
}

// The item lies in the sub-menu, and nothing is attached to a platform: selecting it directly is
// enough to reach its receiver.
TEST_F(MenuTest, SelectSendsMenuSelectWithTheItemAndTag)
{
    UMenu* menu = makeFileMenu();
    UMenuItem* two = menu->findItemByTag(11);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->select());
    EXPECT_EQ(receiver.selected, std::vector<std::int64_t>{11});
    EXPECT_EQ(receiver.selectedItem, two);
    menu->release();
}

// Deep indexes number the items of a sub-menu in its place and skip the sub-menu itself: Open 0,
// Save 1, the separator 2, One 3, Two 4. Counting everything adds "Recent" and gives 6.
TEST_F(MenuTest, LookupsByTagTitleIdAndDeepIndex)
{
    UMenu* menu = makeFileMenu();
    EXPECT_EQ(menu->countItems(), 4);
    EXPECT_EQ(menu->countItemsDeep(), 5); // Open, Save, separator, One, Two
    EXPECT_EQ(menu->countAll(), 6);
    EXPECT_EQ(text(menu->itemAtDeepIndex(3)->getTitle()), u"One");
    EXPECT_EQ(menu->itemAtDeepIndex(5), nullptr);
    EXPECT_EQ(menu->itemAtDeepIndex(-1), nullptr);
    EXPECT_EQ(menu->deepIndexOf(menu->findItemByTag(11)), 4);
    // A menu has no place in its own numbering.
    EXPECT_EQ(menu->deepIndexOf(menu), -1);
    EXPECT_EQ(menu->findItemByTag(0), nullptr); // the separator has tag 0 but is never found
    EXPECT_EQ(menu->findItemByTag(99), nullptr);
    EXPECT_EQ(text(menu->findItemByTitle(u"SAVE")->getTitle()), u"Save");
    EXPECT_EQ(menu->findItemByTitleExact(u"SAVE"), nullptr);
    UMenuItem* one = menu->findItemByTag(10);
    EXPECT_EQ(menu->findItemByID(one->getID()), one);
    // Counted within "Recent", where One comes first, although its deep index is 3.
    EXPECT_EQ(one->indexInParent(), 0);
    EXPECT_EQ(menu->indexOf(one), -1); // not a direct item
    menu->release();
}

// Starts with a separator in front, a doubled one in the middle and one at the end; after the tidy
// just a single one between A and B is left.
TEST_F(MenuTest, TidyingHidesRedundantSeparatorsAndShowsNeededOnes)
{
    UMenu menu(u"M", 0, nullptr);
    for (const char16_t* title : {u"~-~", u"A", u"~-~", u"~-~", u"B", u"~-~"})
        menu.addItem(title, 0, nullptr);
    menu.tidy();
    std::vector<std::u16string> visible;
    for (UMenuItem* item : menu.getItems())
        if (!item->isHidden())
            visible.push_back(text(item->getTitle()));
    EXPECT_EQ(visible, (std::vector<std::u16string>{u"A", u"~-~", u"B"}));

    // Hiding A makes the first remaining separator redundant; showing it
    // again brings the separator back.
    menu.getItemAt(1)->setHidden(true);
    // Hiding an item does not move the separators by itself; each change needs its own tidy.
    menu.tidy();
    EXPECT_TRUE(menu.getItemAt(2)->isHidden());
    menu.getItemAt(1)->setHidden(false);
    menu.tidy();
    EXPECT_FALSE(menu.getItemAt(2)->isHidden());
}

TEST_F(MenuTest, AttachingMirrorsVisibleItemsAndPassesChangesOn)
{
    UMenu* menu = makeFileMenu();
    // Hidden before the menu is attached, so the platform side never hears of Save at first.
    menu->getItemAt(1)->setHidden(true); // Save
    menu->attachPlatform();
    RecordingPlatformMenu* platform = RecordingPlatformMenu::of(menu);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->titles(), (std::vector<std::u16string>{u"Open", u"~-~", u"Recent"}));
    EXPECT_EQ(platform->refreshes, 1);
    // Positions count hidden items too, so "Recent" is at 3 here although it is the third title on
    // the platform side.
    auto* recent = static_cast<UMenu*>(menu->getItemAt(3));
    ASSERT_NE(RecordingPlatformMenu::of(recent), nullptr);

    UMenuItem* open = menu->getItemAt(0);
    open->setTitle(u"Open...");
    open->setEnabled(false);
    open->setChecked(true);
    open->setShortcut(UKeyCode(u'o', 0, UKeyCode::kControl));
    // Each setter sends its own notice at once and in the order of the calls; nothing is gathered
    // up.
    const std::vector<std::pair<UMenuItem*, std::int32_t>> expected{{open, IPlatformMenu::kTitleChanged},
                                                                    {open, IPlatformMenu::kEnabledChanged},
                                                                    {open, IPlatformMenu::kCheckedChanged},
                                                                    {open, IPlatformMenu::kShortcutChanged}};
    EXPECT_EQ(platform->updates, expected);

    // Showing Save inserts it at its place among the present items; an item
    // inserted later goes in at once.
    menu->getItemAt(1)->setHidden(false);
    // Goes in front of everything and moves Save from position 1 to 2, which is why the removal
    // below asks for 2.
    menu->insertItem(0, u"New", 3, &receiver);
    EXPECT_EQ(platform->titles(),
              (std::vector<std::u16string>{u"New", u"Open...", u"Save", u"~-~", u"Recent"}));
    menu->removeItem(menu->getItemAt(2));
    EXPECT_EQ(platform->titles(), (std::vector<std::u16string>{u"New", u"Open...", u"~-~", u"Recent"}));

    // Detaching reaches down into the sub-menu and its items as attaching did.
    menu->detachPlatform();
    EXPECT_EQ(RecordingPlatformMenu::of(menu), nullptr);
    EXPECT_EQ(RecordingPlatformMenu::of(recent), nullptr);
    EXPECT_FALSE(open->isAttached());
    menu->release();
}

// Titles are served in their order. "Save" takes S; "Save As" finds S gone and takes a; "Sa" has
// nothing left, and "..." has no letter at all. With the fixed item that makes "Sa---", where a
// dash stands for no mnemonic.
TEST_F(MenuTest, MnemonicsTakeTheFirstFreeLetter)
{
    // Sets the language explicitly, so the letters do not hang on what an earlier test chose.
    LanguageTable::instance().setCurrentIndex(0);
    UMenu menu(u"M", 0, nullptr);
    for (const char16_t* title : {u"Save", u"Save As", u"Sa", u"..."})
        menu.addItem(title, 0, nullptr);
    UCommandMenuItem* fixed = menu.addItem(u"Fixed", 0, nullptr, nullptr, UMenuItem::kMnemonicFixed);
    fixed->setMnemonic(u'x'); // refused as well
    menu.assignMnemonics();
    std::u16string mnemonics;
    for (UMenuItem* item : menu.getItems())
        mnemonics.push_back(item->getMnemonic() ? item->getMnemonic() : u'-');
    // "Sa" finds both letters taken; "F" of Fixed is still free but fixed.
    EXPECT_EQ(mnemonics, u"Sa---");
}

// The lookup does more than find: it selects the item it hits, and the receiver's log shows it.
// The shortcut is set by character but asked for by key code, and both forms must meet.
TEST_F(MenuTest, ShortcutsSelectTheirItemAlsoInSubMenus)
{
    UMenu* menu = makeFileMenu();
    menu->findItemByTag(11)->setShortcut(UKeyCode(u't', 0, UKeyCode::kControl));
    menu->findItemByTag(11)->setEnabled(false); // not consulted
    EXPECT_TRUE(menu->findItemByShortcut(UKeyCode(0, 0xA4, UKeyCode::kControl)));
    EXPECT_EQ(receiver.selected, std::vector<std::int64_t>{11});
    // The same key without Control is another shortcut and finds nothing.
    EXPECT_FALSE(menu->findItemByShortcut(UKeyCode(0, 0xA4, 0)));
    menu->release();
}

TEST_F(MenuTest, PopupAnswersTheChosenItemsDeepIndexAndDetachesAgain)
{
    UMenu* menu = makeFileMenu();
    // Stands for the user: the recording menu calls it while the popup is open and takes its
    // result as the item chosen.
    RecordingPlatformMenu::choice = [](UMenu* popped) { return popped->findItemByTag(10); };
    std::int32_t tag = 0;
    // The answer 3 is the deep index of One, after Open, Save and the separator. The 1 passed in
    // is the position of the item to be checked, Save, and the tag of the choice is written
    // through the pointer.
    EXPECT_EQ(menu->popup(Point(40, 50), 1, &tag, 11), 3);
    EXPECT_EQ(tag, 10);
    EXPECT_EQ(receiver.selected, std::vector<std::int64_t>{10});
    EXPECT_TRUE(menu->getItemAt(1)->isChecked());
    // The menu was not attached before, so the popup attached it for the time being and undid
    // that.
    EXPECT_EQ(menu->getPlatformMenu(), nullptr);

    // With an out item the choice is handed over, not selected.
    receiver.selected.clear();
    UMenuItem* chosen = nullptr;
    // The tag pointer may be null when the caller does not want the tag.
    EXPECT_EQ(menu->popup(Point(0, 0), -1, nullptr, UMenu::kNoDefaultTag, &chosen), 3);
    EXPECT_EQ(chosen, menu->findItemByTag(10));
    EXPECT_TRUE(receiver.selected.empty());

    // Closed without a choice; an attached menu stays attached.
    RecordingPlatformMenu::choice = nullptr;
    EXPECT_EQ(menu->popup(Point(0, 0), -1, &tag), -1);
    EXPECT_EQ(menu->getPlatformMenu(), nullptr);
    // Attached by its owner this time, so the popup finds a platform menu in place and must not
    // take it away.
    menu->attachPlatform();
    EXPECT_EQ(menu->popup(Point(0, 0), -1, &tag), -1);
    EXPECT_NE(menu->getPlatformMenu(), nullptr);
    menu->release();

    UMenu empty(u"E", 0, nullptr);
    RecordingPlatformMenu::choice = [](UMenu*) -> UMenuItem*
    {
        ADD_FAILURE() << "an empty menu popped up";
        return nullptr;
    };
    // An empty menu answers -1 without asking the platform, as the choice above would report a
    // failure if it were called.
    EXPECT_EQ(empty.popup(Point(0, 0), -1, &tag), -1);
    EXPECT_EQ(empty.getPlatformMenu(), nullptr);
}

// The default is named by tag and may lie deep in the tree: Two is marked in "Recent", and
// "Recent" in the menu that holds it.
TEST_F(MenuTest, TheDefaultItemAndItsSubMenusAreMarked)
{
    UMenu* menu = makeFileMenu();
    std::vector<UMenuItem*> defaults;
    // The marks have to be copied while the popup is open, since its platform menus are gone when
    // it returns. The sub-menu's come first, then those of the top menu.
    RecordingPlatformMenu::choice = [&](UMenu* popped)
    {
        auto* recent = static_cast<UMenu*>(popped->getItemAt(3));
        defaults = RecordingPlatformMenu::of(recent)->defaults;
        const auto& top = RecordingPlatformMenu::of(popped)->defaults;
        defaults.insert(defaults.end(), top.begin(), top.end());
        return nullptr;
    };
    // An odd starting value proves that the tag is left untouched when nothing is chosen.
    std::int32_t tag = -5;
    EXPECT_EQ(menu->popup(Point(0, 0), -1, &tag, 11), -1);
    EXPECT_EQ(tag, -5);
    EXPECT_EQ(defaults, (std::vector<UMenuItem*>{menu->findItemByTag(11), menu->getItemAt(3)}));
    menu->release();
}

TEST_F(MenuTest, PathNamesNeedAMenuBar)
{
    UMenu* menu = makeFileMenu();
    String path;
    // The answer is false for want of a bar, yet the path is filled in as far as the menus reach.
    EXPECT_FALSE(menu->findItemByTag(10)->getPathName(path));
    EXPECT_EQ(text(path), u"File/Recent/One");
    menu->release();
}

// A plug-in's menu target, reached through the item's interface.
class PluginTarget : public IPluginMenuTarget
{
public:
    // Hands out a counted reference that the caller has to release; an unknown interface gets null
    // and no reference.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPluginMenuTarget::iid || iid == FUnknown::iid)
        {
            addRef();
            *obj = static_cast<IPluginMenuTarget*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++count; }
    // Only counts and never deletes, since the target lives on the test's stack.
    std::uint32_t release() override { return --count; }
    std::int32_t onMenuSelect(IMenuItem* item) override
    {
        selectedTag = item->getTag();
        return S_OK;
    }
    std::int32_t onMenuCanSelect(IMenuItem*) override { return answer; }
    std::uint32_t count = 1;
    std::int32_t answer = S_OK;
    // Stays at -1 until a selection arrives, which lets a test tell that none did.
    std::int32_t selectedTag = -1;
};

// Follows a plug-in's steps: make a menu and an item by class ID, put one into the other, give the
// item a target and let messages flow to it. The references are counted by hand all the way, and
// the target's count is checked at the end.
TEST_F(MenuTest, PluginsBuildMenusThroughTheInterfaces)
{
    FUnknown* made = ClassFactory::instance()->createByClassID(IMenu::iid);
    ASSERT_NE(made, nullptr);
    IMenu* menu = nullptr;
    ASSERT_EQ(made->queryInterface(IMenu::iid, reinterpret_cast<void**>(&menu)), S_OK);
    // The query took a reference of its own, so the one from the factory can go.
    made->release();

    FUnknown* madeItem = ClassFactory::instance()->createByClassID(IMenuItem::iid);
    ASSERT_NE(madeItem, nullptr);
    IMenuItem* item = nullptr;
    ASSERT_EQ(madeItem->queryInterface(IMenuItem::iid, reinterpret_cast<void**>(&item)), S_OK);
    madeItem->release();
    item->setTitle(u"Plug");
    item->setTag(5);
    // -1 appends. The separator then goes in at 0, which pushes the item to position 1.
    EXPECT_EQ(menu->insertItem(item, -1), S_OK);
    EXPECT_EQ(menu->insertItem(nullptr, 0), S_OK); // a separator
    Receiver notAnItem;
    // Something that is no menu item is refused and leaves the count at 2.
    EXPECT_EQ(menu->insertItem(&notAnItem, 0), E_INVALIDARG);
    EXPECT_EQ(menu->count(), 2);
    EXPECT_EQ(menu->itemAt(0)->getKind(), IMenuItem::kSeparator);
    EXPECT_EQ(menu->findItemByTag(5), item);
    EXPECT_EQ(menu->deepIndexOf(item), 1);
    EXPECT_EQ(item->getParentMenu(), menu);

    PluginTarget plugin;
    EXPECT_EQ(item->setTarget(&plugin), S_OK);
    EXPECT_EQ(item->getTarget(), &plugin);
    // The interface has no call for an update, so the test goes to the item behind it for enabling
    // and selecting.
    UMenuItem* inner = menuItemOf(item);
    ASSERT_NE(inner, nullptr);
    // S_OK enables, E_NOTIMPL leaves the state as it was, tried from both sides, and another
    // failure disables.
    const struct
    {
        std::int32_t answer;
        bool enabledBefore;
        bool enabledAfter;
    } cases[] = {
        {S_OK, false, true}, {E_NOTIMPL, false, false}, {E_NOTIMPL, true, true}, {E_FAIL, true, false}};
    for (const auto& c : cases)
    {
        plugin.answer = c.answer;
        inner->setEnabled(c.enabledBefore);
        EXPECT_EQ(inner->updateEnabled(), c.enabledAfter) << std::hex << c.answer;
    }
    inner->select();
    EXPECT_EQ(plugin.selectedTag, 5);
    EXPECT_EQ(item->setState(IMenuItem::kStateChecked), S_OK);
    EXPECT_EQ(item->getState(), IMenuItem::kStateChecked);

    EXPECT_EQ(item->setTarget(nullptr), S_OK);
    EXPECT_EQ(item->getTarget(), nullptr);
    // The count began at 1 for the test itself; anything higher would mean a reference was kept.
    EXPECT_EQ(plugin.count, 1u); // the wrapper let it go
    // Gives up just the test's reference; the menu still holds the item until it is emptied.
    item->release();
    EXPECT_EQ(menu->removeAll(), S_OK);
    EXPECT_EQ(menu->count(), 0);
    menu->release();
}

// The answers differ in kind: -1 refuses a message the wrapper knows but has no target for, 0
// leaves alone one it does not know.
TEST_F(MenuTest, PluginTargetWithoutAnObjectRefusesBothMessages)
{
    UPluginMenuTarget* empty = new UPluginMenuTarget(nullptr);
    FMessage select("MenuSelect");
    FMessage canSelect("MenuCanSelect");
    FMessage other("Other");
    EXPECT_EQ(empty->receiveMessage(&select), -1);
    EXPECT_EQ(empty->receiveMessage(&canSelect), -1);
    EXPECT_EQ(empty->receiveMessage(&other), 0);
    empty->release();

    PluginTarget plugin;
    UPluginMenuTarget* wrapper = new UPluginMenuTarget(&plugin);
    // The messages carry no item here, so the plug-in is not called: its tag stays at -1, although
    // the selection is answered with 1.
    EXPECT_EQ(wrapper->receiveMessage(&select), 1); // no item: handled all the same
    EXPECT_EQ(wrapper->receiveMessage(&canSelect), 0);
    EXPECT_EQ(plugin.selectedTag, -1);
    wrapper->release();
}
} // namespace
