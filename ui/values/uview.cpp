/*
 * Keeps a tree of views on the main thread: sub-view lists, state flags, rectangles and draw
 * devices. The frame places a view in its parent, while the bounds hold its content area inside
 * that frame, and coordinate conversions add or subtract both offsets up the parent chain.
 * Questions a view cannot answer itself, such as its window, scheme or draw device, climb to the
 * parent. Size changes run the other way: setFrame stores the rectangle, then sizeChanged lays out
 * the attached sub-views, whose own setFrame carries it further down. A parent holds one reference
 * on each sub-view, handed over on insertion.
 */
#include "ui/values/uview.h"

#include "base/mainthread.h"
#include "base/programmingerror.h"
#include "ui/graphics/uphysicaldrawdevice.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/urootview.h"
#include "ui/values/viewdesktop.h"
#include "ui/values/viewgonehook.h"

#include <algorithm>

UView::UView()
{
    checkThread();
}

// The title may be null and then stays as it was initialised. The bounds start at 0,0 with the
// frame's size, so there is no border at first.
UView::UView(const Rect& frame, const char16_t* title)
    : frame(frame.left, frame.top, frame.right, frame.bottom)
{
    checkThread();
    if (title)
        this->title.assign16(title);
    bounds = URect(0, 0, frame.width(), frame.height());
}

// Parent, sub-views and draw devices are not taken from the other view, so the copy has to be
// inserted into a tree by itself.
UView::UView(const UView& other)
    : CmObject(other), FAttributeList(other), DrawingView(other), flags(other.flags), bounds(other.bounds),
      frame(other.frame), title(other.title), tooltip(other.tooltip)
{
    checkThread();
}

UView::~UView()
{
    checkThread();
    // What the layers above keep by view must not outlive it.
    notifyViewGone(this);
    for (UView* view : subViews)
    {
        // The parent pointer is cleared before the release, because a sub-view that others still
        // hold would otherwise climb to a destroyed parent.
        view->parent = nullptr;
        view->release();
    }
    subViews.clear();
    if (drawDevice)
        drawDevice->release();
    drawDevice = nullptr;
    // Nothing may keep pointing at a view that is gone.
    ViewDesktop::get().forgetView(this);
    ViewDesktop::get().setListener(this, false);
    if (URootView* window = parent ? parent->getRootView() : nullptr)
        window->forgetView(this);
    changed(2);
}

void UView::checkThread()
{
    // The lists and flags are changed without a lock, so they rely on use from one thread.
    QF_ASSERT(isMainThread(), "a view is used on a thread other than the main thread");
}

// Copies the list with a reference on each view, so that callbacks may remove or release views
// during a walk. Each snapshot has to go to releaseSnapshot. Loops that care whether a view still
// belongs here compare its parent again, since a removed view remains in the copy.
std::vector<UView*> UView::snapshotSubViews() const
{
    std::vector<UView*> views = subViews;
    for (UView* view : views)
        view->addRef();
    return views;
}

void UView::releaseSnapshot(std::vector<UView*>& views)
{
    for (UView* view : views)
        view->release();
    views.clear();
}

void UView::setFlag(std::uint32_t flag, bool on)
{
    if (on)
        flags |= flag;
    else
        flags &= ~flag;
}

// ---- Flags ----

void UView::setHighlight(bool on)
{
    if (hasFlag(kHighlighted) == on)
        return;
    setFlag(kHighlighted, on);
    invalidate();
}

void UView::setSelected(bool on)
{
    if (hasFlag(kSelected) == on)
        return;
    setFlag(kSelected, on);
    invalidateParentFrame();
}

void UView::setEnabled(bool on)
{
    if (isEnabled() == on)
        return;
    // The flag is stored inverted, as kDisabled. The area is invalidated through the parent, so a
    // view without one only changes its flag.
    invalidateParentFrame();
    setFlag(kDisabled, !on);
}

bool UView::wantsFocus()
{
    return hasFlag(kWantsFocus);
}

void UView::setWantsFocus(bool on)
{
    setFlag(kWantsFocus, on);
}

void UView::setAttachment(std::uint32_t mask)
{
    // Replaces just the attachment bits; other bits in the mask are dropped and the view's other
    // flags survive.
    flags = (flags & ~kAttachAll) | (mask & kAttachAll);
}

void UView::setAlwaysResized(bool on)
{
    setFlag(kAlwaysResized, on);
}

void UView::setStoresState(bool on)
{
    setFlag(kStoresState, on);
}

// While suspended, layoutAttachedViews returns at once. Resuming only clears the flag: size
// changes that came in between are not laid out afterwards.
void UView::suspendAutoLayout(bool suspend, bool deep)
{
    setFlag(kLayoutSuspended, suspend);
    if (deep)
        for (UView* view : subViews)
            view->suspendAutoLayout(suspend, true);
}

// ---- Visibility and windows ----

bool UView::isVisible()
{
    // The view's own flag is not enough: each ancestor must be visible too, and with no parent the
    // answer here is false.
    return hasFlag(kVisible) && parent && parent->isVisible();
}

bool UView::isAttached()
{
    return parent && parent->isAttached();
}

bool UView::isUpdateDeferred()
{
    return !parent || parent->isUpdateDeferred();
}

UView* UView::getWindow()
{
    return parent ? parent->getWindow() : nullptr;
}

URootView* UView::getRootView()
{
    UView* window = getWindow();
    // The class is checked by name before the cast, as a window need not be a URootView; null is
    // returned then.
    return window && window->isTypeOf("URootView", true) ? static_cast<URootView*>(window) : nullptr;
}

bool UView::show()
{
    checkThread();
    if (hasFlag(kVisible))
        return true;
    // The flag is set before attached runs, because the sub-views there are tested with isVisible,
    // which climbs through this view's flag.
    flags |= kVisible;
    if (isAttached())
        attached(parent);
    invalidateParentFrame();
    return true;
}

bool UView::hide()
{
    checkThread();
    if (!hasFlag(kVisible))
        return true;
    // The reverse order of show: detached runs while the view still counts as visible, and only
    // then is the flag cleared.
    if (isAttached())
        detached(parent);
    flags &= ~kVisible;
    invalidateParentFrame();
    return true;
}

bool UView::attached(UView*)
{
    std::vector<UView*> views = snapshotSubViews();
    // Hidden sub-views are passed over; they get their call from show when they are shown later.
    for (UView* view : views)
        if (view->parent == this && view->isVisible())
            view->attached(this);
    releaseSnapshot(views);
    return true;
}

bool UView::detached(UView*)
{
    ViewDesktop::get().forgetView(this);
    URootView* window = getRootView();
    if (window)
        window->forgetView(this);
    // Read once before the walk, so that all sub-views are judged by the same window state.
    // Without an attached root view the sub-views are not told.
    const bool opened = window && window->isAttached();
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
        if (view->parent == this && view->hasFlag(kVisible) && opened)
            view->detached(this);
    releaseSnapshot(views);
    return true;
}

UScheme* UView::getScheme()
{
    return parent ? parent->getScheme() : UScheme::getActive(UScheme::getCurrent());
}

UBrush* UView::getStyle()
{
    if (parent)
        return parent->getStyle();
    UScheme* scheme = getScheme();
    return scheme ? const_cast<UBrush*>(&scheme->getBrush(UScheme::kWindowBack)) : nullptr;
}

// ---- The tree ----

bool UView::addView(UView* view)
{
    return insertView(countSubViews(), view);
}

// Takes over the caller's reference on success, without adding one; on false the caller still owns
// it. An index outside the list appends: with three sub-views, -1 and 7 both become 3.
bool UView::insertView(std::int32_t index, UView* view)
{
    checkThread();
    if (!view)
        return false;
    // A view in two lists, or above itself, would make every walk of the
    // tree go wrong.
    if (view->parent || view == this || isDescendantOf(view))
    {
        QF_ASSERT(false, "a view is inserted that has a parent already or lies above its new parent");
        return false;
    }
    if (index < 0 || index > countSubViews())
        index = countSubViews();
    subViews.insert(subViews.begin() + index, view);
    view->parent = this;
    view->resetBounds();
    if (isVisible() && isAttached())
    {
        view->attached(this);
        Rect r = view->frame;
        invalidRect(r);
    }
    return true;
}

// Hands the tree's reference back to the caller instead of releasing it. A view that is not in the
// list also gives true; only null gives false.
bool UView::removeView(UView* view)
{
    checkThread();
    if (!view)
        return false;
    const auto it = std::find(subViews.begin(), subViews.end(), view);
    if (it != subViews.end())
    {
        UView* window = getWindow();
        if (window && window->isAttached())
        {
            // Called while the view is still linked to its parent, as detached climbs that link to
            // find the root view.
            view->detached(this);
            if (isVisible())
            {
                Rect r = view->frame;
                invalidRect(r);
            }
        }
        // The calls above may have changed the list.
        const auto at = std::find(subViews.begin(), subViews.end(), view);
        if (at != subViews.end())
            subViews.erase(at);
    }
    if (view->parent == this)
        view->parent = nullptr;
    return true;
}

void UView::removeAllViews()
{
    checkThread();
    while (!subViews.empty())
    {
        // Takes the front view afresh each round instead of iterating, because removeView can run
        // callbacks that change the list. The release drops the reference that removeView left
        // over.
        UView* view = subViews.front();
        removeView(view);
        view->release();
    }
}

bool UView::containsView(UView* view)
{
    return view && view != this && view->isDescendantOf(this);
}

// The end of the list counts as the front. Only the order changes: nothing is detached or
// invalidated, and a view that is not a sub-view is ignored.
void UView::bringToFront(UView* child)
{
    const auto it = std::find(subViews.begin(), subViews.end(), child);
    if (it == subViews.end())
        return;
    subViews.erase(it);
    subViews.push_back(child);
}

void UView::sendToBack(UView* child)
{
    const auto it = std::find(subViews.begin(), subViews.end(), child);
    if (it == subViews.end())
        return;
    subViews.erase(it);
    subViews.insert(subViews.begin(), child);
}

UView* UView::getFirstSubView() const
{
    return subViews.empty() ? nullptr : subViews.front();
}

UView* UView::getLastSubView() const
{
    return subViews.empty() ? nullptr : subViews.back();
}

UView* UView::getNextSubView(const UView* view) const
{
    const std::int32_t index = getSubViewIndex(view);
    // The index is -1 for a view that is not in the list, so the first test keeps it from yielding
    // the first sub-view.
    return index >= 0 && index + 1 < countSubViews() ? subViews[index + 1] : nullptr;
}

UView* UView::getPreviousSubView(const UView* view) const
{
    const std::int32_t index = getSubViewIndex(view);
    return index > 0 ? subViews[index - 1] : nullptr;
}

std::int32_t UView::getSubViewIndex(const UView* view) const
{
    if (!view)
        return -1;
    const auto it = std::find(subViews.begin(), subViews.end(), view);
    return it == subViews.end() ? -1 : static_cast<std::int32_t>(it - subViews.begin());
}

std::int32_t UView::getDepth() const
{
    std::int32_t depth = 0;
    for (const UView* v = parent; v; v = v->parent)
        ++depth;
    return depth;
}

UView* UView::findAncestor(const char* className) const
{
    for (UView* v = parent; v; v = v->parent)
        if (FObject::isSameName(className, v->className()))
            return v;
    return nullptr;
}

// A view does not count as its own descendant, which is why insertView tests for itself
// separately.
bool UView::isDescendantOf(const UView* view) const
{
    if (!view)
        return false;
    for (const UView* v = parent; v; v = v->parent)
        if (v == view)
            return true;
    return false;
}

void UView::setTitle(const char16_t* text)
{
    title.assign16(text ? text : u"");
}

void UView::setTooltip(const char16_t* text)
{
    tooltip.assign16(text ? text : u"");
}

void UView::getTooltip(String& out, Point*)
{
    out = tooltip;
}

std::int32_t UView::hasTooltip()
{
    return tooltip.isEmpty() ? 0 : 1;
}

void UView::invalidateParentFrame()
{
    if (!parent)
        return;
    Rect r = frame;
    parent->invalidRect(r);
}

// ---- Geometry ----

void UView::getSizeRect(Rect& out) const
{
    out = Rect(0, 0, bounds.width(), bounds.height());
}

void UView::getWindowSizeRect(Rect& out) const
{
    out = Rect(0, 0, frame.width(), frame.height());
}

void UView::resetBounds()
{
    bounds = URect(0, 0, frame.width(), frame.height());
}

bool UView::isInside(const Point& local)
{
    // The right and bottom edges are outside: with a width of 10, x from 0 to 9 is inside.
    return local.x >= 0 && local.x < bounds.width() && local.y >= 0 && local.y < bounds.height();
}

void UView::localToParent(Point& p) const
{
    // With a frame left of 10 and a bounds left of 2, local x 5 becomes 17 in the parent.
    p.x += frame.left + bounds.left;
    p.y += frame.top + bounds.top;
}

void UView::parentToLocal(Point& p) const
{
    p.x -= frame.left + bounds.left;
    p.y -= frame.top + bounds.top;
}

void UView::frameToParent(Point& p) const
{
    p.x += frame.left;
    p.y += frame.top;
}

void UView::parentToFrame(Point& p) const
{
    p.x -= frame.left;
    p.y -= frame.top;
}

// Adds to the point rather than setting it, so callers start from a zero point. The parent chain
// contributes first, then this view's frame and bounds offsets.
void UView::addWindowOffset(Point& p)
{
    if (parent)
        parent->addWindowOffset(p);
    p.x += frame.left + bounds.left;
    p.y += frame.top + bounds.top;
}

void UView::localToWindow(Point& p)
{
    Point offset;
    addWindowOffset(offset);
    p.x += offset.x;
    p.y += offset.y;
}

void UView::windowToLocal(Point& p)
{
    Point offset;
    addWindowOffset(offset);
    p.x -= offset.x;
    p.y -= offset.y;
}

void UView::frameToWindow(Point& p)
{
    localToWindow(p);
    // localToWindow has added the bounds' offset, which a point measured from the frame's corner
    // does not need.
    p.x -= bounds.left;
    p.y -= bounds.top;
}

void UView::windowToFrame(Point& p)
{
    windowToLocal(p);
    p.x += bounds.left;
    p.y += bounds.top;
}

// A root view is where the screen's coordinates start: the shell's windows
// place their roots on the screen by their frame.
void UView::localToScreen(Point& p)
{
    localToWindow(p);
    // Window coordinates start at the window's content, which lies inside
    // its frame (a native window's border and caption) by the bounds' offset.
    if (UView* window = getWindow())
    {
        p.x += window->frame.left + window->bounds.left;
        p.y += window->frame.top + window->bounds.top;
    }
}

void UView::screenToLocal(Point& p)
{
    // Converts the local origin to the screen and subtracts it. That works because the conversion
    // is a pure shift, and it keeps both directions in step.
    Point origin;
    localToScreen(origin);
    p.x -= origin.x;
    p.y -= origin.y;
}

void UView::frameToScreen(Point& p)
{
    localToScreen(p);
    p.x -= bounds.left;
    p.y -= bounds.top;
}

void UView::screenToFrame(Point& p)
{
    Point origin;
    frameToScreen(origin);
    p.x -= origin.x;
    p.y -= origin.y;
}

// ---- Size ----

bool UView::setFrame(const Rect& rect, bool redraw)
{
    checkThread();
    if (rect == frame)
        return true;
    // Kept because resetBounds overwrites the bounds before sizeChanged needs the old size to work
    // out the difference.
    const Rect oldBounds = bounds;
    const Rect oldFrame = frame;
    const bool moved = rect.left != oldFrame.left || rect.top != oldFrame.top;
    if (parent && redraw)
    {
        if (!moved)
        {
            // Only the strips that changed, with the old border and one
            // pixel more.
            const std::int32_t rightMin = std::min(oldFrame.right, rect.right);
            const std::int32_t rightMax = std::max(oldFrame.right, rect.right);
            const std::int32_t bottomMin = std::min(oldFrame.bottom, rect.bottom);
            const std::int32_t bottomMax = std::max(oldFrame.bottom, rect.bottom);
            // The right strip takes the height of the wider frame. Growing from 100x50 to 120x70
            // gives a right strip 70 high, corner included; going to 80x70 gives one 50 high,
            // since neither frame covers the corner.
            const std::int32_t widerBottom = rect.width() > oldFrame.width() ? rect.bottom : oldFrame.bottom;
            // A side that did not move leaves an empty strip, which stays
            // out.
            Rect stripA(rightMin, oldFrame.top, rightMax, widerBottom);
            Rect stripB(oldFrame.left, bottomMin, rightMin, bottomMax);
            // Tested before the widening below, which would make an empty strip look changed.
            // Growing a borderless view at 0 from 100 to 120 wide invalidates x from 99 to 120.
            const bool changedA = !stripA.isEmpty();
            const bool changedB = !stripB.isEmpty();
            stripA.left -= oldFrame.width() - oldBounds.right + 1;
            stripB.top -= oldFrame.height() - oldBounds.bottom + 1;
            if (changedA)
                parent->invalidRect(stripA);
            if (changedB)
                parent->invalidRect(stripB);
        }
        else
        {
            Rect before = oldFrame;
            Rect after = rect;
            parent->invalidRect(before);
            parent->invalidRect(after);
        }
    }
    frame = URect(rect.left, rect.top, rect.right, rect.bottom);
    resetBounds();
    sizeChanged(oldBounds);
    if (moved)
        checkMouseOver();
    return true;
}

bool UView::sizeChanged(const Rect& oldBounds)
{
    // Sub-views are laid out first, so dependents that react to the message find them in their new
    // places.
    layoutAttachedViews(oldBounds);
    changed(kSizeChanged);
    return true;
}

void UView::layoutAttachedViews(const Rect& oldBounds)
{
    if (hasFlag(kLayoutSuspended))
        return;
    // The difference comes from the content size, so a pure move gives zero and shifts no
    // sub-view.
    const std::int32_t dW = bounds.width() - oldBounds.width();
    const std::int32_t dH = bounds.height() - oldBounds.height();
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
    {
        // An earlier sub-view's resizing may have removed this one, hence the new look at its
        // parent.
        if (view->parent != this || !(view->flags & (kAttachAll | kAlwaysResized)))
            continue;
        if (hasFlag(kLayoutVisibleOnly) && !view->hasFlag(kVisible))
            continue;
        Rect r = view->frame;
        // Attached right only, a sub-view moves; attached left as well, it stretches. If the
        // parent grows by 20, one at 70 to 90 goes to 90 to 110 in the first case and 70 to 110 in
        // the second. The vertical edges work alike.
        if (view->flags & kAttachRight)
        {
            r.right += dW;
            if (!(view->flags & kAttachLeft))
                r.left += dW;
        }
        if (view->flags & kAttachBottom)
        {
            r.bottom += dH;
            if (!(view->flags & kAttachTop))
                r.top += dH;
        }
        // An unchanged frame would make setFrame return early, so a view marked kAlwaysResized is
        // told directly, with its present bounds as the old ones.
        if (r != view->frame)
            view->setFrame(r, view->hasFlag(kVisible));
        else if (view->hasFlag(kAlwaysResized))
        {
            const Rect same = view->bounds;
            view->sizeChanged(same);
        }
    }
    releaseSnapshot(views);
}

bool UView::setSubViewFrame(UView* child, const Rect& rect, bool redraw)
{
    if (child)
        child->setFrame(rect, redraw);
    return true;
}

// Lets the parent apply the frame through setSubViewFrame, which here passes it on unchanged.
// Without a parent there is nothing to redraw.
void UView::setFrameThroughParent(const Rect& rect)
{
    if (parent)
        parent->setSubViewFrame(this, rect, isVisible());
    else
        setFrame(rect, false);
}

bool UView::constrainSize(Rect& proposed)
{
    const std::int32_t dW = proposed.width() - bounds.width();
    const std::int32_t dH = proposed.height() - bounds.height();
    for (UView* view : subViews)
    {
        if (!(view->flags & kAttachAll))
            continue;
        Rect r = view->frame;
        if (view->flags & (kAttachLeft | kAttachRight))
            r.right += dW;
        if (view->flags & (kAttachTop | kAttachBottom))
            r.bottom += dH;
        if (r == view->frame)
            continue;
        Rect r2 = r;
        // A refusing sub-view has put the size it accepts into r2, and the difference goes back
        // into the proposal. Asked for 50 and answering 60, it makes the proposal 10 wider. The
        // first refusal ends the search, so later sub-views are not asked.
        if (!view->constrainSize(r2))
        {
            proposed.right += r2.width() - r.width();
            proposed.bottom += r2.height() - r.height();
            return false;
        }
    }
    return true;
}

// Moves only the right and bottom edges, to enclose the visible sub-views plus a margin. A
// negative margin leaves its axis alone, and without visible sub-views nothing happens.
void UView::sizeToFit(std::int32_t marginX, std::int32_t marginY)
{
    // Starts inside out, so that the first joined frame replaces all four sides.
    Rect all(30000, 30000, -30000, -30000);
    bool any = false;
    for (UView* view : subViews)
        if (view->hasFlag(kVisible))
        {
            all.join(view->frame);
            any = true;
        }
    if (!any)
        return;
    Rect r = frame;
    // With the frame's top at 10, no border, the lowest sub-view ending at 80 and a margin of 5,
    // the new bottom is 95.
    if (marginY >= 0)
        r.bottom = frame.top + bounds.top + all.bottom + marginY + (frame.height() - bounds.bottom);
    if (marginX >= 0)
        r.right = frame.left + bounds.left + all.right + marginX + (frame.width() - bounds.right);
    if (r == frame)
        return;
    const bool wasSuspended = hasFlag(kLayoutSuspended);
    // Otherwise sub-views attached right or bottom would move with the edge that was just fitted
    // to them. The earlier state is put back afterwards, so a caller's own suspension stays in
    // force.
    flags |= kLayoutSuspended;
    setFrameThroughParent(r);
    setFlag(kLayoutSuspended, wasSuspended);
}

void UView::forEachControlValue(bool enable)
{
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
        view->forEachControlValue(enable);
    releaseSnapshot(views);
}

bool UView::findValueAt(Point*, bool, UValue*&, String&)
{
    return false;
}

// ---- Draw devices ----

void UView::setDrawDevice(UPhysicalDrawDevice* device)
{
    // The new device gets its reference before the old one is released, so setting the same device
    // again cannot destroy it.
    if (device)
        device->addRef();
    if (drawDevice)
        drawDevice->release();
    drawDevice = device;
}

// A temporary device stands in for the own one while it lives; the own one
// is kept aside, neither lost nor released.
void UView::setTemporaryDrawDevice(UPhysicalDrawDevice* device, bool set)
{
    // No reference is taken: the caller keeps the device alive until it is unset.
    temporaryDrawDevice = set ? device : nullptr;
}

// The caller gets a reference to release, or null when no view up to the top has a device. Each
// view passed on the way up adds its offset, the device's owner none: with offsets of 10 and 20
// below the owner, 30 is added.
UPhysicalDrawDevice* UView::getDrawDevice(Point& offset)
{
    if (UPhysicalDrawDevice* own = temporaryDrawDevice ? temporaryDrawDevice : drawDevice)
    {
        own->addRef();
        return own;
    }
    if (!parent)
        return nullptr;
    Point origin;
    localToParent(origin);
    offset.x += origin.x;
    offset.y += origin.y;
    return parent->getDrawDevice(offset);
}

HDC UView::acquireWindowContext()
{
    UView* window = getWindow();
    // The comparison with this stops a window that uses this method itself from calling it without
    // end.
    return window && window != this ? window->acquireWindowContext() : nullptr;
}

bool UView::releaseWindowContext(HDC dc)
{
    UView* window = getWindow();
    return window && window != this && window->releaseWindowContext(dc);
}

// Gives null for null and for objects of other classes; no reference is added.
UView* asView(CmObject* object)
{
    return object && object->isTypeOf("UView", true) ? static_cast<UView*>(object) : nullptr;
}
