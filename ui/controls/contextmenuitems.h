#pragma once

// ContextMenuItems: how controls add items to the menu that a
// "ContextMenu" message carries as its "Menu" object, and make and show
// menus of their own. The menus belong to the shell, above the controls,
// so the shell installs the functions at start-up; until then, and for an
// object that is no menu, nothing is added, made or shown.
//
// An added item fires "MenuSelect" with its tag at the target when chosen;
// before the menu opens the target is asked "MenuCanSelect" with the tag
// and enables the item by answering 1.
//
// Threads: main thread only.

#include "base/point.h"

#include <cstdint>

class CmObject;
class UView;

class ContextMenuItems
{
public:
    // Adds a command item (a separator for the title "~-~"); false when
    // nothing was added.
    using AddItem = bool (*)(CmObject* menu, const char16_t* title, std::int32_t tag, CmObject* target,
                             bool checked);
    // The items the menu holds; 0 for an object that is no menu.
    using CountItems = std::int32_t (*)(CmObject* menu);
    // A new empty menu with the title (the caller's reference).
    using NewMenu = CmObject* (*)(const char16_t* title);
    // Appends the sub-menu to the menu, which takes over the caller's
    // reference to it; false (and the sub-menu released) when it was not
    // added.
    using AddSubMenu = bool (*)(CmObject* menu, CmObject* subMenu);
    // Shows the menu at the point (the view's local coordinates) until the
    // user chooses or leaves it; false when nothing was shown.
    using PopupMenu = bool (*)(CmObject* menu, UView* view, const Point& where);

    struct Functions
    {
        AddItem addItem = nullptr;
        CountItems countItems = nullptr;
        NewMenu newMenu = nullptr;
        AddSubMenu addSubMenu = nullptr;
        PopupMenu popupMenu = nullptr;
    };

    // Empty functions uninstall.
    static void install(const Functions& functions);
    [[nodiscard]] static bool isInstalled();

    static bool addItem(CmObject* menu, const char16_t* title, std::int32_t tag, CmObject* target,
                        bool checked = false);
    static bool addSeparator(CmObject* menu);
    [[nodiscard]] static std::int32_t countItems(CmObject* menu);
    // Null without the shell's menus.
    [[nodiscard]] static CmObject* newMenu(const char16_t* title);
    static bool addSubMenu(CmObject* menu, CmObject* subMenu);
    static bool popupMenu(CmObject* menu, UView* view, const Point& where);
};
