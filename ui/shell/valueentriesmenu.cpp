#include "ui/shell/valueentriesmenu.h"

#include "base/fstring.h"
#include "ui/shell/umenu.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/valuemenupopup.h"

namespace
{
[[maybe_unused]] const bool installed = []
{
    setValueMenuPopup(&popupValueEntriesMenu);
    return true;
}();

// Entries from the minimum: a string list's strings, else every value of
// the range.
std::int64_t countEntries(UValue& value)
{
    if (auto* list = dynamic_cast<UStringListValue*>(&value))
        return list->countStrings();
    return static_cast<std::int64_t>(value.getMax()) - value.getMin() + 1;
}
} // namespace

std::int32_t popupValueEntriesMenu(const Point& screen, UValue* value, std::uint32_t flags)
{
    if (!value)
        return -1;
    const std::int64_t count = countEntries(*value);
    if (count <= 0 || count > kMaxValueMenuEntries)
        return -1;
    const std::int32_t minimum = value->getMin();
    auto* menu = new UMenu(nullptr, 0, nullptr);
    for (std::int32_t index = 0; index < count; ++index)
    {
        String title;
        value->toStringAt(minimum + index, title);
        menu->addItem(title.text16(), index, nullptr);
    }
    const bool commandMenu = (flags & kValueMenuCommand) != 0;
    const std::int64_t current = static_cast<std::int64_t>(value->getValue()) - minimum;
    const std::int32_t checked =
        !commandMenu && current >= 0 && current < count ? static_cast<std::int32_t>(current) : -1;
    const std::int32_t defaultTag =
        checked >= 0 && (flags & kValueMenuDefaultCurrent) ? checked : UMenu::kNoDefaultTag;
    // The choice is taken here: the items have no receiver to select.
    std::int32_t tag = -1;
    UMenuItem* item = nullptr;
    const std::int32_t chosen = menu->popup(screen, checked, &tag, defaultTag, &item);
    menu->release();
    if (chosen < 0 || !item)
        return -1;
    if (tag == checked)
        return tag; // the current entry: nothing to change
    value->beginEdit();
    value->editIntValue(minimum + tag);
    value->endEdit(true);
    return tag;
}
