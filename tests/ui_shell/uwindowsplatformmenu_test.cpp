/*
 * Checks the native menus that createWindowsPlatformMenu makes for the framework's UMenu, by
 * reading the real HMENU back through Win32 and by driving popups with scripted keys and clicks.
 * The fixture puts that factory in place before a test, and afterwards restores the earlier
 * factory and the language index, because both outlive a single test. A UMenu has its native menu
 * from attachPlatform() to detachPlatform(), or while popup() runs, so the tests ask for a handle
 * only after attaching. Items are read by position, which makes hidden, removed and
 * column-breaking items visible as shifts in the native menu.
 */
#include "ui/shell/uwindowsplatformmenu.h"

#include "base/fmessage.h"
#include "files/languagetable.h"
#include "platform/win32.h"
#include "tests/platform/dialogscript.h"
#include "ui/shell/platformmenufactory.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The framework's menus on the platform's native menus.
class NativeMenuTest : public ::testing::Test
{
protected:
    void SetUp() override { previous = setPlatformMenuFactory(createWindowsPlatformMenu); }
    void TearDown() override
    {
        setPlatformMenuFactory(previous);
        LanguageTable::instance().setCurrentIndex(language);
    }

    // Gives null both for a menu that has no platform menu and for one whose platform menu is of
    // another type, since the cast yields null for either.
    static HMENU handleOf(UMenu* menu)
    {
        auto* platform = dynamic_cast<UWindowsPlatformMenu*>(menu->getPlatformMenu());
        return platform ? platform->getHandle() : nullptr;
    }
    // A caller that passes text must give room for 64 characters, the terminator included, because
    // cch promises that much to Windows. Without text the string is not asked for. A failed read
    // is reported with its position and returns the zeroed fields, so the test goes on.
    static MENUITEMINFOW infoAt(HMENU menu, UINT position, char16_t* text = nullptr)
    {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | (text ? MIIM_STRING : 0);
        info.dwTypeData = text;
        info.cch = text ? 64 : 0;
        EXPECT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info)) << position;
        return info;
    }
    static std::u16string textAt(HMENU menu, UINT position)
    {
        char16_t text[64] = {};
        infoAt(menu, position, text);
        return text;
    }

    PlatformMenuFactory previous = nullptr;
    // Read when the fixture is constructed, before a test body can change the index, so TearDown
    // has the right one to put back.
    const std::int32_t language = LanguageTable::instance().uiLanguageIndex();
};

// The mark goes before the matching letter of the title: with 'A', "Save As" is marked at the
// capital, not at the small a of "Save". A letter the title lacks, such as 'x' in "Save", leaves
// it unmarked. Asian languages get the letter in parentheses after the title, and a shortcut
// follows a tab.
TEST_F(NativeMenuTest, ItemTextsMarkTheMnemonicAndShowTheShortcut)
{
    const struct
    {
        const char16_t* title;
        char16_t mnemonic;
        UKeyCode shortcut;
        bool asian;
        const char16_t* text;
    } cases[] = {
        {u"File", u'F', {}, false, u"&File"},
        {u"File", u'F', {}, true, u"File(&F)"},
        {u"Save As", u'A', {}, false, u"Save &As"},
        {u"Save", u'x', {}, false, u"Save"},
        {u"Save", u'S', {u's', 0, UKeyCode::kControl}, false, u"&Save\tCtrl+S"},
        {u"Open", 0, {0, UKeyCode::kF1, 0}, false, u"Open\tF1"},
    };
    for (const auto& c : cases)
    {
        LanguageTable::instance().setCurrentIndex(c.asian ? 3 : 0);
        // The texts depend on the language kind, so a language table in which index 3 is not Asian
        // or index 0 is stops the test here instead of failing on the texts.
        ASSERT_EQ(LanguageTable::isAsian(LanguageTable::instance().uiLanguageIndex()), c.asian);
        UMenu menu(u"M", 0, nullptr);
        UCommandMenuItem* item = menu.addItem(c.title, 1, nullptr);
        item->setMnemonic(c.mnemonic);
        item->setShortcut(c.shortcut);
        EXPECT_EQ(UWindowsPlatformMenu::itemText(item), c.text);
    }
    // A menu that keeps its mnemonics fixed shows none.
    UMenu fixed(u"M", UMenuItem::kMnemonicFixed, nullptr);
    UCommandMenuItem* item = fixed.addItem(u"File", 1, nullptr);
    item->setMnemonic(u'F');
    EXPECT_EQ(UWindowsPlatformMenu::itemText(item), u"File");
}

TEST_F(NativeMenuTest, AttachedMenusMirrorTheirItemsAndChanges)
{
    LanguageTable::instance().setCurrentIndex(0);
    UMenu* menu = new UMenu(u"Edit", 0, nullptr);
    UCommandMenuItem* cut = menu->addItem(u"Cut", 1, nullptr);
    UCommandMenuItem* copy = menu->addItem(u"Copy", 2, nullptr);
    menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
    auto* more = new UMenu(u"More", 0, nullptr);
    more->addItem(u"Paste Special", 3, nullptr);
    menu->appendItem(more);
    // Set before attaching, so the native menu has to take these states over when it is made; the
    // changes further down reach a menu that already exists.
    copy->setChecked(true);
    cut->setEnabled(false);
    menu->attachPlatform();
    HMENU handle = handleOf(menu);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(GetMenuItemCount(handle), 4);
    // No mnemonic was set on these items, so the marks show letters chosen for them, with Copy
    // moving on to its second letter.
    EXPECT_EQ(textAt(handle, 0), u"&Cut");
    EXPECT_EQ(textAt(handle, 1), u"C&opy"); // C is Cut's
    // The native ID is the item's own getID(), not the tag given to addItem.
    EXPECT_EQ(infoAt(handle, 0).wID, static_cast<UINT>(cut->getID()));
    // The whole state is compared, not one bit, so an additional flag such as a check or a default
    // mark would fail too.
    EXPECT_EQ(infoAt(handle, 0).fState, MFS_GRAYED);
    EXPECT_EQ(infoAt(handle, 1).fState, MFS_CHECKED);
    EXPECT_EQ(infoAt(handle, 2).fType & MFT_SEPARATOR, MFT_SEPARATOR);
    EXPECT_EQ(infoAt(handle, 3).hSubMenu, handleOf(more));
    MENUINFO style{};
    style.cbSize = sizeof style;
    style.fMask = MIM_STYLE;
    ASSERT_TRUE(GetMenuInfo(handle, &style));
    EXPECT_EQ(style.dwStyle, MNS_CHECKORBMP);

    cut->setEnabled(true);
    copy->setChecked(false);
    copy->setTitle(u"Duplicate");
    EXPECT_EQ(infoAt(handle, 0).fState, 0u);
    EXPECT_EQ(infoAt(handle, 1).fState, 0u);
    EXPECT_EQ(textAt(handle, 1), u"Duplicate"); // the mnemonic o is not in it
    // Hiding takes the item out of the native menu, 4 entries becoming 3, and showing it must put
    // it back at position 1, between Cut and the separator.
    copy->setHidden(true);
    EXPECT_EQ(GetMenuItemCount(handle), 3);
    copy->setHidden(false);
    EXPECT_EQ(infoAt(handle, 1).wID, static_cast<UINT>(copy->getID()));

    // The handle was fetched earlier because the menu can no longer be asked for it; detaching
    // must destroy the native menu itself.
    menu->detachPlatform();
    EXPECT_FALSE(IsMenu(handle));
    menu->release();
}

TEST_F(NativeMenuTest, ALongMenuOpensAFurtherColumnAndRemovingKeepsIt)
{
    UMenu* menu = new UMenu(u"Long", 0, nullptr);
    for (int i = 0; i < 200; ++i)
        menu->addItem(u"Item", i + 1, nullptr);
    menu->attachPlatform();
    HMENU handle = handleOf(menu);
    std::vector<UINT> breaks;
    for (UINT i = 0; i < 200; ++i)
        if (infoAt(handle, i).fType & MFT_MENUBARBREAK)
            breaks.push_back(i);
    // Each column is as long as the first: the break comes with the first
    // item inserted after the column passed the work area's height.
    ASSERT_GE(breaks.size(), 2u);
    EXPECT_GT(breaks[0], 10u);
    EXPECT_EQ(breaks[1], 2 * breaks[0]);
    // Removing item 0 moves the others up by one. The item that opened the second column keeps its
    // break, now one position earlier: a break at 40 is found at 39.
    menu->removeItem(menu->getItemAt(0));
    EXPECT_TRUE(infoAt(handle, breaks.front() - 1).fType & MFT_MENUBARBREAK);
    menu->release();
}

// A menu that breaks into columns spreads its items evenly over as many
// columns as the plain layout needs: no short last column. A short one
// stays in one column.
TEST_F(NativeMenuTest, AMenuThatBreaksIntoColumnsHasColumnsOfEqualLength)
{
    const auto breaksOf = [](std::uint32_t flags, int count)
    {
        UMenu* menu = new UMenu(u"Long", flags, nullptr);
        for (int i = 0; i < count; ++i)
            menu->addItem(u"Item", i + 1, nullptr);
        menu->attachPlatform();
        std::vector<UINT> breaks;
        for (UINT i = 0; i < static_cast<UINT>(count); ++i)
            if (infoAt(handleOf(menu), i).fType & MFT_MENUBARBREAK)
                breaks.push_back(i);
        menu->release();
        return breaks;
    };
    const std::vector<UINT> plain = breaksOf(0, 200);
    ASSERT_GE(plain.size(), 1u);
    const std::vector<UINT> even = breaksOf(UMenuItem::kBreaksIntoColumns, 200);
    ASSERT_EQ(even.size(), plain.size());
    // The column count is one more than the breaks, and this divides 200 by it, rounding up. With
    // 2 breaks there are 3 columns: 202 / 3 gives 67, so the breaks fall at 67 and 134 and the
    // last column holds 66.
    const UINT perColumn = (200 + static_cast<UINT>(even.size())) / static_cast<UINT>(even.size() + 1);
    for (std::size_t k = 0; k < even.size(); ++k)
        EXPECT_EQ(even[k], (k + 1) * perColumn);
    EXPECT_LT(even.front(), plain.front()) << "the first column gives items to the last";
    EXPECT_TRUE(breaksOf(UMenuItem::kBreaksIntoColumns, 5).empty());
}

// The framework menu popped up on the platform: keys and a click choose,
// Escape cancels, and the chosen item fires.
class Receiver : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("MenuSelect"))
            selected.push_back(message->getInt("Tag"));
        return 1;
    }
    std::vector<std::int64_t> selected;
};

TEST_F(NativeMenuTest, APoppedUpMenuAnswersTheChosenItem)
{
    // Windows tracks a popup menu on behalf of an owner window, so one is shown, activated and
    // focused before the first popup.
    HWND owner = CreateWindowExW(0, u"STATIC", u"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    SetActiveWindow(owner);
    SetFocus(owner);
    Receiver receiver;
    UMenu* menu = new UMenu(u"Popup", 0, nullptr);
    menu->addItem(u"One", 1, &receiver);
    menu->addItem(u"Two", 2, &receiver);
    auto* sub = new UMenu(u"More", 0, nullptr);
    sub->addItem(u"Three", 3, &receiver);
    menu->appendItem(sub);

    using dialogscript::key;
    std::int32_t tag = 0;
    {
        // The script is set up first because popup() returns only once the menu has closed.
        // Nothing is selected at the start: the first Down selects One, the second Two, which is
        // index 1 with tag 2.
        dialogscript::Script script({key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)});
        EXPECT_EQ(menu->popup(Point(50, 50), -1, &tag), 1);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(tag, 2);
    {
        // Up from no selection wraps round to More, and Right opens it on Three. The result is 2,
        // the index of More in the popped menu, while the tag is that of Three.
        dialogscript::Script script({key(VK_UP), key(VK_RIGHT), key(VK_RETURN)});
        EXPECT_EQ(menu->popup(Point(50, 50), -1, &tag), 2);
    }
    EXPECT_EQ(tag, 3);
    {
        dialogscript::Script script({dialogscript::type(u"o")}); // One's mnemonic
        EXPECT_EQ(menu->popup(Point(50, 50), -1, &tag), 0);
    }
    {
        // The step is a function because the menu's window exists only while the popup runs. The
        // point just inside its top left corner falls on the first item, One.
        dialogscript::Script script({[]
                                     {
                                         RECT r{};
                                         GetWindowRect(win32::trackedMenuWindow(0), &r);
                                         win32::injectClick(POINT{r.left + 20, r.top + 8});
                                     }});
        EXPECT_EQ(menu->popup(Point(50, 50), -1, &tag), 0);
    }
    {
        dialogscript::Script script({key(VK_DOWN), key(VK_ESCAPE)});
        // A value no item has as its tag, so that a cancelled popup is seen to leave the variable
        // alone.
        tag = -7;
        EXPECT_EQ(menu->popup(Point(50, 50), -1, &tag), -1);
        EXPECT_EQ(tag, -7);
    }
    // In order: Two by keys, Three in the submenu, One by its mnemonic and One by the click; the
    // cancelled popup adds nothing.
    EXPECT_EQ(receiver.selected, (std::vector<std::int64_t>{2, 3, 1, 1}));
    EXPECT_EQ(menu->getPlatformMenu(), nullptr);
    menu->release();
    DestroyWindow(owner);
}
} // namespace
