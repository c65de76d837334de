/*
 * Fills, outlines and inverts rectangles on a device context. FillRect, FrameRect and InvertRect
 * go through fillWith, which turns logical coordinates into device pixels and lets a Painter apply
 * the raster operation, while DrawFocusRect plots single pixels. A context that exists but cannot
 * be drawn on counts as success; an unknown one is a failure.
 */
#include "platform/win32/user32draw.h"

#include "platform/win32/gdipaint.h"

using namespace win32::gdi;

namespace
{

// A null brush leaves the paint at its default, which suits only operations that ignore the
// source, such as R2_NOT.
bool fillWith(HDC dc, const RECT& logical, HBRUSH brush, int rop2)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return false;
    Painter painter(*context);
    if (!painter.canDraw())
        return true;
    Paint paint;
    if (brush)
    {
        auto object = findObjectOf<BrushObject>(brush, OBJ_BRUSH);
        if (!object)
            return false;
        paint = painter.brushPaint(*object);
    }
    painter.fillRect(context->toDevice(logical), paint, rop2);
    return true;
}

} // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    return rect && brush && fillWith(dc, *rect, brush, R2_COPYPEN) ? 1 : 0;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!rect || !brush)
        return 0;
    const RECT& r = *rect;
    if (r.left >= r.right || r.top >= r.bottom)
        return 1;
    // The corners are painted twice, which does no harm with R2_COPYPEN.
    const bool ok = fillWith(dc, RECT{r.left, r.top, r.right, r.top + 1}, brush, R2_COPYPEN) &&
                    fillWith(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush, R2_COPYPEN) &&
                    fillWith(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, brush, R2_COPYPEN) &&
                    fillWith(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, brush, R2_COPYPEN);
    return ok ? 1 : 0;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    return rect && fillWith(dc, *rect, nullptr, R2_NOT) ? TRUE : FALSE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !rect)
        return FALSE;
    Painter painter(*context);
    if (!painter.canDraw())
        return TRUE;
    const RECT r = context->toDevice(*rect);
    // Flipping all value bits makes a second identical call restore the pixels.
    const std::uint32_t mask = painter.surface().valueMask();
    // Every second pixel of the outline, counted around from the top-left corner.
    bool on = true;
    const auto dot = [&](int x, int y)
    {
        if (on)
            painter.plot(x, y, mask, R2_XORPEN);
        on = !on;
    };
    // Each side stops one pixel short and leaves the corner to the next, so from two pixels each
    // way no pixel is visited twice: 4 by 3 gives 3 + 2 + 3 + 2 = 10.
    for (int x = r.left; x < r.right - 1; ++x)
        dot(x, r.top);
    for (int y = r.top; y < r.bottom - 1; ++y)
        dot(r.right - 1, y);
    for (int x = r.right - 1; x > r.left; --x)
        dot(x, r.bottom - 1);
    for (int y = r.bottom - 1; y > r.top; --y)
        dot(r.left, y);
    return TRUE;
}
