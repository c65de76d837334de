#pragma once

// The layer's menu objects behind HMENU: one locked table of menus, each a
// list of items. The tracking code takes copies of a menu's items (menuItems)
// and never holds the lock while it sends messages.

#include "platform/win32/user32menu.h"

#include <optional>
#include <string>
#include <vector>

namespace win32
{

struct MenuItemData
{
    UINT id = 0;
    UINT type = MFT_STRING;
    UINT state = 0;
    std::u16string text;
    HMENU subMenu = nullptr;
    HBITMAP picture = nullptr;
    ULONG_PTR data = 0;
};

// A copy of the menu's items; nothing for a stale handle.
std::optional<std::vector<MenuItemData>> menuItems(HMENU menu);

} // namespace win32
