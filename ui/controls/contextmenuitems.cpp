#include "ui/controls/contextmenuitems.h"

namespace
{
ContextMenuItems::AddItem installed = nullptr;
ContextMenuItems::CountItems counter = nullptr;
} // namespace

void ContextMenuItems::install(AddItem add, CountItems count)
{
    installed = add;
    counter = count;
}

std::int32_t ContextMenuItems::countItems(CmObject* menu)
{
    return counter && menu ? counter(menu) : 0;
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
