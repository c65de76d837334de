/*
 * Turns up to two values into frames for sub-views. The base class holds a reference to each value
 * and is registered as its dependent from construction to destruction; a change message, or
 * entering or leaving a parent, ends in the virtual layout(). There position() gives a fraction
 * per direction: the stretch view feeds it to stretch() for the edges of its first sub-view, the
 * offset view multiplies it by the free space and shifts its sub-views together. A direction
 * without a value keeps its coordinates.
 */
#include "ui/controls/uvaluelayoutview.h"

#include "ui/values/uvalue.h"

namespace
{
void follow(UValue* value, CmObject* dependent)
{
    if (!value)
        return;
    value->addRef();
    value->addDependent(dependent);
}

void stopFollowing(UValue*& value, CmObject* dependent)
{
    if (!value)
        return;
    // Deregisters before the release, which may drop the last reference and destroy the value.
    value->removeDependent(dependent);
    value->release();
    value = nullptr;
}

// The minimum fraction of a direction: the given one, else the value's
// minimum over its maximum (0 for a maximum of 0).
float minimumOf(float given, UValue* value)
{
    if (given != 0)
        return given;
    const float maximum = value->getFloatMax();
    return maximum == 0 ? 0 : value->getFloatMin() / maximum;
}

// One direction of a stretch: the low and high edges of the sub-view in an
// extent of size, for the position v.
void stretch(std::int32_t size, float v, float minimum, bool low, bool high, std::int32_t& lowEdge,
             std::int32_t& highEdge)
{
    if (low && high)
    {
        // Centred: the half size runs from g at 0 to c at 1.
        const std::int32_t c = size / 2;
        // For size 100 and minimum 0.2, c is 50 and g is 10: the edges are 40 and 60 at v = 0, 20
        // and 80 at 0.5, 0 and 100 at 1.
        const auto g = static_cast<std::int32_t>(minimum * static_cast<float>(c));
        highEdge = static_cast<std::int32_t>(static_cast<float>(c) + static_cast<float>(c - g) * v +
                                             static_cast<float>(g));
        lowEdge = size - highEdge;
    }
    else if (low)
    {
        // The high edge stays where the sub-view has it and the low one moves: with d = 100 and
        // minimum 0.25 it goes from 75 at v = 0 to 0 at v = 1.
        const std::int32_t d = highEdge;
        const auto g = static_cast<std::int32_t>(minimum * static_cast<float>(d));
        lowEdge = static_cast<std::int32_t>(static_cast<float>(d - g) - static_cast<float>(d - g) * v);
    }
    else if (high)
    {
        // The low edge stays: with size 100, low edge 20 and minimum 0.25, c is 80 and g is 20, so
        // the high edge goes from 40 to 100.
        const std::int32_t c = size - lowEdge;
        const auto g = static_cast<std::int32_t>(minimum * static_cast<float>(c));
        highEdge = static_cast<std::int32_t>(static_cast<float>(c - g) * v + static_cast<float>(lowEdge + g));
    }
}
} // namespace

// ---- UValueLayoutView ----

UValueLayoutView::UValueLayoutView(const Rect& frame, UValue* xValue, UValue* yValue, std::uint32_t style)
    : UControl(frame, nullptr, nullptr, style), xValue(xValue), yValue(yValue)
{
    follow(xValue, this);
    follow(yValue, this);
}

UValueLayoutView::UValueLayoutView(const UValueLayoutView& other)
    : UControl(other), xValue(other.xValue), yValue(other.yValue)
{
    // A copy takes its own references and registrations, because its destructor gives them up
    // separately.
    follow(xValue, this);
    follow(yValue, this);
}

UValueLayoutView::~UValueLayoutView()
{
    stopFollowing(xValue, this);
    stopFollowing(yValue, this);
}

void UValueLayoutView::updateFrom(CmObject* changed, std::int32_t message)
{
    // The null test matters because an absent value is null too and would match. Other messages of
    // the two values end here and do not reach UControl.
    if (changed && (changed == xValue || changed == yValue))
    {
        if (message == UValue::kChanged)
            layout();
        return;
    }
    UControl::updateFrom(changed, message);
}

bool UValueLayoutView::attached(UView* parentView)
{
    const bool result = UControl::attached(parentView);
    layout();
    return result;
}

bool UValueLayoutView::detached(UView* parentView)
{
    const bool result = UControl::detached(parentView);
    layout();
    return result;
}

float UValueLayoutView::position(UValue* of, std::uint32_t invertFlag) const
{
    const float v = of->getNormalized();
    return hasStyle(invertFlag) ? 1 - v : v;
}

// ---- UStretchView ----

UStretchView::UStretchView(const Rect& frame, UValue* xValue, UValue* yValue, std::uint32_t style,
                           float xMinimum, float yMinimum)
    : UValueLayoutView(frame, xValue, yValue, style), xMinimum(xMinimum), yMinimum(yMinimum)
{
    layout();
}

void UStretchView::layout()
{
    UView* content = getFirstSubView();
    if (!content)
        return;
    Rect r = content->getFrame();
    if (xValue)
        stretch(getWidth(), position(xValue, kInvertX), minimumOf(xMinimum, xValue), hasStyle(kStretchLeft),
                hasStyle(kStretchRight), r.left, r.right);
    if (yValue)
        stretch(getHeight(), position(yValue, kInvertY), minimumOf(yMinimum, yValue), hasStyle(kStretchTop),
                hasStyle(kStretchBottom), r.top, r.bottom);
    content->setFrame(r, true);
}

// ---- UOffsetView ----

UOffsetView::UOffsetView(const Rect& frame, UValue* xValue, UValue* yValue, std::uint32_t style)
    : UValueLayoutView(frame, xValue, yValue, style)
{
}

void UOffsetView::layout()
{
    if (subViews.empty())
        return;
    Rect all = subViews.front()->getFrame();
    for (UView* view : subViews)
        all.join(view->getFrame());
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // Free space times position is the wanted left edge; subtracting the current one gives the
    // shift. With width 200 and content from 40 to 100, position 0.5 gives 140 * 0.5 - 40 = 30,
    // and a second run gives 0.
    if (xValue)
        dx = static_cast<std::int32_t>(static_cast<float>(getWidth() - all.width()) *
                                           position(xValue, kInvertX) -
                                       static_cast<float>(all.left));
    if (yValue)
        dy = static_cast<std::int32_t>(static_cast<float>(getHeight() - all.height()) *
                                           position(yValue, kInvertY) -
                                       static_cast<float>(all.top));
    if (dx == 0 && dy == 0)
        return;
    // Walks a snapshot, so that a change of subViews during setFrame cannot upset the loop;
    // releaseSnapshot must follow.
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
    {
        Rect r = view->getFrame();
        r.offset(dx, dy);
        view->setFrame(r, true);
    }
    releaseSnapshot(views);
}
