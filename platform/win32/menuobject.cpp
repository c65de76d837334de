/*
 * Keeps menus as plain data behind HMENU handles in one table for the whole process, and answers
 * the Win32 menu calls from it. A typical call takes the table's lock, turns the handle into a
 * MenuObject with findLocked and the named item into an index with indexLocked, then reads or
 * changes that entry. Functions whose names end in Locked expect the lock to be held already,
 * since the mutex is not recursive. Failures set the last error through failWith or answer the
 * call's own marker, such as -1. SetMenu ties a menu to a window under the window table's lock and
 * sends its messages after releasing it.
 */
#include "platform/win32/menuobject.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/menubar.h"
#include "platform/win32/user32message.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace win32
{

namespace
{
// An item's position is its index in items, so an insertion or removal shifts the positions behind
// it while command IDs stay as they are.
struct MenuObject
{
    bool bar = false;
    DWORD style = 0;
    std::vector<MenuItemData> items;
};

struct MenuTable
{
    std::mutex lock;
    // A std::map leaves its elements in place, so a MenuObject pointer survives the creation of
    // other menus and ends when its own entry is erased.
    std::map<std::uintptr_t, MenuObject> menus;
    // Handles are never reused.
    std::uintptr_t next = 0x20000;
};

MenuTable& table()
{
    // Built on first use, so a menu call made while other static objects are still being
    // constructed finds a ready table.
    static MenuTable menus;
    return menus;
}

HMENU makeMenu(bool bar)
{
    MenuTable& menus = table();
    std::lock_guard guard(menus.lock);
    // Handles go 0x20000, 0x20004, 0x20008 and so on; counting starts above zero, which leaves
    // null free to mean "no menu".
    const std::uintptr_t handle = menus.next;
    menus.next += 4;
    menus.menus[handle].bar = bar;
    return reinterpret_cast<HMENU>(handle);
}

// Null for a handle that was destroyed or never made. The pointer may be used only while the
// caller keeps the lock.
MenuObject* findLocked(HMENU menu)
{
    const auto found = table().menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return found == table().menus.end() ? nullptr : &found->second;
}

// The index of the item named by command ID (searched through the sub-menus,
// which then answer the menu holding it) or by position; -1 when none.
int indexLocked(MenuObject*& object, UINT item, bool byPosition)
{
    // A position counts in this menu alone. The value is unsigned, so a -1 passed as a position is
    // a huge number and fails the range test.
    if (byPosition)
        return item < object->items.size() ? static_cast<int>(item) : -1;
    // Commands of this menu come first, then the sub-menus, and last the items that open a
    // sub-menu. If ID 7 is on both a sub-menu's entry and a command inside that sub-menu, the
    // command is found.
    for (std::size_t i = 0; i < object->items.size(); ++i)
        if (!object->items[i].subMenu && object->items[i].id == item)
            return static_cast<int>(i);
    for (MenuItemData& entry : object->items)
        if (MenuObject* sub = entry.subMenu ? findLocked(entry.subMenu) : nullptr)
        {
            // The search runs on a copy of the pointer, so a miss leaves the caller's object
            // untouched. On a hit object becomes the menu that holds the item, and the index
            // counts in that menu's items; callers must go on with the changed pointer.
            MenuObject* holder = sub;
            const int index = indexLocked(holder, item, false);
            if (index >= 0)
            {
                object = holder;
                return index;
            }
        }
    for (std::size_t i = 0; i < object->items.size(); ++i)
        if (object->items[i].id == item)
            return static_cast<int>(i);
    return -1;
}

BOOL failWith(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Fields not named in fMask keep their value, which lets the same function fill a new entry over
// its defaults and update an existing one.
void applyInfo(MenuItemData& entry, const MENUITEMINFOW& info)
{
    if (info.fMask & MIIM_FTYPE)
        entry.type = info.fType;
    if (info.fMask & MIIM_STATE)
        entry.state = info.fState;
    if (info.fMask & MIIM_ID)
        entry.id = info.wID;
    if (info.fMask & MIIM_SUBMENU)
        entry.subMenu = info.hSubMenu;
    if (info.fMask & MIIM_DATA)
        entry.data = info.dwItemData;
    if (info.fMask & MIIM_BITMAP)
        entry.picture = info.hbmpItem;
    if (info.fMask & MIIM_STRING)
        entry.text = info.dwTypeData ? std::u16string(info.dwTypeData) : std::u16string();
}

void destroyLocked(HMENU menu)
{
    MenuObject* object = findLocked(menu);
    if (!object)
        return;
    // The sub-menu handles are gathered first because erasing the menu frees its items. Erasing
    // before descending also ends the recursion when a menu is reached a second time, through two
    // items or through itself: findLocked no longer finds it.
    std::vector<HMENU> subs;
    for (const MenuItemData& entry : object->items)
        if (entry.subMenu)
            subs.push_back(entry.subMenu);
    table().menus.erase(reinterpret_cast<std::uintptr_t>(menu));
    for (HMENU sub : subs)
        destroyLocked(sub);
}

BOOL removeItem(HMENU menu, UINT item, UINT flags, bool destroySubMenu)
{
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
        return failWith(ERROR_INVALID_HANDLE);
    const int index = indexLocked(object, item, (flags & MF_BYPOSITION) != 0);
    if (index < 0)
        return failWith(ERROR_INVALID_PARAMETER);
    // Read before the erase takes the entry away. Without destroySubMenu the sub-menu stays in the
    // table, and its handle can be used in another item.
    const HMENU sub = object->items[static_cast<std::size_t>(index)].subMenu;
    object->items.erase(object->items.begin() + index);
    if (destroySubMenu && sub)
        destroyLocked(sub);
    return TRUE;
}

// Changes the state bits of one item; the previous state, or -1.
DWORD changeState(HMENU menu, UINT item, UINT flags, UINT mask, UINT bits)
{
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    const int index = object ? indexLocked(object, item, (flags & MF_BYPOSITION) != 0) : -1;
    if (index < 0)
        return static_cast<DWORD>(-1);
    MenuItemData& entry = object->items[static_cast<std::size_t>(index)];
    const DWORD previous = entry.state & mask;
    // Bits outside the mask survive. With state 0x8 (checked), mask 0x3 and bits 0x1 the new state
    // is 0x9, and the answer is 0, the masked part of the old state.
    entry.state = (entry.state & ~mask) | bits;
    return previous;
}
} // namespace

std::optional<std::vector<MenuItemData>> menuItems(HMENU menu)
{
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
        return std::nullopt;
    return object->items;
}

} // namespace win32

using namespace win32;

HMENU CreateMenu()
{
    return makeMenu(true);
}

HMENU CreatePopupMenu()
{
    return makeMenu(false);
}

BOOL DestroyMenu(HMENU menu)
{
    std::lock_guard guard(table().lock);
    // destroyLocked passes over unknown handles in silence, so this test is what makes a stale
    // handle an error for the caller.
    if (!findLocked(menu))
        return failWith(ERROR_INVALID_HANDLE);
    destroyLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    std::lock_guard guard(table().lock);
    return findLocked(menu) != nullptr;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info)
{
    // A structure smaller than the layer's own is refused, since the fields below would be read
    // beyond the caller's memory.
    if (!info || info->cbSize < sizeof(MENUITEMINFOW))
        return failWith(ERROR_INVALID_PARAMETER);
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
        return failWith(ERROR_INVALID_HANDLE);
    // Appending is the fallback: an unknown ID is no error here, and position 9 in a menu of three
    // items is cut to 3. An ID found in a sub-menu switches object, so the new item goes in front
    // of the match in that sub-menu.
    std::size_t at = object->items.size();
    if (byPosition)
        at = std::min<std::size_t>(item, at);
    else if (const int index = indexLocked(object, item, false); index >= 0)
        at = static_cast<std::size_t>(index);
    MenuItemData entry;
    applyInfo(entry, *info);
    object->items.insert(object->items.begin() + static_cast<std::ptrdiff_t>(at), entry);
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info)
{
    if (!info || info->cbSize < sizeof(MENUITEMINFOW))
        return failWith(ERROR_INVALID_PARAMETER);
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
        return failWith(ERROR_INVALID_HANDLE);
    const int index = indexLocked(object, item, byPosition);
    if (index < 0)
        return failWith(ERROR_INVALID_PARAMETER);
    applyInfo(object->items[static_cast<std::size_t>(index)], *info);
    return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info)
{
    if (!info || info->cbSize < sizeof(MENUITEMINFOW))
        return failWith(ERROR_INVALID_PARAMETER);
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
        return failWith(ERROR_INVALID_HANDLE);
    const int index = indexLocked(object, item, byPosition);
    if (index < 0)
        return failWith(ERROR_INVALID_PARAMETER);
    const MenuItemData& entry = object->items[static_cast<std::size_t>(index)];
    if (info->fMask & MIIM_FTYPE)
        info->fType = entry.type;
    if (info->fMask & MIIM_STATE)
        info->fState = entry.state;
    if (info->fMask & MIIM_ID)
        info->wID = entry.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = entry.subMenu;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = entry.data;
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = entry.picture;
    if (info->fMask & MIIM_STRING)
    {
        // One place is kept for the terminator: the text "Open" with cch 4 gives count 3, and the
        // buffer receives "Ope" and a zero.
        if (info->dwTypeData && info->cch > 0)
        {
            const std::size_t count = std::min<std::size_t>(entry.text.size(), info->cch - 1);
            std::copy_n(entry.text.begin(), count, info->dwTypeData);
            info->dwTypeData[count] = 0;
        }
        // The full length without the terminator, whether or not anything was copied. A caller can
        // ask with a null buffer first and come back with room for cch + 1 characters.
        info->cch = static_cast<UINT>(entry.text.size());
    }
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags)
{
    return removeItem(menu, item, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags)
{
    return removeItem(menu, item, flags, true);
}

int GetMenuItemCount(HMENU menu)
{
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return static_cast<int>(object->items.size());
}

UINT GetMenuItemID(HMENU menu, int position)
{
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object || position < 0 || static_cast<std::size_t>(position) >= object->items.size())
        return static_cast<UINT>(-1);
    const MenuItemData& entry = object->items[static_cast<std::size_t>(position)];
    // An item that opens a sub-menu answers -1, the same as a position outside the menu;
    // GetSubMenu tells the two apart.
    return entry.subMenu ? static_cast<UINT>(-1) : entry.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object || position < 0 || static_cast<std::size_t>(position) >= object->items.size())
        return nullptr;
    return object->items[static_cast<std::size_t>(position)].subMenu;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    // MFS_GRAYED covers the bits of both MF_GRAYED and MF_DISABLED, so MF_ENABLED, which is zero,
    // clears either one.
    return static_cast<BOOL>(changeState(menu, item, enable, MFS_GRAYED, enable & (MF_GRAYED | MF_DISABLED)));
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    return changeState(menu, item, check, MFS_CHECKED, check & MF_CHECKED);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
        return failWith(ERROR_INVALID_HANDLE);
    // Item -1 is a request to have no default item, so it skips the search and is kept apart from
    // an ID that was not found.
    const int index = item == static_cast<UINT>(-1) ? -1 : indexLocked(object, item, byPosition != 0);
    if (item != static_cast<UINT>(-1) && index < 0)
        return failWith(ERROR_INVALID_PARAMETER);
    // The whole menu is rewritten, which keeps at most one default per menu. For an ID found in a
    // sub-menu the loop runs over that sub-menu's items.
    for (std::size_t i = 0; i < object->items.size(); ++i)
        object->items[i].state =
            (object->items[i].state & ~MFS_DEFAULT) | (static_cast<int>(i) == index ? MFS_DEFAULT : 0);
    return TRUE;
}

BOOL SetMenuInfo(HMENU menu, LPCMENUINFO info)
{
    if (!info || info->cbSize < sizeof(MENUINFO))
        return failWith(ERROR_INVALID_PARAMETER);
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
        return failWith(ERROR_INVALID_HANDLE);
    // The style is the one setting kept; other mask bits change nothing and the call still
    // succeeds.
    if (info->fMask & MIM_STYLE)
        object->style = info->dwStyle;
    return TRUE;
}

BOOL GetMenuInfo(HMENU menu, LPMENUINFO info)
{
    if (!info || info->cbSize < sizeof(MENUINFO))
        return failWith(ERROR_INVALID_PARAMETER);
    std::lock_guard guard(table().lock);
    MenuObject* object = findLocked(menu);
    if (!object)
        return failWith(ERROR_INVALID_HANDLE);
    if (info->fMask & MIM_STYLE)
        info->dwStyle = object->style;
    return TRUE;
}

BOOL SetMenu(HWND window, HMENU menu)
{
    // IsMenu takes and releases the menu table's lock here, before the window table is locked, so
    // this function does not hold both at once. A null menu removes the bar.
    if (menu && !IsMenu(menu))
        return failWith(ERROR_INVALID_HANDLE);
    SIZE before{}, after{};
    {
        WindowLock lock;
        Window* found = lock.table().find(window);
        if (!found || (found->style & WS_CHILD))
            return failWith(ERROR_INVALID_WINDOW_HANDLE);
        // Measured on both sides of the change: exchanging one bar for another leaves the client
        // area as it was, and the messages below are then skipped.
        before = lock.table().clientSize(*found);
        found->menu = menu;
        found->menuBarStale = true;
        // The pressed index counted in the old menu and may lie outside the new one.
        found->menuBarHot = -1;
        after = lock.table().clientSize(*found);
        lock.table().markForPresent(*found);
    }
    // The window keeps its rectangle: the bar takes its room from the
    // client area, which the window hears of as a move and a new size.
    updatePresenter(window);
    // Done after the lock's block has ended, because the window procedure may call back into
    // functions that take the same lock.
    if (before.cx != after.cx || before.cy != after.cy)
    {
        WINDOWPOS pos{window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE};
        SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        InvalidateRect(window, nullptr, TRUE);
    }
    return TRUE;
}

HMENU GetMenu(HWND window)
{
    WindowLock lock;
    Window* found = lock.table().find(window);
    // Null stands both for a window without a menu and for an unknown window.
    return found ? found->menu : nullptr;
}

BOOL DrawMenuBar(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    invalidateMenuBar(window);
    return TRUE;
}
