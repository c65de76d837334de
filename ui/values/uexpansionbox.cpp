/*
 * Draws a small centred box with a plus or minus sign and switches a value between its two ends on
 * a click. The sign is worked out from the value at each drawing, so no state of its own can drift
 * from it.
 */
#include "ui/values/uexpansionbox.h"

#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"

UExpansionBox::UExpansionBox(const Rect& frame, UValue* value, std::int32_t boxStyle)
    : UValueControl(frame, value), boxStyle(boxStyle), backColor(UColor::standard(1)),
      penColor(UColor::standard(0))
{
}

void UExpansionBox::setBackColor(const RgbColor& color)
{
    // Assigns just the RgbColor part and leaves the rest of the UColor as it was.
    static_cast<RgbColor&>(backColor) = color;
    invalidate();
}

void UExpansionBox::setPenColor(const RgbColor& color)
{
    static_cast<RgbColor&>(penColor) = color;
    invalidate();
}

bool UExpansionBox::showsPlus() const
{
    // kMinus wins when both sign bits are set. Without a value the box shows plus.
    if (boxStyle & kMinus)
        return false;
    if (boxStyle & kPlus)
        return true;
    return !value || value->getValue() <= value->getMin();
}

void UExpansionBox::getBoxRect(Rect& out) const
{
    // In a view 20 wide the box runs from 5 to 14, which is 9 wide with its middle pixel at 9.
    const std::int32_t left = (bounds.width() - kBoxSize) / 2;
    const std::int32_t top = (bounds.height() - kBoxSize) / 2;
    out = Rect(left, top, left + kBoxSize, top + kBoxSize);
    // An odd size puts the sign's lines on the middle pixel.
    if (out.width() % 2 == 0)
        --out.right;
    if (out.height() % 2 == 0)
        --out.bottom;
}

bool UExpansionBox::drawContent(Rect& update)
{
    UDrawPort port(this);
    Rect box;
    getBoxRect(box);
    if (boxStyle & kFilled)
    {
        port.setPen(UPen(penColor));
        port.setBrush(UBrush(backColor));
        port.fillRect(box);
        // Framed after the fill, which would otherwise cover the border.
        port.frameRect(box);
    }
    else if (UScheme* scheme = getScheme())
        scheme->drawFrame3D(port, box, false);
    // For a box from 5 to 14 half is 4, so the line runs from 7 to 11 around the middle at 9.
    const std::int32_t half = box.width() / 2;
    port.setPen(UPen(penColor));
    port.moveTo(Point(box.left + 2, box.top + half));
    port.lineTo(Point(box.right - 3, box.top + half));
    if (showsPlus())
    {
        port.moveTo(Point(box.left + half, box.top + 2));
        port.lineTo(Point(box.left + half, box.bottom - 3));
    }
    return UView::drawContent(update);
}

bool UExpansionBox::onMouseDown(Point& local)
{
    (void)local;
    checkThread();
    // A click on a disabled box is still consumed, so it goes no further.
    if (!isValueEnabled())
        return true;
    // Anything above the minimum goes to the minimum: in a range of 0 to 10, 4 becomes 0 and the
    // next click gives 10.
    value->editIntValue(value->getValue() > value->getMin() ? value->getMin() : value->getMax());
    return true;
}
