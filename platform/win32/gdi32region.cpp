/*
 * Creates and combines regions, which are pixman regions behind handles, and manages the clip
 * region of a device context. The functions that change the clip build a new region and put it
 * into the context's state, leaving the old one as it was. They then answer the kind of the area
 * that can be drawn, which is not always that of the clip itself. Clip regions hold device pixels,
 * while the rectangles passed in with a context are logical and get mapped first.
 */
#include "platform/win32/gdi32region.h"

#include "platform/win32/devicecontext.h"
#include "platform/win32/gdipaint.h"

using namespace win32::gdi;

namespace
{

std::shared_ptr<RegionObject> regionOf(HRGN region)
{
    return findObjectOf<RegionObject>(region, OBJ_REGION);
}

// pixman stores a rectangular area as one rectangle, so the count tells the kind; an L shape takes
// two and is complex.
int kindOf(pixman_region32_t* region)
{
    const int n = pixman_region32_n_rects(region);
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The region must be initialised already, since its old contents are released here. Reversed edges
// are swapped first, as a negative size would become huge in the unsigned cast: left 10 and right
// 2 give 2..10, which is 8 wide. Equal edges give an empty region.
void setRect(pixman_region32_t* region, int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    pixman_region32_fini(region);
    pixman_region32_init_rect(region, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top));
}

// The clip region of a context, made when missing from the whole surface
// (the rectangle a missing clip region stands for).
pixman_region32_t* ensureClip(DeviceContext& context)
{
    if (!context.state.clip)
    {
        context.state.clip = makeRegion();
        // A context without a surface gets an empty clip.
        Surface* surface = context.surface();
        const int w = surface ? surface->width() : 0, h = surface ? surface->height() : 0;
        pixman_region32_init_rect(context.state.clip.get(), 0, 0, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h));
    }
    return context.state.clip.get();
}

int clipKind(DeviceContext& context)
{
    // drawableRegion sets this variable up, so it is not initialised here, but it must be released
    // afterwards.
    pixman_region32_t region;
    context.drawableRegion(&region);
    const int kind = kindOf(&region);
    pixman_region32_fini(&region);
    return kind;
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto region = std::make_shared<RegionObject>();
    setRect(&region->region, left, top, right, bottom);
    return static_cast<HRGN>(addObject(region));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    auto r = regionOf(region);
    if (!r)
        return FALSE;
    setRect(&r->region, left, top, right, bottom);
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    auto d = regionOf(destination), a = regionOf(source1);
    if (!d || !a)
        return ERROR;
    // A copy does not look at source2, which may therefore be null.
    if (mode == RGN_COPY)
    {
        pixman_region32_copy(&d->region, &a->region);
        return kindOf(&d->region);
    }
    auto b = regionOf(source2);
    if (!b)
        return ERROR;
    switch (mode)
    {
    case RGN_AND:
        pixman_region32_intersect(&d->region, &a->region, &b->region);
        break;
    case RGN_OR:
        pixman_region32_union(&d->region, &a->region, &b->region);
        break;
    case RGN_DIFF:
        pixman_region32_subtract(&d->region, &a->region, &b->region);
        break;
    case RGN_XOR:
    {
        // Both differences go to temporaries because the destination may also be a source, and
        // writing it early would spoil the second difference. For 0..10 and 5..15 they are 0..5
        // and 10..15, and their union is the result.
        pixman_region32_t aMinusB, bMinusA;
        pixman_region32_init(&aMinusB);
        pixman_region32_init(&bMinusA);
        pixman_region32_subtract(&aMinusB, &a->region, &b->region);
        pixman_region32_subtract(&bMinusA, &b->region, &a->region);
        pixman_region32_union(&d->region, &aMinusB, &bMinusA);
        pixman_region32_fini(&aMinusB);
        pixman_region32_fini(&bMinusA);
        break;
    }
    default:
        return ERROR;
    }
    return kindOf(&d->region);
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    auto r = regionOf(region);
    if (!r)
        return ERROR;
    pixman_region32_translate(&r->region, dx, dy);
    return kindOf(&r->region);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto r = regionOf(region);
    return r && pixman_region32_contains_point(&r->region, x, y, nullptr) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    auto ra = regionOf(a), rb = regionOf(b);
    return ra && rb && pixman_region32_equal(&ra->region, &rb->region) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT box)
{
    auto r = regionOf(region);
    if (!r || !box)
        return ERROR;
    const int kind = kindOf(&r->region);
    if (kind == NULLREGION)
    {
        *box = RECT{0, 0, 0, 0};
        return kind;
    }
    const pixman_box32_t* extents = pixman_region32_extents(&r->region);
    *box = RECT{extents->x1, extents->y1, extents->x2, extents->y2};
    return kind;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    auto r = regionOf(region);
    auto b = findObjectOf<BrushObject>(brush, OBJ_BRUSH);
    if (!context || !r || !b)
        return FALSE;
    Painter painter(*context);
    if (!painter.canDraw())
        return TRUE;
    const Paint paint = painter.brushPaint(*b);
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&r->region, &count);
    for (int i = 0; i < count; ++i)
    {
        // The region is taken as logical here, so each box is mapped on its own. R2_COPYPEN makes
        // the fill independent of the context's SetROP2 mode.
        const RECT device = context->toDevice(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
        painter.fillRect(device, paint, R2_COPYPEN);
    }
    return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region)
{
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return ERROR;
    if (!region)
    {
        // A null region has a meaning only for a copy, where it removes the clip.
        if (mode != RGN_COPY)
            return ERROR;
        context->state.clip.reset();
        return clipKind(*context);
    }
    auto r = regionOf(region);
    if (!r)
        return ERROR;
    if (mode == RGN_COPY)
    {
        // The context gets its own copy, so later changes to the caller's region do not reach the
        // clip.
        auto copy = makeRegion();
        pixman_region32_copy(copy.get(), &r->region);
        context->state.clip = copy;
        return clipKind(*context);
    }
    // Replace rather than change in place: saved states may share the old one.
    auto combined = makeRegion();
    // Starts from the current clip, or from the whole surface when there is none, so that the
    // modes below have a left operand.
    pixman_region32_copy(combined.get(), ensureClip(*context));
    switch (mode)
    {
    case RGN_AND:
        pixman_region32_intersect(combined.get(), combined.get(), &r->region);
        break;
    case RGN_OR:
        pixman_region32_union(combined.get(), combined.get(), &r->region);
        break;
    case RGN_DIFF:
        pixman_region32_subtract(combined.get(), combined.get(), &r->region);
        break;
    default:
        return ERROR;
    }
    context->state.clip = combined;
    return clipKind(*context);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return ERROR;
    const RECT d = context->toDevice(RECT{left, top, right, bottom});
    pixman_region32_t rect;
    pixman_region32_init(&rect);
    setRect(&rect, d.left, d.top, d.right, d.bottom);
    auto combined = makeRegion();
    // A missing clip excludes nothing, so the mapped rectangle alone is the result and ensureClip
    // is not needed.
    if (context->state.clip)
        pixman_region32_intersect(combined.get(), context->state.clip.get(), &rect);
    else
        pixman_region32_copy(combined.get(), &rect);
    pixman_region32_fini(&rect);
    context->state.clip = combined;
    return clipKind(*context);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return ERROR;
    const RECT d = context->toDevice(RECT{left, top, right, bottom});
    pixman_region32_t rect;
    pixman_region32_init(&rect);
    setRect(&rect, d.left, d.top, d.right, d.bottom);
    auto combined = makeRegion();
    // Subtracting needs an actual region to start from, hence ensureClip: on a surface of 100 by
    // 50 without a clip, taking away device rows 0 to 9 leaves rows 10 to 49.
    pixman_region32_subtract(combined.get(), ensureClip(*context), &rect);
    pixman_region32_fini(&rect);
    context->state.clip = combined;
    return clipKind(*context);
}

int GetClipBox(HDC dc, LPRECT box)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !box)
        return ERROR;
    pixman_region32_t region;
    context->drawableRegion(&region);
    const int kind = kindOf(&region);
    if (kind == NULLREGION)
        *box = RECT{0, 0, 0, 0};
    else
    {
        // e points into region, so its corners must be read before the release below.
        const pixman_box32_t* e = pixman_region32_extents(&region);
        const POINT a = context->toLogical(POINT{e->x1, e->y1}), b = context->toLogical(POINT{e->x2, e->y2});
        *box = RECT{a.x, a.y, b.x, b.y};
    }
    pixman_region32_fini(&region);
    return kind;
}

int GetClipRgn(HDC dc, HRGN region)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    auto r = regionOf(region);
    if (!context || !r)
        return -1;
    // Without a clip the caller's region stays as it was; 0 tells this case from a bad handle,
    // which gives -1.
    if (!context->state.clip)
        return 0;
    pixman_region32_copy(&r->region, context->state.clip.get());
    return 1;
}
