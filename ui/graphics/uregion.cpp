/*
 * Builds pixel regions from a rectangle or a bitmap, combines and moves them, and hands copies to
 * windows. Each object owns at most one platform region and frees it in the destructor, which
 * release reaches when the count falls to 0. Beside it, bitmapRect remembers the source bitmap's
 * area: offset moves it along, combine clears it, and getExtent chooses between it and the
 * bounding box.
 */
#include "ui/graphics/uregion.h"

#include "base/atomic.h"
#include "platform/win32.h"
#include "ui/graphics/shapedwindow.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ucolor.h"

URegion::URegion(const Rect& rect) : handle(CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom)) {}

URegion::URegion(UBitmap& bitmap, const UColor& maskColor) : handle(createRegionFromBitmap(bitmap, maskColor))
{
    // When no region could be made, bitmapRect stays empty and getExtent falls back to the
    // bounding box.
    BITMAP info{};
    if (handle && GetObjectW(bitmap.getHandle(), sizeof info, &info) != 0)
        bitmapRect = Rect(0, 0, info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
}

URegion::~URegion()
{
    if (handle)
        DeleteObject(handle);
}

std::int32_t URegion::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IWindowShape::iid || iid == FUnknown::iid)
    {
        addRef();
        *obj = static_cast<IWindowShape*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t URegion::addRef()
{
    return static_cast<std::uint32_t>(interlockedAdd(&refCount, 1));
}

std::uint32_t URegion::release()
{
    const std::int32_t left = interlockedAdd(&refCount, -1);
    if (left == 0)
        delete this;
    // Answered from the local value, because the object may already be deleted here.
    return static_cast<std::uint32_t>(left);
}

void URegion::applyToWindow(ShapedWindow* window)
{
    if (!window)
        return;
    // The window gets its own copy, so this object can still change or delete its region. If
    // takeNativeShape answers false, the copy is still ours to delete.
    HRGN copy = getHandle(true);
    // A region object without a platform region gives the window its whole
    // rectangle back.
    if (!window->takeNativeShape(copy) && copy)
        DeleteObject(copy);
}

HRGN URegion::getHandle(bool copy) const
{
    if (!copy || !handle)
        return handle;
    // CombineRgn needs an existing destination region, hence the empty one first.
    HRGN made = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(made, handle, nullptr, RGN_COPY);
    return made;
}

void URegion::combine(const URegion& other, std::int32_t operation)
{
    // Indexed by operation, so the order must match kOr, kAnd, kXor, kDiff.
    static constexpr int modes[] = {RGN_OR, RGN_AND, RGN_XOR, RGN_DIFF};
    if (operation < kOr || operation > kDiff)
        return;
    if (!handle)
        handle = CreateRectRgn(0, 0, 0, 0);
    // Read only after the handle above is made, so that combining an object without a region with
    // itself finds one.
    HRGN source = other.handle;
    HRGN empty = source ? nullptr : CreateRectRgn(0, 0, 0, 0);
    CombineRgn(handle, handle, source ? source : empty, modes[operation]);
    if (empty)
        DeleteObject(empty);
    bitmapRect = Rect(0, 0, 0, 0);
}

void URegion::offset(std::int32_t dx, std::int32_t dy)
{
    if (handle)
        OffsetRgn(handle, dx, dy);
    if (!bitmapRect.isEmpty())
        bitmapRect.offset(dx, dy);
}

bool URegion::contains(const Point& point) const
{
    return handle && PtInRegion(handle, point.x, point.y);
}

Rect URegion::getBounds() const
{
    RECT box{};
    if (!handle || GetRgnBox(handle, &box) == NULLREGION)
        return Rect(0, 0, 0, 0);
    return Rect(box.left, box.top, box.right, box.bottom);
}

Rect URegion::getExtent() const
{
    const Rect bounds = getBounds();
    // For a 100 by 50 bitmap whose top 10 rows are mask, the bounds are (0, 10, 100, 50) but the
    // extent is (0, 0, 100, 50).
    return bounds.isEmpty() || bitmapRect.isEmpty() ? bounds : bitmapRect;
}

HRGN createRegionFromBitmap(UBitmap& bitmap, const UColor& maskColor)
{
    const COLORREF mask = maskColor.toColorRef();
    HBITMAP platformBitmap = bitmap.getHandle();
    BITMAP info{};
    if (!platformBitmap || GetObjectW(platformBitmap, sizeof info, &info) == 0)
        return nullptr;
    const int width = info.bmWidth;
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    HRGN region = CreateRectRgn(0, 0, width, height);
    HDC context = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = context ? SelectObject(context, platformBitmap) : nullptr;
    if (!previous)
    {
        // The bitmap cannot be read (it is drawn into elsewhere): no outline.
        if (context)
            DeleteDC(context);
        DeleteObject(region);
        return nullptr;
    }
    // Each run of mask pixels of a row is cut out at once: the same region
    // as cutting every pixel on its own.
    HRGN run = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
    {
        int x = 0;
        while (x < width)
        {
            if (GetPixel(context, x, y) != mask)
            {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && GetPixel(context, x, y) == mask)
                ++x;
            // Right and bottom are exclusive: mask pixels 2 to 5 of row 3 leave x at 6 and cut out
            // (2, 3, 6, 4).
            SetRectRgn(run, start, y, x, y + 1);
            CombineRgn(region, region, run, RGN_DIFF);
        }
    }
    DeleteObject(run);
    // The bitmap is deselected before its context goes; while selected here it could not be
    // selected into another one.
    SelectObject(context, previous);
    DeleteDC(context);
    return region;
}
