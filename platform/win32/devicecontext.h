#pragma once

// A device context: the drawing state (selected objects, colours, modes,
// origins, clip region, current position, path) and the surface it draws on.
// A memory context draws on its selected bitmap; a window context draws on
// the window's client pixels, attached with attachSurface, and the window's
// visible area is given with setVisibleRegion; both are then clipped like a
// bitmap. The display context has no surface.
//
// Threads: one thread at a time uses a context, as on Windows.

#include "platform/win32/gdiobject.h"

#include <memory>
#include <optional>
#include <vector>

namespace win32::gdi
{

struct DcState
{
    Selected<PenObject> pen;
    Selected<BrushObject> brush;
    Selected<GdiObject> font; // a FontObject
    Selected<BitmapObject> bitmap;
    POINT position{0, 0};
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    UINT textAlign = TA_TOP | TA_LEFT;
    int rop2 = R2_COPYPEN;
    int polyFillMode = 1; // ALTERNATE
    int stretchMode = BLACKONWHITE;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT brushOrg{0, 0};
    // The clip region in device pixels; empty optional: no clip region.
    std::shared_ptr<pixman_region32_t> clip;
};

// A path being recorded (BeginPath) or closed (EndPath): figures of device points.
struct DcPath
{
    bool open = false;
    bool closed = false;
    std::vector<std::vector<POINT>> figures;
    std::vector<bool> figureClosed;
};

class DeviceContext : public GdiObject
{
public:
    enum class Kind
    {
        Memory,
        Display,
        Window
    };

    explicit DeviceContext(Kind kind);

    Kind contextKind() const { return kind_; }
    DcState state;
    std::vector<DcState> saved;
    DcPath path;

    // The pixels drawn on; null when the context has none.
    Surface* surface();
    // For window contexts: the window's pixels and the part of them that
    // is visible (device pixels); no visible region means all of it.
    void attachSurface(std::shared_ptr<Surface> surface) { windowSurface_ = std::move(surface); }
    void setVisibleRegion(const pixman_region32_t* region);

    POINT toDevice(POINT logical) const
    {
        return {logical.x - state.windowOrg.x + state.viewportOrg.x,
                logical.y - state.windowOrg.y + state.viewportOrg.y};
    }
    RECT toDevice(const RECT& r) const
    {
        const POINT a = toDevice(POINT{r.left, r.top}), b = toDevice(POINT{r.right, r.bottom});
        return {a.x, a.y, b.x, b.y};
    }
    POINT toLogical(POINT device) const
    {
        return {device.x - state.viewportOrg.x + state.windowOrg.x,
                device.y - state.viewportOrg.y + state.windowOrg.y};
    }

    // The area that may be drawn: the surface, its visible part and the clip
    // region, as rectangles in device pixels sorted by top, then left.
    [[nodiscard]] std::vector<RECT> drawableRects();
    // The same as a region (the caller finishes it with pixman_region32_fini).
    void drawableRegion(pixman_region32_t* out);

private:
    Kind kind_;
    std::shared_ptr<Surface> windowSurface_;
    std::shared_ptr<pixman_region32_t> visible_;
};

// The context behind a handle, or null.
[[nodiscard]] std::shared_ptr<DeviceContext> contextOf(HDC dc);
[[nodiscard]] std::shared_ptr<pixman_region32_t> makeRegion();
// A new window context in its initial state, without a surface yet (see
// attachSurface); deleted with DeleteDC.
[[nodiscard]] HDC createWindowContext();

} // namespace win32::gdi
