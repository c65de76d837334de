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
    // A window's frame coordinates are its window coordinates shifted by
    // the bounds' top-left.
    area.offset(bounds.left, bounds.top);
    draw(area);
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
