/*
 * Resizes a window from a small view inside it. A press on the grip enters a loop in onMouseDown
 * that lasts until the mouse buttons are up or Escape is pressed. Each pointer move there goes
 * through dragFrame, which works from the frame at the start of the drag, and holdExtent, which
 * keeps the result within the window's limits. The loop calls processEvent itself, so other events
 * are handled while the drag runs.
 */
#include "ui/shell/usizegrip.h"

#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"

namespace
{
UWindow* windowOf(UView& view)
{
    return asWindow(view.getWindow());
}

// Holds the extent between the limits by moving the dragged edge.
void holdExtent(std::int32_t& low, std::int32_t& high, std::int32_t direction, std::int32_t minimum,
                std::int32_t maximum)
{
    const std::int32_t extent = high - low;
    const std::int32_t limit = extent < minimum ? minimum : extent > maximum ? maximum : extent;
    if (limit == extent)
        return;
    // The edge opposite the dragged one stays put: with low 100, high 150 and a minimum of 80,
    // direction -1 gives low 70, direction 1 gives high 180.
    if (direction < 0)
        low = high - limit;
    else
        high = low + limit;
}
} // namespace

USizeGrip::USizeGrip(const Rect& frame, std::int32_t x, std::int32_t y) : UView(frame), directionX(x), directionY(y)
{
}

bool USizeGrip::updateCursor()
{
    UWindow* window = windowOf(*this);
    if ((directionX == 0 && directionY == 0) || (window && window->isMaximized()))
        return false;
    // Equal signs mean the upper left or lower right corner, which share a diagonal.
    if (directionX != 0 && directionY != 0)
        setCursor(directionX == directionY ? "size-nw-se" : "size-sw-ne");
    else
        setCursor(directionX != 0 ? "size-horizontal" : "size-vertical");
    return true;
}

bool USizeGrip::onMouseEnter(Point& /*local*/)
{
    return updateCursor();
}

Rect USizeGrip::dragFrame(const Rect& startFrame, const Rect& limits, const Point& start, const Point& current) const
{
    Rect frame = startFrame;
    const std::int32_t dx = current.x - start.x;
    const std::int32_t dy = current.y - start.y;
    if (directionX < 0)
        frame.left = startFrame.left + dx;
    else if (directionX > 0)
        frame.right = startFrame.right + dx;
    if (directionY < 0)
        frame.top = startFrame.top + dy;
    else if (directionY > 0)
        frame.bottom = startFrame.bottom + dy;
    // An axis without a direction is not held to its limits, so a side grip leaves the other
    // extent as it was.
    if (directionX != 0)
        holdExtent(frame.left, frame.right, directionX, limits.left, limits.right);
    if (directionY != 0)
        holdExtent(frame.top, frame.bottom, directionY, limits.top, limits.bottom);
    return frame;
}

bool USizeGrip::onMouseDown(Point& local)
{
    UWindow* window = windowOf(*this);
    UController* controller = UController::get();
    UDesktop* desktop = UDesktop::get();
    if (!window || !controller || !desktop || window->isMaximized() || (directionX == 0 && directionY == 0))
        return false;
    UWindow* previous = desktop->getActiveWindow();
    desktop->onWindowActivated(window, true);

    // The drag is measured in screen coordinates, since local ones shift when the left or top edge
    // moves.
    const Rect startFrame = window->getFrame();
    Rect limits;
    window->getSizeLimits(limits);
    Point start = local;
    localToScreen(start);
    Point last = start;
    window->onSizeStart();
    while (controller->getMouseButtons() != 0)
    {
        if (controller->isEscapePressed())
        {
            window->setFrame(startFrame, true);
            break;
        }
        Point current;
        window->getMousePosition(current);
        window->localToScreen(current);
        if (current == last)
        {
            controller->processEvent();
            continue;
        }
        window->setFrame(dragFrame(startFrame, limits, start, current), true);
        last = current;
        controller->processEvent();
        updateCursor();
    }
    window->onSizeEnd();
    // The loop may have closed the earlier window, so the desktop is asked before the pointer is
    // used.
    if (previous && desktop->containsWindow(previous))
        desktop->onWindowActivated(previous, true);
    return true;
}
