// UView: mouse, keys, focus, activation, drag and drop, cursors.

#include "base/cmcontainer.h"
#include "base/cmobjectfilter.h"
#include "ui/graphics/ucursor.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/uview.h"
#include "ui/values/viewdesktop.h"
#include "ui/values/viewfilters.h"

namespace
{
// Routes mouse, key, activation and focus requests through the view tree. Clicks and releases go
// front to back over a snapshot of the sub-views, with the point converted to each one's
// coordinates, until one reports them handled. Page keys travel upwards to a scroll view instead.
// Focus, cursor and button state live in the desktop, which these methods ask and update, while
// the tab order comes from a recursive walk of the tree.
bool accepted(CmObjectFilter* filter, UView* view)
{
    return !filter || filter->matches(view);
}
} // namespace

bool UView::onMouseDown(Point& p)
{
    checkThread();
    if (hasFlag(kDisabled))
        return false;
    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t button = desktop.getLastMouseButton();
    const bool rightClick = button == kRightButton;
    bool handled = false;
    // Front to back; a view may be removed by the click it gets.
    std::vector<UView*> views = snapshotSubViews();
    for (auto it = views.rbegin(); it != views.rend() && !handled; ++it)
    {
        UView* view = *it;
        if (view->parent != this || !view->isVisible() || view->hasFlag(kDisabled) ||
            !view->frame.pointInside(p))
            continue;
        Point q = p;
        view->parentToLocal(q);
        if (view->wantsFocus() && button == kLeftButton && desktop.getFocusView() != view)
        {
            UView* focus = desktop.getFocusView();
            bool keep = false;
            // A click inside a view that already holds the focus somewhere below it must not pull
            // the focus up to the container. The click point goes through window coordinates into
            // the focus view's frame coordinates, and the focus stays where it is when the point
            // lies within that frame.
            if (focus && view->containsView(focus) && focus->getWindow() == view->getWindow())
            {
                Point f = q;
                view->localToWindow(f);
                focus->windowToFrame(f);
                Rect size;
                focus->getWindowSizeRect(size);
                keep = size.pointInside(f);
            }
            if (!keep)
                desktop.takeFocusView(view);
        }
        // Taking the focus runs code of the views involved, which may have removed this one from
        // its parent.
        if (view->parent != this)
            continue;
        if (view->isInside(q))
        {
            // A view without kRightClicks does not see the right click in its own override. The
            // base version is called by name, so that sub-views further down which do want right
            // clicks are still reached.
            if (rightClick && !view->hasFlag(kRightClicks))
                handled = view->UView::onMouseDown(q);
            else
                handled = view->onMouseDown(q);
        }
        else
        {
            if (rightClick && !view->hasFlag(kRightClicks))
                continue;
            // The point is in the frame but outside the content, so it lies in the border;
            // trackMouse expects it in frame coordinates.
            Point framePoint = p;
            view->parentToFrame(framePoint);
            handled = view->trackMouse(framePoint);
        }
    }
    releaseSnapshot(views);
    return handled;
}

bool UView::onMouseUp(Point& p)
{
    checkThread();
    if (hasFlag(kDisabled))
        return false;
    bool handled = false;
    std::vector<UView*> views = snapshotSubViews();
    // The release goes to whatever lies under the point now, not to the view that took the press;
    // a view that must see its release has to track the mouse itself.
    for (auto it = views.rbegin(); it != views.rend() && !handled; ++it)
    {
        UView* view = *it;
        Point q = p;
        view->parentToLocal(q);
        if (view->parent == this && view->isVisible() && !view->hasFlag(kDisabled) && view->isInside(q))
            handled = view->onMouseUp(q);
    }
    releaseSnapshot(views);
    return handled;
}

bool UView::onMouseMove(Point&)
{
    return true;
}

bool UView::onMouseEnter(Point&)
{
    return false;
}

bool UView::onMouseLeave(Point&)
{
    return true;
}

bool UView::trackMouse(Point&)
{
    return false;
}

void UView::listenToDesktop(bool on)
{
    ViewDesktop::get().setListener(this, on);
}

bool UView::getMousePosition(Point& out)
{
    URootView* window = getRootView();
    Point p;
    // On failure out keeps its old value, so callers must test the result first.
    if (!window || !window->getWindowMousePosition(p))
        return false;
    windowToLocal(p);
    out = p;
    return true;
}

void UView::checkMouseOver()
{
    // The window re-evaluates the view under the mouse when the next mouse
    // event comes; a view that moved away from under it stops being it.
    if (URootView* window = getRootView())
    {
        Point p;
        if (window->getMouseOverView() == this && getMousePosition(p) && !isInside(p))
            window->setMouseOverView(nullptr);
    }
    for (UView* view : subViews)
        view->checkMouseOver();
}

UView* UView::findViewAt(const Point& p, bool deep, CmObjectFilter* filter)
{
    UView* candidate = accepted(filter, this) ? this : nullptr;
    // This walks the live list without extra references, so a filter must not change the tree.
    for (auto it = subViews.rbegin(); it != subViews.rend(); ++it)
    {
        UView* view = *it;
        if (!view->isVisible() || !view->frame.pointInside(p))
            continue;
        if (deep)
        {
            Point q = p;
            view->parentToLocal(q);
            if (UView* found = view->findViewAt(q, true, filter))
                candidate = found;
        }
        else if (accepted(filter, view))
            candidate = view;
        // Only the front-most sub-view under the point counts. If neither it nor its subtree is
        // accepted, the views behind it are not tried and the answer stays this view or null.
        break;
    }
    return candidate;
}

bool UView::collectViewsAt(const Point& p, CmContainer& list, bool deep, CmObjectFilter* filter)
{
    bool added = false;
    if (accepted(filter, this))
        added = list.add(this) || added;
    // Unlike findViewAt this does not stop at the first hit: overlapping sub-views are all
    // visited, back to front, and a view comes before its own sub-views in the list.
    for (UView* view : subViews)
    {
        if (!view->isVisible() || !view->frame.pointInside(p))
            continue;
        if (deep)
        {
            Point q = p;
            view->parentToLocal(q);
            // The call stands left of the || so that it runs even when added is already true. With
            // deep set, the sub-view tests and adds itself inside this call.
            added = view->collectViewsAt(q, list, true, filter) || added;
        }
        else if (accepted(filter, view))
            added = list.add(view) || added;
    }
    return added;
}

std::int32_t UView::getMouseButtons()
{
    return ViewDesktop::get().getMouseButtons();
}

// ---- Keys ----

bool UView::onKeyDown(UKeyCode& key)
{
    checkThread();
    if (key.modifiers != 0)
        return false;
    if (key.virtualKey != UKeyCode::kPageUp && key.virtualKey != UKeyCode::kPageDown)
        return false;
    UView* scrollView = nullptr;
    // Only the nearest scroll view is asked; if it cannot scroll, the key counts as unhandled here
    // and outer scroll views are not tried.
    for (UView* v = parent; v && !scrollView; v = v->parent)
        if (v->isTypeOf("UScrollView", true))
            scrollView = v;
    return scrollView && scrollView->scrollByPage(key.virtualKey == UKeyCode::kPageUp ? -2 : 2);
}

bool UView::onKeyUp(UKeyCode&)
{
    return false;
}

bool UView::scrollByPage(std::int32_t)
{
    return false;
}

// ---- Activation, drag and drop ----

bool UView::onActivate(bool active)
{
    if (hasFlag(kDisabled))
        return false;
    std::vector<UView*> views = snapshotSubViews();
    // The sub-views' answers are ignored, so one that refuses does not keep the others from
    // hearing of the change. A disabled view returns earlier and shields its whole subtree.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->parent == this)
            (*it)->onActivate(active);
    releaseSnapshot(views);
    return true;
}

bool UView::onDragEnter(Point&, CmObject*)
{
    return false;
}

bool UView::onDragLeave(Point&, CmObject*)
{
    return false;
}

bool UView::onDragOver(Point&, CmObject*)
{
    return true;
}

std::int32_t UView::onDrop(Point&, CmObject*)
{
    return 0;
}

// ---- Focus ----

bool UView::canTakeFocus()
{
    return wantsFocus() && !hasFlag(kDisabled);
}

bool UView::hasFocus()
{
    return ViewDesktop::get().getFocusView() == this;
}

void UView::takeFocus()
{
    checkThread();
    ViewDesktop::get().takeFocusView(this);
}

// The post-order walk of the focus searches: each sub-view's own subtree
// first, then the sub-view. With a current view, only views after it count;
// its own subtree comes before it and is skipped.
UView* UView::walkPostOrder(CmObjectFilter& filter, bool backwards, UView* current, bool& passed)
{
    const std::int32_t n = countSubViews();
    for (std::int32_t k = 0; k < n; ++k)
    {
        // Backwards reverses the siblings only; a subtree still comes before its view. For A with
        // sub-views a1 and a2, followed by B, the forward order is a1, a2, A, B and the backward
        // order B, a2, a1, A.
        UView* view = subViews[backwards ? n - 1 - k : k];
        if (current && view == current)
        {
            passed = true;
            continue;
        }
        // passed is shared by the whole recursion: once current is met deep in one branch, the
        // later siblings and the enclosing views on the way out become eligible too.
        if (UView* found = view->walkPostOrder(filter, backwards, current, passed))
            return found;
        if ((!current || passed) && filter.matches(view))
            return view;
    }
    return nullptr;
}

UView* UView::findFirstFocusable()
{
    FocusableViewFilter filter;
    return findFirstDeep(filter);
}

UView* UView::findLastFocusable()
{
    FocusableViewFilter filter;
    return findLastDeep(filter);
}

UView* UView::findNextInTabOrder(CmObjectFilter* filter, UView* current)
{
    FocusableViewFilter focusable;
    bool passed = false;
    // The search does not wrap round: null comes back after the last match, and also when current
    // is not below this view, since passed then stays false.
    return current ? walkPostOrder(filter ? *filter : focusable, false, current, passed) : nullptr;
}

UView* UView::findPreviousInTabOrder(CmObjectFilter* filter, UView* current)
{
    FocusableViewFilter focusable;
    bool passed = false;
    return current ? walkPostOrder(filter ? *filter : focusable, true, current, passed) : nullptr;
}

// ---- Cursors ----

bool UView::setCursor(UCursor* cursor)
{
    ViewDesktop& desktop = ViewDesktop::get();
    // When the cursor is already showing, the desktop is not called, so this view is not passed to
    // it either.
    if (desktop.getCurrentCursor() == cursor)
        return true;
    return desktop.setCursor(cursor, this);
}

bool UView::setCursor(const char* name)
{
    return setCursor(UCursor::getCursor(name));
}

void UView::resetCursor()
{
    ViewDesktop::get().setCursor(nullptr, nullptr);
}
