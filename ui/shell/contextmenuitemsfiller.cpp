// Fills the controls' seam for context menu items (contextmenuitems.h) with
// the shell's menus at start-up.

#include "base/onetimeprocedure.h"
#include "ui/controls/contextmenuitems.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"

namespace
{
bool addMenuItem(CmObject* object, const char16_t* title, std::int32_t tag, CmObject* target, bool checked)
{
    if (!object || !object->isTypeOf("UMenu", true))
        return false;
    UCommandMenuItem* item = static_cast<UMenu*>(object)->addItem(title, tag, target);
    if (!item)
        return false;
    if (checked)
        item->setChecked(true);
    return true;
}

std::int32_t countMenuItems(CmObject* object)
{
    if (!object || !object->isTypeOf("UMenu", true))
        return 0;
    return static_cast<UMenu*>(object)->countItems();
}

bool installContextMenuItems()
{
    ContextMenuItems::install(addMenuItem, countMenuItems);
    return true;
}

OneTimeProcedure registration(true, installContextMenuItems, "ContextMenuItems", 50);
} // namespace
