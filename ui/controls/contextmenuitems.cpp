/*
 * Forwards menu calls to one file-wide table of functions. Each forwarded call first checks its
 * table entry and the pointers it needs, and gives false, 0 or null if one is missing.
 */
#include "ui/controls/contextmenuitems.h"

#include "base/cmobject.h"

namespace
{
ContextMenuItems::Functions installed;
} // namespace

void ContextMenuItems::install(const Functions& functions)
{
    installed = functions;
}

bool ContextMenuItems::isInstalled()
{
    // Looks at addItem alone; other entries may still be null.
    return installed.addItem != nullptr;
}

std::int32_t ContextMenuItems::countItems(CmObject* menu)
{
    return installed.countItems && menu ? installed.countItems(menu) : 0;
}

bool ContextMenuItems::addItem(CmObject* menu, const char16_t* title, std::int32_t tag, CmObject* target,
                               bool checked)
{
    return installed.addItem && menu && installed.addItem(menu, title, tag, target, checked);
}

bool ContextMenuItems::addSeparator(CmObject* menu)
{
    return addItem(menu, u"~-~", 0, nullptr, false);
}

CmObject* ContextMenuItems::newMenu(const char16_t* title)
{
    return installed.newMenu ? installed.newMenu(title) : nullptr;
}

bool ContextMenuItems::addSubMenu(CmObject* menu, CmObject* subMenu)
{
    if (!subMenu)
        return false;
    if (!installed.addSubMenu || !menu)
    {
        // The caller's reference is used up on this path too, so callers must not release the
        // sub-menu after the call, whatever it returns.
        subMenu->release();
        return false;
    }
    return installed.addSubMenu(menu, subMenu);
}

bool ContextMenuItems::popupMenu(CmObject* menu, UView* view, const Point& where)
{
    return installed.popupMenu && menu && view && installed.popupMenu(menu, view, where);
}
