#include "platform/win32.h"
#include "platform/win32/user32input.h"

#include "dialogscript.h"
#include "tempfolder.h"
#include "windowtesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace windowtesting;
using dialogscript::key;
using dialogscript::Script;

namespace
{
MENUITEMINFOW itemInfo(UINT id, const char16_t* text, UINT state = 0, HMENU sub = nullptr)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | (text ? MIIM_STRING : MIIM_FTYPE) | (sub ? MIIM_SUBMENU : 0);
    info.wID = id;
    info.fState = state;
    info.fType = text ? MFT_STRING : MFT_SEPARATOR;
    info.dwTypeData = const_cast<LPWSTR>(text);
    info.hSubMenu = sub;
    return info;
}

void append(HMENU menu, const MENUITEMINFOW& info)
{
    ASSERT_TRUE(InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info));
}

std::u16string textAt(HMENU menu, UINT position)
{
    char16_t buffer[64] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = buffer;
    info.cch = 64;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info))
        return u"<none>";
    return buffer;
}

TEST(User32Menu, ItemsAreInsertedFoundAndChangedByPositionOrCommand)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    append(sub, itemInfo(20, u"Deep"));
    append(menu, itemInfo(10, u"&Open"));
    append(menu, itemInfo(11, u"&Save\tCtrl+S"));
    append(menu, itemInfo(0, nullptr));
    append(menu, itemInfo(0, u"&Recent", 0, sub));
    MENUITEMINFOW first = itemInfo(9, u"&New");
    ASSERT_TRUE(InsertMenuItemW(menu, 10, FALSE, &first)); // before the item of command 10
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(textAt(menu, 0), u"&New");
    EXPECT_EQ(textAt(menu, 2), u"&Save\tCtrl+S");
    EXPECT_EQ(GetMenuItemID(menu, 1), 10u);
    EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(-1)); // a sub-menu
    EXPECT_EQ(GetSubMenu(menu, 4), sub);

    // By command the sub-menus are searched too.
    EXPECT_EQ(CheckMenuItem(menu, 20, MF_BYCOMMAND | MF_CHECKED), 0u);
    MENUITEMINFOW state{};
    state.cbSize = sizeof state;
    state.fMask = MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoW(sub, 0, TRUE, &state));
    EXPECT_EQ(state.fState, MFS_CHECKED);
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND), -1);

    // A short buffer takes what fits and learns the whole length.
    char16_t small[4] = {};
    MENUITEMINFOW text{};
    text.cbSize = sizeof text;
    text.fMask = MIIM_STRING;
    text.dwTypeData = small;
    text.cch = 4;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 11, FALSE, &text));
    EXPECT_EQ(std::u16string(small), u"&Sa");
    EXPECT_EQ(text.cch, 12u);

    ASSERT_TRUE(SetMenuDefaultItem(menu, 2, TRUE));
    ASSERT_TRUE(GetMenuItemInfoW(menu, 2, TRUE, &state));
    EXPECT_EQ(state.fState & MFS_DEFAULT, MFS_DEFAULT);

    // RemoveMenu keeps the sub-menu, DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    append(menu, itemInfo(0, u"&Recent", 0, sub));
    ASSERT_TRUE(DeleteMenu(menu, 4, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(RemoveMenu(menu, 99, MF_BYCOMMAND));

    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_FALSE(InsertMenuItemW(menu, 0, TRUE, &first));
}

TEST(User32Menu, DestroyingAMenuDestroysItsSubMenusAndHandlesAreNotReused)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    append(menu, itemInfo(0, u"Sub", 0, sub));
    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(sub));
    HMENU again = CreatePopupMenu();
    EXPECT_NE(again, menu);
    EXPECT_NE(again, sub);
    DestroyMenu(again);
}

TEST(User32Menu, StylesAndMenuBars)
{
    HMENU popup = CreatePopupMenu();
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_STYLE;
    info.dwStyle = MNS_CHECKORBMP;
    ASSERT_TRUE(SetMenuInfo(popup, &info));
    info.dwStyle = 0;
    ASSERT_TRUE(GetMenuInfo(popup, &info));
    EXPECT_EQ(info.dwStyle, MNS_CHECKORBMP);
    DestroyMenu(popup);

    RecordingClass c(u"MenuBarOwner");
    HWND window = CreateWindowExW(0, u"MenuBarOwner", u"Bar", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    HMENU bar = CreateMenu();
    EXPECT_TRUE(SetMenu(window, bar));
    EXPECT_EQ(GetMenu(window), bar);
    EXPECT_TRUE(DrawMenuBar(window));
    EXPECT_TRUE(SetMenu(window, nullptr));
    EXPECT_EQ(GetMenu(window), nullptr);
    DestroyWindow(window);
    DestroyMenu(bar);
}

// A popup menu with the usual kinds of items, shown by an owner window that
// has the keyboard.
class PopupMenu : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        owner = CreateWindowExW(0, u"MenuOwner", u"Owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        SetActiveWindow(owner);
        SetFocus(owner);
        sub = CreatePopupMenu();
        append(sub, itemInfo(30, u"&Left"));
        append(sub, itemInfo(31, u"&Lower"));
        menu = CreatePopupMenu();
        append(menu, itemInfo(1, u"&Open...\tCtrl+O"));
        append(menu, itemInfo(2, u"&Save\tCtrl+S", MFS_GRAYED));
        append(menu, itemInfo(0, nullptr));
        append(menu, itemInfo(3, u"Show &Grid", MFS_CHECKED));
        append(menu, itemInfo(0, u"&Align", 0, sub));
        append(menu, itemInfo(4, u"Clo&se"));
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        DestroyWindow(owner);
        WindowTest::TearDown();
    }

    UINT track(std::vector<Script::Step> steps)
    {
        Script script(std::move(steps));
        const UINT chosen =
            static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 120, 130, 0, owner, nullptr));
        EXPECT_TRUE(script.finished());
        return chosen;
    }
    // The middle of the item at a row of the menu (rows 0 and 1 lie above
    // the separator): the rows' height is measured from the window, which
    // holds five items, a separator of 9 pixels and a border of 3 around.
    static POINT itemCenter(int row)
    {
        RECT r{};
        GetWindowRect(win32::trackedMenuWindow(0), &r);
        const int height = (r.bottom - r.top - 9 - 6) / 5;
        return POINT{r.left + 30, r.top + 3 + row * height + height / 2};
    }

    RecordingClass ownerClass{u"MenuOwner"};
    HWND owner = nullptr;
    HMENU menu = nullptr;
    HMENU sub = nullptr;
};

TEST_F(PopupMenu, KeysMoveOverSeparatorsAndGreyedItemsAndChoose)
{
    const struct
    {
        const char* name;
        std::vector<int> keys;
        UINT chosen;
    } cases[] = {
        {"first", {VK_DOWN, VK_RETURN}, 1},
        {"past the greyed item and the separator", {VK_DOWN, VK_DOWN, VK_RETURN}, 3},
        {"up wraps to the last", {VK_UP, VK_RETURN}, 4},
        {"into the sub-menu", {VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, 31},
        {"Return opens a sub-menu", {VK_UP, VK_UP, VK_RETURN, VK_RETURN}, 30},
        {"Left closes the sub-menu", {VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 4},
        {"Escape closes the sub-menu first", {VK_UP, VK_UP, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN}, 3},
        {"Escape cancels", {VK_DOWN, VK_ESCAPE}, 0},
        {"Return on nothing chooses nothing", {VK_RETURN, VK_ESCAPE}, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<Script::Step> steps;
        for (int k : c.keys)
            steps.push_back(key(k));
        EXPECT_EQ(track(steps), c.chosen) << c.name;
        EXPECT_EQ(win32::trackedMenuWindow(0), nullptr) << c.name;
    }
}

TEST_F(PopupMenu, MnemonicLettersChooseTheirItem)
{
    EXPECT_EQ(track({dialogscript::type(u"g")}), 3u);
    // The greyed Save does not take its letter; Close has an "s" as well.
    EXPECT_EQ(track({dialogscript::type(u"S")}), 4u);
    // Two items with one letter: each press moves to the next, Return
    // chooses.
    EXPECT_EQ(track({dialogscript::type(u"a"), dialogscript::type(u"l"), key(VK_RETURN)}), 31u);
    EXPECT_EQ(track({dialogscript::type(u"x"), key(VK_ESCAPE)}), 0u);
}

TEST_F(PopupMenu, AClickChoosesAndAClickOutsideCancels)
{
    EXPECT_EQ(track({[] { win32::injectClick(itemCenter(0)); }}), 1u);
    // The greyed item takes no click; the menu stays until Escape.
    EXPECT_EQ(track({[] { win32::injectClick(itemCenter(1)); }, key(VK_ESCAPE)}), 0u);
    // A press on the owner outside the menu closes it and reaches no window.
    ownerClass.log.clear();
    EXPECT_EQ(track({[] { win32::injectClick(POINT{395, 295}); }}), 0u);
    pump();
    EXPECT_TRUE(ownerClass.messagesOf(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

TEST_F(PopupMenu, AReleaseWithoutAPressInsideChoosesNothing)
{
    // The button that opened the menu is released where the menu came up.
    SetCursorPos(125, 135);
    pump();
    EXPECT_EQ(track({[] {
                         win32::injectMouseButton(POINT{125, 135}, win32::MouseButton::Left, false);
                     },
                     key(VK_ESCAPE)}),
              0u);
}

// The menu as a user sees it, with the check, the greyed item, the etched
// separator, the shortcut texts, the sub-menu arrow and the selection.
TEST_F(PopupMenu, Picture)
{
    TempFolder folder;
    setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
    track({key(VK_DOWN), [] {}, [] {}, key(VK_ESCAPE)});
    unsetenv("QF_SCREENSHOT_DIR");
    const std::filesystem::path shot = folder.host("window.png");
    ASSERT_TRUE(std::filesystem::exists(shot));
    std::filesystem::copy_file(shot, "popup menu.png", std::filesystem::copy_options::overwrite_existing);
}
} // namespace
