/*
 * Ties an integer to the items of a menu. currentItem turns the number into an item and choose
 * turns an item into a number, by deep index or by tag; typing and stepping both end in choose,
 * which sets the value as an edit. The limits come from the menu through updateRange, which the
 * constructor calls and which must run again when items or the mode change.
 */
#include "ui/shell/umenuvalue.h"

#include "base/metaclass.h"
#include "platform/win32/wintypes.h"
#include "ui/shell/umenu.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/valueentriesmenu.h"

#include <algorithm>
#include <limits>

namespace
{
FUnknown* createMenuValue()
{
    // The class has several interface bases, so the cast settles which of them the caller
    // receives.
    return static_cast<IValue2*>(new UMenuValue);
}

MetaClass menuValueByID(nullptr, createMenuValue, &UMenuValue::kClassID);

// The smallest and largest tag of the items over the menu and its
// sub-menus (separators are no choices).
void tagRange(const UMenu& menu, std::int32_t& smallest, std::int32_t& largest)
{
    // Widens the limits passed in, so the caller must start them at the opposite extremes. A
    // sub-menu counts through its items, not by its own tag: tags 3 and 7 beside a sub-menu
    // holding 12 give 3 to 12.
    for (UMenuItem* item : menu.getItems())
    {
        if (UMenu* sub = item->getSubMenu())
        {
            tagRange(*sub, smallest, largest);
            continue;
        }
        if (item->isSeparator())
            continue;
        smallest = std::min(smallest, item->getTag());
        largest = std::max(largest, item->getTag());
    }
}
} // namespace

MetaClass UMenuValue::metaClassRecord("UMenuValue", createObject<UMenuValue>, nullptr,
                                      &UIntValue::metaClassRecord);

UMenuValue::UMenuValue(UMenu* menu, bool tagMode)
    : UIntValue(0, -1), menu(menu ? menu : new UMenu(nullptr, 0, nullptr)), options(tagMode ? kTagMode : 0)
{
    // Here menu is the parameter, not the member. A menu passed in needs a count of its own, while
    // one made above already has the count that the destructor gives back.
    if (menu)
        menu->addRef();
    this->menu->setFlag(UMenuItem::kMnemonicFixed, true);
    updateRange();
}

UMenuValue::UMenuValue(const UMenuValue& other) : UIntValue(other), menu(other.menu), options(other.options)
{
    menu->addRef();
}

UMenuValue::~UMenuValue()
{
    menu->release();
}

std::int32_t UMenuValue::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IMenuPopupSelector::iid)
    {
        addRef();
        *obj = static_cast<IMenuPopupSelector*>(this);
        return S_OK;
    }
    if (obj && iid == IOptionMenu::iid)
    {
        addRef();
        *obj = static_cast<IOptionMenu*>(this);
        return S_OK;
    }
    return UIntValue::queryInterface(iid, obj);
}

void UMenuValue::setTagMode(bool on)
{
    options = on ? (options | kTagMode) : (options & ~kTagMode);
}

void UMenuValue::updateRange()
{
    if (isTagMode())
    {
        std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
        std::int32_t largest = std::numeric_limits<std::int32_t>::min();
        tagRange(*menu, smallest, largest);
        // Set directly: with no items the range stays empty (minimum above
        // maximum), which setMin and setMax would repair.
        minimum = smallest;
        maximum = largest;
        return;
    }
    minimum = 0;
    maximum = menu->countItemsDeep() - 1;
    // With five leaf items the range is 0 to 4 and a value of 7 becomes 4. An empty menu gives a
    // maximum of -1; the inner max then keeps the upper bound at 0, as std::clamp needs bounds in
    // order.
    value = std::clamp(value, minimum, std::max(minimum, maximum));
}

void UMenuValue::updateMenu()
{
    if (options & kUpdateEnabled)
        menu->updateEnabled();
}

std::int32_t UMenuValue::constrain(std::int32_t candidate)
{
    // In tag mode a value that no item carries is kept rather than moved to a neighbour.
    return isTagMode() ? candidate : UIntValue::constrain(candidate);
}

UMenuItem* UMenuValue::currentItem() const
{
    return isTagMode() ? menu->findItemByTag(value) : menu->itemAtDeepIndex(value);
}

void UMenuValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    const UMenuItem* item = currentItem();
    if (!item || item->isSeparator())
        out.assign16(u" - ");
    else
        out.assign(item->getTitle());
}

void UMenuValue::setString(const char16_t* text)
{
    // A representation gets the first chance at the text. A maximum of -1 is the empty menu in
    // index mode, where there is nothing to search.
    if (fromStringByRepresentation(text) || maximum == -1 || !text)
        return;
    const std::int32_t count = menu->countItemsDeep();
    for (std::int32_t index = 0; index < count; ++index)
    {
        const UMenuItem* item = menu->itemAtDeepIndex(index);
        if (item->getTitle().equals16(text))
        {
            choose(item);
            return;
        }
    }
}

void UMenuValue::choose(const UMenuItem* item)
{
    editIntValue(isTagMode() ? item->getTag() : menu->deepIndexOf(item));
}

// Walks by deep index in both modes; in tag mode the tag is first turned into an index, and choose
// turns the result back. With an item, a separator and an item at 0, 1 and 2, stepping up from 0
// chooses 2; a further step reaches 3, ends the loop and changes nothing.
void UMenuValue::step(std::int32_t direction)
{
    std::int32_t index = value;
    if (isTagMode())
    {
        const UMenuItem* current = menu->findItemByTag(value);
        if (!current)
            return;
        index = menu->deepIndexOf(current);
    }
    const std::int32_t count = menu->countItemsDeep();
    for (index += direction; index >= 0 && index < count; index += direction)
    {
        const UMenuItem* item = menu->itemAtDeepIndex(index);
        if (!item->isSeparator())
        {
            choose(item);
            return;
        }
    }
}

void UMenuValue::increment()
{
    step(1);
}

void UMenuValue::decrement()
{
    step(-1);
}

bool UMenuValue::runPopup(const Point& where, UView* owner)
{
    if (menu->countItems() == 0)
        return false;
    Point screen = where;
    // The point is converted only when the owner's root view is a UWindow; otherwise it is taken
    // as screen coordinates already.
    if (UWindow* window = owner ? dynamic_cast<UWindow*>(owner->getRootView()) : nullptr)
        window->localToScreen(screen);
    // The outcome of the popup is not looked at: true means that it was run, not that an item was
    // chosen.
    popupMenuValue(screen, *this, false);
    return true;
}
