#pragma once

// UGdiPlusPath: the anti-aliasing service of the drawing core. While a
// batch scope (UGdiPlusBatch) is open, the physical devices hand it their
// solid line segments and plain rectangle fills instead of drawing them with
// GDI; the scope renders what it collected in one pass through the second
// renderer, anti-aliased and blended by the pen's and brush's alpha. Without
// an open scope every query answers false and the devices draw as usual.
//
// The service keeps one graphics object of the renderer, made for the device
// it draws on last, and drops it when that device goes (it listens to the
// device as a dependent).
//
// The start-up procedure "GDIGraphicDevice" (order 0) starts the renderer;
// the exit procedure of that name (order 50) stops it.
//
// Threads: main thread only, like all drawing.

#include "base/cmobject.h"
#include "base/rect.h"

#include <cstdint>
#include <vector>

namespace Gdiplus
{
class GpGraphics;
}
class UGdiPlusBatch;
class UPhysicalDrawDevice;

class UGdiPlusPath : public CmObject
{
public:
    UGdiPlusPath(const UGdiPlusPath&) = delete;
    UGdiPlusPath& operator=(const UGdiPlusPath&) = delete;
    ~UGdiPlusPath() override;

    // The one service, made on first use.
    static UGdiPlusPath& instance();

    // Each answers false when no scope is open; otherwise the primitive goes
    // to the innermost open scope.
    // A segment of the current figure.
    bool addLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Starts a new figure; the point itself is not stored.
    bool moveTo(std::int32_t x, std::int32_t y);
    bool addRect(const Rect& rect);

    // The graphics object for the device, made (anti-aliased, no pixel
    // offset) when the one kept was made for another device or none is kept.
    // Null when the renderer cannot make one (not started).
    Gdiplus::GpGraphics* getGraphics(UPhysicalDrawDevice& device);
    bool hasGraphics() const { return graphics != nullptr; }

    // Drops the graphics object when its device is being destroyed.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Start and stop the renderer for drawing (nested with other users).
    static bool startRenderer();
    static bool stopRenderer();

private:
    friend class UGdiPlusBatch;
    UGdiPlusPath() = default;
    void dropGraphics();
    UGdiPlusBatch* currentScope() const { return scopes.empty() ? nullptr : scopes.back(); }

    Gdiplus::GpGraphics* graphics = nullptr;
    UPhysicalDrawDevice* device = nullptr;
    // The device's context when the graphics object was made: a device that
    // draws on another context now needs a new graphics object.
    void* deviceContext = nullptr;
    // The open scopes, innermost last.
    std::vector<UGdiPlusBatch*> scopes;
};
