#pragma once

// ContextMenuItems: how controls add items to the menu that a
// "ContextMenu" message carries as its "Menu" object. The menus belong to
// the shell, above the controls, so the shell installs the function that
// adds an item to one of its menus at start-up; until then, and for an
// object that is no menu, nothing is added.
//
// An added item fires "MenuSelect" with its tag at the target when chosen;
// before the menu opens the target is asked "MenuCanSelect" with the tag
// and enables the item by answering 1.
//
// Threads: main thread only.

#include <cstdint>

class CmObject;

class ContextMenuItems
{
public:
    // Adds a command item (a separator for the title "~-~"); false when
    // nothing was added.
    using AddItem = bool (*)(CmObject* menu, const char16_t* title, std::int32_t tag, CmObject* target,
                             bool checked);
    // The items the menu holds; 0 for an object that is no menu.
    using CountItems = std::int32_t (*)(CmObject* menu);

    static void install(AddItem add, CountItems count);
    [[nodiscard]] static bool isInstalled();

    static bool addItem(CmObject* menu, const char16_t* title, std::int32_t tag, CmObject* target,
                        bool checked = false);
    static bool addSeparator(CmObject* menu);
    [[nodiscard]] static std::int32_t countItems(CmObject* menu);
};
