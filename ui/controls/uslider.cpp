/*
 * Turns a normalized value between 0 and 1 into a handle position and mouse, key and wheel input
 * back into value changes. getHandleRect and positionToValue are inverse mappings over the same
 * travel, the track length less the handle and arrow zones, and must be changed together.
 * onMouseDown chooses a mode and a grab offset, then runs drag or ramp between beginEdit and
 * endEdit; both loop until the button is released. Drawing reads the value afresh each time, first
 * the track and then, if the value is enabled, the handle.
 */
#include "ui/controls/uslider.h"

#include "base/fmessage.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/upolygon.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/popupsliderservice.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include "platform/win32.h"

#include "ui/values/slidermode.h"

#include <algorithm>
#include <cmath>

namespace
{
// The value's unit code of values that run the other way.
constexpr std::int32_t kReversedUnit = 4;
// Bits tested in the desktop's modifiers: Shift makes drags and ramps finer, Alt makes a click
// beside the handle drag at once where touch mode would ignore it or ramp mode would step.
constexpr std::int32_t kShift = 1;
constexpr std::int32_t kAlt = 2;
// Ramp steps: 1/300 with Shift, three times that without; the first at
// once, the second after 500 ms, then every 50 ms.
constexpr float kRampStep = 1.0f / 300.0f;
constexpr std::uint32_t kRampDelay = 500;
constexpr std::uint32_t kRampInterval = 50;
// The scheme's button drawing (UScheme::drawStandard).
constexpr std::int32_t kButtonElement = 4;
// Standard colours of the look.
constexpr std::int32_t kWhite = 1;
constexpr std::int32_t kWedgeDiagonal = 10;
constexpr std::int32_t kPopupBackFallback = 15;
// Background brightness (0..255) above which arrows are black.
constexpr std::int32_t kBrightBackground = 110;
} // namespace

USlider::USlider(const Rect& frame, std::uint32_t style, UValue* value)
    : UControl(frame, nullptr, value, style)
{
    // A popup slider's handle is a square on the frame's shorter side, so 20 by 80 gives 20. The
    // small styles use 10, and other styles keep the member's initial size.
    if (style & kPopup)
        handleSize = std::min(frame.width(), frame.height());
    else if (style & (kVerticalSmall | kVerticalSmallReversed | kHorizontalSmall | kHorizontalSmallReversed))
        handleSize = 10;
    resetBounds();
}

USlider::~USlider() = default;

void USlider::setSliderMode(std::int16_t mode)
{
    // The mode is shared and counts for sliders whose style fixes no mode of its own; see
    // clickMode.
    SliderMode::set(mode);
}

std::int16_t USlider::getSliderMode()
{
    return SliderMode::get();
}

void USlider::resetBounds()
{
    // With a border the content starts 2 pixels inside each edge: a frame of 100 by 20 has bounds
    // from 2, 2 to 98, 18.
    const std::int32_t inset = (style & kBorder) ? 2 : 0;
    bounds = URect(inset, inset, frame.width() - inset, frame.height() - inset);
}

bool USlider::isReversed() const
{
    // A reversed style for the slider's own direction settles the matter, even with kNoReverse.
    // That flag only shuts out the value's unit. Style and unit together still reverse once and do
    // not cancel out.
    if (isVertical() ? (style & kVerticalSmallReversed) != 0 : (style & kHorizontalSmallReversed) != 0)
        return true;
    return !(style & kNoReverse) && (value->getUnit() & kReversedUnit);
}

bool USlider::hasArrows() const
{
    return (style & kRamp) && (style & (kVerticalSmall | kVerticalSmallReversed | kHorizontalSmall));
}

void USlider::getHandleRect(Rect& out, float position, std::int32_t* travel)
{
    // One arrow zone at each end is taken out of the travel, and half of this sum later shifts the
    // handle past the first zone.
    const std::int32_t arrows = hasArrows() ? 2 * kArrowZone : 0;
    if (isVertical())
    {
        const std::int32_t room = getHeight() - handleSize - arrows;
        // Screen coordinates grow downward, so an unreversed vertical slider has 0 at the bottom.
        // With a height of 100, a handle of 10 and no arrows, room is 90; a position of 0.25 gives
        // 67.5, so the handle runs from 67 to 77.
        const double at =
            isReversed() ? room * static_cast<double>(position) : room - room * static_cast<double>(position);
        out.left = 0;
        out.right = getWidth();
        out.top = static_cast<std::int32_t>(std::floor(at)) + arrows / 2;
        out.bottom = out.top + handleSize;
        if (travel)
            *travel = room;
        return;
    }
    const std::int32_t room = getWidth() - handleSize - arrows;
    const double at =
        isReversed() ? room - room * static_cast<double>(position) : room * static_cast<double>(position);
    out.top = 0;
    out.bottom = getHeight();
    out.left = static_cast<std::int32_t>(std::floor(at)) + arrows / 2;
    out.right = out.left + handleSize;
    if (travel)
        *travel = room;
}

// The offset is the distance from the start of the travel to the pointer when the handle is at its
// first pixel. With a horizontal travel of 90 and an offset of 5, x at 50 gives 45 / 90, or 0.5.
float USlider::positionToValue(const Point& p, std::int32_t travel, bool fine, float previous,
                               std::int32_t offset) const
{
    // A slider no longer than its handle has no travel; keeping the old value also avoids dividing
    // by zero.
    if (travel <= 0)
        return previous;
    float f = isVertical() ? 1.0f - static_cast<float>(p.y - offset) / static_cast<float>(travel)
                           : static_cast<float>(p.x - offset) / static_cast<float>(travel);
    // Reversal comes before the fine step because previous is a value, not a place on the track,
    // and the two must run the same way to be blended.
    if (isReversed())
        f = 1.0f - f;
    // Only a tenth of the distance from previous counts: from 0.5 with the pointer at 0.7, the
    // result is 0.52.
    if (fine)
        f = previous + (f - previous) / 10.0f;
    return std::clamp(f, 0.0f, 1.0f);
}

std::int16_t USlider::clickMode(const Point& local) const
{
    // The shared mode is only the starting point. When a style carries several mode flags, the
    // first one tested below wins.
    std::int16_t mode = SliderMode::get();
    if (style & kJump)
        mode = kJumpMode;
    else if (style & kTouch)
        mode = kTouchMode;
    else if (style & kRelative)
        mode = kRelativeMode;
    else if (style & kRamp)
        mode = kRampMode;
    if (mode == kRampMode && hasArrows())
    {
        // Between the arrow zones a ramp slider jumps.
        const std::int32_t along = isVertical() ? local.y : local.x;
        const std::int32_t length = isVertical() ? getHeight() : getWidth();
        if (along >= kArrowZone && along < length - kArrowZone)
            mode = kJumpMode;
    }
    return mode;
}

bool USlider::onMouseDown(Point& local)
{
    // A click on a disabled slider is still taken, so it does not pass on as unhandled.
    if (!value->isEnabled())
        return true;
    if (isResetToDefaultClick())
        return true;
    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t modifiers = desktop.getModifiers();
    if (style & kPopup)
    {
        // The popup opens 10 pixels to the right of a vertical slider's middle, or 5 below a
        // horizontal one's. It handles the value from here on, so no edit is begun in this method.
        Point beside =
            isVertical() ? Point(getWidth() + 10, getHeight() / 2) : Point(getWidth() / 2, getHeight() + 5);
        localToScreen(beside);
        openPopupSlider(this, beside, value, isVertical() ? kVertical : kHorizontal);
        return true;
    }
    Rect handle;
    std::int32_t travel = 0;
    getHandleRect(handle, value->getNormalized(), &travel);
    const bool onHandle =
        local.x >= handle.left && local.x < handle.right && local.y >= handle.top && local.y < handle.bottom;
    // Only the handle takes clicks in this style. The answer false leaves clicks on the rest of
    // the track to others.
    if ((style & kMouseTransparent) && !onHandle)
        return false;
    std::int16_t mode = clickMode(local);
    const bool alt = (modifiers & kAlt) != 0;
    // In touch mode a click beside the handle changes nothing but is still consumed. With Alt it
    // goes on and the handle jumps to the pointer.
    if (mode == kTouchMode && !onHandle && !alt)
        return true;

    std::int32_t grabOffset = 0;
    Point shift;
    bool relative = false;
    if (onHandle)
    {
        // Remembering where the handle was grabbed keeps it from jumping to the pointer. Relative
        // mode needs no shift here, as the handle itself was hit.
        grabOffset = isVertical() ? local.y - handle.top : local.x - handle.left;
        if (mode == kRelativeMode)
            mode = kTouchMode;
    }
    else if (mode == kRelativeMode)
    {
        // Drag from where the click is, as if the handle's centre had been
        // grabbed there.
        relative = true;
        // With the handle's top at 40, a size of 10 and a click at 70, fromCentre is 25. drag
        // subtracts that from each pointer position, so the click counts as 45, the handle's
        // centre, and the value starts unchanged.
        const std::int32_t fromCentre =
            (isVertical() ? local.y - handle.top : local.x - handle.left) - handleSize / 2;
        shift = isVertical() ? Point(0, fromCentre) : Point(fromCentre, 0);
        grabOffset = handleSize / 2;
    }
    else
        grabOffset = isVertical() ? handleSize / 2 : handleSize / 2 - 1;
    // positionToValue measures from the start of the travel, which begins only after the first
    // arrow zone.
    if (hasArrows())
        grabOffset += kArrowZone;

    // One edit encloses the whole gesture, however many values are set in between. Both drag and
    // ramp return here normally, so the edit is also ended when the slider is detached midway.
    value->beginEdit();
    if (mode == kRampMode && !onHandle && !alt)
        ramp(local, handle, grabOffset);
    else
        drag(local, grabOffset, relative, shift, onHandle, travel);
    value->endEdit(true);
    return true;
}

void USlider::drag(Point start, std::int32_t grabOffset, bool relative, const Point& shift, bool grabbed,
                   std::int32_t travel)
{
    ViewDesktop& desktop = ViewDesktop::get();
    float previous = value->getNormalized();
    float lastSet = previous;
    float snap = 0.0f;
    const bool snaps = value->getDefaultNormalized(&snap);
    // A grabbed handle or relative drag must not change the value until the pointer moves along
    // the axis; otherwise a mere click could shift it by the rounding to whole pixels. A jump sets
    // the value on its first pass.
    const bool skipsStill = grabbed || relative;
    start.x -= shift.x;
    start.y -= shift.y;
    std::int32_t lastAlong = isVertical() ? start.y : start.x;
    bool first = true;
    while (getMouseButtons() != 0 && isAttached())
    {
        Point p;
        if (getMousePosition(p))
        {
            p.x -= shift.x;
            p.y -= shift.y;
            const std::int32_t along = isVertical() ? p.y : p.x;
            if (!(skipsStill && along == lastAlong) && !(first && skipsStill))
            {
                lastAlong = along;
                const bool fine = (desktop.getModifiers() & kShift) != 0;
                float f = positionToValue(p, travel, fine, previous, grabOffset);
                if (snaps)
                {
                    // g is the value one pixel further on. If the default lies between the two, no
                    // pixel would hit it exactly, so it is taken instead. With a travel of 101,
                    // neighbouring pixels give about 0.495 and 0.505, and a default of 0.5 is
                    // chosen.
                    const float g =
                        positionToValue(Point(p.x + 1, p.y + 1), travel, fine, previous, grabOffset);
                    if (std::min(f, g) < snap && snap < std::max(f, g))
                        f = snap;
                }
                // While Shift is held, previous stays where the fine movement began, so the tenths
                // are measured from a fixed base and do not add up on each pass.
                if (!fine)
                    previous = f;
                // The loop also runs while the mouse is still, so only real changes are sent to
                // the value.
                if (f != lastSet)
                {
                    value->setNormalizedValue(f, true);
                    lastSet = f;
                }
            }
        }
        first = false;
        if (!desktop.trackMouseStep())
            break;
    }
}

void USlider::ramp(const Point& start, Rect handle, std::int32_t grabOffset)
{
    ViewDesktop& desktop = ViewDesktop::get();
    // current counts in the direction of the track, so for a value whose unit reverses it is
    // mirrored here and mirrored back when set.
    const bool flipped = !(style & kNoReverse) && (value->getUnit() & kReversedUnit);
    float current = value->getNormalized();
    if (flipped)
        current = 1.0f - current;
    float step = kRampStep;
    // A click below a vertical handle or left of a horizontal one steps downward, any other
    // upward. The direction is fixed for the whole ramp, even if the pointer later crosses the
    // handle.
    if (isVertical() ? start.y > handle.bottom : start.x < handle.left)
        step = -step;
    Point target = start;
    std::int32_t stepsDone = 0;
    std::uint32_t lastStep = 0;
    while (getMouseButtons() != 0 && isAttached())
    {
        const std::uint32_t now = GetTickCount();
        const std::uint32_t wait = stepsDone == 1 ? kRampDelay : kRampInterval;
        // The difference is unsigned, so it stays right when the tick count wraps around to zero.
        if (stepsDone == 0 || now - lastStep >= wait)
        {
            // The ramp ends when the handle, measured at its grab point, has reached the pointer.
            // The test comes before each step that is due and uses the latest pointer position, so
            // moving the mouse moves the stopping point.
            bool passed;
            if (isVertical())
                passed =
                    step > 0 ? target.y > handle.bottom - grabOffset : target.y <= handle.bottom - grabOffset;
            else
                passed =
                    step > 0 ? target.x < handle.left + grabOffset : target.x >= handle.left + grabOffset;
            if (passed)
                break;
            // Without Shift each step is 0.01, so the full range takes 100 steps, at least about
            // 5.4 seconds. current keeps its own running sum, so steps smaller than the value's
            // resolution are not lost by reading it back.
            current += (desktop.getModifiers() & kShift) ? step : 3.0f * step;
            value->setNormalizedValue(flipped ? 1.0f - current : current, true);
            lastStep = now;
            ++stepsDone;
            // The handle is measured again from what the value really holds, which may differ from
            // current.
            getHandleRect(handle, value->getNormalized(), nullptr);
        }
        if (!desktop.trackMouseStep())
            break;
        getMousePosition(target);
    }
}

bool USlider::onKeyDown(UKeyCode& key)
{
    // A disabled slider consumes every key. An enabled one takes keys only if it wants the focus
    // and no modifier is held.
    if (!value->isEnabled())
        return true;
    if (!hasFlag(kWantsFocus) || key.modifiers != 0)
        return false;
    switch (key.virtualKey)
    {
    case UKeyCode::kSpace:
        value->resetToDefault();
        return true;
    // End goes to the minimum and Home to the maximum, whichever way the slider is drawn.
    case UKeyCode::kEnd:
        value->editIntValue(value->getMin());
        return true;
    case UKeyCode::kHome:
        value->editIntValue(value->getMax());
        return true;
    case UKeyCode::kLeft:
    case UKeyCode::kDown:
        value->decrement();
        return true;
    case UKeyCode::kUp:
    case UKeyCode::kRight:
        value->increment();
        return true;
    // A page is ten single steps, so the size of each remains the value's own affair.
    case UKeyCode::kPageUp:
        for (int i = 0; i < 10; ++i)
            value->increment();
        return true;
    case UKeyCode::kPageDown:
        for (int i = 0; i < 10; ++i)
            value->decrement();
        return true;
    default:
        return false;
    }
}

std::int32_t USlider::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return UControl::receiveMessage(message);
    // A horizontal slider passes Axis 2 on as Axis 1 with the same distance. The base class gets a
    // new message holding only these two entries, and the sender's message is left as it was.
    if (message->getInt("Axis") == 2 && !isVertical())
    {
        FMessage turned("Wheel");
        turned.setInt("Distance", message->getInt("Distance"));
        turned.setInt("Axis", 1);
        return UControl::receiveMessage(&turned);
    }
    // With a reversed style the wheel's sign is turned, so a distance of 3 reaches the base class
    // as -3. kNoReverse switches this off.
    if (!(style & kNoReverse) && (style & (kVerticalSmallReversed | kHorizontalSmallReversed)))
    {
        FMessage turned("Wheel");
        turned.setInt("Distance", -message->getInt("Distance"));
        turned.setInt("Axis", message->getInt("Axis"));
        return UControl::receiveMessage(&turned);
    }
    return UControl::receiveMessage(message);
}

bool USlider::drawContent(Rect& update)
{
    UDrawPort port(this);
    drawTrack(port, update);
    // A disabled slider shows its track without a handle.
    if (value->isEnabled())
    {
        Rect handle;
        getHandleRect(handle, value->getNormalized(), nullptr);
        drawHandle(port, handle);
    }
    return true;
}

void USlider::drawTrack(UDrawDevice& device, const Rect& update)
{
    drawStandardLook(device, update, nullptr);
}

void USlider::drawHandle(UDrawDevice& device, const Rect& handle)
{
    drawStandardLook(device, handle, &handle);
}

// The track (handle null) or the handle of the scheme's look.
void USlider::drawStandardLook(UDrawDevice& device, const Rect& update, const Rect* handle)
{
    UScheme* scheme = getScheme();
    // Without a scheme there are no colours to draw with, and the slider stays blank.
    if (!scheme)
        return;
    Rect whole;
    getSizeRect(whole);
    const bool vertical = isVertical();
    if (style & kPopup)
    {
        UColor color;
        if (!handle)
        {
            scheme->getColor("valuebarback", kPopupBackFallback, color);
            device.setBrush(UBrush(color));
            device.fillRect(whole);
            Rect at;
            getHandleRect(at, value->getNormalized(), nullptr);
            // The bar reaches from the value's zero end to the handle. For a vertical slider 100
            // high with a handle of 20 and a value of 0.25, the handle's top is at 60 and the bar
            // runs from 60 to 100. Reversed, it runs from the top of the view to the handle.
            Rect bar = whole;
            if (vertical)
                bar.top = isReversed() ? whole.top : at.top;
            else
                bar.right = isReversed() ? whole.right : at.left;
            if (vertical && isReversed())
                bar.bottom = at.top;
            if (!vertical && isReversed())
                bar.left = at.right;
            if (!scheme->findNamedColor("valuebar", color))
                color = scheme->getColor(UScheme::kSelect);
            device.setBrush(UBrush(color));
            device.fillRect(bar);
            return;
        }
        if (!scheme->findNamedColor("valuebarhandle", color))
            color = scheme->getColor(UScheme::kButtonBottom);
        device.setBrush(UBrush(color));
        device.fillRect(*handle);
        return;
    }
    if (handle)
    {
        device.setBrush(scheme->getBrush(0));
        device.fillRect(*handle);
        scheme->drawStandard(device, *handle, kButtonElement, nullptr);
        if (style & kVolume)
            return;
        // Grip ridges across the track.
        Rect inner(handle->left + 2, handle->top + 2, handle->right - 3, handle->bottom - 3);
        // Each ridge takes three pixels: two adjoining lines in different pens and a space. A
        // handle of 10 gets two ridges, with lines at 2, 3, 5 and 6 from its edge.
        const std::int32_t ridges = (handleSize - 2) / 3;
        for (std::int32_t i = 0; i < ridges; ++i)
        {
            const std::int32_t at = (vertical ? inner.top : inner.left) + 3 * i;
            device.setPen(scheme->getPen(UScheme::kButtonBottom));
            if (vertical)
            {
                device.moveTo(Point(inner.left, at));
                device.lineTo(Point(inner.right, at));
            }
            else
            {
                device.moveTo(Point(at, inner.top));
                device.lineTo(Point(at, inner.bottom));
            }
            device.setPen(scheme->getPen(UScheme::kButtonTop2));
            if (vertical)
            {
                device.moveTo(Point(inner.left, at + 1));
                device.lineTo(Point(inner.right, at + 1));
            }
            else
            {
                device.moveTo(Point(at + 1, inner.top));
                device.lineTo(Point(at + 1, inner.bottom));
            }
        }
        return;
    }
    const UBrush& back = scheme->getBrush(UScheme::kDialogBack);
    device.setBrush(back);
    device.fillRect(update);
    if (style & kVolume)
    {
        // The bottom and right edges are drawn in one pen. The diagonal then continues from the
        // top right corner, where the last line ended, so the order of these calls matters.
        Rect wedge(whole.left + 3, whole.top + 1, whole.right - 3, whole.bottom - 3);
        device.setPen(UPen(kWhite));
        device.moveTo(Point(wedge.left, wedge.bottom));
        device.lineTo(Point(wedge.right, wedge.bottom));
        device.lineTo(Point(wedge.right, wedge.top));
        device.setPen(UPen(kWedgeDiagonal));
        device.lineTo(Point(wedge.left, wedge.bottom));
        return;
    }
    // The groove is a narrow strip along the middle, 2 pixels across in a slider 20 wide. It is
    // shortened by half a handle at each end, where the handle's centre comes to rest.
    Rect groove = whole;
    if (vertical)
    {
        groove.left += getWidth() / 2 - 1;
        groove.right -= getWidth() / 2 - 1;
        groove.top += handleSize / 2;
        groove.bottom -= handleSize / 2;
    }
    else
    {
        groove.left += handleSize / 2;
        groove.right -= handleSize / 2;
        groove.top += getHeight() / 2 - 1;
        groove.bottom -= getHeight() / 2 - 1;
    }
    // With arrows the groove is shortened further at both ends to leave room for them.
    if (hasArrows())
    {
        if (vertical)
        {
            groove.top += kArrowZone / 2;
            groove.bottom -= kArrowZone / 2 + 1;
        }
        else
        {
            groove.left += kArrowZone / 2;
            groove.right -= kArrowZone / 2 + 1;
        }
    }
    scheme->drawFrame3D(device, groove, false);
    if (!hasArrows())
        return;
    // Step arrows pointing outward in the zones at the ends.
    const UColor& backColor = back.getColor();
    // The colour parts have 16 bits each, and the shift brings them to 0 to 255 before averaging.
    // A background of 192 in each part is above the limit and gets black arrows.
    const std::int32_t brightness =
        ((backColor.red >> 8) + (backColor.green >> 8) + (backColor.blue >> 8)) / 3;
    const std::int32_t colorIndex = brightness > kBrightBackground ? UColor::kBlack : UColor::kWhite;
    device.setPen(UPen(colorIndex));
    device.setBrush(UBrush(colorIndex));
    // The arrows scale with the slider's thickness. At a width of 20, c is 4: the upper arrow has
    // its tip at 10, 2 and its base at height 6, from 6 to 14.
    const std::int32_t c = vertical ? getWidth() / 5 : getHeight() / 5;
    UPolygon start, end;
    if (vertical)
    {
        const std::int32_t mid = getWidth() / 2;
        start.addPoint(Point(mid, 2));
        start.addPoint(Point(mid + c, 2 + c));
        start.addPoint(Point(mid - c, 2 + c));
        end.addPoint(Point(mid, getHeight() - 4));
        end.addPoint(Point(mid + c, getHeight() - 4 - c));
        end.addPoint(Point(mid - c, getHeight() - 4 - c));
    }
    else
    {
        const std::int32_t mid = getHeight() / 2;
        start.addPoint(Point(3, mid));
        start.addPoint(Point(3 + c, mid - c));
        start.addPoint(Point(3 + c, mid + c));
        end.addPoint(Point(getWidth() - 4, mid));
        end.addPoint(Point(getWidth() - 4 - c, mid - c));
        end.addPoint(Point(getWidth() - 4 - c, mid + c));
    }
    device.fillPolygon(start);
    device.framePolygon(start);
    device.fillPolygon(end);
    device.framePolygon(end);
}

// The small style gives the handle its size of 10 and kJump makes a click on the track move it
// there at once, whatever the shared mode is. kVolume replaces the groove with the wedge and
// leaves out the ridges; without kRamp there are no arrows.
UVolumeSlider::UVolumeSlider(const Rect& frame, UValue* value)
    : USlider(frame, kHorizontal | kHorizontalSmall | kJump | kVolume, value)
{
}
