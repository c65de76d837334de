#include "ui/controls/contextmenuitems.h"

namespace
{
ContextMenuItems::AddItem installed = nullptr;
}

void ContextMenuItems::install(AddItem add)
{
    installed = add;
}

bool ContextMenuItems::isInstalled()
{
    return installed != nullptr;
}

bool ContextMenuItems::addItem(CmObject* menu, const char16_t* title, std::int32_t tag, CmObject* target,
                               bool checked)
{
    return installed && menu && installed(menu, title, tag, target, checked);
}

bool ContextMenuItems::addSeparator(CmObject* menu)
{
    return addItem(menu, u"~-~", 0, nullptr, false);
}
