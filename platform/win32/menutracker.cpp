// TrackPopupMenu: a popup menu in windows of the menu class, drawn in the
// classic look, with a loop of its own that reads the thread's input while
// the menu is up (see user32menu.h).

#include "platform/win32/gdi32.h"
#include "platform/win32/gdi32draw.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/menubar.h"
#include "platform/win32/menuobject.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32drawtext.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32message.h"
#include "platform/win32/user32monitor.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/user32text.h"

#include <algorithm>
#include <mutex>

namespace win32
{

namespace
{
constexpr const char16_t* kMenuClass = u"#32768";
// The raised edge and a pixel of room inside it.
constexpr int kBorder = 3;
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 16;
constexpr int kShortcutGap = 16;
constexpr int kSeparatorHeight = 9;

// One open menu window. items is a copy taken when the menu opened, and rects runs parallel to it,
// so one index serves both; selected is such an index, or -1 when nothing is highlighted.
struct Level
{
    HMENU menu = nullptr;
    std::vector<MenuItemData> items;
    std::vector<RECT> rects; // client coordinates
    int checkColumn = kCheckColumn;
    HWND window = nullptr;
    int selected = -1;
};

// The state of one run of the loop, held on the stack of trackMenuBar or TrackPopupMenuEx. The
// input handlers change levels and set chosen and done; the function that started the loop cleans
// up and delivers the choice. levels goes from the outermost menu to the innermost.
struct Tracker
{
    std::vector<Level> levels;
    HWND owner = nullptr;
    UINT flags = 0;
    UINT chosen = 0;
    bool done = false;
    // A release chooses only after a press inside the menu or a move over an
    // item: the release of the click that opened the menu chooses nothing.
    bool armed = false;
    // The menu bar's loop: the window with the bar, and the bar item that is
    // pressed (its menu open when levels is not empty) or highlighted.
    HMENU bar = nullptr;
    // Stays -1 until selectBarItem accepts an item, which it does not do when the owner shortened
    // the bar during WM_INITMENU.
    int barItem = -1;
    // Keys drive the loop: an opened menu gets its first item selected.
    bool byKeyboard = false;
};

// Points at the tracker of the loop running on this thread, null otherwise. It refuses a second
// loop and lets the window procedure find the level it has to paint. It must be cleared before the
// tracker leaves its scope.
thread_local Tracker* tracking = nullptr;

HFONT menuFont(bool bold)
{
    // Both fonts are made once and kept for the whole run. The bold one copies the normal font's
    // description and changes the weight alone, so the two share face and height.
    static HFONT normal = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    static HFONT heavy = []
    {
        LOGFONTW font{};
        GetObjectW(normal, sizeof font, &font);
        font.lfWeight = 700;
        return CreateFontIndirectW(&font);
    }();
    return bold ? heavy : normal;
}

bool isSeparator(const MenuItemData& item)
{
    return (item.type & MFT_SEPARATOR) != 0;
}

// Separators and greyed items are left out. MFS_GRAYED is two bits, and either of them is enough
// to make the item unavailable.
bool isChoosable(const MenuItemData& item)
{
    return !isSeparator(item) && !(item.state & MFS_GRAYED);
}

// Without a tab find answers npos, and substr then takes the whole text.
std::u16string labelOf(const MenuItemData& item)
{
    return item.text.substr(0, item.text.find(u'\t'));
}

std::u16string shortcutOf(const MenuItemData& item)
{
    const std::size_t tab = item.text.find(u'\t');
    return tab == std::u16string::npos ? std::u16string() : item.text.substr(tab + 1);
}

bool ownerDrawn(const MenuItemData& item)
{
    return item.picture == HBMMENU_CALLBACK;
}

// Lays the items out in columns; answers the client size.
SIZE layOut(Level& level, HWND owner)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, menuFont(false));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Three pixels of room above and below the text, with a floor of 18: a font height of 13 gives
    // 19, while 11 would give 17 and is raised to 18.
    const int itemHeight = std::max<int>(metrics.tmHeight + 6, 18);

    struct Measured
    {
        int width = 0;
        int height = 0;
    };
    std::vector<Measured> sizes;
    level.checkColumn = kCheckColumn;
    for (const MenuItemData& item : level.items)
    {
        Measured size;
        if (isSeparator(item))
        {
            // Separators get an entry as well, because sizes is read with the same indices as
            // level.items.
            size.height = kSeparatorHeight;
            sizes.push_back(size);
            continue;
        }
        // The default item is drawn in bold, so it has to be measured in bold or its text could
        // outgrow the column.
        SelectObject(dc, menuFont((item.state & MFS_DEFAULT) != 0));
        RECT label{0, 0, 0, 0};
        const std::u16string text = labelOf(item);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_CALCRECT | DT_SINGLELINE);
        SIZE shortcut{0, 0};
        const std::u16string keys = shortcutOf(item);
        if (!keys.empty())
            GetTextExtentPoint32W(dc, keys.c_str(), static_cast<int>(keys.size()), &shortcut);
        size.width = label.right + (keys.empty() ? 0 : kShortcutGap + shortcut.cx);
        size.height = itemHeight;
        if (ownerDrawn(item) && owner)
        {
            // The owner may enlarge the item but not shrink it below the text's height. Its width
            // widens the picture column of the entire level, which is why the column widths are
            // worked out only after this loop.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, 0, item.data};
            SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            size.height = std::max(size.height, static_cast<int>(measure.itemHeight));
            level.checkColumn = std::max(level.checkColumn, static_cast<int>(measure.itemWidth) + 4);
        }
        sizes.push_back(size);
    }
    // The DC gets its old font back before it is released; a font of ours must not stay selected
    // in it.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);

    // Columns: an item with MFT_MENUBARBREAK opens the next one.
    level.rects.assign(level.items.size(), RECT{});
    int left = kBorder;
    int bottom = kBorder;
    std::size_t first = 0;
    // Places the items from first up to end in one column. Widths 60 and 90 with a check column of
    // 20 give 90 + 20 + 16 = 126, so the first column runs from x 3 to 129 and the next starts at
    // 129. Heights 19, 9 and 19 take y from 3 to 22, 31 and 50.
    const auto closeColumn = [&](std::size_t end)
    {
        int width = 0;
        for (std::size_t i = first; i < end; ++i)
            width = std::max(width, sizes[i].width);
        width += level.checkColumn + kArrowColumn;
        int y = kBorder;
        for (std::size_t i = first; i < end; ++i)
        {
            level.rects[i] = RECT{left, y, left + width, y + sizes[i].height};
            y += sizes[i].height;
        }
        bottom = std::max(bottom, y);
        left += width;
    };
    // The test i > first keeps a break on the very first item from making an empty column.
    // closeColumn reads first by reference, so first may move on only after the call.
    for (std::size_t i = 0; i < level.items.size(); ++i)
        if (i > first && (level.items[i].type & MFT_MENUBARBREAK))
        {
            closeColumn(i);
            first = i;
        }
    closeColumn(level.items.size());
    // left and bottom already include the border on their own side, so one more is added: 129 and
    // 50 become a client size of 132 by 53.
    return SIZE{left + kBorder, bottom + kBorder};
}

void invalidate(const Level& level)
{
    if (level.window)
        InvalidateRect(level.window, nullptr, FALSE);
}

// The level with index keep stays. With three levels open and keep 0, the two inner windows go,
// the innermost first.
void closeLevelsAbove(Tracker& tracker, std::size_t keep)
{
    while (tracker.levels.size() > keep + 1)
    {
        DestroyWindow(tracker.levels.back().window);
        tracker.levels.pop_back();
    }
}

// Shows the level's menu with its top-left corner at the screen point, kept
// on the screen (flipped to the other side of anchorLeft when it does not
// fit to the right).
bool openLevel(Tracker& tracker, HMENU menu, POINT at, int anchorLeft)
{
    // Reads the menu at this moment, so changes the owner made in answer to WM_INITMENUPOPUP are
    // shown. A stale or empty menu opens nothing.
    std::optional<std::vector<MenuItemData>> items = menuItems(menu);
    if (!items || items->empty())
        return false;
    Level level;
    level.menu = menu;
    level.items = std::move(*items);
    const SIZE size = layOut(level, tracker.owner);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // With the work area ending at 1920, a menu 200 wide asked for at 1800 would reach 2000; with
    // anchorLeft 1700 it opens at 1500 instead. Downwards it is pushed up rather than flipped. The
    // maximum keeps the left and top edges on the screen when the menu is larger than the room.
    if (at.x + size.cx > work.right)
        at.x = std::max<int>(work.left, anchorLeft - size.cx);
    if (at.y + size.cy > work.bottom)
        at.y = std::max<int>(work.top, work.bottom - size.cy);
    level.window =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass, u"", WS_POPUP, at.x,
                        at.y, size.cx, size.cy, tracker.owner, nullptr, nullptr, nullptr);
    if (!level.window)
        return false;
    // The level joins the tracker before its window is shown, because paint looks the items up
    // there by window handle. The push may move the vector's elements, so references to levels
    // taken by callers are no longer valid afterwards.
    tracker.levels.push_back(std::move(level));
    ShowWindow(tracker.levels.back().window, SW_SHOWNOACTIVATE);
    return true;
}

// Opens the sub-menu of the selected item of the level, when it has one.
bool openSubMenu(Tracker& tracker, std::size_t index, bool selectFirst)
{
    closeLevelsAbove(tracker, index);
    Level& level = tracker.levels[index];
    if (level.selected < 0)
        return false;
    const MenuItemData& item = level.items[static_cast<std::size_t>(level.selected)];
    if (!item.subMenu || (item.state & MFS_GRAYED))
        return false;
    // The new window overlaps its parent by the border and starts one border higher. For an item
    // at y 22 it starts at 19, and its own first item, 3 pixels down, lines up with 22 again.
    const RECT r = level.rects[static_cast<std::size_t>(level.selected)];
    POINT corner{r.right - kBorder, r.top - kBorder};
    POINT left{r.left, r.top};
    ClientToScreen(level.window, &corner);
    ClientToScreen(level.window, &left);
    if (!openLevel(tracker, item.subMenu, corner, left.x))
        return false;
    if (selectFirst)
    {
        // Fetched anew from the vector, since openLevel has added an element and the earlier
        // references may dangle.
        Level& sub = tracker.levels.back();
        for (std::size_t i = 0; i < sub.items.size(); ++i)
            if (isChoosable(sub.items[i]))
            {
                sub.selected = static_cast<int>(i);
                break;
            }
    }
    return true;
}

void select(Tracker& tracker, std::size_t index, int item)
{
    Level& level = tracker.levels[index];
    // Returning early keeps an open sub-menu alive while the mouse moves within its parent item or
    // comes back to it.
    if (level.selected == item)
        return;
    level.selected = item;
    invalidate(level);
    closeLevelsAbove(tracker, index);
}

// Records the choice and ends the loop; the function that started the loop posts or returns the
// command once the menus are closed.
void choose(Tracker& tracker, const MenuItemData& item)
{
    tracker.chosen = item.id;
    tracker.done = true;
}

// The level and item at a screen point; false outside every level.
bool hitTest(const Tracker& tracker, POINT screen, std::size_t& index, int& item)
{
    // Goes from the innermost level outwards, because a sub-menu lies partly over its parent and
    // the window on top must win.
    for (std::size_t i = tracker.levels.size(); i-- > 0;)
    {
        const Level& level = tracker.levels[i];
        RECT bounds{};
        GetWindowRect(level.window, &bounds);
        if (screen.x < bounds.left || screen.x >= bounds.right || screen.y < bounds.top ||
            screen.y >= bounds.bottom)
            continue;
        POINT local = screen;
        ScreenToClient(level.window, &local);
        index = i;
        // The border and separators count as inside with item -1, so a press there does not cancel
        // the menu.
        item = -1;
        for (std::size_t k = 0; k < level.rects.size(); ++k)
        {
            const RECT& r = level.rects[k];
            if (local.x >= r.left && local.x < r.right && local.y >= r.top && local.y < r.bottom)
                item = isSeparator(level.items[k]) ? -1 : static_cast<int>(k);
        }
        return true;
    }
    return false;
}

void closeAllLevels(Tracker& tracker)
{
    while (!tracker.levels.empty())
    {
        DestroyWindow(tracker.levels.back().window);
        tracker.levels.pop_back();
    }
}

// The bar item becomes the pressed one; with open its menu shows below it,
// after the owner was told (WM_MENUSELECT, WM_INITMENUPOPUP) and could
// update the items.
void selectBarItem(Tracker& tracker, int index, bool open)
{
    std::optional<std::vector<MenuItemData>> items = menuItems(tracker.bar);
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size())
        return;
    // The old menus go before the new item is pressed. Callers that want to keep the open or
    // closed state therefore read levels.empty() before this call, as the argument they pass.
    closeAllLevels(tracker);
    tracker.barItem = index;
    setMenuBarPressed(tracker.owner, index);
    const MenuItemData& item = (*items)[static_cast<std::size_t>(index)];
    if (!open || !item.subMenu || (item.state & MFS_GRAYED))
        return;
    SendMessageW(tracker.owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(index), MF_POPUP | MF_HILITE),
                 reinterpret_cast<LPARAM>(tracker.bar));
    SendMessageW(tracker.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(item.subMenu),
                 MAKELPARAM(static_cast<WORD>(index), 0));
    // Asked for only after the messages, since their handlers may have changed the bar or moved
    // the window. The same goes for the range test: the bar may have fewer items now.
    const std::vector<RECT> rects = menuBarItemRects(tracker.owner);
    RECT outer{};
    if (static_cast<std::size_t>(index) >= rects.size() || !GetWindowRect(tracker.owner, &outer))
        return;
    // The rectangles are in window coordinates, so adding the window's corner gives screen
    // coordinates without ClientToScreen, which would count from below the bar.
    const POINT below{outer.left + rects[static_cast<std::size_t>(index)].left,
                      outer.top + rects[static_cast<std::size_t>(index)].bottom};
    if (openLevel(tracker, item.subMenu, below, below.x))
        for (std::size_t i = 0; i < tracker.levels.front().items.size(); ++i)
            if (isChoosable(tracker.levels.front().items[i]))
            {
                // Opened by a key, the first item is ready for Return.
                if (tracker.byKeyboard)
                    tracker.levels.front().selected = static_cast<int>(i);
                break;
            }
}

void stepBarItem(Tracker& tracker, int direction)
{
    const int count = GetMenuItemCount(tracker.bar);
    if (count <= 0)
        return;
    // Adding count keeps the remainder from going negative: with three items, left from item 0 is
    // (0 - 1 + 3) % 3 = 2, and right from item 2 is (2 + 1 + 3) % 3 = 0.
    selectBarItem(tracker, ((tracker.barItem < 0 ? 0 : tracker.barItem) + direction + count) % count,
                  !tracker.levels.empty());
}

// The mouse over the bar: moving onto another item opens it (while a menu
// is open), a press opens an item or closes its open menu. False when the
// point is not on the bar.
bool handleBarMouse(Tracker& tracker, UINT message, POINT screen)
{
    if (!tracker.bar)
        return false;
    const int item = menuBarItemAt(tracker.owner, screen);
    if (item < 0)
        return false;
    if (message == WM_MOUSEMOVE)
    {
        // Moving within the same item must do nothing, or each mouse move would close its menu and
        // open it again.
        if (item != tracker.barItem)
            selectBarItem(tracker, item, !tracker.levels.empty());
    }
    else if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
    {
        if (item == tracker.barItem && !tracker.levels.empty())
            tracker.done = true;
        else
            selectBarItem(tracker, item, true);
    }
    // Releases over the bar are taken too and have no effect, so letting go of the button that
    // opened the menu leaves it open.
    return true;
}

// Keys of the bar's loop that the menus do not handle; true when taken.
bool handleBarKey(Tracker& tracker, WPARAM key)
{
    if (!tracker.bar)
        return false;
    tracker.byKeyboard = true;
    const bool open = !tracker.levels.empty();
    switch (key)
    {
    case VK_MENU:
    case VK_F10:
        tracker.done = true;
        return true;
    case VK_LEFT:
        // Inside a sub-menu, left belongs to handleKey, which closes that sub-menu; from the first
        // level it moves to the neighbour on the bar.
        if (open && tracker.levels.size() > 1)
            return false;
        stepBarItem(tracker, -1);
        return true;
    case VK_RIGHT:
    {
        if (open)
        {
            // When the selected item has a sub-menu, right is left to handleKey, which opens it;
            // otherwise the key moves on along the bar, from an inner level as well.
            const Level& inner = tracker.levels.back();
            if (inner.selected >= 0 && inner.items[static_cast<std::size_t>(inner.selected)].subMenu)
                return false;
        }
        stepBarItem(tracker, 1);
        return true;
    }
    case VK_ESCAPE:
        // Escape goes back one stage at a time. With a sub-menu open, the first closes it in
        // handleKey, the second closes the menu and leaves the bar highlighted, and the third ends
        // the loop.
        if (tracker.levels.size() > 1)
            return false;
        if (open)
            selectBarItem(tracker, tracker.barItem, false); // back to the highlighted bar
        else
            tracker.done = true;
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
        if (open)
            return false;
        selectBarItem(tracker, tracker.barItem, true);
        return true;
    default:
        // With no menu open each key is taken in this function. handleKey reads levels.back() and
        // relies on this, as it would otherwise meet an empty vector.
        return !open; // letters come as characters
    }
}

bool choosesWith(const Tracker& tracker, UINT message)
{
    // The left button always chooses, the right one only with TPM_RIGHTBUTTON. The bar's loop
    // leaves flags at 0, so there the right button does not choose.
    return message == WM_LBUTTONUP || (message == WM_RBUTTONUP && (tracker.flags & TPM_RIGHTBUTTON));
}

void handleMouse(Tracker& tracker, const MSG& message)
{
    // The halves of lParam are signed: with the mouse captured, the point can lie left of or above
    // the window. 0xFFF6 must be read as -10, not as 65526.
    POINT screen{static_cast<short>(message.lParam & 0xFFFF),
                 static_cast<short>((message.lParam >> 16) & 0xFFFF)};
    ClientToScreen(message.hwnd, &screen);
    std::size_t index = 0;
    int item = -1;
    // The menus are tested before the bar, so a menu window lying over the bar receives the mouse.
    const bool inside = hitTest(tracker, screen, index, item);
    if (!inside && handleBarMouse(tracker, message.message, screen))
        return;
    switch (message.message)
    {
    case WM_MOUSEMOVE:
        if (inside && item >= 0)
        {
            tracker.armed = true;
            select(tracker, index, item);
            // Only the innermost level opens a sub-menu on a move. If the item's sub-menu is
            // already up, index + 1 is smaller than the number of levels and it is left alone.
            if (index + 1 == tracker.levels.size())
                openSubMenu(tracker, index, false);
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (!inside)
        {
            tracker.done = true; // a press outside cancels
            return;
        }
        tracker.armed = true;
        if (item >= 0)
        {
            select(tracker, index, item);
            openSubMenu(tracker, index, false);
        }
        return;
    default:
        // In this branch are the releases and whatever else was not handled above. An item that is
        // greyed or leads to a sub-menu ignores the release, and the menu stays up.
        if (!choosesWith(tracker, message.message) || !tracker.armed || !inside || item < 0)
            return;
        const MenuItemData& entry = tracker.levels[index].items[static_cast<std::size_t>(item)];
        if (!entry.subMenu && isChoosable(entry))
            choose(tracker, entry);
    }
}

void moveSelection(Tracker& tracker, int direction)
{
    Level& level = tracker.levels.back();
    const int count = static_cast<int>(level.items.size());
    int at = level.selected;
    // At most count steps, so a menu with nothing to choose ends the search with the selection
    // unchanged. Without a selection, down starts at the first item and up at the last; with four
    // items, down from 3 tries (3 + 1 + 4) % 4 = 0.
    for (int step = 0; step < count; ++step)
    {
        at = at < 0 ? (direction > 0 ? 0 : count - 1) : (at + direction + count) % count;
        if (isChoosable(level.items[static_cast<std::size_t>(at)]))
        {
            select(tracker, tracker.levels.size() - 1, at);
            return;
        }
    }
}

// Return on the selected item of the innermost level.
void activateSelected(Tracker& tracker)
{
    Level& level = tracker.levels.back();
    if (level.selected < 0)
        return;
    const MenuItemData& item = level.items[static_cast<std::size_t>(level.selected)];
    // The sub-menu is asked about first because such an item opens a menu and does not count as a
    // command, even when it carries an ID.
    if (item.subMenu)
        openSubMenu(tracker, tracker.levels.size() - 1, true);
    else if (isChoosable(item))
        choose(tracker, item);
}

void handleKey(Tracker& tracker, WPARAM key)
{
    switch (key)
    {
    case VK_UP:
        moveSelection(tracker, -1);
        break;
    case VK_DOWN:
        moveSelection(tracker, 1);
        break;
    case VK_RIGHT:
        if (tracker.levels.back().selected >= 0 &&
            tracker.levels.back().items[static_cast<std::size_t>(tracker.levels.back().selected)].subMenu)
            openSubMenu(tracker, tracker.levels.size() - 1, true);
        break;
    case VK_LEFT:
        // The size test also guards the subtraction: with a single level, size() - 2 would wrap
        // around, and closeLevelsAbove would then close that level too.
        if (tracker.levels.size() > 1)
            closeLevelsAbove(tracker, tracker.levels.size() - 2);
        break;
    case VK_RETURN:
        activateSelected(tracker);
        break;
    case VK_ESCAPE:
        if (tracker.levels.size() > 1)
            closeLevelsAbove(tracker, tracker.levels.size() - 2);
        else
            tracker.done = true;
        break;
    default:
        break;
    }
}

char16_t folded(char16_t c)
{
    // CharUpperW takes an argument with zero upper bits as one character instead of a pointer to a
    // string, and answers the capital in the same form.
    return static_cast<char16_t>(
        reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

// The character after the item's "&" (an "&&" is a plain "&"); 0 when none.
char16_t mnemonicOf(const MenuItemData& item)
{
    // Only the part before the tab is searched, so an "&" in the shortcut text does not count.
    const std::u16string label = labelOf(item);
    // Stopping one short of the end makes label[i + 1] valid and ignores a trailing "&". In "Save
    // && E&xit" the pair is stepped over as a whole and the answer is "X".
    for (std::size_t i = 0; i + 1 < label.size(); ++i)
        if (label[i] == u'&')
        {
            if (label[i + 1] != u'&')
                return folded(label[i + 1]);
            ++i;
        }
    return 0;
}

// A mnemonic letter: the one item that has it is activated; with several,
// the selection moves to the next of them.
void handleCharacter(Tracker& tracker, char16_t typed)
{
    Level& level = tracker.levels.back();
    const char16_t wanted = folded(typed);
    std::vector<int> matches;
    for (std::size_t i = 0; i < level.items.size(); ++i)
        if (isChoosable(level.items[i]) && mnemonicOf(level.items[i]) == wanted)
            matches.push_back(static_cast<int>(i));
    if (matches.empty())
        return;
    if (matches.size() == 1)
    {
        select(tracker, tracker.levels.size() - 1, matches.front());
        activateSelected(tracker);
        return;
    }
    // matches is in ascending order, so upper_bound finds the next one below the selection. For
    // matches 1, 4 and 6, a selection of 4 leads to 6, a selection of 6 wraps round to 1, and no
    // selection (-1) gives 1.
    const auto next = std::upper_bound(matches.begin(), matches.end(), level.selected);
    select(tracker, tracker.levels.size() - 1, next == matches.end() ? matches.front() : *next);
}

// The bar item whose mnemonic the character is opens; false when none has it.
bool openBarItemOfMnemonic(Tracker& tracker, char16_t typed)
{
    std::optional<std::vector<MenuItemData>> items = menuItems(tracker.bar);
    if (!items)
        return false;
    const char16_t wanted = folded(typed);
    for (std::size_t i = 0; i < items->size(); ++i)
        if (isChoosable((*items)[i]) && mnemonicOf((*items)[i]) == wanted)
        {
            // byKeyboard is already set when the letter was typed within the loop: the key press
            // went through handleBarKey before its character arrived here.
            selectBarItem(tracker, static_cast<int>(i), true);
            return true;
        }
    return false;
}

// Takes the input of the thread while the menu is up; false for other
// messages, which are dispatched as usual.
bool handleInput(Tracker& tracker, const MSG& message)
{
    switch (message.message)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    {
        MSG mouse = message;
        // A double click is a press like any other here.
        if (mouse.message == WM_LBUTTONDBLCLK)
            mouse.message = WM_LBUTTONDOWN;
        else if (mouse.message == WM_RBUTTONDBLCLK)
            mouse.message = WM_RBUTTONDOWN;
        else if (mouse.message == WM_MBUTTONDBLCLK)
            mouse.message = WM_MBUTTONDOWN;
        handleMouse(tracker, mouse);
        return true;
    }
    case WM_MOUSEWHEEL:
        // Swallowed, so nothing behind the menu scrolls while it is up.
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!handleBarKey(tracker, message.wParam))
            handleKey(tracker, message.wParam);
        // Return and Escape have been dealt with as keys. Their characters would come back as
        // WM_CHAR, to be tried as mnemonics, or would be left in the queue for the window behind
        // if the key ended the loop.
        if (message.wParam != VK_ESCAPE && message.wParam != VK_RETURN)
            TranslateMessage(&message); // the letters come as WM_CHAR
        return true;
    case WM_CHAR:
    case WM_SYSCHAR:
        // With only the bar highlighted there is no level to search, and handleCharacter needs
        // one.
        if (tracker.bar && tracker.levels.empty())
            openBarItemOfMnemonic(tracker, static_cast<char16_t>(message.wParam));
        else
            handleCharacter(tracker, static_cast<char16_t>(message.wParam));
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Releases are kept from the focused window, which did not see the matching presses
        // either.
        return true;
    default:
        return false;
    }
}

void drawCheck(HDC dc, const RECT& column, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ previous = SelectObject(dc, pen);
    const int x = (column.left + column.right) / 2 - 3;
    const int y = (column.top + column.bottom) / 2;
    // The same stroke drawn three times, each a pixel lower, to make it thick. In a column 20 wide
    // and 22 high from the origin, x is 7 and y is 11, and the first stroke goes from (7, 10) to
    // (9, 12) and up towards (14, 7).
    for (int row = 0; row < 3; ++row)
    {
        MoveToEx(dc, x, y - 1 + row, nullptr);
        LineTo(dc, x + 2, y + 1 + row);
        LineTo(dc, x + 7, y - 4 + row);
    }
    // The pen is taken out of the DC before it is deleted; GDI objects must not be deleted while
    // selected.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void drawArrow(HDC dc, const RECT& item, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ previous = SelectObject(dc, pen);
    const int x = item.right - kArrowColumn / 2 - 2;
    const int y = (item.top + item.bottom) / 2;
    // Four upright lines, each shorter than the one before. LineTo leaves out its end point, so
    // with y 14 they cover rows 11 to 17, 12 to 16, 13 to 15 and 14 alone: a triangle pointing
    // right, 7 pixels high.
    for (int i = 0; i < 4; ++i)
    {
        MoveToEx(dc, x + i, y - 3 + i, nullptr);
        LineTo(dc, x + i, y + 4 - i);
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void drawItem(HDC dc, const Level& level, std::size_t index, HWND owner)
{
    const MenuItemData& item = level.items[index];
    const RECT r = level.rects[index];
    if (isSeparator(item))
    {
        // A dark line with a light one directly beneath it looks engraved. For a separator from 50
        // to 59, y is 54 - 1 = 53, so the lines are rows 53 and 54.
        const int y = (r.top + r.bottom) / 2 - 1;
        RECT shadow{r.left + 1, y, r.right - 1, y + 1};
        RECT light{r.left + 1, y + 1, r.right - 1, y + 2};
        fillWithColor(dc, shadow, COLOR_BTNSHADOW);
        fillWithColor(dc, light, COLOR_BTNHIGHLIGHT);
        return;
    }
    const bool selected = static_cast<int>(index) == level.selected;
    const bool grey = (item.state & MFS_GRAYED) != 0;
    fillWithColor(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    // The selection wins over greyed: a greyed item under the mouse is shown in the highlight
    // colours, and the etched copy below is then left out.
    const COLORREF color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                       : grey   ? COLOR_GRAYTEXT
                                                : COLOR_MENUTEXT);
    const RECT column{r.left, r.top, r.left + level.checkColumn, r.bottom};
    if (ownerDrawn(item) && owner)
    {
        // The owner gets the picture column alone and is told of a check through ODS_CHECKED,
        // since drawCheck is not called for such an item. The label and the shortcut are still
        // drawn here.
        DRAWITEMSTRUCT draw{ODT_MENU,
                            0,
                            item.id,
                            ODA_DRAWENTIRE,
                            (selected ? ODS_SELECTED : 0u) | (grey ? ODS_GRAYED : 0u) |
                                ((item.state & MFS_CHECKED) ? ODS_CHECKED : 0u),
                            nullptr,
                            dc,
                            column,
                            item.data};
        SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    }
    else if (item.state & MFS_CHECKED)
        drawCheck(dc, column, color);

    HGDIOBJ previous = SelectObject(dc, menuFont((item.state & MFS_DEFAULT) != 0));
    SetBkMode(dc, TRANSPARENT);
    RECT text{r.left + level.checkColumn, r.top, r.right - kArrowColumn, r.bottom};
    const std::u16string label = labelOf(item);
    const std::u16string keys = shortcutOf(item);
    const auto write = [&](COLORREF ink, int offset)
    {
        SetTextColor(dc, ink);
        RECT at{text.left + offset, text.top + offset, text.right + offset, text.bottom + offset};
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &at,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!keys.empty())
            DrawTextW(dc, keys.c_str(), static_cast<int>(keys.size()), &at,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    };
    // Greyed text is etched: a light copy below and to the right.
    if (grey && !selected)
        write(GetSysColor(COLOR_BTNHIGHLIGHT), 1);
    // Written after the light copy, so the item's own colour lies on top of it.
    write(color, 0);
    SelectObject(dc, previous);
    if (item.subMenu)
        drawArrow(dc, r, color);
}

void paint(HWND window)
{
    PAINTSTRUCT paintInfo{};
    HDC dc = BeginPaint(window, &paintInfo);
    RECT client{};
    GetClientRect(window, &client);
    fillWithColor(dc, client, COLOR_MENU);
    drawEdge(dc, client, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    // Without a tracker on this thread, or before the level was added to it, the window shows just
    // its background and edge.
    if (tracking)
        for (const Level& level : tracking->levels)
            if (level.window == window)
                for (std::size_t i = 0; i < level.items.size(); ++i)
                    drawItem(dc, level, i, tracking->owner);
    EndPaint(window, &paintInfo);
}

LRESULT menuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased: paint fills the entire client area itself, and erasing
        // first would only flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the menu ends without a choice.
        if (tracking && !tracking->levels.empty() && tracking->levels.front().window == window)
            tracking->done = true;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void registerMenuClass()
{
    // Trackers belong to threads but the window class belongs to the process, so threads opening
    // their first menus at the same moment must register it just once.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       WNDCLASSEXW info{};
                       info.cbSize = sizeof info;
                       info.style = CS_GLOBALCLASS | CS_SAVEBITS;
                       info.lpfnWndProc = menuProcedure;
                       info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
                       info.lpszClassName = kMenuClass;
                       RegisterClassExW(&info);
                   });
}

// Reads the thread's messages until the menus close, the window that must
// live (when given) is gone, or a quit request comes (posted again for the
// loop outside); the tracker sees the input first.
void runLoop(Tracker& tracker, HWND mustLive)
{
    while (!tracker.done && (!mustLive || IsWindow(mustLive)))
    {
        MSG message{};
        if (!GetMessageW(&message, nullptr, 0, 0))
        {
            // GetMessageW answers 0 for WM_QUIT and has taken it out of the queue. Posting it
            // again with the same exit code lets the outer message loop end as well.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Input taken by the tracker is not dispatched. Paint messages, timers and the rest still
        // reach their windows while the menu is up.
        if (handleInput(tracker, message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

void trackMenuBar(HWND window, int item, bool open, bool byKeyboard)
{
    HMENU bar = GetMenu(window);
    // The test of tracking also stops a handler of the messages below from starting a second loop
    // on this thread.
    if (!bar || tracking || item < 0 || item >= GetMenuItemCount(bar))
        return;
    registerMenuClass();
    Tracker tracker;
    tracker.owner = window;
    tracker.bar = bar;
    tracker.byKeyboard = byKeyboard;
    // Set before the first message goes out, so a nested attempt to open a menu is already refused
    // while the owner handles it.
    tracking = &tracker;
    // Remembered because the window may have held the capture before the menu; in that case it is
    // not released at the end.
    const HWND previousCapture = GetCapture();
    SetCapture(window);
    SendMessageW(window, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageW(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    // Reads the bar again and checks the index once more, as the WM_INITMENU handler may have
    // changed the items.
    selectBarItem(tracker, item, open);
    runLoop(tracker, window);
    closeAllLevels(tracker);
    tracking = nullptr;
    // Any handler that ran during the loop may have destroyed the window; nothing may be sent to
    // it then, and a choice is dropped.
    if (!IsWindow(window))
        return;
    setMenuBarPressed(window, -1);
    if (GetCapture() == window && previousCapture != window)
        ReleaseCapture();
    // Flags of 0xFFFF with a null menu are the sign that the menu has closed, by which a window
    // can clear its help text for the selected item.
    SendMessageW(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageW(window, WM_EXITMENULOOP, FALSE, 0);
    // Posted rather than sent, and after WM_EXITMENULOOP, so the command runs when the loop is
    // fully undone and may open a menu itself.
    if (tracker.chosen)
        PostMessageW(window, WM_COMMAND, tracker.chosen, 0);
}

void openMenuBarByKey(HWND window, char16_t character)
{
    HMENU bar = GetMenu(window);
    if (!bar || GetMenuItemCount(bar) <= 0)
        return;
    if (!character)
    {
        // Opens nothing yet: item 0 is highlighted, and the arrow keys, Return or a letter go on
        // from there.
        trackMenuBar(window, 0, false, true);
        return;
    }
    std::optional<std::vector<MenuItemData>> items = menuItems(bar);
    const char16_t wanted = folded(character);
    // The first choosable item with the letter opens, so with a duplicate mnemonic the later item
    // cannot be reached this way.
    for (std::size_t i = 0; items && i < items->size(); ++i)
        if (isChoosable((*items)[i]) && mnemonicOf((*items)[i]) == wanted)
        {
            trackMenuBar(window, static_cast<int>(i), true, true);
            return;
        }
}

HWND trackedMenuWindow(int level)
{
    // Answers for the calling thread's loop only; level 0 is the outermost menu, and null means no
    // such level is open.
    if (!tracking || level < 0 || static_cast<std::size_t>(level) >= tracking->levels.size())
        return nullptr;
    return tracking->levels[static_cast<std::size_t>(level)].window;
}

} // namespace win32

using namespace win32;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS)
{
    if (!IsMenu(menu))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (tracking || (owner && !IsWindow(owner)))
    {
        // One menu at a time per thread, as on the system.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    registerMenuClass();
    Tracker tracker;
    tracker.owner = owner;
    tracker.flags = flags;
    tracking = &tracker;
    // The tracker is local to this function, so the early return has to clear tracking first. x
    // serves as the anchor too: a menu that does not fit to the right ends at x.
    if (!openLevel(tracker, menu, POINT{x, y}, x))
    {
        tracking = nullptr;
        return FALSE;
    }
    // The outermost menu window holds the capture, so presses outside the menus reach the loop and
    // can cancel it. Losing the capture ends the menu through WM_CAPTURECHANGED.
    SetCapture(tracker.levels.front().window);
    if (owner && !(flags & TPM_NONOTIFY))
        SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    runLoop(tracker, nullptr);
    // Level 0 is still there: without a bar, the loop's handlers close inner levels only.
    const HWND first = tracker.levels.front().window;
    closeLevelsAbove(tracker, 0);
    tracking = nullptr; // the capture's change below ends nothing now
    if (GetCapture() == first)
        ReleaseCapture();
    DestroyWindow(first);
    if (owner && !(flags & TPM_NONOTIFY))
        SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    // The caller takes the command from the return value and no WM_COMMAND is posted. An item with
    // ID 0 cannot be told from a cancelled menu.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(tracker.chosen);
    if (tracker.chosen && owner)
        PostMessageW(owner, WM_COMMAND, tracker.chosen, 0);
    return tracker.chosen != 0;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
