/*
 * Builds one button per list entry and keeps the buttons and the list's selection in step. The
 * constructor makes each button on its own value and registers the control as its dependent; from
 * then on updateFrom carries changes both ways. A new selection passes through switchOn to a
 * button, and a button going on clears the others and edits the list. Both paths stop when the
 * other side already agrees. The sub-views serve as the button list, so a position there is used
 * as the entry index.
 */
#include "ui/controls/uradiogroupcontrol.h"

#include "ui/controls/uswitch.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ustringlistvalue.h"

URadioGroupControl::URadioGroupControl(const Rect& frame, std::uint32_t orientation, UStringListValue* list,
                                       UBitmapCollection* strips)
    : UControl(frame, nullptr, list, orientation & kHorizontal ? kHorizontal : kVertical), bitmaps(strips)
{
    if (bitmaps)
        bitmaps->addRef();
    UScheme* scheme = UScheme::getActive(UScheme::getDefault());
    if (!list || (!scheme && !bitmaps))
        return;
    const std::int32_t count = list->countStrings();
    if (count <= 0)
        return;
    const bool across = (style & kHorizontal) != 0;
    // Whole-number division: a width of 100 with three entries gives cells of 33, and the last
    // pixel stays unused.
    const std::int32_t cell = (across ? frame.width() : frame.height()) / count;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const Rect r = across ? Rect(i * cell, 0, (i + 1) * cell, frame.height())
                              : Rect(0, i * cell, frame.width(), (i + 1) * cell);
        auto* own = new UValue();
        UView* button = nullptr;
        // An entry beyond the collection's strips gets a scheme button.
        if (UBitmap* strip = bitmaps ? bitmaps->at(i) : nullptr)
            button = new USwitch(Rect(r.left, r.top, r.left + strip->getWidth(), r.top + strip->getHeight()),
                                 own, strip, USwitchBase::kOnOff);
        else if (scheme)
            button = scheme->createStandardControl(UScheme::kRadioButton, r, 0, own, list->getStringAt(i));
        // Only controls are added as sub-views; getButton, buttonIndexOf and the destructor cast
        // without a test and rely on this.
        if (button && button->isTypeOf("UControl", true))
        {
            own->addDependent(this);
            addView(button);
        }
        else if (button)
            button->release();
        // Drops the reference from new; this function does not keep the value beyond its loop
        // pass.
        own->release();
    }
    // Shows the current selection. The button's change then finds its index equal to the list's
    // value, so the list is not edited.
    switchOn(list->getValue());
}

CmObject* URadioGroupControl::clone() const
{
    // If the value is no string list, null is passed on and the constructor builds no buttons.
    auto* list = value->isTypeOf("UStringListValue", true) ? static_cast<UStringListValue*>(value) : nullptr;
    return new URadioGroupControl(frame, style, list, bitmaps);
}

URadioGroupControl::~URadioGroupControl()
{
    // Must happen here, while the sub-views and their values still exist and before this object is
    // gone.
    for (UView* sub : getSubViews())
        static_cast<UControl*>(sub)->getValueObject()->removeDependent(this);
    if (bitmaps)
        bitmaps->release();
}

UControl* URadioGroupControl::getButton(std::int32_t index) const
{
    const auto& buttons = getSubViews();
    // Null for an index out of range is also what ends the loop in updateFrom.
    if (index < 0 || index >= static_cast<std::int32_t>(buttons.size()))
        return nullptr;
    return static_cast<UControl*>(buttons[static_cast<std::size_t>(index)]);
}

std::int32_t URadioGroupControl::buttonIndexOf(CmObject* buttonValue) const
{
    const auto& buttons = getSubViews();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (static_cast<UControl*>(buttons[i])->getValueObject() == buttonValue)
            return static_cast<std::int32_t>(i);
    return -1;
}

void URadioGroupControl::switchOn(std::int32_t index)
{
    UControl* button = getButton(index);
    if (!button)
        return;
    UValue* on = button->getValueObject();
    // A button already on is left alone, which ends the exchange between list and buttons.
    if (on->getValue() != on->getMin())
        return;
    on->beginEdit();
    on->editIntValue(on->getMax());
    on->endEdit(true);
}

void URadioGroupControl::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed == value)
    {
        switchOn(value->getValue());
        UControl::updateFrom(changed, message);
        return;
    }
    const std::int32_t index = buttonIndexOf(changed);
    if (index < 0)
        return;
    UValue* on = getButton(index)->getValueObject();
    // A button going off is ignored; otherwise clearing the others below would start new
    // selections.
    if (message != UValue::kChanged || on->getValue() == on->getMin())
        return;
    for (std::int32_t i = 0; UControl* other = getButton(i); ++i)
        if (i != index)
            other->getValueObject()->setValue(other->getValueObject()->getMin());
    // With entry 0 selected, switching button 2 on clears buttons 0 and 1 and edits the list to 2.
    // That change calls switchOn(2), which finds the button on and returns.
    if (index != value->getValue())
    {
        value->beginEdit();
        value->editIntValue(index);
        value->endEdit(true);
    }
}
