// Fills the controls' seam for context menu items and menus of their own
// (contextmenuitems.h) with the shell's menus at start-up.

#include "base/onetimeprocedure.h"
#include "ui/controls/contextmenuitems.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"
#include "ui/values/uview.h"

namespace
{
UMenu* asMenu(CmObject* object)
{
    // The type is checked by name before the cast, since the seam hands over plain CmObject
    // pointers. Null and objects of other types both give null, which the callers below test.
    return object && object->isTypeOf("UMenu", true) ? static_cast<UMenu*>(object) : nullptr;
}

bool addMenuItem(CmObject* object, const char16_t* title, std::int32_t tag, CmObject* target, bool checked)
{
    UMenu* menu = asMenu(object);
    if (!menu)
        return false;
    // No item means failure, and the check mark is set only once the item exists.
    UCommandMenuItem* item = menu->addItem(title, tag, target);
    if (!item)
        return false;
    if (checked)
        item->setChecked(true);
    return true;
}

std::int32_t countMenuItems(CmObject* object)
{
    UMenu* menu = asMenu(object);
    // An object that is not a menu counts as 0, just as an empty menu does.
    return menu ? menu->countItems() : 0;
}

CmObject* newMenu(const char16_t* title)
{
    return new UMenu(title, 0, nullptr);
}

bool addSubMenu(CmObject* object, CmObject* subObject)
{
    UMenu* menu = asMenu(object);
    UMenu* subMenu = asMenu(subObject);
    if (!menu || !subMenu)
    {
        subObject->release();
        return false;
    }
    menu->appendItem(subMenu);
    return true;
}

bool popupMenu(CmObject* object, UView* view, const Point& where)
{
    UMenu* menu = asMenu(object);
    if (!menu)
        return false;
    // Tidied before the count, so the emptiness test sees the menu as it would be shown.
    menu->tidy();
    if (menu->countItems() == 0)
        return false;
    // The items' targets say which of them can be chosen now.
    menu->updateEnabled();
    // localToScreen converts in place and the caller's point is const, hence the copy.
    Point screen = where;
    view->localToScreen(screen);
    std::int32_t tag = 0;
    static_cast<void>(menu->popup(screen, -1, &tag, UMenu::kNoDefaultTag));
    return true;
}

bool installContextMenuItems()
{
    ContextMenuItems::Functions functions;
    functions.addItem = addMenuItem;
    functions.countItems = countMenuItems;
    functions.newMenu = newMenu;
    functions.addSubMenu = addSubMenu;
    functions.popupMenu = popupMenu;
    ContextMenuItems::install(functions);
    return true;
}

// Constructing this object during static initialization registers the installer; nothing else in
// the code refers to it, so its linkage into the program matters.
OneTimeProcedure registration(true, installContextMenuItems, "ContextMenuItems", 50);
} // namespace
