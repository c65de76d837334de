// UWindow: mouse and key input from the platform window, the view under the
// hovering mouse and moving a window by its background.

#include "base/cmlinkedlist.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/upoint.h"
#include "ui/description/uieventcollection.h"
#include "ui/shell/contextmenu.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/ueventhandler.h"
#include "ui/shell/utooltipcollection.h"
#include "ui/shell/uwindow.h"
#include "ui/values/icontroller.h"
#include "ui/values/ukeycode.h"

namespace
{
// The window position minus the mouse position (screen) at the start of a
// background drag; one drag runs at a time.
Point backgroundDragOffset;

// The open modal dialog, for the pointer events of templates' views: while
// one is open, only its own views hear them.
URootView* openModalWindow()
{
    UDesktop* desktop = UDesktop::get();
    // A dialog that is found but is in neither kind of modal state does not count as open, so the
    // hook then gets null and every template view may hear pointer events.
    UWindow* dialog = desktop ? desktop->findWindowByType(UWindow::kModalDialog) : nullptr;
    return dialog && (dialog->isInModalLoop() || dialog->isModalWithoutLoop()) ? dialog : nullptr;
}

// The constant exists only for its initializer, which installs the hook while this file's statics
// are set up. Nothing reads the value, hence the attribute.
[[maybe_unused]] const bool modalHookInstalled = []
{
    UIEventCollection::setModalRootHook(openModalWindow);
    return true;
}();

// The pointer events of templates' views run before the window's own
// handling, only while a skin has switched their tracking on.
UIEventCollection* trackingEvents()
{
    UIEventCollection& events = UIEventCollection::instance();
    return events.isTracking() ? &events : nullptr;
}
} // namespace

// The window becomes the one under the mouse; the previous one hears that
// the mouse left it.
static void becomeMouseWindow(UDesktop* desktop, UWindow* window)
{
    UWindow* previous = desktop->getMouseWindow();
    if (previous && previous != window)
    {
        // The leave must go out while the previous window is still the desktop's mouse window,
        // because its kLeave branch ignores the event otherwise. That branch also resets the mouse
        // window to null, so the new one is set afterwards.
        WindowMouseEvent leave;
        leave.kind = WindowMouseEvent::kLeave;
        previous->dispatchMouseEvent(leave);
    }
    desktop->setMouseWindow(window);
}

// Entry point for mouse events, with event.point in window coordinates. The result tells whether
// the event was used. The location is noted for each kind before the switch; leave and cancel
// forget it again. Without a desktop nothing is noted or dispatched.
bool UWindow::dispatchMouseEvent(const WindowMouseEvent& event)
{
    UDesktop* desktop = UDesktop::get();
    UController* appController = UController::get();
    if (!desktop)
        return false;
    setMouseLocation(event.point);
    switch (event.kind)
    {
    case WindowMouseEvent::kMove:
    {
        becomeMouseWindow(desktop, this);
        if (UIEventCollection* events = trackingEvents())
            events->trackMouse(this, event.point);
        if (UEventHandler* hook = UEventHandler::get())
            hook->mouseMoved(this);
        // A running drag takes the move before hover tracking and tooltips. The stored offset
        // turns the mouse position back into a window position: with an offset of (-30, -15), a
        // mouse at (200, 150) on screen puts the window at (170, 135).
        if (windowFlags & kBackgroundDragging)
        {
            Point where = event.point;
            localToScreen(where);
            where.x += backgroundDragOffset.x;
            where.y += backgroundDragOffset.y;
            // At this point the variable holds the window's top left corner, so the clamp applies
            // to that corner alone and not to the window's whole area.
            desktop->getScreenRect().clampPoint(where);
            setPosition(where);
            return true;
        }
        // While a press is being handled or a menu tracks the mouse, the hovered view stays as it
        // is.
        if (appController && appController->isMenuTracking())
            return false;
        const bool answer = trackMouseOver(event.point);
        if (areToolTipsEnabled() && isEnabled() && isActiveWindow())
            UToolTipCollection::get().update(this, event.point);
        return answer;
    }
    case WindowMouseEvent::kLeave:
    {
        // A leave that arrives after another window took over the mouse is ignored; handling it
        // would clear the new window's registration, tooltip and cursor.
        if (desktop->getMouseWindow() != this)
            return false;
        if (UView* hovered = getMouseOverView())
        {
            // The hover is cleared before the view is told, so its handler already finds no
            // hovered view in the window.
            setMouseOverView(nullptr);
            Point local = event.point;
            hovered->windowToLocal(local);
            hovered->onMouseLeave(local);
        }
        desktop->setMouseWindow(nullptr);
        UToolTipCollection::get().hide();
        forgetMouseLocation();
        desktop->setCursor(nullptr, nullptr);
        return true;
    }
    case WindowMouseEvent::kPress:
    {
        becomeMouseWindow(desktop, this);
        if (appController)
        {
            Point screen = event.point;
            localToScreen(screen);
            // This has to precede onMouseDown, which reads the last mouse button to tell a right
            // click from the others.
            appController->setLastMouseDown(screen, static_cast<std::int16_t>(event.button));
            appController->setModifiers(event.modifiers);
        }
        // The press may close the window.
        addRef();
        // SharedRef takes over a reference without adding one, so the addRef before it supplies
        // the one that is dropped on return. The window object therefore outlives the handlers
        // below even if they close it.
        SharedRef<UWindow> keep(this);
        if (UIEventCollection* events = trackingEvents())
            events->onMouseDown(this, event.point);
        if (UEventHandler* hook = UEventHandler::get(); hook && hook->mouseDown(this, event.point))
            return true;
        Point local = event.point;
        return onMouseDown(local);
    }
    case WindowMouseEvent::kRelease:
    {
        // A release counts only in the window that has the mouse, which a press or move here has
        // set before.
        if (desktop->getMouseWindow() != this)
            return false;
        addRef();
        SharedRef<UWindow> keep(this);
        if (appController)
            appController->setModifiers(event.modifiers);
        if (UIEventCollection* events = trackingEvents())
            events->onMouseUp(this, event.point);
        UEventHandler* hook = UEventHandler::get();
        Point local = event.point;
        const bool answer =
            (hook && hook->mouseUp(this, appController ? appController->getLastMouseButton() : 0)) ||
            onMouseUp(local);
        // Reset only after both handlers ran, since the hook is given the button that was pressed.
        if (appController)
            appController->setLastMouseDown(Point(), 0);
        // The release may have changed what lies under the mouse, so the hover is worked out
        // again, unless the handlers hid the window.
        if (isVisible())
            trackMouseOver(event.point);
        return answer;
    }
    // Cancel only drops the mouse window and location; unlike a leave, it neither tells the
    // hovered view nor hides the tooltip.
    case WindowMouseEvent::kCancel:
        desktop->setMouseWindow(nullptr);
        forgetMouseLocation();
        return false;
    default:
        return false;
    }
}

// Keeps the hovered view up to date. The current one is asked first and keeps the mouse as long as
// it accepts the move; otherwise the window itself and then the views under the point are offered
// an enter, and the first to accept becomes the hovered view.
bool UWindow::trackMouseOver(const Point& point)
{
    if (UEventHandler* hook = UEventHandler::get())
        hook->mouseOverChecked(this);
    UDesktop* desktop = UDesktop::get();
    const bool disabled = hasFlag(kDisabled);
    UView* hovered = getMouseOverView();
    if (hovered && hovered->isVisible())
    {
        Point local = point;
        hovered->windowToLocal(local);
        Rect visible;
        hovered->getVisibleRect(visible);
        if (!visible.pointInside(local) || disabled)
        {
            // A view may refuse to let go by returning false, and then stays hovered although the
            // mouse is outside its visible part. A disabled window overrides the refusal.
            if (hovered->onMouseLeave(local) || disabled)
            {
                setMouseOverView(nullptr);
                if (desktop && desktop->getCursorOwner() == hovered)
                    desktop->setCursor(nullptr, nullptr);
            }
        }
        // Read again because the leave above may have cleared it. A view that declines the move
        // loses the hover, and the search below starts afresh.
        if (UView* stillHovered = getMouseOverView())
        {
            local = point;
            stillHovered->windowToLocal(local);
            if (stillHovered->onMouseMove(local))
                return true;
            setMouseOverView(nullptr);
            stillHovered->onMouseLeave(local);
        }
    }
    if (disabled)
        return false;
    Point own = point;
    // UWindow's own onMouseEnter declines, so the views below are reached unless a subclass
    // accepts the mouse for the whole window.
    if (onMouseEnter(own))
    {
        setMouseOverView(this);
        return true;
    }
    CmLinkedList under;
    collectViewsAt(point, under, true, nullptr);
    for (std::int32_t index = 0; index < under.count(); ++index)
    {
        UView* view = asView(under.at(index));
        if (!view || view == this || !view->isEnabled())
            continue;
        Point local = point;
        view->windowToLocal(local);
        if (view->onMouseEnter(local))
        {
            setMouseOverView(view);
            return true;
        }
    }
    // No view took the mouse, so a cursor left by an earlier one is reset, but only while the
    // point lies inside this window.
    Rect size;
    getSizeRect(size);
    if (desktop && size.pointInside(point))
        desktop->setCursor(nullptr, nullptr);
    return false;
}

// Offers a press in turn to the views, for a right click also to the controller and the context
// menu, and last to the background drag. The menu tracking flag is set meanwhile, which makes
// nested presses return at once and moves skip the hover.
bool UWindow::onMouseDown(Point& local)
{
    UController* appController = UController::get();
    // The call sets the flag and returns its former value. If it was set already, it belongs to
    // someone else and is left set on the early return.
    const bool wasTracking = appController && appController->setMenuTracking(true);
    // A menu or popup that tracks the mouse owns it.
    if (wasTracking)
        return false;
    UDesktop* desktop = UDesktop::get();
    if (UView* editing = desktop ? desktop->getEditingView() : nullptr)
    {
        // Editing goes on only when the press hits the edited view itself; a press elsewhere ends
        // it before any view hears of the press.
        const bool editsHere = editing->getWindow() == this;
        if (!editsHere || findViewAt(local, true, nullptr) != editing)
            desktop->endEditing(nullptr);
    }
    bool taken = false;
    if (appController && appController->getLastMouseButton() == kRightButton)
    {
        UView* under = findViewAt(local, true, nullptr);
        // For a right click, only a view with kRightClicks gets the press directly. Otherwise the
        // controller may take it by answering 1, and failing that the context menu opens for the
        // view under the mouse, or for the window if there is none.
        if (under && under != this && under->hasFlag(kRightClicks))
            taken = URootView::onMouseDown(local);
        if (!taken && controller)
        {
            FMessage message("RightMouseClick");
            message.setObject("Window", this, false);
            message.setObject("MouseView", under, false);
            // The point is created here and passed with true, as nothing in this method releases
            // it; the window and view are passed with false.
            message.setObject("Position", new UPoint(local.x, local.y), true);
            taken = sendToController(&message) == 1;
        }
        if (!taken)
            taken = showContextMenu(under ? under : this, true);
    }
    else
        taken = URootView::onMouseDown(local);
    if (!taken && (styleFlags & kBackgroundDrag))
    {
        beginBackgroundDrag(local);
        taken = true;
    }
    if (appController)
        appController->setMenuTracking(false);
    return taken;
}

bool UWindow::onMouseUp(Point& local)
{
    // The drag ends before the views are considered, so the view under the mouse does not hear a
    // release whose press it never took.
    if (windowFlags & kBackgroundDragging)
    {
        endBackgroundDrag();
        return true;
    }
    UController* appController = UController::get();
    if (appController && appController->isMenuTracking())
        return false;
    return URootView::onMouseUp(local);
}

bool UWindow::onMouseMove(Point&)
{
    return false;
}

bool UWindow::onMouseEnter(Point&)
{
    return false;
}

bool UWindow::onMouseLeave(Point&)
{
    return true;
}

// Falls back on the desktop's mouse position when the window has none of its own. With the mouse
// at (500, 300) on screen and the window's origin at (420, 250), the result is (80, 50). The
// desktop itself must not take this path, as it would call itself without end.
bool UWindow::getMousePosition(Point& out)
{
    if (getWindowMousePosition(out))
        return true;
    UDesktop* desktop = UDesktop::get();
    if (!desktop || desktop == this || desktop->getMouseWindow() == this)
        return false;
    Point screen;
    if (!desktop->getMousePosition(screen))
        return false;
    Point origin;
    localToScreen(origin);
    out = Point(screen.x - origin.x, screen.y - origin.y);
    return true;
}

void UWindow::beginBackgroundDrag(const Point& point)
{
    Point screen = point;
    localToScreen(screen);
    // Pressing at (130, 95) on screen in a window whose frame starts at (100, 80) stores (-30,
    // -15). Adding this to later mouse positions keeps the grabbed spot under the mouse.
    backgroundDragOffset = Point(frame.left - screen.x, frame.top - screen.y);
    setWindowFlag(kBackgroundDragging, true);
    if (UDesktop* desktop = UDesktop::get())
        desktop->setCaptureWindow(this);
}

void UWindow::endBackgroundDrag()
{
    if (UDesktop* desktop = UDesktop::get())
        desktop->setCaptureWindow(nullptr);
    setWindowFlag(kBackgroundDragging, false);
}

bool UWindow::onKeyDown(UKeyCode& key)
{
    // Only unmodified keys close the window, and only if it has a controller. An answer of 1 means
    // the controller dealt with the message; otherwise the close is posted. The key is used up in
    // both cases.
    if ((styleFlags & kCloseKeys) && controller && key.modifiers == 0)
    {
        const char* messageName = nullptr;
        if (key.virtualKey == UKeyCode::kEscape)
            messageName = "MsgCloseEscape";
        else if (key.virtualKey == UKeyCode::kReturn || key.virtualKey == UKeyCode::kEnter)
            messageName = "MsgCloseEnter";
        if (messageName)
        {
            if (sendWindowMessage(messageName) != 1)
                postClose();
            return true;
        }
    }
    // F1 alone, or with Shift, Alt and Ctrl together (which shows the
    // topic's name), asks the help for the window's topic.
    constexpr std::uint8_t allThree = UKeyCode::kShift | UKeyCode::kAlt | UKeyCode::kControl;
    if (key.virtualKey == UKeyCode::kF1 && (key.modifiers == 0 || key.modifiers == allThree) &&
        OnlineHelp::get() && !name.isEmpty())
    {
        OnlineHelp::get()->showHelp(name.text8());
        return true;
    }
    if (key.virtualKey == UKeyCode::kAppKey)
    {
        // The key has no mouse position to go by, so the menu is for the focused view, or the
        // window without one. If no menu appears, the key goes on to the views.
        UView* focus = getFocusView();
        if (showContextMenu(focus ? focus : this, false))
            return true;
    }
    return URootView::onKeyDown(key);
}

bool UWindow::onKeyUp(UKeyCode&)
{
    return false;
}
