#include "ui/controls/uplatformcheckbox.h"

#include "ui/controls/platformcontrolservice.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

UPlatformCheckBox::UPlatformCheckBox(const Rect& frame, UValue* givenValue, const char16_t* title)
    : UPlatformControl(frame, title, givenValue, 0)
{
    if (!givenValue)
    {
        UValue* boolean = new UValue;
        setValueObject(boolean);
        boolean->release();
    }
    setWantsFocus(true);
    sizeToFit(0, 0);
}

UPlatformCheckBox::~UPlatformCheckBox() = default;

bool UPlatformCheckBox::measure(Rect& out)
{
    PlatformControlService* service = PlatformControlService::get();
    return !title.isEmpty() && service && service->measurePlatformButton(this, out);
}

void UPlatformCheckBox::applyFrame(const Rect& r)
{
    if (r == static_cast<const Rect&>(frame))
        return;
    if (parent)
        parent->setSubViewFrame(this, r, isVisible());
    else
        setFrame(r, false);
}

void UPlatformCheckBox::sizeToFit(std::int32_t, std::int32_t)
{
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
    value->editIntValue(value->getValue() == value->getMin() ? value->getMax() : value->getMin());
    return true;
}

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
    Rect r = frame;
    const std::int32_t width = measured.width();
    if (width != r.width())
    {
        const std::uint32_t sides = getAttachment() & (kAttachLeft | kAttachRight);
        if (sides == kAttachLeft)
            r.right = r.left + width;
        else if (sides == kAttachRight)
            r.left = r.right - width;
        else
        {
            r.left = (r.left + r.right - width) / 2;
            r.right = r.left + width;
        }
    }
    if (measured.height() != r.height())
        r.bottom = r.top + measured.height();
    applyFrame(r);
}

bool UPlatformRadioButton::onKeyDown(UKeyCode& key)
{
    if (key.virtualKey != UKeyCode::kSpace)
        return false;
    value->editIntValue(value->getMax());
    return true;
}
