/*
 * Draws and runs either two arrow halves that step a value or a single arrow that holds its value
 * at the maximum while pressed. onMouseDown chooses trackSteps or trackPush, and both stay in a
 * loop until the mouse buttons are up or ViewDesktop::trackMouseStep ends the tracking. In the
 * two-part form pressedHalf carries the state from tracking to drawing: 1 for up, -1 for down, 0
 * for neither. The single form draws from the value itself.
 */
#include "ui/controls/uupdownbox.h"

#include "platform/win32.h"
#include "ui/controls/utextdisplay.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/upolygon.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
// Scheme entries.
constexpr std::int32_t kButtonFaceBrush = 0;
constexpr std::int32_t kLedBackBrush = 38;
constexpr std::int32_t kLedFillColor = 1;
constexpr std::int32_t kRaisedKind = 9;
constexpr std::int32_t kPressedKind = 10;

// A triangle of size d pointing in a direction (0 up, 1 down, 2 left,
// 3 right) with its box's top-left corner at origin.
UPolygon triangle(std::int32_t direction, std::int32_t d, const Point& origin)
{
    // The box is 2d by d for up and down, and d by 2d for left and right; drawTwoPart centres by
    // the same sizes. With d = 4, direction 0 gives the tip (4, 0) and the base (0, 4) to (8, 4).
    UPolygon shape;
    auto add = [&](std::int32_t x, std::int32_t y) { shape.addPoint(Point(origin.x + x, origin.y + y)); };
    switch (direction)
    {
    case 0:
        add(d, 0), add(0, d), add(2 * d, d);
        break;
    case 1:
        add(d, d), add(0, 0), add(2 * d, 0);
        break;
    case 2:
        add(0, d), add(d, 0), add(d, 2 * d);
        break;
    default:
        add(d, d), add(0, 0), add(0, 2 * d);
        break;
    }
    return shape;
}
} // namespace

UUpDownBox::UUpDownBox(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title)
    : UControl(frame, title, value, style)
{
}

std::uint32_t UUpDownBox::now()
{
    // The millisecond count wraps to 0 after about 49.7 days, which is why the tracking loops
    // compare times by signed difference.
    return GetTickCount();
}

Rect UUpDownBox::getUpHalf() const
{
    const std::int32_t w = getWidth();
    const std::int32_t h = getHeight();
    // With kLeftRight the right half is the one that counts up. Both halves use the same w / 2, so
    // an odd width leaves no gap: 15 splits into 0 to 7 and 7 to 15.
    return hasStyle(kLeftRight) ? Rect(w / 2, 0, w, h) : Rect(0, 0, w, h / 2);
}

Rect UUpDownBox::getDownHalf() const
{
    const std::int32_t w = getWidth();
    const std::int32_t h = getHeight();
    return hasStyle(kLeftRight) ? Rect(0, 0, w / 2, h) : Rect(0, h / 2, w, h);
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
    if (isTwoPart())
        drawTwoPart(port, *scheme);
    else
        drawSingle(port, *scheme);
    return true;
}

void UUpDownBox::drawTwoPart(UDrawDevice& device, UScheme& scheme)
{
    const bool led = hasStyle(kLed);
    const UColor arrowColor = led ? UTextDisplay::getLedColor() : UColor::standard(0);
    const bool leftRight = hasStyle(kLeftRight);
    const std::int32_t m = led ? 2 : 1;
    for (const bool up : {true, false})
    {
        const Rect half = up ? getUpHalf() : getDownHalf();
        device.setBrush(led ? scheme.getBrush(kLedFillColor) : scheme.getBrush(kButtonFaceBrush));
        device.fillRect(half);
        if (!led)
        {
            const bool pressed = pressedHalf == (up ? 1 : -1);
            scheme.drawStandard(device, half, pressed ? kPressedKind : kRaisedKind, nullptr);
        }
        // A third of the half's smaller side, but at least m. A raised half of 16 by 10 gives d =
        // 3, so an upward arrow has a box of 6 by 3 and its origin at (4, 2) within the half.
        const std::int32_t d = std::min(std::max(m, half.width() / 3), std::max(m, half.height() / 3));
        const std::int32_t direction = leftRight ? (up ? 3 : 2) : (up ? 0 : 1);
        const std::int32_t boxWidth = leftRight ? d : 2 * d;
        const std::int32_t boxHeight = leftRight ? 2 * d : d;
        Point origin(half.left + (half.width() - boxWidth) / 2 - 1,
                     half.top + (half.height() - boxHeight) / 2 - 1);
        if (led)
        {
            // Aligned to the halves' outer edges.
            if (leftRight)
                origin.x = up ? half.right - boxWidth - m : half.left + m;
            else
                origin.y = up ? half.top + m : half.bottom - boxHeight - m;
        }
        const UPolygon arrow = triangle(direction, d, origin);
        device.setPen(UPen(arrowColor));
        device.setBrush(UBrush(arrowColor));
        device.fillPolygon(arrow);
        device.framePolygon(arrow);
    }
}

void UUpDownBox::drawSingle(UDrawDevice& device, UScheme& scheme)
{
    Rect whole(0, 0, getWidth(), getHeight());
    const bool led = hasStyle(kLed);
    // trackPush keeps the value at its maximum during the press, so the value doubles as the
    // pressed state.
    const bool pressed = value->getValue() != 0;
    device.setBrush(scheme.getBrush(led ? kLedBackBrush : kButtonFaceBrush));
    device.fillRect(whole);
    if (!led)
        scheme.drawStandard(device, whole, pressed ? kPressedKind : kRaisedKind, nullptr);
    // A triangle of a fifth of the smaller side, centred, nudged while
    // pressed.
    const std::int32_t u = std::max(1, std::min(whole.width(), whole.height()) / 5);
    const std::int32_t shift = pressed ? 1 : 0;
    const Point c(whole.width() / 2 + shift, whole.height() / 2 + shift);
    UPolygon arrow;
    if (hasStyle(kUp))
    {
        // In a box of 20 by 20, u is 4 and the centre (10, 10): the tip lies at (10, 6) and the
        // base runs from (6, 12) to (14, 12). A press moves all three points by (1, 1).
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
    const UColor arrowColor = led ? UTextDisplay::getLedColor() : UColor::standard(0);
    device.setPen(UPen(arrowColor));
    device.setBrush(UBrush(arrowColor));
    device.fillPolygon(arrow);
    device.framePolygon(arrow);
}

bool UUpDownBox::onMouseDown(Point& local)
{
    if (!value->isEnabled())
        return true;
    // The press may close what holds the box.
    addRef();
    if (isTwoPart())
        trackSteps(local);
    else
        trackPush();
    // This may drop the last reference, so no member may be used after it.
    release();
    return true;
}

void UUpDownBox::trackSteps(Point local)
{
    ViewDesktop& desktop = ViewDesktop::get();
    std::uint32_t delay = kStepDelayMs;
    // Being due at once makes the first pass step without waiting, and since the button is tested
    // after the step, even a very short click counts. With a delay of 300 and an interval of 50,
    // say, steps come at 0, 300 and 350.
    std::uint32_t due = now();
    for (;;)
    {
        // Outside both halves nothing is stepped, but the schedule runs on, so coming back does
        // not step before the next due time.
        const std::int32_t half =
            getUpHalf().pointInside(local) ? 1 : getDownHalf().pointInside(local) ? -1 : 0;
        if (half != pressedHalf)
        {
            pressedHalf = half;
            invalidate();
        }
        const std::uint32_t time = now();
        // The signed difference survives the wrap of the counter. With due at 0x10 just past it
        // and time at 0xFFFFFFF8, the result is -24, not yet due, where a plain comparison would
        // already fire.
        if (static_cast<std::int32_t>(time - due) >= 0)
        {
            if (half > 0)
                stepUp();
            else if (half < 0)
                stepDown();
            due = time + delay;
            delay = kStepIntervalMs;
        }
        if (getMouseButtons() == 0 || !desktop.trackMouseStep())
            break;
        // Refreshes the by-value parameter, so the next pass sees which half the pointer has moved
        // to.
        getMousePosition(local);
    }
    pressedHalf = 0;
    invalidate();
}

void UUpDownBox::trackPush()
{
    value->editIntValue(value->getMax());
    invalidate();
    ViewDesktop& desktop = ViewDesktop::get();
    std::uint32_t due = now() + kRepeatDelayMs;
    while (getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        // Without kRepeat the loop only waits for the release.
        if (!hasStyle(kRepeat))
            continue;
        const std::uint32_t time = now();
        if (static_cast<std::int32_t>(time - due) >= 0)
        {
            // Going through the minimum makes each repeat a fresh change up to the maximum;
            // setting the maximum again would leave the value as it was.
            value->editIntValue(value->getMin());
            value->editIntValue(value->getMax());
            due = time + kRepeatIntervalMs;
        }
    }
    // Reached however the loop ended, so the value does not stay at its maximum when tracking
    // stops with the button still down.
    value->editIntValue(value->getMin());
    invalidate();
}

void UUpDownBox::stepDown()
{
    value->decrement();
}

void UUpDownBox::stepUp()
{
    value->increment();
}
