/*
 * Provides memory contexts to draw on, either over a caller's bitmap or over one desktop-sized
 * bitmap shared by the whole program. A one-time procedure makes the shared bitmap and another
 * releases it. An offscreen over a caller's bitmap has its context from construction, whereas a
 * shared one gets it in activate, is drawn on in window coordinates and is then copied out with
 * copyToDevice. The destructor takes the GDI objects out, deletes an owned context and unregisters
 * from the view. A global count of living shared offscreens decides whether activate may succeed.
 */
#include "ui/graphics/uoffscreen.h"

#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/drawingview.h"
#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/uscreen.h"

#include <algorithm>

namespace
{
HBITMAP sharedHandle = nullptr;
Point sharedSize;
std::int32_t liveShared = 0;

bool createAtStart()
{
    UOffscreen::createSharedBitmap();
    return true;
}

bool releaseAtExit()
{
    UOffscreen::releaseSharedBitmap();
    return true;
}

OneTimeProcedure createProcedure(true, createAtStart, "UOffscreen", 50);
OneTimeProcedure releaseProcedure(false, releaseAtExit, "UOffscreen", 50);
} // namespace

UOffscreen::UOffscreen(DrawingView* view, const Rect& rect) : area(rect), shared(true)
{
    owner = view;
    if (view)
    {
        // The view's local origin is turned into its place in the window: for a view at 30, 40 the
        // rect 0, 0, 100, 50 becomes 30, 40, 130, 90.
        Point origin;
        view->localToWindow(origin);
        area.offsetByPoint(origin);
    }
    // Counted from construction, not from activation, so a nested offscreen that merely exists
    // already blocks activate for both.
    ++liveShared;
}

UOffscreen::UOffscreen(UBitmap* bitmap, DrawingView* view) : bitmap(bitmap)
{
    owner = view;
    if (bitmap)
        area = Rect(0, 0, bitmap->getWidth(), bitmap->getHeight());
    dc = CreateCompatibleDC(nullptr);
    ownsContext = dc != nullptr;
    if (dc && bitmap && bitmap->getHandle())
        previousBitmap = SelectObject(dc, bitmap->getHandle());
}

// ownsContext and registered keep their false defaults and shared is false, so destroying the copy
// neither deletes the context, unregisters the view nor lowers the count.
UOffscreen::UOffscreen(const UOffscreen& other)
    : UPhysicalDrawDevice(other), area(other.area), bitmap(other.bitmap), shared(false)
{
}

UOffscreen::~UOffscreen()
{
    // This has to happen while the context exists. The base destructor restores again after
    // DeleteDC, but by then the handles are null and nothing is left to do.
    restoreGdiObjects();
    if (shared)
        --liveShared;
    // Whatever the order in which shared offscreens go, the one holding a
    // context gives it back.
    if (ownsContext && dc)
    {
        if (previousBitmap)
            SelectObject(dc, previousBitmap);
        DeleteDC(dc);
        dc = nullptr;
    }
    if (registered && owner)
        owner->setTemporaryDrawDevice(this, false);
    registered = false;
    if (bitmap)
        bitmap->changed(1);
}

std::int32_t UOffscreen::getMaxCoordinate()
{
    return std::max(area.right, area.bottom) + 10;
}

bool UOffscreen::activate(bool registerWithView)
{
    // The count includes this offscreen, so 1 means it is alone.
    if (!shared || liveShared > 1)
        return false;
    if (registerWithView && owner && !registered)
    {
        owner->setTemporaryDrawDevice(this, true);
        registered = true;
    }
    if (dc)
        return true;
    if (!sharedHandle && !createSharedBitmap())
        return false;
    // The area lies at window coordinates, so its far corner must fit, not its size: 1900, 0,
    // 2000, 50 is 100 wide but fails on a bitmap 1920 wide.
    if (area.right > sharedSize.x || area.bottom > sharedSize.y)
        return false;
    dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return false;
    ownsContext = true;
    previousBitmap = SelectObject(dc, sharedHandle);
    return true;
}

bool UOffscreen::copyToDevice(UPhysicalDrawDevice* device, const Rect* clipRect, std::int32_t mode)
{
    if (!device)
        return false;
    if (area.isEmpty())
        return true;
    HDC target = device->getDC();
    // The device's own clip region comes back after the copy, so that its
    // selection cache stays true.
    HRGN savedClip = nullptr;
    if (clipRect)
    {
        savedClip = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn answers 1 when the context has a clip region. Otherwise savedClip becomes
        // null, and selecting null after the copy removes clipping again.
        if (savedClip && GetClipRgn(target, savedClip) != 1)
        {
            DeleteObject(savedClip);
            savedClip = nullptr;
        }
        HRGN region = CreateRectRgn(clipRect->left, clipRect->top, clipRect->right, clipRect->bottom);
        SelectClipRgn(target, region);
        if (region)
            DeleteObject(region);
    }
    BitBlt(target, area.left, area.top, area.width(), area.height(), dc, area.left, area.top,
           mode == 2 ? kInvertedXorCopy : SRCCOPY);
    if (clipRect)
    {
        SelectClipRgn(target, savedClip);
        if (savedClip)
            DeleteObject(savedClip);
    }
    return true;
}

bool UOffscreen::copyFromWindow()
{
    DrawingView* window = owner ? owner->getWindow() : nullptr;
    if (!window || !dc)
        return false;
    UScreen screen(window, nullptr);
    BitBlt(dc, area.left, area.top, area.width(), area.height(), screen.getDC(), area.left, area.top,
           SRCCOPY);
    return true;
}

bool UOffscreen::createSharedBitmap()
{
    if (sharedHandle)
        return true;
    const Rect desktop = GraphicsServices::instance().desktopRect();
    if (!bitmapSizeAllowed(desktop.width(), desktop.height()))
        return false;
    // The bitmap takes its colour format from a display context; a new memory context holds a
    // monochrome bitmap and would yield a monochrome one.
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return false;
    sharedHandle = CreateCompatibleBitmap(display, desktop.width(), desktop.height());
    DeleteDC(display);
    if (!sharedHandle)
        return false;
    sharedSize = Point(desktop.width(), desktop.height());
    return true;
}

void UOffscreen::releaseSharedBitmap()
{
    // GDI does not delete a bitmap that is still selected into a context, so no activated shared
    // offscreen may be alive here.
    if (sharedHandle)
        DeleteObject(sharedHandle);
    sharedHandle = nullptr;
    sharedSize = Point();
}

void UOffscreen::recreateSharedBitmap()
{
    // The release must come first, because createSharedBitmap returns at once while a handle
    // exists.
    releaseSharedBitmap();
    createSharedBitmap();
}

HBITMAP UOffscreen::sharedBitmap()
{
    return sharedHandle;
}

Point UOffscreen::sharedBitmapSize()
{
    return sharedSize;
}

std::int32_t UOffscreen::sharedOffscreenCount()
{
    return liveShared;
}
