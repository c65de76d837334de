#include "ui/values/urootview.h"

#include "ui/graphics/uphysicaldrawdevice.h"

URootView::~URootView()
{
    // The sub-views go before the window state they report to.
    mouseOverView = nullptr;
}

bool URootView::invalidRect(Rect& local)
{
    checkThread();
    if (!isVisible() || !opened)
        return false;
    Rect r = local;
    Rect size;
    getSizeRect(size);
    if (!r.bound(size))
        return true;
    if (invalidArea.isEmpty())
        invalidArea = r;
    else
        invalidArea.join(r);
    return true;
}

void URootView::open()
{
    checkThread();
    if (opened)
        return;
    opened = true;
    attached(nullptr);
    invalidate();
}

void URootView::close()
{
    checkThread();
    if (!opened)
        return;
    detached(nullptr);
    opened = false;
    invalidArea = Rect();
}

void URootView::resumePainting()
{
    if (suspendCount > 0)
        --suspendCount;
}

void URootView::invalidateAll()
{
    if (!isUpdateDeferred())
        paint();
}

void URootView::paint()
{
    checkThread();
    if (invalidArea.isEmpty())
        return;
    Rect area = invalidArea;
    invalidArea = Rect();
    // Views fill their whole content; the device is clipped to the invalid
    // area for the pass, so that what was not invalidated stays as it is,
    // and the area is erased first, as a window erases what it repaints, so
    // that what a removed view covered does not stay where nothing draws.
    Point origin;
    UPhysicalDrawDevice* device = getDrawDevice(origin);
    Rect saved;
    if (device)
    {
        device->getClipRect(saved);
        Rect clip = area;
        clip.offset(origin.x, origin.y);
        clip.bound(saved);
        device->setClipRect(clip);
        device->eraseRect(clip);
    }
    // A window's frame coordinates are its window coordinates shifted by
    // the bounds' top-left.
    area.offset(bounds.left, bounds.top);
    draw(area);
    if (device)
    {
        device->setClipRect(saved);
        device->release();
    }
}

bool URootView::getWindowMousePosition(Point& out) const
{
    if (!hasMouseLocation)
        return false;
    out = mouseLocation;
    return true;
}

void URootView::forgetView(UView* view)
{
    if (view && (mouseOverView == view || (mouseOverView && mouseOverView->isDescendantOf(view))))
        mouseOverView = nullptr;
}
