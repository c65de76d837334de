/*
 * Gives native check boxes and radio buttons their size and their space bar handling. Measuring
 * and frame changes go through the base class, and key presses become edits of the value, which
 * the base passes on to the native control.
 */
#include "ui/controls/uplatformcheckbox.h"

#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

UPlatformCheckBox::UPlatformCheckBox(const Rect& frame, UValue* givenValue, const char16_t* title)
    : UPlatformControl(frame, title, givenValue, 0)
{
    if (!givenValue)
    {
        UValue* boolean = new UValue;
        // The control takes hold of the value first; only then is the reference from new dropped.
        setValueObject(boolean);
        boolean->release();
    }
    setWantsFocus(true);
    sizeToFit(0, 0);
}

UPlatformCheckBox::~UPlatformCheckBox() = default;

void UPlatformCheckBox::sizeToFit(std::int32_t, std::int32_t)
{
    // If measuring fails, for instance without a title, the frame stays as it is.
    Rect measured;
    if (!measure(measured))
        return;
    Rect r = frame;
    r.right = r.left + measured.width();
    applyFrame(r);
}

bool UPlatformCheckBox::onKeyDown(UKeyCode& key)
{
    if (key.virtualKey != UKeyCode::kSpace || !isInModalDialog())
        return false;
    // Any value other than the minimum goes to the minimum, so over 0..1 the key gives 0 to 1 and
    // 1 to 0.
    value->editIntValue(value->getValue() == value->getMin() ? value->getMax() : value->getMin());
    return true;
}

// A virtual call made in the base constructor does not reach this class's sizeToFit, so it is
// called again here.
UPlatformRadioButton::UPlatformRadioButton(const Rect& frame, UValue* value, const char16_t* title)
    : UPlatformCheckBox(frame, value, title)
{
    // The base sized the view as a check box.
    sizeToFit(0, 0);
}

UPlatformRadioButton::~UPlatformRadioButton() = default;

void UPlatformRadioButton::sizeToFit(std::int32_t, std::int32_t)
{
    Rect measured;
    if (!measure(measured))
        return;
    Rect r = widenedByAttachment(measured.width());
    if (measured.height() != r.height())
        r.bottom = r.top + measured.height();
    applyFrame(r);
}

bool UPlatformRadioButton::onKeyDown(UKeyCode& key)
{
    if (key.virtualKey != UKeyCode::kSpace)
        return false;
    // Pressing space on a button that is already on keeps it on.
    value->editIntValue(value->getMax());
    return true;
}
