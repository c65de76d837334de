/*
 * Builds the item list and holds one reference to each item, taken over on adding and released by
 * the destructor.
 */
#include "ui/description/ucustomviewsettings.h"

UCustomSettingsItem::UCustomSettingsItem(const String& name, const String& title, const String& condition,
                                         std::uint16_t flags)
    : name(name), title(title), condition(condition), flags(flags)
{
}

UCustomViewSettings::UCustomViewSettings(const String& name, const String& title) : name(name), title(title) {}

UCustomViewSettings::UCustomViewSettings(const UCustomViewSettings& other)
    : CmObject(other), style(other.style), name(other.name), title(other.title), items(other.items),
      nextOrder(other.nextOrder)
{
    // The vector copy duplicates only pointers, so both objects share the items; each needs its
    // own reference for its destructor to release.
    for (UCustomSettingsItem* item : items)
        item->addRef();
}

UCustomViewSettings::~UCustomViewSettings()
{
    for (UCustomSettingsItem* item : items)
        item->release();
}

void UCustomViewSettings::addItem(UCustomSettingsItem* item)
{
    if (!item)
        return;
    // Adding, appending a fresh variant, then adding again gives orders 0, -1, 1.
    item->order = nextOrder++;
    items.push_back(item);
}

void UCustomViewSettings::appendItem(UCustomSettingsItem* item)
{
    if (item)
        items.push_back(item);
}

UCustomSettingsItem* UCustomViewSettings::itemAt(std::int32_t index) const
{
    return index >= 0 && index < countItems() ? items[static_cast<std::size_t>(index)] : nullptr;
}
