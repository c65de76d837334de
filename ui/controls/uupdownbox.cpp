#include "ui/controls/uupdownbox.h"

#include "ui/graphics/udrawport.h"
#include "ui/graphics/upolygon.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

UUpDownBox::UUpDownBox(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title)
    : UControl(frame, title, value, style)
{
}

bool UUpDownBox::redrawRect(Rect& local)
{
    return hasStyle(kTransparent) ? true : UControl::redrawRect(local);
}

bool UUpDownBox::drawContent(Rect&)
{
    if (hasStyle(kTransparent))
        return true;
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    Rect whole;
    getSizeRect(whole);
    const bool pressed = value->getValue() != 0;
    port.setBrush(scheme->getBrush(0));
    port.fillRect(whole);
    scheme->drawButtonFrame(port, whole, pressed);

    // A triangle of a fifth of the smaller side, centred, nudged while
    // pressed.
    const std::int32_t u = std::max(1, std::min(whole.width(), whole.height()) / 5);
    const std::int32_t shift = pressed ? 1 : 0;
    const Point c(whole.width() / 2 + shift, whole.height() / 2 + shift);
    UPolygon arrow;
    if (hasStyle(kUp))
    {
        arrow.addPoint(Point(c.x, c.y - u));
        arrow.addPoint(Point(c.x - u, c.y + u / 2));
        arrow.addPoint(Point(c.x + u, c.y + u / 2));
    }
    else if (hasStyle(kLeft))
    {
        arrow.addPoint(Point(c.x - u, c.y));
        arrow.addPoint(Point(c.x + u / 2, c.y - u));
        arrow.addPoint(Point(c.x + u / 2, c.y + u));
    }
    else if (hasStyle(kRight))
    {
        arrow.addPoint(Point(c.x + u, c.y));
        arrow.addPoint(Point(c.x - u / 2, c.y - u));
        arrow.addPoint(Point(c.x - u / 2, c.y + u));
    }
    else
    {
        arrow.addPoint(Point(c.x, c.y + u));
        arrow.addPoint(Point(c.x - u, c.y - u / 2));
        arrow.addPoint(Point(c.x + u, c.y - u / 2));
    }
    port.setPenColor(0);
    port.setBrushColor(0);
    port.fillPolygon(arrow);
    port.framePolygon(arrow);
    return true;
}

bool UUpDownBox::onMouseDown(Point&)
{
    if (!value->isEnabled())
        return true;
    // The press may close what holds the box.
    addRef();
    value->editIntValue(value->getMax());
    invalidate();
    ViewDesktop& desktop = ViewDesktop::get();
    while (getMouseButtons() != 0 && desktop.trackMouseStep())
    {
    }
    value->editIntValue(value->getMin());
    invalidate();
    release();
    return true;
}

void UUpDownBox::stepDown()
{
    value->decrement();
}

void UUpDownBox::stepUp()
{
    value->increment();
}
