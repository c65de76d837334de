/*
 * Holds one function pointer that setValueMenuPopup swaps and popupValueMenu calls, passing its
 * arguments and answer through unchanged.
 */
#include "ui/values/valuemenupopup.h"

namespace
{
ValueMenuPopup installed = nullptr;
}

ValueMenuPopup setValueMenuPopup(ValueMenuPopup popup)
{
    const ValueMenuPopup before = installed;
    installed = popup;
    return before;
}

std::int32_t popupValueMenu(const Point& screen, UValue* value, std::uint32_t flags)
{
    return installed ? installed(screen, value, flags) : -1;
}
