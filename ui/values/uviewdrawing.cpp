// UView: drawing, the visible rectangles, invalidation and rendering into
// bitmaps.

#include "base/sharedref.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/values/urootview.h"
#include "ui/values/uview.h"
#include "ui/values/viewdesktop.h"

// Paints a view tree and marks parts of it for repainting. Painting runs downwards: background,
// then content, where each visible sub-view that meets the update rectangle gets its share in its
// own frame coordinates, then the focus mark. Invalidation runs upwards: a rectangle is cut to
// what the ancestors leave visible, shifted to window coordinates and handed to the window.
// Rendering to a bitmap reuses the painting steps while a temporary draw device stands in for the
// view's usual one.
bool UView::draw(Rect& update)
{
    checkThread();
    // The view may be removed, and released by its parent, by what it
    // draws; it stays alive for the pass.
    addRef();
    Rect r = update;
    drawBackground(r);
    // drawBackground takes r by reference and may change it, so the content starts again from
    // update.
    r = update;
    r.bound(bounds);
    r.offset(-bounds.left, -bounds.top);
    drawContent(r);
    if (wantsFocus())
        drawFocus(ViewDesktop::get().getFocusView() == this);
    release();
    return true;
}

bool UView::drawContent(Rect& update)
{
    UDrawPort port(this);
    std::vector<UView*> views = snapshotSubViews();
    for (UView* view : views)
    {
        if (view->parent != this || !view->hasFlag(kVisible))
            continue;
        Rect r = update;
        // Cut to the sub-view's frame, then shifted to its top-left: update (0, 0, 100, 100) and a
        // frame (40, 30, 140, 80) give (40, 30, 100, 80), which the sub-view gets as (0, 0, 60,
        // 50).
        if (!r.bound(view->frame))
            continue;
        r.offset(-view->frame.left, -view->frame.top);
        view->draw(r);
    }
    releaseSnapshot(views);
    return true;
}

bool UView::drawBackground(Rect&)
{
    return true;
}

void UView::drawFocus(bool focused)
{
    // The nearest enclosing scroll view shows the focus on behalf of the view; without one nothing
    // is drawn.
    for (UView* v = parent; v; v = v->parent)
        if (v->isTypeOf("UScrollView", true))
        {
            v->drawFocus(focused);
            return;
        }
}

bool UView::getVisibleRect(Rect& out)
{
    Rect r = bounds;
    r.offset(frame.left, frame.top);
    Point s(frame.left, frame.top);
    // At each level r goes to the ancestor's frame coordinates, is cut to its content and moves on
    // to the next parent's coordinates, while s follows the view's frame origin for the way back.
    // With frame origin (10, 10), bounds (2, 2, 102, 102) and a parent at (0, 0) with bounds (0,
    // 0, 50, 50), r is (12, 12, 112, 112), then (12, 12, 50, 50), and ends as (0, 0, 38, 38).
    for (UView* a = parent; a; a = a->parent)
    {
        r.offset(a->bounds.left, a->bounds.top);
        r.bound(a->bounds);
        r.offset(a->frame.left, a->frame.top);
        s.x += a->bounds.left + a->frame.left;
        s.y += a->bounds.top + a->frame.top;
    }
    r.offset(-s.x - bounds.left, -s.y - bounds.top);
    out = r;
    return !r.isEmpty();
}

bool UView::getVisibleFrame(Rect& out)
{
    Rect r = frame;
    Point s;
    for (UView* a = parent; a; a = a->parent)
    {
        r.offset(a->bounds.left, a->bounds.top);
        r.bound(a->bounds);
        r.offset(a->frame.left, a->frame.top);
        s.x += a->bounds.left + a->frame.left;
        s.y += a->bounds.top + a->frame.top;
    }
    r.offset(-(s.x + frame.left), -(s.y + frame.top));
    out = r;
    return !r.isEmpty();
}

bool UView::invalidRect(Rect& local)
{
    checkThread();
    UView* window = getWindow();
    if (!window || !isVisible())
        return false;
    Rect visible;
    getVisibleRect(visible);
    Rect r = local;
    r.bound(visible);
    Point offset;
    addWindowOffset(offset);
    r.offset(offset.x, offset.y);
    return window->invalidRect(r);
}

bool UView::redrawRect(Rect& local)
{
    if (!isVisible())
        return true;
    invalidRect(local);
    if (isUpdateDeferred())
        return true;
    if (URootView* window = getRootView())
        window->invalidateAll();
    return true;
}

void UView::invalidate()
{
    Rect r;
    getSizeRect(r);
    invalidRect(r);
}

void UView::redraw()
{
    Rect r;
    if (getVisibleRect(r))
        redrawRect(r);
}

UBitmap* UView::renderToBitmap(bool withFrame, std::int32_t, std::int32_t)
{
    checkThread();
    // Views draw through ports of their own, at their window coordinates:
    // the whole window (or the top of a tree outside any window) is drawn
    // and the view's part copied out. A scale cannot reach those ports, so
    // the picture is always at the view's own size.
    Rect r = withFrame ? Rect(frame) : Rect(bounds);
    Point origin;
    if (withFrame)
        frameToWindow(origin);
    else
        localToWindow(origin);
    r.moveTo(origin);
    UView* window = getWindow();
    if (window && window != this)
    {
        UBitmap* whole = window->renderToBitmap(true, 1, 1);
        if (!whole)
            return nullptr;
        UBitmap* part = whole->copyRect(r);
        whole->release();
        return part;
    }
    // A window, or a tree without one: draw this view alone.
    if (r.isEmpty() || r.left < 0 || r.top < 0 || !bitmapSizeAllowed(r.right, r.bottom))
        return nullptr;
    // The canvas reaches from the origin to r's far corner because drawing keeps its offset;
    // copyRect cuts that margin off at the end. For r (10, 20, 110, 70) the canvas is 110 by 70
    // and the result 100 by 50.
    SharedRef<UDIBitmap> canvas(new UDIBitmap(Point(r.right, r.bottom), 32, nullptr));
    if (!canvas->getHandle())
        return nullptr;
    auto* offscreen = new UOffscreen(canvas, this);
    UPhysicalDrawDevice* keptTemporary = temporaryDrawDevice;
    setTemporaryDrawDevice(offscreen, true);
    {
        UDrawPort port(this);
        port.beginLocalCoordinates();
        Rect all;
        getWindowSizeRect(all);
        port.eraseRect(all);
    }
    Rect update;
    getWindowSizeRect(update);
    if (withFrame)
        drawBackground(update);
    update.bound(bounds);
    update.offset(-bounds.left, -bounds.top);
    drawContent(update);
    // The temporary device is not counted, so the previous one must be back in place before
    // offscreen is released, or the view would keep a dangling pointer.
    setTemporaryDrawDevice(keptTemporary, keptTemporary != nullptr);
    offscreen->release();
    UBitmap* part = canvas->copyRect(r);
    return part;
}
