/*
 * Draws the switch's own bitmap and then an icon on top, on which the object holds one reference
 * from constructor or setIcon until the destructor.
 */
#include "ui/controls/uiconswitch.h"

#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/uvalue.h"

UIconSwitch::UIconSwitch(const Rect& frame, UBitmap* strip, UBitmap* icon, std::uint32_t style, UValue* value)
    : USwitch(frame, value, strip, style), icon(icon)
{
    if (icon)
        icon->addRef();
}

UIconSwitch::UIconSwitch(const UIconSwitch& other)
    : USwitch(other), iconOffset(other.iconOffset), icon(other.icon)
{
    if (icon)
        icon->addRef();
}

UIconSwitch::~UIconSwitch()
{
    if (icon)
        icon->release();
}

void UIconSwitch::setIcon(UBitmap* newIcon)
{
    // The new reference comes first, so that setting the same icon again cannot free it in
    // between.
    if (newIcon)
        newIcon->addRef();
    if (icon)
        icon->release();
    icon = newIcon;
    if (isAttached() && isVisible())
        invalidate();
}

bool UIconSwitch::drawContent(Rect&)
{
    UDrawPort port(this);
    drawFrame(port, kBitmapNormal);
    if (!icon)
        return true;
    // A 16 wide icon in a 40 wide switch starts at 12, plus the offset.
    const Point at((getWidth() - icon->getWidth()) / 2 + iconOffset.x,
                   (getHeight() - icon->getHeight()) / 2 + iconOffset.y);
    port.drawBitmapAt(icon, at, value->isEnabled() ? kBitmapTransparent : kBitmapDisabledKeyed);
    return true;
}
