#pragma once

// The shell's menus of a value's choices, installed at start-up as the
// controls' OptionMenuMenus (ui/controls/optionmenumenus.h): the menu built
// for a value's entries (one item per entry, the value's text for it, its
// number as tag; broken into columns when asked), the popup of a value's
// choices (a menu value's own menu, else that built menu) with the current
// item checked and the default item, the menu value on a menu, the menu
// behind a value, and a menu's column layout and enabled states. Values
// with more than kMaxValueMenuEntries entries get no menu: a menu that long
// cannot be used.
//
// Threads: main thread only.

#include "base/point.h"

#include <cstdint>

class UMenuValue;

constexpr std::int32_t kMaxValueMenuEntries = 512;

// The popup of a menu value's own menu, as OptionMenuMenus::popupMenu
// shows it (also what the value's own IMenuPopupSelector runs).
std::int32_t popupMenuValue(const Point& screen, UMenuValue& value, bool noChecks);
