/*
 * Draws a check box or radio button from a strip of six frames. currentFrame turns the state into
 * a frame number, drawBox cuts that frame out and centres it vertically, and getBoxSize reports
 * the bitmap's width as the box size.
 */
#include "ui/controls/ubitmapcheckbox.h"

#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/values/uvalue.h"

UBitmapCheckBox::UBitmapCheckBox(const Rect& frame, UValue* value, const char16_t* title, UBitmap* bitmap)
    : UCheckBoxBase(frame, value, title), bitmap(bitmap)
{
    if (bitmap)
        bitmap->addRef();
    // The base measured without the bitmap.
    sizeToFit(0, 0);
}

UBitmapCheckBox::UBitmapCheckBox(const UBitmapCheckBox& other) : UCheckBoxBase(other), bitmap(other.bitmap)
{
    if (bitmap)
        bitmap->addRef();
}

UBitmapCheckBox::~UBitmapCheckBox()
{
    if (bitmap)
        bitmap->release();
}

std::int32_t UBitmapCheckBox::getBoxSize()
{
    return bitmap ? bitmap->getWidth() : 0;
}

std::int32_t UBitmapCheckBox::currentFrame() const
{
    // Disabled wins over pressed, so a disabled box that is on gives 5 even during a press;
    // enabled, on and pressed gives 3 + 1 = 4.
    if (!value->isEnabled())
        return isOn() ? 5 : 2;
    return (isOn() ? 3 : 0) + (isPressed() ? 1 : 0);
}

void UBitmapCheckBox::drawBox(UDrawDevice& device)
{
    if (!bitmap)
        return;
    const std::int32_t width = bitmap->getWidth();
    // Rounded down: a bitmap 100 high has frames of 16, and its last 4 rows are not shown.
    const std::int32_t h = bitmap->getHeight() / kFrameCount;
    const std::int32_t frameIndex = currentFrame();
    const Rect source(0, frameIndex * h, width, frameIndex * h + h);
    const std::int32_t top = (getHeight() - h) / 2;
    device.drawBitmap(bitmap, source, Rect(0, top, width, top + h), kBitmapNormal);
}

UBitmapRadioButton::UBitmapRadioButton(const Rect& frame, UValue* value, const char16_t* title,
                                       UBitmap* bitmap)
    : UBitmapCheckBox(frame, value, title, bitmap)
{
    addCheckFlags(kRadio);
    // The base constructor measured before kRadio was set, so the size is taken again.
    sizeToFit(0, 0);
}

UBitmapRadioButton::~UBitmapRadioButton() = default;
