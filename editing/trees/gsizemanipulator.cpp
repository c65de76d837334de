/*
 * Follows the pointer while edges of a rectangle are dragged, then reports the outcome to the
 * viewer. track() turns pointer positions into edges of newRect and moves the rubber bands;
 * perform() compares newRect with oldRect and packs both into an action, so it has to run after
 * track(). Modifier keys are looked up afresh in both, so the keys found when perform() runs
 * decide what the action says about snapping and common position.
 */
#include "editing/trees/gsizemanipulator.h"

#include "base/urect.h"
#include "editing/commands/gaction.h"
#include "editing/trees/geditmodifierpool.h"
#include "editing/trees/geditmodifiers.h"
#include "editing/trees/gmanipulationhook.h"
#include "editing/trees/gselection.h"
#include "editing/trees/gviewer.h"
#include "editing/trees/urubberband.h"

#include <memory>
#include <vector>

namespace
{
constexpr const char* kSizeObjectsSet = "Size Objects";
// Pointer rectangles closer than this to the visible edge scroll.
constexpr std::int32_t kScrollMargin = 10;

// The set assigns keys to the action and exactly those are down.
bool sizeModifierDown(const char* action, std::int32_t keysDown)
{
    // 0 stands for no assigned keys and has to be refused, otherwise having no key down would
    // count as a match. The comparison is exact: with keys 2 assigned and 3 down the answer is
    // false.
    GEditModifiers* set = GEditModifierPool::global().findModifiers(kSizeObjectsSet);
    const std::int32_t keys = set ? set->getModifiers(action) : 0;
    return keys != 0 && keys == keysDown;
}

// A band with its horizontal distance to the pressed object.
struct SizeBand
{
    URubberBand* band; // counted
    std::int32_t distance;
};
} // namespace

GSizeManipulator::GSizeManipulator(GViewer* view, const Point& point, std::uint32_t style, const Rect& objectRect,
                                   const Rect& limit, CmObject* object)
    : GManipulator(view, point), style(style), oldRect(objectRect), newRect(objectRect), limitRect(limit),
      commonLimitRect(limit), object(object)
{
    if (view && view->wantsCrossHair())
        addHook(new GCrossHairCursorManipHook(true, true));
}

GSizeManipulator::GSizeManipulator(const GSizeManipulator& other)
    : GManipulator(other), style(other.style), grabOffset(other.grabOffset), oldRect(other.oldRect),
      newRect(other.newRect), limitRect(other.limitRect), commonLimitRect(other.commonLimitRect),
      object(other.object), additionalObjects(other.additionalObjects)
{
}

bool GSizeManipulator::isCommonPosition() const
{
    return sizeModifierDown("Common Position", modifiers());
}

bool GSizeManipulator::wantsSnapping()
{
    if (style & kNeverSnap)
        return false;
    return !sizeModifierDown("Disable Snapping", modifiers());
}

std::int32_t GSizeManipulator::getDeltaX() const
{
    // The left edge wins when both style bits are set, as movesRight() is false then. A left edge
    // going from 10 to 4 gives -6.
    if (movesLeft())
        return newRect.left - oldRect.left;
    if (movesRight())
        return newRect.right - oldRect.right;
    return 0;
}

std::int32_t GSizeManipulator::getDeltaY() const
{
    if (movesTop())
        return newRect.top - oldRect.top;
    if (movesBottom())
        return newRect.bottom - oldRect.bottom;
    return 0;
}

void GSizeManipulator::writeEdges(const Point& p)
{
    if (movesLeft())
        newRect.left = p.x;
    if (movesRight())
        newRect.right = p.x;
    if (movesTop())
        newRect.top = p.y;
    if (movesBottom())
        newRect.bottom = p.y;
}

bool GSizeManipulator::track()
{
    if (!view)
        return false;
    const std::uint16_t bandMode = static_cast<std::uint16_t>(
        (movesLeft() ? URubberBand::kLeftEdge : movesRight() ? URubberBand::kRightEdge : 0) |
        (movesTop() ? URubberBand::kTopEdge : movesBottom() ? URubberBand::kBottomEdge : 0));
    const bool horizontal = movesLeft() || movesRight();
    const bool vertical = movesTop() || movesBottom();
    const bool corner = horizontal && vertical;

    std::vector<SizeBand> bands;
    auto addBand = [&](const Rect& rect)
    {
        // How far this band's moving edge lies from the pressed object's: edges at 50 and 10 give
        // 40. A purely vertical drag needs no shift and gets 0.
        const std::int32_t distance = movesLeft()    ? rect.left - oldRect.left
                                      : movesRight() ? rect.right - oldRect.right
                                                     : 0;
        bands.push_back({new URubberBand(view, rect, startPoint, bandMode), distance});
    };
    if (style & kSizeSelection)
    {
        // The pressed object comes first because band 0 is tracked without a shift; the loop below
        // skips it so that it does not get a second band.
        if (object)
            addBand(oldRect);
        GSelection* selection = view->getSelection();
        std::unique_ptr<CmIterator> it(selection->newIterator());
        while (!it->isDone())
        {
            CmObject* other = it->next();
            Rect rect;
            if (other != object && view->getObjectRect(other, rect))
                addBand(rect);
        }
    }
    // Covers the plain case as well as a selection that yields no rectangle, so there is a band
    // from here on.
    if (bands.empty())
        addBand(oldRect);
    for (SizeBand& b : bands)
        b.band->show();

    Point p(startPoint.x + grabOffset.x, startPoint.y + grabOffset.y);
    notifyHooks(p, kStart, true);
    Point last = p;
    bool lastCommon = isCommonPosition();
    bool mayScroll = true;
    bool cancelled = false;
    while (stillTracking())
    {
        Point pointer;
        if (!readPointer(pointer))
            continue;
        p = Point(pointer.x + grabOffset.x, pointer.y + grabOffset.y);
        // Sampled once per pass, so that the limit, the shift and the comparison with lastCommon
        // agree.
        const bool common = isCommonPosition();
        if ((style & kEscapeCancels) && escapePressed())
        {
            // Leaving the loop here still hides and releases the bands and sends kEnd to the
            // hooks; the return value tells the caller of the cancel.
            cancelled = true;
            break;
        }
        if (!corner)
        {
            // A single edge moves along one axis, so the other coordinate is pinned to the start
            // point and pointer movement along it has no effect.
            if (horizontal)
                p.y = startPoint.y;
            else
                p.x = startPoint.x;
        }
        Rect around(p.x - kScrollMargin, p.y - kScrollMargin, p.x + kScrollMargin, p.y + kScrollMargin);
        Rect visible;
        if (mayScroll && view->getVisibleRect(visible) && !visible.rectInside(around))
        {
            // Bands and hook feedback are taken off before the view scrolls and put back
            // afterwards, so that their drawing is not carried along with the content.
            for (SizeBand& b : bands)
                b.band->hide();
            notifyFeedbackHooks(false, p);
            // A false result stops further attempts until the point or the common state changes,
            // which sets mayScroll again at the end of the pass.
            mayScroll = view->makeRectVisible(around, false);
            notifyFeedbackHooks(true, p);
            for (SizeBand& b : bands)
                b.band->show();
        }
        // Without kEdgesAfterClamp the edges take the point as it is before snapping and the
        // limit; with it they are written after both. snapPoint() receives this manipulator, so in
        // the first case getNewRect() already gives the new edges.
        if (!(style & kEdgesAfterClamp))
            writeEdges(p);
        if (wantsSnapping())
        {
            Point snapped = p;
            view->snapPoint(snapped, this);
            p.x = snapped.x;
            if (vertical)
                p.y = snapped.y;
        }
        const Rect& limit = common ? commonLimitRect : limitRect;
        // An empty limit means no bound. With a limit from 20 to 80, an x of 95 becomes 80.
        if (!limit.isEmpty())
            p.x = std::min(std::max(p.x, limit.left), limit.right);
        if (style & kEdgesAfterClamp)
            writeEdges(p);
        // A change of the common state alone must get through, since it moves the other bands
        // although the point is the same.
        if (p == last && common == lastCommon)
            continue;
        for (SizeBand& b : bands)
            b.band->hide();
        notifyHooks(p, kMove, true);
        for (std::size_t i = 0; i < bands.size(); ++i)
        {
            // With the pressed edge at 10, another edge at 50 and the point at 15, the other band
            // goes to 55, or to 15 in common position.
            const std::int32_t shift = i == 0 || common ? 0 : bands[i].distance;
            bands[i].band->track(Point(p.x + shift, p.y));
        }
        last = p;
        lastCommon = common;
        mayScroll = true;
    }
    for (SizeBand& b : bands)
    {
        b.band->hide();
        b.band->release();
    }
    notifyHooks(p, kEnd, true);
    return !cancelled;
}

bool GSizeManipulator::perform()
{
    if (GManipulator::perform())
        return true;
    if (newRect == oldRect)
        return true;
    auto* action = new GAction("Edit", "Size");
    action->setObjectAttribute("NewSize", new URect(newRect.left, newRect.top, newRect.right, newRect.bottom), true);
    action->setObjectAttribute("OldSize", new URect(oldRect.left, oldRect.top, oldRect.right, oldRect.bottom), true);
    if (style & kAlternative)
        action->setIntAttribute("Alternative", 1);
    if (!wantsSnapping())
        action->setIntAttribute("No Snapping", 1);
    if (isCommonPosition())
        action->setIntAttribute("Common Position", 1);
    if (object)
        action->setObjectAttribute("Object", object, false);
    if (additionalObjects.count() > 0)
        action->setObjectAttribute("Additional Objects", &additionalObjects, false);
    if (style & kSizeSelection)
        action->setIntAttribute("SizeSelection", 1);
    const Rect& limit = isCommonPosition() ? commonLimitRect : limitRect;
    if (!limit.isEmpty())
        action->setObjectAttribute("MaxSize", new URect(limit.left, limit.top, limit.right, limit.bottom), true);
    sendToViewer(action);
    // The array is a member of this manipulator, so it is taken out before the release in case
    // somebody else still holds the action.
    action->removeAttribute("Additional Objects");
    action->release();
    return true;
}
