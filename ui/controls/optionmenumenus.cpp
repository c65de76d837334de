/*
 * Holds one borrowed pointer to the menu operations, which set replaces and get hands out.
 */
#include "ui/controls/optionmenumenus.h"

namespace
{
const OptionMenuMenus* installed = nullptr;
}

const OptionMenuMenus* OptionMenuMenus::get()
{
    return installed;
}

const OptionMenuMenus* OptionMenuMenus::set(const OptionMenuMenus* menus)
{
    // Taken before the overwrite so that a caller can put the earlier operations back.
    const OptionMenuMenus* before = installed;
    installed = menus;
    return before;
}
