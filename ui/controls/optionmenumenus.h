#pragma once

// OptionMenuMenus: what option menus and the controls that offer a value's
// choices ("menu" switches, combo boxes) need of menus. Menus (UMenu,
// UMenuValue) belong to the application shell, which lies above the
// controls; it installs these operations when it starts. Until then no menu
// is made and none opens. UOptionMenu's buildMenu, popupMenu, getMenuValue,
// getMenu and setMenu, its constructor on a menu, its "menubreak" and menu-update style
// bits and a command menu's title go through them.
//
// Threads: main thread only.

#include "base/point.h"

#include <cstdint>

class CmObject;
class UMenu;
class UMenuValue;
class UValue;

struct OptionMenuMenus
{
    // A new menu (the caller's reference) with one item per number from the
    // value's minimum to its maximum, titled with the value's text for it,
    // tagged with the number, fired to target; the current number's item
    // checked unless noChecks; withBreaks gives it the layout that breaks
    // it into columns. The value is stepped through silently and left as it
    // was.
    UMenu* (*buildMenu)(UValue& value, CmObject* target, bool withBreaks, bool noChecks);
    // Shows the value's choices as a menu at the screen point: a menu
    // value's own menu (the current item checked unless noChecks, and the
    // default item) or one built as buildMenu does (withBreaks passed on),
    // the current number the default item. A choice sets the value inside
    // one edit gesture: to the item's tag in tag mode, else to minimum + the
    // chosen index; with noChecks also when it is the current number.
    // Answers the chosen index, negative when nothing was chosen.
    std::int32_t (*popupMenu)(const Point& screen, UValue& value, bool withBreaks, bool noChecks);
    // A new menu value on the menu (counted; the caller's reference).
    UValue* (*newMenuValue)(UMenu& menu, bool tagMode);
    // The menu value behind the value (the value itself, or a proxy's final
    // source), borrowed; null when there is none.
    UMenuValue* (*menuValueOf)(UValue& value);
    // The menu value's menu, borrowed.
    UMenu* (*menuOf)(UMenuValue& value);
    // The menu's title, borrowed.
    const char16_t* (*titleOf)(UMenu& menu);
    // Gives the menu the layout that breaks it into columns.
    void (*breakIntoColumns)(UMenu& menu);
    // The menu asks its items' receivers whether they are enabled.
    void (*updateEnabled)(UMenu& menu);

    // The installed operations; null before the shell installs them.
    static const OptionMenuMenus* get();
    // Null removes them; answers the ones installed before.
    static const OptionMenuMenus* set(const OptionMenuMenus* menus);
};
