/*
 * Holds a scroll position and times repeated scrolling. With a scroll target, the target decides
 * where a new position lands and how long a line is; without one, the position passes to UIntValue
 * unchanged and the stored line step counts. isDue is no mere query: a true answer already starts
 * the next interval.
 */
#include "ui/values/uscrollvalue.h"

#include "platform/win32/kernel32.h"

#include <algorithm>

MetaClass UScrollValue::metaClassRecord("UScrollValue", createObject<UScrollValue>, nullptr,
                                        &UIntValue::metaClassRecord);

UScrollValue* asScrollValue(CmObject* object)
{
    return object && object->isTypeOf("UScrollValue", true) ? static_cast<UScrollValue*>(object) : nullptr;
}

void UScrollValue::setValue(std::int32_t position)
{
    if (scrollTarget && position != getValue())
        position = scrollTarget->getScrollPosition(position, IScrollTarget::kSnap);
    UIntValue::setValue(position);
}

std::int32_t UScrollValue::getLineStep()
{
    if (!scrollTarget)
        return lineStep;
    const std::int32_t at = getValue();
    return scrollTarget->getScrollPosition(at, IScrollTarget::kLineEnd) -
           scrollTarget->getScrollPosition(at, IScrollTarget::kLineStart);
}

bool UScrollValue::isDue(float speed)
{
    const std::uint32_t now = GetTickCount();
    // Compared as a signed distance, so that the tick count's wrap does not
    // stall the pacing.
    if (pacing && static_cast<std::int32_t>(dueTick - now) > 0)
        return false;
    // The caller's speed exceeds 1 beyond the margin, and a negative wait could not be converted
    // to unsigned; 1 waits 50 ms, 0.5 waits 275, 0 waits 500.
    const float clamped = std::clamp(speed, 0.0f, 1.0f);
    dueTick = now + static_cast<std::uint32_t>((1.0f - clamped) * 450.0f + 50.0f);
    pacing = true;
    return true;
}

void UScrollValue::setVisibleSize(std::int32_t size)
{
    if (size == visibleSize)
        return;
    visibleSize = size;
    changed(1);
}
