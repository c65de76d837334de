/*
 * Builds a native window region from bitmap areas held as child views of a container. addArea
 * places an area against the container's current size; applyToWindow resizes the container to the
 * window, which lets the attachments move the areas, and then subtracts their mask pixels from a
 * full rectangle. The object deletes itself when release brings the count to zero.
 */
#include "ui/values/uregionset.h"

#include "base/atomic.h"
#include "platform/win32.h"
#include "ui/graphics/shapedwindow.h"
#include "ui/graphics/uregion.h"
#include "ui/values/uregionview.h"
#include "ui/values/uview.h"

URegionSet::URegionSet() : container(new UView(Rect(0, 0, 100, 100))) {}

URegionSet::~URegionSet()
{
    container->release();
}

std::int32_t URegionSet::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IWindowShape::iid || iid == FUnknown::iid)
    {
        // The caller gets a counted reference and must release it.
        addRef();
        *obj = static_cast<IWindowShape*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t URegionSet::addRef()
{
    return static_cast<std::uint32_t>(interlockedAdd(&refCount, 1));
}

std::uint32_t URegionSet::release()
{
    // The new count is kept in a local because the object may be gone before the return.
    const std::int32_t left = interlockedAdd(&refCount, -1);
    if (left == 0)
        delete this;
    return static_cast<std::uint32_t>(left);
}

void URegionSet::addArea(URegion* region, std::uint32_t flags, const Point* offset)
{
    auto* view = new URegionView(region);
    Rect frame = view->getFrame();
    const Rect& room = container->getFrame();
    // In a room 100 wide, an extent from 0 to 20 moves by 80 and ends at the right edge.
    if (flags & UView::kAttachRight)
        frame.offset(room.width() - frame.right, 0);
    if (flags & UView::kAttachBottom)
        frame.offset(0, room.height() - frame.bottom);
    if (offset)
        frame.offset(offset->x, offset->y);
    view->setFrame(frame, true);
    view->setAttachment(flags & UView::kAttachAll);
    container->addView(view);
}

void URegionSet::applyToWindow(ShapedWindow* window)
{
    if (!window)
        return;
    const Point size = window->getShapeSize();
    container->setFrame(Rect(0, 0, size.x, size.y), true);
    HRGN shape = CreateRectRgn(0, 0, size.x, size.y);
    HRGN cut = CreateRectRgn(0, 0, 0, 0);
    for (UView* view : container->getSubViews())
    {
        if (!view->isTypeOf("URegionView", false))
            continue;
        URegion* region = static_cast<URegionView*>(view)->getRegion();
        if (!region || !region->getHandle(false))
            continue;
        // The area's mask pixels: its extent (the whole bitmap) minus the
        // region, both in the bitmap's coordinates, moved to where the area
        // lies now.
        const Rect box = region->getExtent();
        const Rect& frame = view->getFrame();
        SetRectRgn(cut, box.left, box.top, box.right, box.bottom);
        // The region lies within its extent, so XOR leaves exactly the extent's pixels outside the
        // region.
        CombineRgn(cut, cut, region->getHandle(false), RGN_XOR);
        OffsetRgn(cut, frame.left - box.left, frame.top - box.top);
        CombineRgn(shape, shape, cut, RGN_DIFF);
    }
    DeleteObject(cut);
    // The window owns the shape once it accepts it; a refused one is still ours to delete.
    if (!window->takeNativeShape(shape))
        DeleteObject(shape);
}
