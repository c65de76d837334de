// UWindow: position, size, size limits, placement and the window state.

#include "base/fmessage.h"
#include "base/urect.h"
#include "ui/graphics/iwindowshape.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/ueventhandler.h"
#include "ui/shell/uwindow.h"

#include <algorithm>

namespace
{
bool minimizeChildrenWithParent = false;

// The maximum first, then the minimum: a minimum above the maximum wins.
Point limitSize(const Point& size, const Rect& limits)
{
    return Point(std::max(std::min(size.x, limits.right), limits.left),
                 std::max(std::min(size.y, limits.bottom), limits.top));
}
} // namespace

void UWindow::setMinimizeChildrenWithParent(bool on)
{
    minimizeChildrenWithParent = on;
}

bool UWindow::getMinimizeChildrenWithParent()
{
    return minimizeChildrenWithParent;
}

bool UWindow::isDocumentApplication()
{
    UController* controller = UController::get();
    return controller && controller->getMode() == 0;
}

void UWindow::getPosition(Point& out)
{
    out = Point(frame.left, frame.top);
}

void UWindow::getSize(Point& out)
{
    out = Point(bounds.width(), bounds.height());
}

void UWindow::setPosition(const Point& position)
{
    Point where = position;
    constrainToDesktop(where);
    if (platformWindow)
        platformWindow->setPosition(where);
    else
        frame.moveTo(where);
}

void UWindow::setSize(const Point& size)
{
    const Point limited = limitSize(size, sizeLimits);
    Point current;
    getSize(current);
    if (limited == current)
        return;
    if (platformWindow)
    {
        platformWindow->setSize(limited);
        return;
    }
    Rect newFrame = frame;
    Rect newBounds = bounds;
    const std::int32_t dx = limited.x - current.x;
    const std::int32_t dy = limited.y - current.y;
    newFrame.right += dx;
    newFrame.bottom += dy;
    newBounds.right += dx;
    newBounds.bottom += dy;
    setFrameAndBounds(newFrame, newBounds);
}

void UWindow::setFrameAndBounds(const Rect& newFrame, const Rect& newBounds)
{
    const Rect oldFrame = frame;
    const Rect oldBounds = bounds;
    if (oldFrame == newFrame && oldBounds == newBounds)
        return;
    static_cast<Rect&>(frame) = newFrame;
    static_cast<Rect&>(bounds) = newBounds;
    if (oldBounds.width() != newBounds.width() || oldBounds.height() != newBounds.height())
        sizeChanged(oldBounds);
    if (oldFrame.left != newFrame.left || oldFrame.top != newFrame.top)
        checkMouseOver();
}

bool UWindow::setFrame(const Rect& rect, bool)
{
    if (rect == static_cast<const Rect&>(frame))
        return true;
    const Point position(rect.left, rect.top);
    const Point size(rect.width() - (frame.width() - bounds.width()),
                     rect.height() - (frame.height() - bounds.height()));
    if (position.x != frame.left || position.y != frame.top)
        setPosition(position);
    Point current;
    getSize(current);
    if (size != current)
        setSize(size);
    return true;
}

bool UWindow::sizeChanged(const Rect& oldBounds)
{
    if (UDesktop* desktop = UDesktop::get())
        desktop->endEditing(nullptr);
    resetBounds();
    const bool wasSuspended = (windowFlags & kRedrawSuspended) != 0;
    setWindowFlag(kRedrawSuspended, true);
    URootView::sizeChanged(oldBounds);
    setWindowFlag(kRedrawSuspended, wasSuspended);
    if (UEventHandler* hook = UEventHandler::get())
        hook->windowSized(this);
    const std::int32_t widthChange = bounds.width() - oldBounds.width();
    if ((styleFlags & kSizable) && (styleFlags & kSizeGrip) && platformWindow && widthChange != 0)
    {
        // The size grip's corner moved: repaint where it was and where it is.
        UScheme* defaultScheme = getDefaultScheme();
        const std::int32_t grip =
            defaultScheme ? defaultScheme->getMetric(UScheme::schemeMetricIndex("scrollbarwidth")) : 0;
        const std::int32_t w = bounds.width();
        const std::int32_t h = bounds.height();
        Rect corner(w - grip - 1, h - grip - 1, w, h);
        corner.left -= std::max(widthChange, 0);
        platformWindow->drawSizeGripCorner(corner);
    }
    FMessage message("MsgWindowSized");
    message.setObject("Window", this, false);
    message.setObject("OldSize", new URect(oldBounds), true);
    sendToController(&message);
    if (shape)
        shape->windowResized(this);
    return true;
}

bool UWindow::constrainSize(Rect& proposed)
{
    const Point size(proposed.width(), proposed.height());
    const Point limited = limitSize(size, sizeLimits);
    if (limited != size)
    {
        proposed.right = proposed.left + limited.x;
        proposed.bottom = proposed.top + limited.y;
        return false;
    }
    if (size.x == bounds.width() && size.y == bounds.height())
        return true;
    return URootView::constrainSize(proposed);
}

void UWindow::resetBounds()
{
    // With a platform window the bounds are the native client area.
    if (!platformWindow)
        static_cast<Rect&>(bounds) = Rect(0, 0, frame.width(), frame.height());
}

void UWindow::setSizeLimits(const Rect& limits)
{
    if (limits.left > 0)
        sizeLimits.left = limits.left;
    if (limits.top > 0)
        sizeLimits.top = limits.top;
    if (limits.right > 0)
        sizeLimits.right = limits.right;
    if (limits.bottom > 0)
        sizeLimits.bottom = limits.bottom;
    Point current;
    getSize(current);
    if (limitSize(current, sizeLimits) != current)
        setSize(current);
}

void UWindow::getSizeLimits(Rect& out)
{
    out = sizeLimits;
}

void UWindow::localToScreen(Point& point)
{
    if (platformWindow)
        point = platformWindow->localToScreen(point);
    else
        URootView::localToScreen(point);
}

// Document windows inside a frame window and child windows are not kept
// on the desktop; other windows are left where they show some of themselves
// on the screen, else moved wholly onto it. The point is where the outer
// corner of the window's frame goes (setPosition's), and the window is
// counted as it shows: its client area inside what the platform window's
// frame (border, caption) adds around it. True when the point moved.
bool UWindow::constrainToDesktop(Point& point)
{
    const std::int32_t type = getWindowType();
    if ((type == kDocument && isDocumentApplication()) || type == kChild)
        return false;
    UDesktop* desktop = UDesktop::get();
    if (!desktop || desktop == this)
        return false;
    const Rect screen = desktop->getScreenRect();
    const Rect margins = platformWindow ? platformWindow->getFrameMargins() : Rect();
    // Counted wide: the point may lie anywhere in the range of int32.
    const std::int64_t clientLeft = std::int64_t{point.x} + margins.left;
    const std::int64_t clientTop = std::int64_t{point.y} + margins.top;
    // A window whose client area shows some of itself on the screen stays
    // where it was put: the user may have pushed it partly over an edge. A
    // frame alone on the screen shows nothing where no window manager draws
    // it, nor anything to take the window back by.
    if (clientLeft < screen.right && clientLeft + frame.width() > screen.left && clientTop < screen.bottom &&
        clientTop + frame.height() > screen.top)
        return false;
    // One that would show nothing (a stored position from a larger or
    // another screen, or a damaged one) comes wholly onto the screen, frame
    // and all; one larger than the screen shows its top-left corner.
    const auto keepWithin = [](std::int32_t at, std::int32_t low, std::int32_t high, std::int64_t extent)
    {
        return static_cast<std::int32_t>(
            std::max<std::int64_t>(std::min<std::int64_t>(at, std::int64_t{high} - extent), low));
    };
    const std::int64_t outerWidth = std::int64_t{frame.right} - frame.left + margins.left + margins.right;
    const std::int64_t outerHeight = std::int64_t{frame.bottom} - frame.top + margins.top + margins.bottom;
    const Point kept(keepWithin(point.x, screen.left, screen.right, outerWidth),
                     keepWithin(point.y, screen.top, screen.bottom, outerHeight));
    if (kept == point)
        return false;
    point = kept;
    return true;
}

void UWindow::placeOnScreen()
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    Rect placed = frame;
    desktop->placeInPrimaryMonitor(placed);
    setPosition(Point(placed.left, placed.top));
}

// ---- State ----

bool UWindow::setMinimized(bool minimize)
{
    state = minimize ? kMinimized : kNormal;
    if (!minimize)
        resetBounds();
    else if (getWindowType() == kDocument)
    {
        UDesktop* desktop = UDesktop::get();
        if (desktop && desktop->isFrontOfItsType(this))
            desktop->moveToBack(this);
    }
    if (isVisible())
    {
        const std::vector<UWindow*> children = childWindows;
        for (UWindow* child : children)
        {
            std::int32_t newState = child->state;
            if (minimize && minimizeChildrenWithParent && child->state != kMinimized)
                newState = kMinimized;
            else if (!minimize && child->state == kMinimized &&
                     (minimizeChildrenWithParent || !(child->styleFlags & kMinimizeBox)))
                newState = kNormal;
            if (newState == child->state)
                continue;
            child->state = newState;
            if (child->platformWindow)
                child->platformWindow->setState(newState);
        }
    }
    FMessage message("MsgWindowMinimized");
    message.setObject("Window", this, false);
    message.setInt("state", minimize ? 1 : 0);
    sendToController(&message);
    return true;
}

bool UWindow::setMaximized(bool maximize)
{
    state = maximize ? kMaximized : kNormal;
    FMessage message("MsgWindowMaximized");
    message.setObject("Window", this, false);
    message.setInt("state", maximize ? 1 : 0);
    sendToController(&message);
    return true;
}

void UWindow::setState(std::int32_t newState)
{
    if (newState == state)
        return;
    if (state == kMinimized)
        setMinimized(false);
    else if (state == kMaximized)
        setMaximized(false);
    if (newState == kMinimized)
        setMinimized(true);
    else if (newState == kMaximized)
        setMaximized(true);
}

void UWindow::setMinimizedState(bool on)
{
    if ((state == kMinimized) != on)
        setStateQuietly(on ? kMinimized : kNormal);
}

void UWindow::setMaximizedState(bool on)
{
    if ((state == kMaximized) != on)
        setStateQuietly(on ? kMaximized : kNormal);
}

void UWindow::setStateQuietly(std::int32_t newState)
{
    state = newState;
    if (platformWindow)
        platformWindow->setState(newState);
}
