/*
 * Works out where a device context may draw. The pixels come from the selected bitmap or the
 * attached window surface, and drawableRegion cuts their bounds down by the visible region and
 * then the clip region; drawableRects gives the same area as plain rectangles.
 */
#include "platform/win32/devicecontext.h"

namespace win32::gdi
{

// Starts empty. The deleter calls fini before delete, because a pixman region may own separately
// allocated rectangles.
std::shared_ptr<pixman_region32_t> makeRegion()
{
    auto* region = new pixman_region32_t;
    pixman_region32_init(region);
    return std::shared_ptr<pixman_region32_t>(region,
                                              [](pixman_region32_t* r)
                                              {
                                                  pixman_region32_fini(r);
                                                  delete r;
                                              });
}

DeviceContext::DeviceContext(Kind kind) : GdiObject(kind == Kind::Memory ? OBJ_MEMDC : OBJ_DC), kind_(kind) {}

Surface* DeviceContext::surface()
{
    switch (kind_)
    {
    case Kind::Memory:
        return state.bitmap.get() ? state.bitmap->surface.get() : nullptr;
    case Kind::Window:
        return windowSurface_.get();
    default:
        return nullptr;
    }
}

void DeviceContext::setVisibleRegion(const pixman_region32_t* region)
{
    // Null lifts the restriction, unlike an empty region, which hides everything.
    if (!region)
    {
        visible_.reset();
        return;
    }
    visible_ = makeRegion();
    pixman_region32_copy(visible_.get(), const_cast<pixman_region32_t*>(region));
}

// Initialises out itself, so a region already holding data must not be passed. Without a surface
// the result is empty. A 100 by 50 surface with a visible part from x = 80 to 120 leaves 80 to
// 100.
void DeviceContext::drawableRegion(pixman_region32_t* out)
{
    Surface* s = surface();
    if (!s)
    {
        pixman_region32_init(out);
        return;
    }
    pixman_region32_init_rect(out, 0, 0, static_cast<unsigned>(s->width()),
                              static_cast<unsigned>(s->height()));
    if (visible_)
        pixman_region32_intersect(out, out, visible_.get());
    if (state.clip)
        pixman_region32_intersect(out, out, state.clip.get());
}

std::vector<RECT> DeviceContext::drawableRects()
{
    pixman_region32_t region;
    drawableRegion(&region);
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
    std::vector<RECT> rects;
    rects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rects.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    pixman_region32_fini(&region);
    return rects;
}

std::shared_ptr<DeviceContext> contextOf(HDC dc)
{
    std::shared_ptr<GdiObject> object = findObject(dc);
    // The kind check is what makes the static cast below valid.
    if (!object || (object->kind() != OBJ_DC && object->kind() != OBJ_MEMDC))
        return nullptr;
    return std::static_pointer_cast<DeviceContext>(object);
}

} // namespace win32::gdi
