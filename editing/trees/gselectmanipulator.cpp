/*
 * Tracks a rubber band from the press point and turns the area it covers into a selection change.
 * While a button is held, track feeds the pointer to the band and the hooks, scrolling when it
 * leaves the visible part. The band object outlives the loop, as perform reads the final rectangle
 * from it to find the objects.
 */
#include "editing/trees/gselectmanipulator.h"

#include "base/cmlinkedlist.h"
#include "editing/trees/gselection.h"
#include "editing/trees/gviewer.h"
#include "editing/trees/urubberband.h"
#include "ui/values/ukeycode.h"

#include <memory>

namespace
{
// The band's right and bottom edges follow the mouse and may cross.
constexpr std::uint16_t kBandMode = URubberBand::kRightEdge | URubberBand::kBottomEdge | URubberBand::kMayCross;
} // namespace

// The band starts as an empty rectangle, all four edges at the press point.
GSelectManipulator::GSelectManipulator(GViewer* view, const Point& point)
    : GManipulator(view, point), band(new URubberBand(view, Rect(point.x, point.y, point.x, point.y), point, kBandMode))
{
}

// Clones the band, so that each manipulator hides and releases its own.
GSelectManipulator::GSelectManipulator(const GSelectManipulator& other)
    : GManipulator(other), band(static_cast<URubberBand*>(other.band->clone()))
{
}

GSelectManipulator::~GSelectManipulator()
{
    band->hide();
    band->release();
}

void GSelectManipulator::getBandRect(Rect& out) const
{
    // Pressing at (100, 80) and dragging to (40, 30) leaves left 100 and right 40, top 80 and
    // bottom 30; the swaps give 40 to 100 and 30 to 80.
    band->getRect(out);
    // A band pulled up or left is the same area.
    if (out.left > out.right)
        std::swap(out.left, out.right);
    if (out.top > out.bottom)
        std::swap(out.top, out.bottom);
}

bool GSelectManipulator::track()
{
    GestureActivation activation(view);
    band->show();
    notifyHooks(startPoint, kStart, true);
    Point point = startPoint;
    bool cancelled = false;
    while (stillTracking())
    {
        if (escapePressed())
        {
            cancelled = true;
            break;
        }
        if (!readPointer(point))
            continue;
        Rect visible;
        if (view->getVisibleRect(visible) && !visible.pointInside(point))
        {
            // The band is off the screen while the view scrolls, so its old outline does not move
            // along with the contents.
            band->hide();
            view->makePointVisible(point);
            band->show();
        }
        band->track(point);
        notifyHooks(point, kMove, true);
    }
    band->hide();
    // Sent after Escape too, so that hooks can erase their feedback; only the return value tells a
    // cancelled gesture apart.
    notifyHooks(point, kEnd, true);
    return !cancelled;
}

bool GSelectManipulator::perform()
{
    if (GManipulator::perform())
        return true;
    if (!view)
        return false;
    Rect rect;
    getBandRect(rect);
    CmLinkedList found;
    if (!view->collectObjectsInRect(rect, found))
        return false;
    GSelection* selection = view->getSelection();
    const bool notified = selection->notifies();
    // Holds back a notification per object. Restoring the former state below sends one change, or
    // none if notifications were off before.
    selection->setNotify(false);
    if (modifiers() & UKeyCode::kControl)
    {
        view->selectionWillChange(selection);
        std::unique_ptr<CmIterator> it(found.newIterator());
        while (!it->isDone())
        {
            CmObject* object = it->next();
            if (selection->contains(object))
                selection->remove(object);
            else
                selection->add(object);
        }
    }
    else
    {
        // Without Ctrl the band only adds: objects selected earlier stay selected, even outside
        // it.
        std::unique_ptr<CmIterator> it(found.newIterator());
        while (!it->isDone())
            if (CmObject* object = it->next(); !selection->contains(object))
                selection->add(object);
    }
    selection->setNotify(notified);
    view->selectionDidChange(selection);
    if (found.count() == 1)
        view->setObjectHighlight(found.at(0), false);
    view->invalidate();
    return true;
}
