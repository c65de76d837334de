/*
 * Draws a colour swatch in nested layers and reports presses on it to the target of its value. The
 * colour lives in the UColorValue, not in the cell, so getColor and setColor go through the value
 * and cells on the same value show the same colour. drawContent works from the outside in,
 * shrinking one rectangle after each layer and filling what is left with the colour. The last part
 * builds cells from template elements and registers that builder under the class name.
 */
#include "ui/controls/ucolorcell.h"

#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "base/upoint.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uiviewelements.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/icontroller.h"
#include "ui/values/ucolorvalue.h"
#include "ui/values/viewdesktop.h"

#include <cstring>

namespace
{
// The scheme entries of the border's rings beyond the named ones.
constexpr std::int32_t kFrame2 = 9;
constexpr std::int32_t kFrameBottom2 = 11;

UColorValue* newColorValue(const RgbColor& color)
{
    // The caller gets the reference of the making and has to release it once a cell holds the
    // value.
    auto* value = new UColorValue;
    value->setColor(color);
    return value;
}

void line(UDrawDevice& device, std::int32_t x, std::int32_t y)
{
    device.lineTo(Point(x, y));
}

void move(UDrawDevice& device, std::int32_t x, std::int32_t y)
{
    device.moveTo(Point(x, y));
}

// One bevel ring: the top-left in one pen, the bottom-right in the other.
void ring(UDrawDevice& device, const Rect& r, const UPen& topLeft, const UPen& bottomRight)
{
    // For a rectangle from 0,0 to 10,10 the first pen goes from 0,9 up to 0,0 and right to 8,0;
    // the second goes from 9,0 down to 9,9 and back to 1,9. The top right corner thus belongs to
    // the second pen.
    device.setPen(topLeft);
    move(device, r.left, r.bottom - 1);
    line(device, r.left, r.top);
    line(device, r.right - 2, r.top);
    device.setPen(bottomRight);
    move(device, r.right - 1, r.top);
    line(device, r.right - 1, r.bottom - 1);
    line(device, r.left + 1, r.bottom - 1);
}
} // namespace

UColorCell::UColorCell(const Rect& frame, UColorValue* colorValue, std::uint32_t styleFlags, std::int32_t radius)
    : UControl(frame, nullptr, colorValue, styleFlags), radius(radius)
{
    setWantsFocus(true);
}

UColorCell::UColorCell(const Rect& frame, const RgbColor& color, std::uint32_t styleFlags, std::int32_t radius)
    : UColorCell(frame, newColorValue(color), styleFlags, radius)
{
    // The control holds its own reference; the one of the making goes.
    value->release();
}

void UColorCell::setColor(const RgbColor& color)
{
    // The cast rests on both constructors taking nothing but a UColorValue; a control value of
    // another type must not get in here.
    static_cast<UColorValue*>(value)->setColor(color);
}

UColor UColorCell::getColor() const
{
    RgbColor color;
    static_cast<UColorValue*>(value)->getColor(color);
    return UColor(color);
}

void UColorCell::setSelected(bool on)
{
    if (selected == on)
        return;
    selected = on;
    invalidate();
}

std::int32_t UColorCell::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Wheel"))
        return -1;
    return UControl::receiveMessage(message);
}

bool UColorCell::drawContent(Rect&)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    // The insets add up: a 20 by 20 cell with selection, border and outline loses 1 + 2 + 1 on
    // each side and keeps 12 by 12 for the colour. With selection alone it loses 1 + 1 and keeps
    // 16 by 16.
    Rect r(0, 0, getWidth(), getHeight());
    if (hasStyle(kSelection))
    {
        // The margin is filled whether selected or not, which wipes the frame of an earlier
        // selection.
        port.setBrush(UBrush(scheme->getColor(UScheme::kDialogBack)));
        port.fillRect(r);
        if (selected)
        {
            port.setPen(scheme->getPen(UScheme::kButtonFace));
            port.frameRect(r);
        }
        r.inset(1);
    }
    if (hasStyle(kBorder))
    {
        ring(port, r, scheme->getPen(kFrame2), scheme->getPen(UScheme::kButtonHilight));
        r.inset(1);
        ring(port, r, scheme->getPen(kFrameBottom2), scheme->getPen(UScheme::kButtonBottom2));
        r.inset(1);
    }
    else if (radius == 0)
    {
        // The colour is painted over this later, so it stays visible only where a further inset
        // follows: with selection and no border, a one-pixel ring remains around the colour.
        port.setBrush(scheme->getBrush(UScheme::kFrame));
        port.fillRect(r);
    }
    if (hasStyle(kOutline))
    {
        port.setPen(scheme->getPen(UScheme::kButtonFace));
        port.frameRect(r);
        r.inset(1);
    }
    if (hasStyle(kSelection) && !hasStyle(kBorder))
        r.inset(1);
    port.setBrush(UBrush(getColor()));
    if (radius != 0)
        port.fillRoundRect(r, radius);
    else
        port.fillRect(r);
    return true;
}

bool UColorCell::onMouseDown(Point&)
{
    if (hasStyle(kClickThrough))
        return false;
    CmObject* target = value->getTarget();
    // Without a target the press is still taken, but nobody is told.
    if (!target)
        return true;
    FMessage message("ColorCell Selected");
    message.setObject("ColorCell", this, false);
    // The y of getHeight() is the bottom edge; localToScreen turns the point into screen
    // coordinates in place.
    Point where(0, getHeight());
    localToScreen(where);
    // The point is made for this message alone and is not released here, so it is handed over with
    // true, whereas the cell goes in with false because it lives on without the message.
    message.setObject("where", new UPoint(where.x, where.y), true);
    if (hasStyle(kDoubleClick))
        message.setInt("Dbl Click", ViewDesktop::get().isDoubleClick() ? 1 : 0);
    target->receiveMessage(&message);
    return true;
}

namespace
{
const StyleKeyword colorCellWords[] = {
    {"offscreen", UColorCell::kOffscreen}, {"border", UColorCell::kBorder},
    {"outline", UColorCell::kOutline},     {"selection", UColorCell::kSelection},
    {"click", UColorCell::kClick},         {"dblclick", UColorCell::kDoubleClick},
    {"clickthrough", UColorCell::kClickThrough},
};

// A "control" element of the class "colorcell" (see the header); no
// control when the value it names is missing or holds no colour.
UView* createColorCell(UIElement& element, IController* controller)
{
    if (!element.isType(UIControlElement::kType))
        return nullptr;
    const auto& control = static_cast<const UIControlElement&>(element);
    const char* styleText = control.getAttributeText("style");
    UColorValue* value = nullptr;
    // This word chooses where the value comes from instead of setting a style bit, so it is
    // searched for in the text and is absent from colorCellWords.
    if (styleText && std::strstr(styleText, "schemelookup"))
    {
        UColor named;
        UScheme* scheme = UScheme::getDefault();
        if (!scheme || !scheme->findNamedColor(element.getName8(), named))
            return nullptr;
        value = newColorValue(named);
    }
    else
    {
        UValue* found =
            controller && !element.getName().isEmpty() ? controller->findValue(element.getName8()) : nullptr;
        // The type test is what makes the cast below valid.
        if (!found || !found->isTypeOf("UColorValue", true))
            return nullptr;
        value = static_cast<UColorValue*>(found);
        // The controller's value gets an extra reference to match the one a new value starts with,
        // so that the single release after the cell is made fits both branches.
        value->addRef();
    }
    std::int32_t radius = 0;
    // A missing or unreadable radius gives 0, the square colour area.
    if (!control.getIntAttribute("radius", radius))
        radius = 0;
    const auto styleFlags = static_cast<std::uint32_t>(parseStyleFlags(styleText, colorCellWords));
    auto* cell = new UColorCell(control.getRect(), value, styleFlags, radius);
    value->release();
    return cell;
}

bool registerColorCell()
{
    registerControlClass("colorcell", createColorCell);
    return true;
}

// This static object brings the registration in, so no other code in this file has to call
// registerColorCell.
OneTimeProcedure registration(true, registerColorCell, "UColorCell", 50);
} // namespace
