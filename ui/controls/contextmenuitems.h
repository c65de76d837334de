#pragma once

// ContextMenuItems: how controls add items to the menu that a
// "ContextMenu" message carries as its "Menu" object. The menus belong to
// the shell, above the controls, so the shell installs the function that
// adds an item to one of its menus at start-up; until then, and for an
// object that is no menu, nothing is added.
//
// An added item fires "MenuSelect" with its tag at the target when chosen.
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

    static void install(AddItem add);
    [[nodiscard]] static bool isInstalled();

    static bool addItem(CmObject* menu, const char16_t* title, std::int32_t tag, CmObject* target,
                        bool checked = false);
    static bool addSeparator(CmObject* menu);
};
