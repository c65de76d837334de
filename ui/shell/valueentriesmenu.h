#pragma once

// The shell's menu of a value's entries, installed at start-up as the
// views' value menu popup (ui/values/valuemenupopup.h): a popup UMenu with
// one item per entry (the value's text for it, its index from the minimum
// as tag), the current entry checked and, when asked, the default item,
// shown at a screen point. A choice is set as an edit between beginEdit and
// endEdit (the current entry again only in a command menu). Values with
// more than
// kMaxEntries entries get no menu: a menu that long cannot be used.
//
// Threads: main thread only.

#include "base/point.h"

#include <cstdint>

class UValue;

constexpr std::int32_t kMaxValueMenuEntries = 512;

// The chosen entry's index from the minimum; -1 without a choice, without a
// value or for a value with no entries or too many.
// flags: ValueMenuFlags (ui/values/valuemenupopup.h).
std::int32_t popupValueEntriesMenu(const Point& screen, UValue* value, std::uint32_t flags);
