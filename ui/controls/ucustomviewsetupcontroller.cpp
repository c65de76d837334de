/*
 * Turns four push values and a preset value into changes of a custom view, and shows the view's
 * items in two lists. The view holds the only copy of the state: both lists work out their rows
 * through listedItems at every draw, so a row number means something only until the next change. A
 * press arrives in updateFrom, which resets the button and calls showOrHide or move. These read
 * the selection, change the view and then call refreshLists. The controller is also a dependent of
 * the view, so changes the view reports refresh the lists too.
 */
#include "ui/controls/ucustomviewsetupcontroller.h"

#include "base/fstring.h"
#include "ui/controls/customviewpresets.h"
#include "ui/controls/ucustomview.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/ucustomviewsettings.h"
#include "ui/description/uielement.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// A vertical bar, a border, selection by rows.
constexpr std::uint64_t kListStyle = 0x200012;

// The titles of one of the setup's lists.
class SetupListDef : public UMatrixDef
{
public:
    // Only a reference to the controller is kept, so a list must not draw once the controller is
    // gone.
    SetupListDef(UCustomViewSetupController& controller, bool hidden) : controller(controller), hidden(hidden)
    {
    }
    bool drawCell(UDrawDevice& device, const Rect& rect, std::int32_t, std::int32_t row) override
    {
        String text;
        if (getRowText(row, text))
            device.drawStringInRect(text.text16(), rect, UDrawDevice::kAlignLeft, 3);
        return true;
    }
    bool getRowText(std::int32_t row, String& out) override
    {
        // The rows are worked out afresh for each cell. If the view has changed but the list's row
        // count has not caught up yet, the range check below stops the read past the end.
        const std::vector<std::int32_t> items = controller.listedItems(hidden);
        if (row < 0 || row >= static_cast<std::int32_t>(items.size()))
            return false;
        out = itemTitle(items[static_cast<std::size_t>(row)]);
        return true;
    }
    String itemTitle(std::int32_t item) const
    {
        const UCustomSettingsItem* entry = controller.getView().itemAt(item);
        return entry ? String(entry->getTitle()) : String();
    }

    UCustomViewSetupController& controller;
    const bool hidden;
};
} // namespace

UCustomViewSetupController::UCustomViewSetupController(UCustomView& view) : view(view)
{
    // The controller becomes a dependent of each of the four values, so that a press reaches
    // updateFrom; the destructor finds them again by tag to undo this.
    for (const auto& [tag, name] : {std::pair<std::int32_t, const char*>{kShowTag, "showItems"},
                                    {kHideTag, "hideItems"},
                                    {kUpTag, "moveUp"},
                                    {kDownTag, "moveDown"}})
        addIntValue(0, 1, nullptr, tag, name)->addDependent(this);
    CustomViewPresets* presets = CustomViewPresets::get();
    const String category = view.getPresetCategory();
    // Without a preset store, a category or a created value there is simply no "Preset" value, and
    // the four buttons work as before.
    if (presets && !category.isEmpty())
        if (UValue* preset = presets->createPresetValue(category.text16(), view))
            addValueObject(preset, "Preset");
    // A preset chosen here changes the view, and the lists follow it.
    view.addDependent(this);
}

UCustomViewSetupController::~UCustomViewSetupController()
{
    // The view outlives the controller, so it must forget this dependent or it would notify a
    // destroyed object.
    view.removeDependent(this);
    for (std::int32_t tag : {kShowTag, kHideTag, kUpTag, kDownTag})
        if (UValue* value = getValueByTag(tag))
            value->removeDependent(this);
}

// Gives item indexes in ascending order; a row is a place in this result, not an item index. With
// items 0 to 4, item 0 fixed, item 3 hidden and all available, the shown list is {1, 2, 4} and the
// hidden one {3}, so row 2 of the shown list is item 4.
std::vector<std::int32_t> UCustomViewSetupController::listedItems(bool hidden) const
{
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < view.countItems(); ++i)
        if (!view.isItemFixed(i) && view.isItemAvailable(i) && view.isItemHidden(i) == hidden)
            out.push_back(i);
    return out;
}

UView* UCustomViewSetupController::createView(UIElement* element, UIWizard*)
{
    if (!element)
        return nullptr;
    const std::string name(element->getName8());
    const bool hidden = name == "hiddenItems";
    if (!hidden && name != "visibleItems")
        return nullptr;
    // The list takes over the definition's reference.
    auto* list =
        new UMatrixView(element->getRect(), kListStyle, new SetupListDef(*this, hidden), nullptr, 16);
    (hidden ? hiddenList : visibleList) = list;
    // The definition supplies no row count, so it is set here and again in refreshLists after each
    // change.
    list->setRowCount(static_cast<std::int32_t>(listedItems(hidden).size()));
    return list;
}

// Either list may still be null, as createView fills them one by one when the dialog asks for
// them.
void UCustomViewSetupController::refreshLists()
{
    for (const bool hidden : {false, true})
        if (UMatrixView* list = getList(hidden))
        {
            list->setRowCount(static_cast<std::int32_t>(listedItems(hidden).size()));
            list->invalidate();
        }
}

// Translates selected rows into item indexes, still in ascending order. move relies on this when
// it takes front and back as the top and bottom of the selection.
std::vector<std::int32_t> UCustomViewSetupController::selectedItems(bool hidden) const
{
    std::vector<std::int32_t> out;
    UMatrixView* list = getList(hidden);
    if (!list)
        return out;
    const std::vector<std::int32_t> items = listedItems(hidden);
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(items.size()); ++row)
        if (list->isRowSelected(row))
            out.push_back(items[static_cast<std::size_t>(row)]);
    return out;
}

// The flag also picks the list to read: items to show are selected in the hidden list, items to
// hide in the visible one.
void UCustomViewSetupController::showOrHide(bool show)
{
    // The choice is read before the rows are deselected, which would lose it. Deselecting is
    // needed because selection belongs to row numbers: if the hidden list is {3, 5} and item 3 is
    // shown, row 0 becomes item 5 and would otherwise stay selected.
    const std::vector<std::int32_t> chosen = selectedItems(show);
    if (UMatrixView* list = getList(show))
        for (std::int32_t row = 0; row < list->getRowCount(); ++row)
            list->deselectRow(row);
    // The indexes were taken before the loop, so this relies on hiding or showing an item leaving
    // the item order alone.
    for (std::int32_t item : chosen)
        view.setItemHidden(item, !show);
    view.setCurrentVariant(-1);
    refreshLists();
}

void UCustomViewSetupController::move(bool up)
{
    const std::vector<std::int32_t> chosen = selectedItems(false);
    if (chosen.empty())
        return;
    // The neighbour comes from the listed items, not from all items, so hidden and fixed ones are
    // jumped over. With {1, 2, 4} listed and 4 chosen, moving up goes before item 2, past the
    // hidden item 3.
    const std::vector<std::int32_t> listed = listedItems(false);
    // The listed item above the first chosen one, or below the last.
    const auto first = std::find(listed.begin(), listed.end(), chosen.front());
    const auto last = std::find(listed.begin(), listed.end(), chosen.back());
    // The chosen items are a subset of the listed ones, so both searches succeed, and after this
    // test first - 1 or last + 1 is a real element. A selection that touches the edge does not
    // move at all.
    if ((up && first == listed.begin()) || (!up && last + 1 == listed.end()))
        return;
    const UCustomSettingsItem* neighbour = view.itemAt(up ? *(first - 1) : *(last + 1));
    // Each moveItem shifts indexes, so the items are remembered by pointer and looked up again
    // before every step. A selection with gaps closes up: with A B C D and A, C chosen, moving
    // down first gives A B D C, then B D A C.
    std::vector<const UCustomSettingsItem*> moving;
    for (std::int32_t item : chosen)
        moving.push_back(view.itemAt(item));
    auto indexOf = [this](const UCustomSettingsItem* item)
    {
        for (std::int32_t i = 0; i < view.countItems(); ++i)
            if (view.itemAt(i) == item)
                return i;
        return -1;
    };
    // Up: each chosen item, top first, goes just before the neighbour;
    // down: each, bottom first, just after it.
    if (up)
        for (const UCustomSettingsItem* item : moving)
            view.moveItem(indexOf(item), indexOf(neighbour));
    else
        for (auto it = moving.rbegin(); it != moving.rend(); ++it)
            view.moveItem(indexOf(*it), indexOf(neighbour));
    view.setCurrentVariant(-1);
    refreshLists();
    // The chosen items stay selected in their new rows.
    if (UMatrixView* list = visibleList)
    {
        // refreshLists has just set the row count from the same rule, so every row of the list has
        // an entry here.
        const std::vector<std::int32_t> now = listedItems(false);
        for (std::int32_t row = 0; row < list->getRowCount(); ++row)
        {
            const bool selected = std::find(moving.begin(), moving.end(),
                                            view.itemAt(now[static_cast<std::size_t>(row)])) != moving.end();
            if (selected)
                list->selectRow(row);
            else
                list->deselectRow(row);
        }
    }
}

void UCustomViewSetupController::updateFrom(CmObject* changed, std::int32_t message)
{
    // Any message from the view counts, whatever its number.
    if (changed == &view)
    {
        refreshLists();
        return;
    }
    auto* value = dynamic_cast<UValue*>(changed);
    // Only a change to a non-zero number in a value of this container is a press. The reset to 0
    // below is a change as well; if it is reported back here, it takes this branch and does not
    // act twice.
    if (!value || message != UValue::kChanged || indexOfValue(value) < 0 || value->getValue() == 0)
    {
        UValueContainer::updateFrom(changed, message);
        return;
    }
    const std::int32_t tag = value->getTag();
    if (tag != kShowTag && tag != kHideTag && tag != kUpTag && tag != kDownTag)
        return;
    // The buttons spring back, so that the next press is a change too.
    value->setValue(0);
    switch (tag)
    {
    case kShowTag:
        showOrHide(true);
        break;
    case kHideTag:
        showOrHide(false);
        break;
    case kUpTag:
        move(true);
        break;
    case kDownTag:
        move(false);
        break;
    }
}
