/*
 * Shows a view in a popup and lets the user pick a row and column from it. UPopupSelector::open
 * puts the content into a PopupSelectorWindow, runs the popup loop, takes the content back and
 * returns whether a choice was accepted. The window writes the current row, column and accepted
 * flag straight into open's variables through pointers, and its mouse and key handlers end the
 * popup with onActivate(false). One file-wide pointer allows a single open popup at a time.
 */
#include "ui/shell/upopupselector.h"

#include "base/cmarray.h"
#include "base/fmessage.h"
#include "platform/win32.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uscrollvalue.h"
#include "ui/values/uscrollview.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
// The open selector popup; not counted (open holds it).
UPopupWindow* openSelectorPopup = nullptr;

// How far inside its monitor a selector popup stays.
constexpr std::int32_t kMonitorInset = 8;
// The scheme's height of a list row, the scroll step of a content that
// scrolls by pixels.
constexpr std::int32_t kListRowHeight = 7;

// Takes the content itself or the only scroll view below it. With none or several the result is
// null, and dragging past the edge doesn't scroll.
UScrollView* findScrollView(UView* content)
{
    if (content->isTypeOf("UScrollView", true))
        return static_cast<UScrollView*>(content);
    CmArray found;
    content->collectSubViewsOfClass("UScrollView", found, true);
    return found.count() == 1 ? static_cast<UScrollView*>(found.at(0)) : nullptr;
}

// Offers a key to the view and its sub-views, depth first, until one takes
// it.
bool offerKey(UView* view, UKeyCode& key)
{
    if (view->onKeyDown(key))
        return true;
    for (UView* sub : view->getSubViews())
        if (offerKey(sub, key))
            return true;
    return false;
}
} // namespace

// ---- The selector ----

UPopupSelector::UPopupSelector(UView* content, UView* owner, CmObject* listener)
    : content(content), owner(owner), listener(listener)
{
    content->addRef();
    if (owner)
        owner->addRef();
}

UPopupSelector::~UPopupSelector()
{
    content->release();
    if (owner)
        owner->release();
}

UPopupWindow* UPopupSelector::getOpenPopup()
{
    return openSelectorPopup;
}

bool UPopupSelector::open(const Point& screenPoint, std::int32_t& row, std::int32_t& column,
                          std::uint32_t styleFlags)
{
    // The content is about to become the popup's child, so it must not have a parent already.
    if (openSelectorPopup || content->getParent())
        return false;
    const Rect contentFrame = content->getFrame();
    // Moves the content to the popup's corner and keeps its size: a frame of (50, 60, 250, 360)
    // becomes (0, 0, 200, 300), and at the screen point (400, 300) the area starts as (400, 300,
    // 600, 600).
    content->setFrame(Rect(0, 0, contentFrame.width(), contentFrame.height()), false);
    Rect area(screenPoint.x, screenPoint.y, screenPoint.x + contentFrame.width(),
              screenPoint.y + contentFrame.height());
    UDesktop* desktop = UDesktop::get();
    if (desktop)
    {
        desktop->getMonitorRectAt(screenPoint, area, kMonitorInset);
        desktop->endEditing(nullptr);
    }
    bool accepted = false;
    // The popup writes through these three pointers, so they must stay valid until the loop has
    // ended.
    auto* popup = new PopupSelectorWindow(this, styleFlags, content, area, &row, &column, &accepted);
    openSelectorPopup = popup;
    running = popup;
    UWindow* ownerWindow = owner ? asWindow(owner->getWindow()) : nullptr;
    if (ownerWindow)
        ownerWindow->addChildWindow(popup);
    if (listener)
    {
        FMessage message("Before Open");
        message.setObject("Window", popup, false);
        message.setObject("Owner", owner, false);
        listener->receiveMessage(&message);
    }
    // The run holds the popup; the open window holds itself until it
    // closes.
    popup->addRef();
    popup->show();
    if (desktop)
        desktop->takeFocusView(popup);
    UController* controller = UController::get();
    // The earlier state is kept, so that tracking is switched on again afterwards only if it was
    // on before.
    const bool wasTracking = controller && controller->setMenuTracking(false);
    if (desktop)
        desktop->setCaptureWindow(popup);
    if (listener)
    {
        FMessage message("Before Close");
        message.setObject("Window", popup, false);
        listener->receiveMessage(&message);
    }
    if (controller)
        controller->runPopupLoop(popup);
    if (desktop)
        desktop->setCaptureWindow(nullptr);
    if (ownerWindow)
        ownerWindow->removeChildWindow(popup);
    if (wasTracking)
        controller->setMenuTracking(true);
    openSelectorPopup = nullptr;
    running = nullptr;
    // The content goes back to the selector for the next opening.
    if (popup->removeView(content))
        content->release();
    // Comes after removeView, because this may be the last reference to the popup.
    popup->release();
    return accepted;
}

void UPopupSelector::cancel()
{
    if (running)
        running->finish(false);
}

// ---- The popup ----

PopupSelectorWindow::PopupSelectorWindow(UPopupSelector* selector, std::uint32_t styleFlags, UView* content,
                                         const Rect& frame, std::int32_t* row, std::int32_t* column,
                                         bool* accepted)
    : UPopupWindow(frame, styleFlags, nullptr), selector(selector), content(content), row(row),
      column(column), accepted(accepted)
{
    scrollView = findScrollView(content);
    setShape(selector->getWindowShape());
    // This reference goes with the content into the window. When open removes the view again it
    // releases it, which leaves the selector's own.
    content->addRef();
    addView(content);
    *accepted = false;
    setWantsFocus(true);
    setRunningAsPopup(true);
    // Starts from the selector's present choice; -1 in both means that nothing is chosen.
    if (!selector->getSelection(*row, *column))
        *row = *column = -1;
}

PopupSelectorWindow::~PopupSelectorWindow() = default;

// Converts the point in place, even when it turns out to lie outside, so callers that still need
// the original pass a copy.
bool PopupSelectorWindow::toContent(Point& point)
{
    if (content->getParent() != this)
        return false;
    localToWindow(point);
    content->windowToLocal(point);
    Rect inside;
    content->getSizeRect(inside);
    return inside.pointInside(point);
}

void PopupSelectorWindow::updateHighlight(const Point& local)
{
    Point p = local;
    std::int32_t newRow = -1;
    std::int32_t newColumn = -1;
    // A miss resets both values, as hitTest may have written to them before it failed.
    if (!toContent(p) || !selector->hitTest(p, newRow, newColumn))
        newRow = newColumn = -1;
    if (newRow == *row && newColumn == *column)
        return;
    // The old mark goes before the new one appears: from row 2 to row 3, row 2 is switched off
    // first.
    if (*row >= 0 || *column >= 0)
        selector->setHighlight(*row, *column, false);
    *row = newRow;
    *column = newColumn;
    if (newRow >= 0 || newColumn >= 0)
        selector->setHighlight(newRow, newColumn, true);
}

bool PopupSelectorWindow::onMouseMove(Point& local)
{
    updateHighlight(local);
    return true;
}

bool PopupSelectorWindow::onMouseEnter(Point& local)
{
    updateHighlight(local);
    return true;
}

// One valid index is enough to accept: row 3 with column -1 counts, -1 in both doesn't. The result
// is written before the window is deactivated.
void PopupSelectorWindow::finish(bool accept)
{
    *accepted = accept && !(*row < 0 && *column < 0);
    onActivate(false);
}

bool PopupSelectorWindow::onMouseDown(Point& local)
{
    Point p = local;
    if (toContent(p))
    {
        // The selector gets the first chance at a click, then a control under the mouse; only a
        // click that neither takes starts tracking.
        if (selector->handleClick(p))
            return true;
        UView* under = content->findViewAt(p, true, nullptr);
        // Passed through the content and not to the control directly, because p is in the
        // content's coordinates.
        if (under && under->isTypeOf("UControl", true))
            return content->onMouseDown(p);
        trackSelection();
        return true;
    }
    Rect whole;
    getSizeRect(whole);
    // A click outside the popup cancels it; one inside the popup but beside the content is
    // swallowed.
    if (!whole.pointInside(local))
        finish(false);
    return true;
}

void PopupSelectorWindow::scrollTowards(const Point& local, std::uint32_t& lastStep)
{
    if (!scrollView)
        return;
    Point p = local;
    localToWindow(p);
    scrollView->windowToLocal(p);
    // Counts how far the mouse is beyond the top or bottom edge. With a height of 200, y 199 is
    // still inside and y 200 gives 1.
    std::int32_t distance = 0;
    if (p.y < 0)
        distance = -p.y;
    else if (p.y >= scrollView->getHeight())
        distance = p.y - scrollView->getHeight() + 1;
    if (distance == 0)
        return;
    // Farther from the edge, faster.
    const std::int32_t pause = std::max(105 - (distance / 10) * 15, 5);
    // A distance of 25 gives a pause of 105 - 2 * 15 = 75 ms; from 70 on it stays at 5. The
    // unsigned difference below stays right when the tick count wraps to zero.
    const std::uint32_t now = GetTickCount();
    if (now - lastStep <= static_cast<std::uint32_t>(pause))
        return;
    lastStep = now;
    std::int32_t step = scrollView->getStepV();
    if (step <= 1)
        if (UScheme* scheme = getScheme())
            step = scheme->getMetric(kListRowHeight);
    scrollView->scrollToY(scrollView->getScrollY() + (p.y < 0 ? -step : step));
}

void PopupSelectorWindow::trackSelection()
{
    ViewDesktop& desktop = ViewDesktop::get();
    UController* controller = UController::get();
    std::uint32_t lastStep = GetTickCount();
    Point where;
    while (desktop.getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        if (!getMousePosition(where))
            continue;
        // Scrolls before highlighting, so the mark matches the row that is under the mouse after
        // the step.
        scrollTowards(where, lastStep);
        updateHighlight(where);
        if (controller && controller->isEscapePressed())
        {
            *accepted = false;
            onActivate(false);
            return;
        }
    }
    Point released;
    // Releasing over the content closes the popup, accepted only if something is highlighted.
    // Releasing elsewhere leaves it open for another try.
    if (getMousePosition(released) && toContent(released))
        finish(true);
}

bool PopupSelectorWindow::onKeyDown(UKeyCode& key)
{
    if (key.virtualKey == UKeyCode::kReturn || key.virtualKey == UKeyCode::kEnter)
    {
        // Asks the selector again, since keys passed to the content can move its selection without
        // updateHighlight. Without a selection the popup stays open.
        if (selector->getSelection(*row, *column))
            finish(true);
    }
    else if (key.virtualKey == UKeyCode::kEscape)
    {
        *accepted = false;
        onActivate(false);
    }
    else
        offerKey(content, key);
    return true;
}
