#include "platform/win32.h"
#include "platform/win32/menubar.h"
#include "platform/win32/user32input.h"

#include "dialogscript.h"
#include "tempfolder.h"
#include "windowtesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// A window with a menu bar: "&File" holds Open (1) and Save (2), "&Edit"
// holds Cut (3) and the greyed Copy (4).
class MenuBar : public WindowTest
{
protected:
    void SetUp() override
    {
        window = ownerClass.create(u"Bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
        SetActiveWindow(window);
        SetFocus(window);
        file = CreatePopupMenu();
        append(file, itemInfo(1, u"&Open\tCtrl+O"));
        append(file, itemInfo(2, u"&Save"));
        edit = CreatePopupMenu();
        append(edit, itemInfo(3, u"Cu&t"));
        append(edit, itemInfo(4, u"&Copy", MFS_GRAYED));
        bar = CreateMenu();
        append(bar, itemInfo(10, u"&File", 0, file));
        append(bar, itemInfo(11, u"&Edit", 0, edit));
        RECT before{};
        GetClientRect(window, &before);
        ASSERT_TRUE(SetMenu(window, bar));
        RECT after{};
        GetClientRect(window, &after);
        // The bar takes its room from the client area.
        EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
        pump();
    }
    void TearDown() override
    {
        DestroyWindow(window);
        DestroyMenu(bar);
        WindowTest::TearDown();
    }

    POINT barItemCenter(int index) const
    {
        RECT outer{};
        GetWindowRect(window, &outer);
        const RECT r = win32::menuBarItemRects(window).at(static_cast<std::size_t>(index));
        return POINT{outer.left + (r.left + r.right) / 2, outer.top + (r.top + r.bottom) / 2};
    }
    // The middle of a row of the open menu (two rows, a border of 3 around).
    static POINT openItemCenter(int row)
    {
        RECT r{};
        GetWindowRect(win32::trackedMenuWindow(0), &r);
        const int height = (r.bottom - r.top - 6) / 2;
        return POINT{r.left + 30, r.top + 3 + row * height + height / 2};
    }
    static Script::Step click(std::function<POINT()> where)
    {
        return [where] { win32::injectClick(where()); };
    }
    static Script::Step menuOpen()
    {
        return dialogscript::waitFor([] { return win32::trackedMenuWindow(0) != nullptr; });
    }
    // Runs the steps, the bar's loop starting from one of them, and answers
    // the command the window got (0: none).
    UINT run(std::vector<Script::Step> steps)
    {
        ownerClass.log.clear();
        {
            // One message at a time, so that no turn of the script's timer
            // comes after its last step.
            Script script(std::move(steps));
            for (int turn = 0; turn < 20000 && !script.finished(); ++turn)
            {
                MSG message{};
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
        pump();
        EXPECT_EQ(win32::trackedMenuWindow(0), nullptr);
        const auto command = ownerClass.last(window, WM_COMMAND);
        return command ? LOWORD(command->wParam) : 0;
    }

    RecordingClass ownerClass{u"MenuBarWindow", 0, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1))};
    HWND window = nullptr;
    HMENU bar = nullptr;
    HMENU file = nullptr;
    HMENU edit = nullptr;
};

TEST_F(MenuBar, APressOnTheBarOpensItsMenuAndAChoiceIsPostedAsACommand)
{
    EXPECT_EQ(run({click([this] { return barItemCenter(1); }), menuOpen(), click([] { return openItemCenter(0); })}),
              3u);
    // The window was told in order: the loop begins, the item is
    // highlighted and its menu about to show, the loop ends, the command.
    EXPECT_EQ(ownerClass.messagesOf(window, {WM_INITMENU, WM_MENUSELECT, WM_INITMENUPOPUP, WM_COMMAND}),
              (std::vector<UINT>{WM_INITMENU, WM_MENUSELECT, WM_INITMENUPOPUP, WM_MENUSELECT, WM_COMMAND}));
    const auto opened = ownerClass.last(window, WM_INITMENUPOPUP);
    ASSERT_TRUE(opened);
    EXPECT_EQ(reinterpret_cast<HMENU>(opened->wParam), edit);
    // The press on the bar reached the window as no client press.
    EXPECT_TRUE(ownerClass.messagesOf(window, {WM_LBUTTONDOWN}).empty());
}

TEST_F(MenuBar, TheMouseMovesAlongTheBarAndClosesWhatItOpened)
{
    const struct
    {
        const char* name;
        std::vector<Script::Step> steps;
        UINT chosen;
    } cases[] = {
        {"moving onto the next item opens its menu",
         {click([this] { return barItemCenter(0); }), menuOpen(),
          [this] { win32::injectMouseMove(barItemCenter(1)); },
          dialogscript::waitFor([this] { return ownerClass.last(window, WM_INITMENUPOPUP) &&
                                                reinterpret_cast<HMENU>(
                                                    ownerClass.last(window, WM_INITMENUPOPUP)->wParam) == edit; }),
          click([] { return openItemCenter(0); })},
         3},
        {"a second press on the open item closes it",
         {click([this] { return barItemCenter(0); }), menuOpen(), click([this] { return barItemCenter(0); })},
         0},
        {"a greyed item takes no click",
         {click([this] { return barItemCenter(1); }), menuOpen(), click([] { return openItemCenter(1); }),
          key(VK_ESCAPE), key(VK_ESCAPE)},
         0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.steps), c.chosen) << c.name;
}

TEST_F(MenuBar, AltF10AndMnemonicsOpenTheBarByKeyboard)
{
    const auto altWith = [](int k)
    {
        return [k]
        {
            win32::injectKey(VK_MENU, true);
            win32::injectKey(k, true);
            win32::injectKey(k, false);
            win32::injectKey(VK_MENU, false);
        };
    };
    const struct
    {
        const char* name;
        std::vector<Script::Step> steps;
        UINT chosen;
    } cases[] = {
        {"Alt alone, Down opens, Return chooses the first", {key(VK_MENU), key(VK_DOWN), key(VK_RETURN)}, 1},
        {"F10 alone, Right to the next, Down, Return", {key(VK_F10), key(VK_RIGHT), key(VK_DOWN), key(VK_RETURN)},
         3},
        {"Alt with a mnemonic opens that menu", {altWith('E'), menuOpen(), key(VK_RETURN)}, 3},
        {"Right in an open menu opens the next one", {key(VK_MENU), key(VK_DOWN), key(VK_RIGHT), key(VK_RETURN)},
         3},
        {"a letter on the highlighted bar opens its menu", {key(VK_F10), dialogscript::type(u"e"), key(VK_DOWN),
                                                             key(VK_RETURN)},
         3},
        {"Escape closes the menu, then the bar", {key(VK_MENU), key(VK_DOWN), key(VK_ESCAPE), key(VK_ESCAPE)}, 0},
        {"Alt again leaves the bar", {key(VK_MENU), key(VK_MENU)}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.steps), c.chosen) << c.name;
    // Alt with another key in between is no menu key: no loop began.
    ownerClass.log.clear();
    win32::injectKey(VK_MENU, true);
    win32::injectKey(VK_SHIFT, true);
    win32::injectKey(VK_SHIFT, false);
    win32::injectKey(VK_MENU, false);
    pump();
    EXPECT_TRUE(ownerClass.messagesOf(window, {WM_INITMENU}).empty());
}

// The bar as a user sees it, its Edit item pressed and its menu open.
TEST_F(MenuBar, Picture)
{
    TempFolder folder;
    setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
    // The pictures are kept while the menu is open: the window's is
    // written again when the bar is let go.
    std::vector<std::string> kept;
    const auto keep = [&]
    {
        for (const auto& [shot, name] :
             {std::pair{"Bar.png", "menu bar.png"}, std::pair{"window.png", "menu bar menu.png"}})
            if (std::filesystem::exists(folder.host(shot)))
            {
                std::filesystem::copy_file(folder.host(shot), name, std::filesystem::copy_options::overwrite_existing);
                kept.emplace_back(name);
            }
    };
    run({click([this] { return barItemCenter(1); }), menuOpen(), [] {}, [] {}, keep, key(VK_ESCAPE),
         key(VK_ESCAPE)});
    unsetenv("QF_SCREENSHOT_DIR");
    EXPECT_EQ(kept, (std::vector<std::string>{"menu bar.png", "menu bar menu.png"}));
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
