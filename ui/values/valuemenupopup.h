#pragma once

// The seam through which a control pops up a menu of its value's entries
// (a switch of the kind "menu" whose value has no menu of its own): one
// item per entry, from the minimum to the maximum, titled with the value's
// text for it. Menus belong to the application shell, which lies above the
// views; it installs the popup when it starts. Until then no menu opens.
// Values with a menu of their own pop it up themselves
// (IMenuPopupSelector).
//
// Threads: main thread only.

#include "base/point.h"

#include <cstdint>

class UValue;

// How the menu shows the entries and takes the choice.
enum ValueMenuFlags : std::uint32_t
{
    // The current entry is checked; choosing it again changes nothing.
    kValueMenuPlain = 0,
    // A command menu (whose value goes back to 0 after a choice): no entry
    // is shown as the current one, and every choice is set, the current
    // one too.
    kValueMenuCommand = 0x1,
    // The current entry is also the menu's default item.
    kValueMenuDefaultCurrent = 0x2,
};

// Shows the menu at the screen point and sets the chosen entry as an edit,
// between beginEdit and endEdit; answers the chosen entry's index from the
// minimum, negative when nothing was chosen. flags: ValueMenuFlags.
using ValueMenuPopup = std::int32_t (*)(const Point& screen, UValue* value, std::uint32_t flags);

// Null removes the popup; answers the one installed before.
ValueMenuPopup setValueMenuPopup(ValueMenuPopup popup);
// -1 when no popup is installed.
std::int32_t popupValueMenu(const Point& screen, UValue* value, std::uint32_t flags);
