/*
 * Runs mouse gestures in a viewer, each as a loop inside track() that reads the pointer until
 * tracking stops. Both classes tell the hooks of a start, of moves and of an end;
 * GDirectManipulator adds snapping, axis locking and scrolling according to its style bits, while
 * GLineManipulator stretches a rubber band. The line's last point stays in currentPoint, from
 * which perform builds the action for the viewer, so tracking has to come first.
 */
#include "editing/trees/gdirectmanipulator.h"

#include "base/upoint.h"
#include "editing/commands/gaction.h"
#include "editing/trees/gviewer.h"
#include "editing/trees/urubberband.h"
#include "ui/values/ukeycode.h"

#include <algorithm>
#include <cstdlib>

namespace
{
Point clampInto(Point p, const Rect& r)
{
    p.x = std::min(std::max(p.x, r.left), r.right);
    p.y = std::min(std::max(p.y, r.top), r.bottom);
    return p;
}
} // namespace

// ---- GDirectManipulator ----

GDirectManipulator::GDirectManipulator(GViewer* view, const Point& point, std::uint32_t style)
    : GManipulator(view, point), style(style)
{
}

void GDirectManipulator::trackTo(const Point& point, const Point&)
{
    if (view)
        view->extraHook(this, point);
}

bool GDirectManipulator::track()
{
    if (!view)
        return false;
    // A local object, so the activation lasts until track returns, whichever way the loop ends.
    GestureActivation activation(view);
    const bool withPhase = (style & kPhaseFlag) != 0;
    const bool constrainFromStart = (style & kCtrlConstrains) && (modifiers() & UKeyCode::kControl);
    Point p(startPoint.x + grabOffset.x, startPoint.y + grabOffset.y);
    if (style & kSnap)
        view->snapPoint(p, this);
    Rect visible;
    view->getVisibleRect(visible);
    phase = kStart;
    trackTo(p, p);
    notifyHooks(p, kStart, withPhase);
    phase = kMove;
    Point last = p;
    bool mayScroll = true;
    // 0 free, 1 horizontal, 2 vertical.
    std::int32_t axis = 0;
    while (stillTracking())
    {
        if (!(style & kEscapeIgnored) && escapePressed())
        {
            // The loop ends, but the end phase below is still sent, so hooks can finish what they
            // began; the flag records that the gesture was cancelled.
            cancelled = true;
            break;
        }
        Point pointer;
        if (!readPointer(pointer))
            continue;
        p = Point(pointer.x + grabOffset.x, pointer.y + grabOffset.y);
        if (style & kSnap)
            view->snapPoint(p, this);
        if (style & kCtrlConstrains)
        {
            const bool ctrl = (modifiers() & UKeyCode::kControl) != 0;
            if (constrainFromStart || ctrl)
            {
                // Control held from the start locks the drag for good and picks the axis anew at
                // each reading; pressed later, it picks once and keeps the axis until the key is
                // released. From (100, 100) to (130, 110), 30 exceeds 10, so the axis is 1 and y
                // returns to 100. A tie goes to vertical.
                if (constrainFromStart || axis == 0)
                    axis = std::abs(startPoint.x - p.x) > std::abs(startPoint.y - p.y) ? 1 : 2;
                if (axis == 1)
                    p.y = startPoint.y;
                else
                    p.x = startPoint.x;
            }
            else
                axis = 0;
        }
        if ((style & kAutoScroll) && mayScroll && !visible.pointInside(p))
        {
            notifyFeedbackHooks(false, p);
            if (view->makePointVisible(p))
                view->getVisibleRect(visible);
            else
                mayScroll = false;
            // Sent whether or not the view scrolled, to balance the call with false above.
            notifyFeedbackHooks(true, p);
        }
        // Clamped after the scrolling, against the area visible now, so the point can follow the
        // view as it moves.
        if (!(style & kFreeHorizontal))
            p.x = std::min(std::max(p.x, visible.left), visible.right);
        if (!(style & kFreeVertical))
            p.y = std::min(std::max(p.y, visible.top), visible.bottom);
        // A resting pointer sends no moves. It also leaves mayScroll false after a failed scroll,
        // so the attempt is not repeated until the point has changed.
        if (p == last)
            continue;
        trackTo(p, last);
        notifyHooks(p, kMove, withPhase);
        last = p;
        mayScroll = true;
    }
    phase = kEnd;
    // Ends at the last point reported, not at a later reading that was never passed on.
    trackTo(last, last);
    notifyHooks(last, kEnd, withPhase);
    return true;
}

// ---- GLineManipulator ----

GLineManipulator::GLineManipulator(GViewer* view, const Point& point)
    : GManipulator(view, point), currentPoint(point)
{
}

bool GLineManipulator::track()
{
    if (!view)
        return false;
    GestureActivation activation(view);
    notifyHooks(startPoint, kStart, true);
    auto* band = new URubberBand(view, Rect(startPoint.x, startPoint.y, startPoint.x + 2, startPoint.y + 2),
                                 Point(0, 0), URubberBand::kLine);
    band->show();
    Point point = currentPoint;
    while (stillTracking())
    {
        Point pointer;
        if (!readPointer(pointer))
            continue;
        point = Point(pointer.x + grabOffset.x, pointer.y + grabOffset.y);
        if (isVerticalLine())
            point.x = startPoint.x;
        Rect visible;
        view->getVisibleRect(visible);
        if (!visible.pointInside(point))
        {
            // Taken off before the view may scroll, so the drawn line is not carried along with
            // the content.
            band->hide();
            if (view->makePointVisible(point))
                view->getVisibleRect(visible);
        }
        point = clampInto(point, visible);
        // Applied last, so the limit wins over the visible area. A rectangle without width and
        // height sets no limit, while one with width alone holds y at its top.
        if (limitRect.width() > 0 || limitRect.height() > 0)
            point = clampInto(point, limitRect);
        currentPoint = point;
        band->track(point);
        notifyHooks(point, kMove, true);
    }
    band->hide();
    band->release();
    notifyHooks(currentPoint, kEnd, true);
    return true;
}

bool GLineManipulator::perform()
{
    if (GManipulator::perform())
        return true;
    // A press without a drag makes no line: nothing is sent, yet the gesture counts as done.
    if (currentPoint == startPoint)
        return true;
    // Start is the left end whichever way the user drew: from (80, 10) to (30, 40), Start is (30,
    // 40) and End is (80, 10). With equal x the drawing order stays.
    const bool currentFirst = currentPoint.x < startPoint.x;
    UPoint start(currentFirst ? currentPoint.x : startPoint.x, currentFirst ? currentPoint.y : startPoint.y);
    UPoint end(currentFirst ? startPoint.x : currentPoint.x, currentFirst ? startPoint.y : currentPoint.y);
    auto* action = new GAction("Edit", "LineManipulation");
    action->setObjectAttribute("Start", &start, false);
    action->setObjectAttribute("End", &end, false);
    sendToViewer(action);
    // Both attributes were set from the addresses of local points, so they are removed before the
    // function returns, in case the action is still referenced elsewhere.
    action->removeAttribute("End");
    action->removeAttribute("Start");
    action->release();
    return true;
}
