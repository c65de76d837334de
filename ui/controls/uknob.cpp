/*
 * Turns a value into a pointer on a circle and mouse movement back into a value. valueToPoint and
 * pointToAngle are opposite mappings around a centre at (radius, radius), and both work on the
 * shown position, which getKnobValue and setKnobValue flip for an inverted knob. A press runs its
 * own tracking loop in onMouseDown between beginEdit and endEdit and writes a changed position at
 * once. The value is used unchecked, so a knob needs one.
 */
#include "ui/controls/uknob.h"

#include "base/fmessage.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/values/popupsliderservice.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <cmath>
#include <numbers>

namespace
{
std::int16_t knobMode = UKnob::kLinearMode;

constexpr std::int32_t kShift = 1;
constexpr std::int32_t kAlt = 2;
constexpr double kPi = std::numbers::pi;
// The pointer's colour (standard colour) and width.
constexpr std::int32_t kPointerColor = 9;
constexpr std::int32_t kPointerWidth = 3;
// The vertical popup slider's orientation.
constexpr std::int32_t kVerticalPopup = 1;
} // namespace

UKnob::UKnob(const Rect& frame, std::uint32_t style, UValue* value)
    : UControl(frame, nullptr, value, style), radius(frame.width() / 2)
{
}

UKnob::~UKnob() = default;

void UKnob::setKnobMode(std::int16_t mode)
{
    knobMode = mode;
}

std::int16_t UKnob::getKnobMode()
{
    return knobMode;
}

bool UKnob::isEndless()
{
    return (style & kAlphaDial) || value->isWrapping();
}

float UKnob::getKnobValue()
{
    const float x = value->getNormalized();
    return (style & kInvert) ? 1.0f - x : x;
}

void UKnob::setKnobValue(float position, bool edited)
{
    value->setNormalizedValue((style & kInvert) ? 1.0f - position : position, edited);
}

// The angle runs clockwise from the top. On a limited knob 0 gives 5π/4 (lower left), 0.5 gives 2π
// (top) and 1 gives 11π/4 (lower right). The 0.5 added before the cast rounds to the nearest
// pixel.
Point UKnob::valueToPoint()
{
    const double v = getKnobValue();
    const double angle = isEndless() ? v * 2 * kPi + kPi : v * 3 * kPi / 2 + 5 * kPi / 4;
    const double r = radius;
    return Point(static_cast<std::int32_t>(r + r * std::sin(angle) + 0.5),
                 static_cast<std::int32_t>(r - r * std::cos(angle) + 0.5));
}

float UKnob::pointToAngle(const Point& p)
{
    const double dy = radius - p.y;
    const double dx = p.x - radius;
    double a;
    if (dy != 0)
        a = -std::atan(dx / dy);
    else
        a = dx > 0 ? -kPi / 2 : kPi / 2;
    a += kPi / 2;
    if (dy < 0)
        a += kPi;
    // d is the turn counterclockwise from the right: 0.25 at the top, 0.5 at the left, 0.75 at the
    // bottom. For a limited knob the top gives 1 - 0.375 * 4 / 3 = 0.5, and the dead zone between
    // 0.625 and 0.875 snaps to the nearer end.
    const double d = a / (2 * kPi);
    if (isEndless())
        return static_cast<float>(d >= 0.75 ? 1 - (d - 0.75) : 1 - (d + 0.25));
    if (d > 0.625 && d < 0.875)
        return d < 0.75 ? 0.0f : 1.0f;
    return static_cast<float>(d >= 0.875 ? 1 - (d - 0.875) * 4 / 3 : 1 - (d + 0.125) * 4 / 3);
}

bool UKnob::isInside(const Point& local)
{
    const double half = getWidth() / 2.0;
    const double dx = local.x - half;
    const double dy = local.y - getHeight() / 2.0;
    return dx * dx + dy * dy <= half * half;
}

std::int32_t UKnob::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Wheel") && message->getInt("Axis") == 2)
    {
        // A fresh message carries the distance with axis 1 to the base class, so the caller's
        // message stays unchanged.
        FMessage turned("Wheel");
        turned.setInt("Distance", message->getInt("Distance"));
        turned.setInt("Axis", 1);
        return UControl::receiveMessage(&turned);
    }
    return UControl::receiveMessage(message);
}

bool UKnob::onMouseDown(Point& local)
{
    if (!value->isEnabled() || isResetToDefaultClick())
        return true;
    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t modifiers = desktop.getModifiers();
    // Alt alone opens the popup whatever the style, before an edit begins; the Alt test further
    // down therefore sees Alt combined with another modifier.
    if (((style & kPopupSlider) && desktop.getLastMouseButton() == kLeftButton) || modifiers == kAlt)
    {
        Point beside(getWidth() + 1, getHeight() / 2);
        localToScreen(beside);
        openPopupSlider(this, beside, value, kVerticalPopup);
        return true;
    }
    value->beginEdit();
    bool linear = knobMode == kLinearMode || (style & kLinear);
    bool relative = knobMode == kRelativeCircularMode && !linear;
    bool fine = (modifiers & kShift) != 0;
    if (modifiers & kAlt)
        linear = !linear;
    else if (fine)
        relative = knobMode == kCircularMode;
    // An alpha dial turns circularly whatever the mode, the style or Alt chose.
    if (style & kAlphaDial)
        linear = false;

    Point anchor = local;
    float current = getKnobValue();
    float base = current;
    float step = getStepSize(fine);
    // Relative mode rotates the click onto the pointer's end, so its comparison starts from the
    // shown value, not from the click.
    float last = relative ? current : pointToAngle(local);
    // The first pass takes the position whatever it is: a circular click
    // turns the knob to it.
    Point previous;
    bool firstPass = true;
    double delta = 0;
    while (getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        Point p;
        if (!getMousePosition(p) || (!firstPass && p == previous))
            continue;
        previous = p;
        float next;
        if (linear)
        {
            const bool shiftNow = (desktop.getModifiers() & kShift) != 0;
            if (shiftNow != fine)
            {
                // Going fine or coarse restarts from here, so the value
                // does not jump.
                fine = shiftNow;
                step = getStepSize(fine);
                base = current;
                anchor = p;
            }
            // Right and up add up: 20 pixels right and 10 up give 30 / 200 = 0.15 more, or about
            // 0.086 with Shift.
            next = static_cast<float>((p.x - anchor.x) + (anchor.y - p.y)) * step + base;
            next = std::fmin(1.0f, std::fmax(0.0f, next));
        }
        else
        {
            Point turned = p;
            if (relative)
            {
                if (firstPass)
                {
                    // The angle between the click and the pointer's end:
                    // turning starts from where the pointer is.
                    const Point end = valueToPoint();
                    const double clickAngle = std::atan2(radius - anchor.y, anchor.x - radius);
                    const double endAngle = std::atan2(radius - end.y, end.x - radius);
                    delta = endAngle - clickAngle;
                }
                // The mouse point is rotated by delta about the centre, with y counted upwards;
                // its distance from the centre is kept, since pointToAngle uses the angle alone.
                const double dx = p.x - radius;
                const double dy = radius - p.y;
                turned.x = static_cast<std::int32_t>(
                    std::lround(dx * std::cos(delta) - dy * std::sin(delta) + radius));
                turned.y = static_cast<std::int32_t>(
                    std::lround(radius - (dx * std::sin(delta) + dy * std::cos(delta))));
            }
            const float m = pointToAngle(turned);
            // On a limited knob, a leap of more than half the range means the mouse crossed the
            // dead zone. From last 0.95 to m 0.05 the knob goes to 1, and last is left alone until
            // the mouse returns to that side.
            if (isEndless())
                next = m;
            else if (last - m > 0.5f)
                next = 1.0f;
            else if (m - last > 0.5f)
                next = 0.0f;
            else
            {
                last = m;
                next = m;
            }
        }
        firstPass = false;
        if (next != current)
        {
            setKnobValue(next, true);
            current = next;
        }
    }
    value->endEdit(true);
    return true;
}

bool UKnob::drawContent(Rect&)
{
    UDrawPort port(this);
    const Point end = valueToPoint();
    drawBody(port, false);
    drawHandle(port, end);
    return true;
}

void UKnob::drawBody(UDrawDevice& device, bool)
{
    UPen pen(kPointerColor);
    pen.width = kPointerWidth;
    device.setPen(pen);
    Rect circle;
    getSizeRect(circle);
    circle.inset(1);
    device.frameArc(circle, 0.0f, static_cast<float>(2 * kPi));
}

void UKnob::drawHandle(UDrawDevice& device, const Point& end)
{
    UPen pen(kPointerColor);
    pen.width = kPointerWidth;
    device.setPen(pen);
    device.moveTo(Point(getWidth() / 2, getHeight() / 2));
    device.lineTo(end);
    lastPoint = end;
}

void UKnob::eraseHandle(UDrawDevice& device, bool)
{
    drawBody(device, true);
}
