/*
 * Ties a platform scroll bar to a value and turns wheel messages into edits of that value. Steps
 * and visible size come from the value when it is a UScrollValue, else from fixed fallbacks.
 * Ordinary changes are passed on only while the native bar exists, so attached sends the current
 * state once it has been made.
 */
#include "ui/controls/uscrollbar.h"

#include "base/fmessage.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uscrollvalue.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kSwitchUnit = 1;
constexpr std::int32_t kReversedUnit = 4;
// The wheel's axes: the usual wheel, and the sideways one.
constexpr std::int64_t kUpDownWheel = 1;
constexpr std::int64_t kSidewaysWheel = 2;

Rect barFrame(const Rect& frame, bool vertical)
{
    // The left or top edge stays and only the thickness changes: with a scheme width of 16, a
    // vertical bar in a 100 by 50 frame becomes 16 by 50. Without a scheme the frame is kept as
    // given.
    UScheme* scheme = UScheme::getActive(UScheme::getDefault());
    if (!scheme)
        return frame;
    const std::int32_t width = scheme->getMetric(UScheme::kScrollBarWidth);
    Rect r = frame;
    if (vertical)
        r.right = r.left + width;
    else
        r.bottom = r.top + width;
    return r;
}
} // namespace

UScrollBar::UScrollBar(const Rect& frame, std::uint32_t barStyle, UValue* givenValue)
    : UPlatformControl(barFrame(frame, (barStyle & kVertical) != 0), nullptr, givenValue, barStyle)
{
    if (!givenValue)
    {
        auto* own = new UScrollValue;
        setValueObject(own);
        own->release();
    }
}

std::int32_t UScrollBar::getPageStep() const
{
    const UScrollValue* scroll = asScrollValue(value);
    // A step below 1 is raised to 1, so that a page or line step still moves the value.
    return scroll ? std::max(1, scroll->getPageStep()) : 5;
}

std::int32_t UScrollBar::getLineStep() const
{
    UScrollValue* scroll = asScrollValue(value);
    return scroll ? std::max(1, scroll->getLineStep()) : 1;
}

std::int32_t UScrollBar::getVisibleSize() const
{
    const UScrollValue* scroll = asScrollValue(value);
    // A value whose visible size was never set (-1) shows no page.
    return scroll ? std::max(0, scroll->getVisibleSize()) : 1;
}

bool UScrollBar::attached(UView* parentView)
{
    const bool made = UPlatformControl::attached(parentView);
    if (native)
        updateFrom(value, 1);
    return made;
}

void UScrollBar::updateFrom(CmObject* changed, std::int32_t message)
{
    // Message 2 skips UPlatformControl and goes straight to UControl, with or without a native
    // bar.
    if (message == 2)
    {
        UControl::updateFrom(changed, message);
        return;
    }
    if (native)
        UPlatformControl::updateFrom(changed, message);
}

std::int32_t UScrollBar::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return UPlatformControl::receiveMessage(message);
    const std::int64_t axis = message->getInt("Axis");
    if ((isVertical() && axis == kSidewaysWheel) || (!isVertical() && axis == kUpDownWheel))
        return 1;
    if (!value->isEnabled() || value->getUnit() == kSwitchUnit)
        return 1;
    std::int64_t distance = message->getInt("Distance");
    // The two sign changes cancel out: a distance of 1 lowers the value on a vertical bar, but
    // raises it when the unit is also kReversedUnit.
    if (value->getUnit() == kReversedUnit)
        distance = -distance;
    if (isVertical())
        distance = -distance;
    // Small ranges move by one step per message, however large the distance. The difference is
    // taken in 64 bits because a range across the whole 32-bit span would overflow.
    if (static_cast<std::int64_t>(value->getMax()) - value->getMin() <= 149)
    {
        if (distance < 0)
            value->decrement();
        else
            value->increment();
        return 1;
    }
    // Larger ranges move by a hundredth of the range per unit of distance: from 0.50, a distance
    // of -3 leads to 0.47. The clamp stops the value at its ends.
    const float x = std::clamp(value->getNormalized() + static_cast<float>(distance) * 0.01f, 0.0f, 1.0f);
    value->setNormalized(x);
    value->valueEdited();
    return 1;
}
