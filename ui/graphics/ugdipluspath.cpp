/*
 * Routes primitives to the innermost open batch and manages the GDI+ session behind it. The two
 * static procedures start and stop the renderer, sharing rendererToken. A closing batch asks
 * getGraphics for the graphics object, which is cached together with its device and context.
 * dropGraphics clears all three and ends the registration with the device; it runs on a change of
 * device or context, when the device goes, and before the renderer stops.
 */
#include "ui/graphics/ugdipluspath.h"

#include "base/onetimeprocedure.h"
#include "base/updatehandler.h"
#include "platform/win32/gdiplus.h"
#include "ui/graphics/ugdiplusbatch.h"
#include "ui/graphics/uphysicaldrawdevice.h"

#include <algorithm>

namespace
{
// Zero while the renderer is not running; start and stop both test it, so repeating either one
// after it succeeded does nothing.
ULONG_PTR rendererToken = 0;

OneTimeProcedure startProcedure(true, UGdiPlusPath::startRenderer, "GDIGraphicDevice", 0);
OneTimeProcedure stopProcedure(false, UGdiPlusPath::stopRenderer, "GDIGraphicDevice", 50);
} // namespace

bool UGdiPlusPath::startRenderer()
{
    if (rendererToken)
        return true;
    const Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&rendererToken, &input, nullptr) != Gdiplus::Ok)
        rendererToken = 0;
    // Without the renderer the devices draw with GDI alone; start-up goes on.
    return true;
}

bool UGdiPlusPath::stopRenderer()
{
    if (rendererToken)
    {
        // The graphics object may not outlive the renderer.
        instance().dropGraphics();
        Gdiplus::GdiplusShutdown(rendererToken);
        rendererToken = 0;
    }
    return true;
}

UGdiPlusPath& UGdiPlusPath::instance()
{
    static UGdiPlusPath service;
    return service;
}

UGdiPlusPath::~UGdiPlusPath()
{
    dropGraphics();
}

bool UGdiPlusPath::addLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    UGdiPlusBatch* scope = currentScope();
    if (!scope)
        return false;
    scope->addLine(x1, y1, x2, y2);
    return true;
}

bool UGdiPlusPath::moveTo(std::int32_t, std::int32_t)
{
    UGdiPlusBatch* scope = currentScope();
    if (!scope)
        return false;
    // The point can be ignored because each segment carries both of its ends.
    scope->startFigure();
    return true;
}

bool UGdiPlusPath::addRect(const Rect& rect)
{
    UGdiPlusBatch* scope = currentScope();
    if (!scope)
        return false;
    scope->addRect(rect);
    return true;
}

Gdiplus::GpGraphics* UGdiPlusPath::getGraphics(UPhysicalDrawDevice& target)
{
    // The same device is not enough, since a graphics object stays bound to the context it was
    // made from.
    if (graphics && device == &target && deviceContext == target.getDC())
        return graphics;
    // Also ends the registration with the old device. If creation then fails, nothing is kept and
    // the next call tries again.
    dropGraphics();
    Gdiplus::GpGraphics* made = nullptr;
    if (Gdiplus::GdipCreateFromHDC(target.getDC(), &made) != Gdiplus::Ok || !made)
        return nullptr;
    Gdiplus::GdipSetSmoothingMode(made, Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GdipSetPixelOffsetMode(made, Gdiplus::PixelOffsetModeNone);
    graphics = made;
    device = &target;
    // The device tells its dependents when it goes only through the update
    // handler; without one the kept pointer would outlive the device.
    UpdateHandler::instance();
    deviceContext = target.getDC();
    device->addDependent(this);
    return graphics;
}

void UGdiPlusPath::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message == 2 && device && changed == device)
        dropGraphics();
}

void UGdiPlusPath::dropGraphics()
{
    if (graphics)
        Gdiplus::GdipDeleteGraphics(graphics);
    // With the members cleared, a further call does nothing, as when the destructor runs after
    // stopRenderer.
    graphics = nullptr;
    if (device)
        device->removeDependent(this);
    device = nullptr;
    deviceContext = nullptr;
}
