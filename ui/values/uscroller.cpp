/*
 * Scrolls the nearest enclosing scroll view when the mouse, widened by a margin, reaches past the
 * visible area. prepare works out a signed change for each axis and keeps it with the scroll view;
 * apply adds the kept changes to the two scroll values. So prepare must run before each apply:
 * apply does not clear the changes, and a second call would move by them again.
 */
#include "ui/values/uscroller.h"

#include "ui/values/uscrollvalue.h"

#include "base/updatehandler.h"
#include "ui/values/uscrollview.h"
#include "ui/values/uvalue.h"

void UScroller::reset()
{
    scrollView = nullptr;
    pendingH = pendingV = 0;
    startH = startV = -1;
}

bool UScroller::prepare(UView* view)
{
    // Cleared before the early returns, so that an apply after a failed prepare moves nothing.
    pendingH = pendingV = 0;
    if (!view)
        return false;
    std::int32_t levels = 0;
    UView* found = nullptr;
    for (UView* v = view->getParent(); v && !found; v = v->getParent(), ++levels)
        if (v->isTypeOf("UScrollView", true))
            found = v;
    if (!found)
        return false;
    // Climbs until the scroll view is at most two levels up, so that mouse and visible area are
    // measured in a view close to it; from five levels down this takes three recursions.
    if (levels > 2)
        return prepare(view->getParent());
    scrollView = static_cast<UScrollView*>(found);
    Rect visible;
    Point mouse;
    if (!view->getVisibleRect(visible) || !view->getMousePosition(mouse))
        return false;
    const Rect m(mouse.x - margin, mouse.y - margin, mouse.x + margin, mouse.y + margin);
    // A paced step that is not due yet asks for no change at all.
    bool paced = false;
    const auto pending = [&](UValue* value, std::int32_t step, std::int32_t mLow, std::int32_t mHigh,
                             std::int32_t vLow, std::int32_t vHigh) -> std::int32_t
    {
        if (!value || paced || (mLow >= vLow && mHigh <= vHigh))
            return 0;
        // With a step the value counts steps, so it is scaled to content units here and the target
        // rounded back below: step 20, value 5 and 12 beyond the bottom give 112, then 122 / 20 =
        // 6, a change of 1.
        const std::int32_t c = step > 0 ? value->getValue() * step : value->getValue();
        const std::int32_t beyond = mLow < vLow ? vLow - mLow : mHigh - vHigh;
        std::int32_t target = mLow < vLow ? c - beyond : c + beyond;
        if (step > 0)
            target = (target + step / 2) / step;
        UScrollValue* scrollValue = asScrollValue(value);
        if (scrollValue && scrollValue->getScrollTarget())
        {
            const float speed = margin > 0 ? static_cast<float>(beyond) / static_cast<float>(margin) : 1.0f;
            if (!scrollValue->isDue(speed))
            {
                paced = true;
                return 0;
            }
            target = scrollValue->getScrollTarget()->getScrollPosition(
                target, target > value->getValue() ? IScrollTarget::kLineEnd : IScrollTarget::kLineStart);
        }
        return value->constrain(target) - value->getValue();
    };
    pendingV = pending(scrollView->getVScroller(), scrollView->getStepV(), m.top, m.bottom, visible.top,
                       visible.bottom);
    pendingH = pending(scrollView->getHScroller(), scrollView->getStepH(), m.left, m.right, visible.left,
                       visible.right);
    if (paced)
        pendingH = pendingV = 0;
    return pendingH != 0 || pendingV != 0;
}

void UScroller::apply()
{
    if (!scrollView)
        return;
    if (UValue* value = scrollView->getHScroller(); value && pendingH)
    {
        // Kept from the first move until reset; -1 means none recorded.
        if (startH < 0)
            startH = value->getValue();
        value->setValue(value->getValue() + pendingH);
    }
    if (UValue* value = scrollView->getVScroller(); value && pendingV)
    {
        if (startV < 0)
            startV = value->getValue();
        value->setValue(value->getValue() + pendingV);
    }
    UpdateHandler::instance()->deliverDeferred(nullptr);
}
