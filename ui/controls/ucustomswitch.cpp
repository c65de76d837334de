/*
 * Draws a switch's bitmap first, when it has one, and then lets an optional callback paint over
 * it; a frame offset of 1 is reported to the callback as pressed.
 */
#include "ui/controls/ucustomswitch.h"

#include "ui/graphics/udrawport.h"

UCustomSwitch::UCustomSwitch(const Rect& frame, UValue* value, DrawFunction draw, std::uint32_t style,
                             UBitmap* strip)
    : USwitch(frame, value, strip, style), draw(draw)
{
}

UCustomSwitch::~UCustomSwitch() = default;

bool UCustomSwitch::drawContent(Rect& update)
{
    if (bitmap)
        USwitch::drawContent(update);
    if (draw)
    {
        UDrawPort port(this);
        Rect whole;
        getSizeRect(whole);
        draw(port, whole, getFrameOffset() == 1, value);
    }
    return true;
}
