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

// Shows the menu at the screen point and sets the chosen entry as an edit,
// between beginEdit and endEdit; answers the chosen entry's index from the
// minimum, negative when nothing was chosen. A command menu (whose value
// goes back to 0 after a choice) shows no entry as the current one.
using ValueMenuPopup = std::int32_t (*)(const Point& screen, UValue* value, bool commandMenu);

// Null removes the popup; answers the one installed before.
ValueMenuPopup setValueMenuPopup(ValueMenuPopup popup);
// -1 when no popup is installed.
std::int32_t popupValueMenu(const Point& screen, UValue* value, bool commandMenu);
