/*
 * Opens the preset menu on a mouse press and passes the chosen entry to the preset list value,
 * leaving lists without sub-lists and other kinds of value to the base class.
 */
#include "editing/commands/upresetoptionmenu.h"

#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/upresetlistvalue.h"
#include "ui/shell/umenu.h"
#include "ui/values/viewdesktop.h"

UPresetOptionMenu::UPresetOptionMenu(const Rect& frame, std::uint32_t style, UValue* value)
    : UOptionMenu(frame, style | kBelow, value)
{
}

bool UPresetOptionMenu::onMouseDown(Point& local)
{
    auto* presets = dynamic_cast<UPresetListValue*>(getValueObject());
    if (!presets)
        return UOptionMenu::onMouseDown(local);
    // Tested before the menu opens, so a double click on a preset that cannot be changed behaves
    // like a plain press.
    if (ViewDesktop::get().isDoubleClick() && presets->canModifyCurrentPreset())
        return presets->renameCurrentPreset();
    FPresetList* list = presets->getList();
    if (!list || list->countSubLists() == 0)
        return UOptionMenu::onMouseDown(local);
    SharedRef<UMenu> menu(presets->createMenu());
    Point where(0, (getStyleFlags() & kBelow) ? getFrame().height() : 0);
    localToScreen(where);
    // The chosen item is taken, not fired: the value is set once.
    std::int32_t tag = -1;
    UMenuItem* chosen = nullptr;
    // A negative result leaves the value untouched; otherwise the tag may also be a hook command's
    // entry, which setValue sorts out.
    if (menu->popup(where, -1, &tag, UMenu::kNoDefaultTag, &chosen) >= 0)
        presets->setValue(tag);
    return true;
}
