/*
 * Ties a view to one value object: numbers, range, tag, target and the enabled state are read from
 * and written to the value, and the control keeps just the pointer and a style word. Changes come
 * back through updateFrom, which adjusts the enabled state and redraws, so the setters need no
 * redraw of their own. bindValue takes over one reference and registers the control as dependent;
 * constructors, setValueObject and the destructor keep the two in balance. Tooltips and value
 * names are asked of the controller or the value's target before the view's own text is used.
 */
#include "ui/controls/ucontrol.h"

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "base/upoint.h"
#include "ui/values/editmodifierservice.h"
#include "ui/controls/icontrolclicklistener.h"
#include "ui/description/templateview.h"
#include "ui/values/commandlookup.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urootview.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
constexpr const char* kStdDefControl = "StdDefControl";
// Unit codes of values: 1 a switch (no wheel), 4 a value that runs the
// other way on the wheel.
constexpr std::int32_t kSwitchUnit = 1;
constexpr std::int32_t kReversedUnit = 4;

// The new object's first reference passes to the caller, and bindValue keeps it without adding
// another.
UValue* makeDefaultValue()
{
    return new UIntValue(0, 100);
}

// Without a service nothing is registered, and the answer is true all the same.
bool registerResetModifier()
{
    if (EditModifierService* service = EditModifierService::get())
        service->registerAction(kControlsModifierSet, kResetToDefaultAction, kResetToDefaultKeys);
    return true;
}
OneTimeProcedure resetModifierRegistration(true, registerResetModifier, "UControl", 50);
} // namespace

UControl::UControl()
{
    bindValue(makeDefaultValue());
}

UControl::UControl(const Rect& frame, const char16_t* title, UValue* givenValue, std::uint32_t style)
    : UView(frame, title), style(style)
{
    // bindValue takes over a reference, so a value owned by the caller needs one more here; the
    // default value brings its own.
    if (givenValue)
        givenValue->addRef();
    bindValue(givenValue ? givenValue : makeDefaultValue());
    setFlag(kDisabled, !value->isEnabled());
}

UControl::UControl(const UControl& other) : UView(other), style(other.style)
{
    other.value->addRef();
    bindValue(other.value);
}

// Deregistering comes before the release: the release may destroy the value, and a value that
// lives on would keep a pointer to a dead control.
UControl::~UControl()
{
    value->removeDependent(this);
    value->release();
}

// Neither adds a reference nor gives up the former value; callers settle both first.
void UControl::bindValue(UValue* newValue)
{
    value = newValue;
    value->addDependent(this);
}

void UControl::setValueObject(UValue* newValue)
{
    checkThread();
    // Referenced before the old value is released, since both may be the same object: with a count
    // of 1 it goes to 2 and back to 1 instead of being destroyed in between.
    if (newValue)
        newValue->addRef();
    value->removeDependent(this);
    value->release();
    bindValue(newValue ? newValue : makeDefaultValue());
    // Goes out to the value's dependents, this control among them, so updateFrom brings the
    // enabled state and the drawing into line.
    if (isAttached())
        value->changed(UValue::kChanged);
}

void UControl::updateFrom(CmObject* changed, std::int32_t message)
{
    // A subclass may be a dependent of other objects too; their messages must not change this
    // control's state.
    if (changed != value)
        return;
    if (message == UValue::kChanged)
    {
        const bool enabled = value->isEnabled();
        setEnabled(enabled);
        // A disabled control gives up the keyboard focus, but a focus held by another view is left
        // alone.
        if (!enabled && ViewDesktop::get().getFocusView() == this)
            ViewDesktop::get().takeFocusView(nullptr);
        invalidate();
    }
    else if (message == UValue::kDestroyed)
    {
        // The value is being destroyed and has dropped its dependents
        // already; it must not be released again.
        bindValue(makeDefaultValue());
        // The disabled state belonged to the value that is going away.
        setFlag(kDisabled, false);
        invalidate();
    }
}

std::int32_t UControl::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return 0;
    if (message->getInt("Axis") == 2)
        return 0;
    if (!value->isEnabled() || value->getUnit() == kSwitchUnit)
        return 0;
    // Both ways of stepping below lie between beginEdit and endEdit, so one wheel message makes
    // one edit.
    value->beginEdit();
    std::int64_t distance = message->getInt("Distance");
    if (value->getUnit() == kReversedUnit)
        distance = -distance;
    // A range under 150 moves by whole steps: 0..127 does, 0..1000 moves by fractions unless the
    // value is stepwise. The subtraction is done in 64 bits because a full 32-bit range,
    // 4294967295, would overflow an int32.
    if (value->isStepwise() || static_cast<std::int64_t>(value->getMax()) - value->getMin() < 150)
    {
        // Just the sign counts here: a distance of 3 makes one step, as 1 does.
        if (distance < 0)
            value->decrement();
        else
            value->increment();
    }
    else
    {
        // A distance of 2 moves the value by 0.02 of its range, or by 0.004 with the modifier bit
        // set. From 0.99 that gives 1.01, which is cut to 1 unless the value wraps.
        const float step = (ViewDesktop::get().getModifiers() & 1) ? 0.002f : 0.01f;
        float x = value->getNormalized() + static_cast<float>(distance) * step;
        if (!value->isWrapping())
            x = std::clamp(x, 0.0f, 1.0f);
        value->setNormalized(x);
        value->valueEdited();
    }
    value->endEdit(false);
    return 1;
}

void UControl::getTooltip(String& out, Point* where)
{
    CmObject* receiver = nullptr;
    if (URootView* window = getRootView())
        receiver = window->getControllerObject();
    if (!receiver)
        receiver = value->getTarget();
    if (receiver)
    {
        FMessage message("GetToolTip");
        CmString* result = new CmString;
        // The message borrows the control (false) and takes over the two new objects (true), so
        // the result has to be copied out while the message still lives.
        message.setObject("control", this, false);
        message.setObject("result", result, true);
        message.setObject("where", new UPoint(where ? where->x : 0, where ? where->y : 0), true);
        if (receiver->receiveMessage(&message) == 1)
        {
            out = *result;
            return;
        }
    }
    String commandTitle;
    String keyText;
    if (describeCommand(commandTitle, keyText))
    {
        // The view's own text replaces the command's title, but the keys follow either one: "Undo"
        // with the key text "Ctrl+Z" gives "Undo Ctrl+Z".
        out = getTooltipText().isEmpty() ? commandTitle : static_cast<const String&>(getTooltipText());
        if (keyText.isEmpty())
            out.append16(u" (-kc)");
        else
        {
            out.append16(u" ");
            out.append(keyText);
        }
        return;
    }
    UView::getTooltip(out, where);
}

std::int32_t UControl::hasTooltip()
{
    String commandTitle;
    String keyText;
    if (describeCommand(commandTitle, keyText) && !keyText.isEmpty())
        return 2;
    return UView::hasTooltip();
}

bool UControl::describeCommand(String& commandTitle, String& keyText)
{
    CommandKeys* keys = getCommandKeys();
    FStringIDAttribute* category = find(kCommandCategoryAttribute);
    FStringIDAttribute* name = find(kCommandNameAttribute);
    // Both attributes must be present with a text; otherwise the two strings stay as the caller
    // passed them.
    if (!keys || !category || !name || !category->text8() || !name->text8())
        return false;
    return keys->describe(category->text8(), name->text8(), commandTitle, keyText);
}

bool UControl::findValueAt(Point* where, bool editableOnly, UValue*& found, String& name)
{
    if (editableOnly && !isEditable())
        return false;
    // The value is handed out without a reference. The name is the title, else what the target
    // writes, else the tooltip.
    found = value;
    name = title;
    if (name.isEmpty() && value->getTarget())
    {
        FMessage message("Get Value Name");
        CmString* text = new CmString;
        message.setObject("Value", value, false);
        message.setObject("String", text, true);
        value->getTarget()->receiveMessage(&message);
        // The target's return value does not matter: a target that writes nothing leaves the text
        // empty, and the tooltip is tried next.
        name = *text;
    }
    if (name.isEmpty())
        getTooltip(name, where);
    return true;
}

void UControl::setValue(std::int32_t newValue)
{
    value->setValue(newValue);
}

std::int32_t UControl::getValue()
{
    return value->getValue();
}

std::int32_t UControl::getMin()
{
    return value->getMin();
}

void UControl::setMin(std::int32_t minimum)
{
    value->setMin(minimum);
}

std::int32_t UControl::getMax()
{
    return value->getMax();
}

void UControl::setMax(std::int32_t maximum)
{
    value->setMax(maximum);
}

std::int32_t UControl::constrain(std::int32_t candidate)
{
    return value->constrain(candidate);
}

void UControl::setTarget(CmObject* target, std::int32_t tag)
{
    value->setTarget(target, tag, false);
}

void UControl::setTag(std::int32_t tag)
{
    value->setTag(tag);
}

std::int32_t UControl::getTag()
{
    return value->getTag();
}

void UControl::setValueEnabled(bool on)
{
    value->setEnabled(on);
}

bool UControl::isValueEnabled() const
{
    return value->isEnabled();
}

void UControl::addStyleFlags(std::uint32_t bits)
{
    // setStyleFlags is virtual and a subclass may do work in it, so bits that are already set
    // cause no call.
    if ((style | bits) != style)
        setStyleFlags(style | bits);
}

void UControl::removeStyleFlags(std::uint32_t bits)
{
    if ((style & ~bits) != style)
        setStyleFlags(style & ~bits);
}

void UControl::setStdDefControl(bool on)
{
    // The presence of the attribute is the mark, not its number. Taking it off does not ask
    // canBeDefault, so a control that can no longer be the default still loses it.
    if (on && canBeDefault())
        setInt(kStdDefControl, 1);
    else if (!on && isStdDefControl())
        remove(kStdDefControl);
}

bool UControl::isStdDefControl() const
{
    return find(kStdDefControl) != nullptr;
}

bool UControl::isResetToDefaultClick()
{
    return resetToDefaultOnClick(*value);
}

void UControl::leaveFocus()
{
    if (!getWindow())
        return;
    ViewDesktop& desktop = ViewDesktop::get();
    // When the focus cannot be passed on, or kNoNavigation is set, it is cleared below, and just
    // if this control still holds it.
    if (!(style & kNoNavigation) && desktop.passFocusOn(this))
        return;
    if (desktop.getFocusView() == this)
        desktop.takeFocusView(nullptr);
}

void UControl::notifyTargetClick()
{
    CmObject* target = value->getTarget();
    IControlClickListener* listener = nullptr;
    if (!target ||
        target->queryInterface(IControlClickListener::iid, reinterpret_cast<void**>(&listener)) != 0 ||
        !listener)
        return;
    // queryInterface handed out a reference, which is given back after the call.
    listener->controlClicked(static_cast<IValue*>(value), ViewDesktop::get().getModifiers());
    listener->release();
}

void UControl::updateEnclosingBaseView()
{
    for (UView* view = getParent(); view; view = view->getParent())
    {
        TemplateView* templateView = TemplateView::of(view);
        // A template view that declines does not end the search; the walk goes on to the next one
        // above.
        if (templateView && templateView->claimFocusController())
            return;
    }
}

bool UControl::isInModalDialog()
{
    UView* window = getWindow();
    return window && window->isTypeOf("UModalDialog", true);
}
