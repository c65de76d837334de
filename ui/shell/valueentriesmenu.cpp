/*
 * Turns the choices of a value into a popup menu and writes the user's pick back as an edit. A
 * menu value, also one behind a proxy, shows its own menu through popupMenuValue; other values get
 * a temporary menu from buildEntriesMenu whose tags are the values' numbers. The controls reach
 * these functions through a table that a static initializer registers with OptionMenuMenus.
 */
#include "ui/shell/valueentriesmenu.h"

#include "base/fstring.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenuvalue.h"
#include "ui/controls/optionmenumenus.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/uvalueproxy.h"

namespace
{
// Entries from the minimum: a string list's strings, else every value of
// the range.
std::int64_t countEntries(UValue& value)
{
    if (auto* list = dynamic_cast<UStringListValue*>(&value))
        return list->countStrings();
    // Counted in 64 bits: the full 32-bit range has 4294967296 entries, which would overflow
    // before the limit could be checked.
    return static_cast<std::int64_t>(value.getMax()) - value.getMin() + 1;
}

UMenuValue* menuValueBehind(UValue& value)
{
    UValue* source = &value;
    if (auto* proxy = dynamic_cast<UValueProxy*>(source))
        source = proxy->getFinalSource();
    return dynamic_cast<UMenuValue*>(source);
}

// The current number's item index from the minimum; -1 when it names none.
std::int32_t currentEntry(UValue& value, std::int64_t count)
{
    // With a minimum of 10 the number 12 is entry 2.
    const std::int64_t current = static_cast<std::int64_t>(value.getValue()) - value.getMin();
    return current >= 0 && current < count ? static_cast<std::int32_t>(current) : -1;
}

// Both popup paths write through here, so a pick arrives inside one beginEdit/endEdit pair.
void setAsEdit(UValue& value, std::int32_t number)
{
    value.beginEdit();
    value.editIntValue(number);
    value.endEdit(true);
}

// The caller owns the menu returned. A range from 0 to 511 just fits the limit; one from 0 to 512
// has 513 entries and gives null, as does an empty range.
UMenu* buildEntriesMenu(UValue& value, CmObject* target, bool withBreaks, bool noChecks)
{
    const std::int64_t count = countEntries(value);
    if (count <= 0 || count > kMaxValueMenuEntries)
        return nullptr;
    const std::int32_t minimum = value.getMin();
    auto* menu = new UMenu(nullptr, withBreaks ? UMenuItem::kBreaksIntoColumns : 0, nullptr);
    for (std::int32_t index = 0; index < count; ++index)
    {
        String title;
        value.toStringAt(minimum + index, title);
        menu->addItem(title.text16(), minimum + index, target);
    }
    if (!noChecks)
        if (UMenuItem* current = menu->getItemAt(currentEntry(value, count)))
            current->setChecked(true);
    return menu;
}

std::int32_t popupChoices(const Point& screen, UValue& value, bool withBreaks, bool noChecks)
{
    if (UMenuValue* menuValue = menuValueBehind(value))
        return popupMenuValue(screen, *menuValue, noChecks);
    UMenu* menu = buildEntriesMenu(value, nullptr, withBreaks, noChecks);
    if (!menu)
        return -1;
    // Taken before the popup, to be compared with the choice afterwards.
    const std::int32_t current = currentEntry(value, menu->countItems());
    const std::int32_t defaultTag = current >= 0 ? value.getMin() + current : UMenu::kNoDefaultTag;
    // The choice is taken here: the items have no receiver to select.
    std::int32_t tag = 0;
    UMenuItem* item = nullptr;
    const std::int32_t chosen = menu->popup(screen, -1, &tag, defaultTag, &item);
    // The item may go with the menu, so from here on its pointer is only tested for null.
    menu->release();
    if (chosen < 0 || !item)
        return -1;
    // Without check marks the user cannot see which entry is current, so picking it again is
    // written as well.
    if (noChecks || chosen != current) // the current entry again changes nothing
        setAsEdit(value, tag);
    return chosen;
}

UValue* newMenuValue(UMenu& menu, bool tagMode)
{
    return new UMenuValue(&menu, tagMode);
}

UMenu* menuOf(UMenuValue& value)
{
    return value.getMenu();
}

const char16_t* titleOf(UMenu& menu)
{
    return menu.getTitle().text16();
}

void breakIntoColumns(UMenu& menu)
{
    menu.setFlag(UMenuItem::kBreaksIntoColumns, true);
}

void updateEnabled(UMenu& menu)
{
    menu.updateEnabled();
}

// The entries are matched to the members of OptionMenuMenus by position, so their order must
// follow that struct.
const OptionMenuMenus shellMenus{&buildEntriesMenu, &popupChoices, &newMenuValue,     &menuValueBehind,
                                 &menuOf,           &titleOf,      &breakIntoColumns, &updateEnabled};

// Exists for its initializer's side effect; it stands after the table so that the table is filled
// first.
[[maybe_unused]] const bool installed = []
{
    OptionMenuMenus::set(&shellMenus);
    return true;
}();
} // namespace

std::int32_t popupMenuValue(const Point& screen, UMenuValue& value, bool noChecks)
{
    UMenu* menu = value.getMenu();
    if (menu->countItems() == 0)
        return -1;
    // Keeps the menu alive while it is open, even if the value drops it meanwhile; released last.
    menu->addRef();
    if (!noChecks)
        value.updateRange();
    // The current item is marked for this showing only.
    UMenuItem* current = noChecks ? nullptr : value.currentItem();
    if (current)
    {
        // Held so that the check mark can be taken off again even if the item left the menu during
        // the popup.
        current->addRef();
        current->setChecked(true);
    }
    const std::int32_t defaultTag = current && value.isTagMode() ? current->getTag() : UMenu::kNoDefaultTag;
    std::int32_t tag = 0;
    UMenuItem* item = nullptr;
    const std::int32_t chosen = menu->popup(screen, -1, &tag, defaultTag, &item);
    if (current)
    {
        current->setChecked(false);
        current->release();
    }
    // In tag mode the value receives the item's tag, otherwise its index. The index is returned in
    // both cases.
    if (chosen >= 0 && item)
        setAsEdit(value, value.isTagMode() ? tag : chosen);
    menu->release();
    return chosen >= 0 && item ? chosen : -1;
}
