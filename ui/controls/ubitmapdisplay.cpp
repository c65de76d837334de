/*
 * Shows the strip frame that belongs to the value and swallows the mouse wheel. drawContent gets
 * the part of the strip from getSourceRect and draws it over the whole view; for a disabled value
 * the style can dim it or leave it out.
 */
#include "ui/controls/ubitmapdisplay.h"

#include "base/fmessage.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/uvalue.h"

UBitmapDisplay::UBitmapDisplay(const Rect& frame, UValue* value, UBitmap* strip, std::uint32_t style)
    : UControl(frame, nullptr, value, style), strip(strip)
{
    if (strip)
        strip->addRef();
}

UBitmapDisplay::UBitmapDisplay(const UBitmapDisplay& other) : UControl(other), strip(other.strip)
{
    if (strip)
        strip->addRef();
}

UBitmapDisplay::~UBitmapDisplay()
{
    if (strip)
        strip->release();
}

Rect UBitmapDisplay::getSourceRect()
{
    // Counted in 64 bits, since maximum - minimum + 1 can exceed 32. Values 0 to 4 give 5 frames:
    // a strip 100 high has frames of 20, and value 3 starts at y = 60.
    const std::int64_t frames = static_cast<std::int64_t>(value->getMax()) - value->getMin() + 1;
    const std::int64_t frameHeight = strip && frames > 0 ? strip->getHeight() / frames : 0;
    const auto y = static_cast<std::int32_t>(
        frameHeight * (static_cast<std::int64_t>(value->getValue()) - value->getMin()));
    return Rect(0, y, getWidth(), y + getHeight());
}

bool UBitmapDisplay::drawContent(Rect&)
{
    if (!strip || (hasStyle(kInactiveNoDraw) && !value->isEnabled()))
        return true;
    UDrawPort port(this);
    const BitmapDrawMode mode =
        hasStyle(kInactiveDimmed) && !value->isEnabled() ? kBitmapDisabled : kBitmapNormal;
    port.drawBitmap(strip, getSourceRect(), Rect(0, 0, getWidth(), getHeight()), mode);
    return true;
}

std::int32_t UBitmapDisplay::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Wheel"))
        return 1;
    return UControl::receiveMessage(message);
}
