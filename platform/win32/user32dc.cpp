/*
 * Hands out drawing contexts for windows and takes them back. Opening attaches the window's
 * surface to a new context and records which window it belongs to; closing uses that record to
 * mark the window for presenting. ReleaseDC tries the record first and then falls back to display
 * contexts.
 */
#include "platform/win32/user32dc.h"

#include "platform/win32/devicecontext.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <mutex>
#include <unordered_map>

namespace
{

struct WindowContexts
{
    std::mutex lock; // guards byContext
    std::unordered_map<HDC, HWND> byContext;
};

WindowContexts& windowContexts()
{
    static WindowContexts* contexts = new WindowContexts; // never destroyed: contexts may outlive statics
    return *contexts;
}

} // namespace

namespace win32
{

HDC openWindowContext(HWND window, const pixman_region32_t* visible)
{
    // The shared pointer keeps the surface alive after the window lock is released.
    std::shared_ptr<gdi::Surface> surface;
    {
        WindowLock lock;
        Window* w = lock.table().find(window);
        if (!w)
            return nullptr;
        surface = lock.table().surfaceOf(*w);
    }
    HDC dc = gdi::createWindowContext();
    std::shared_ptr<gdi::DeviceContext> context = gdi::contextOf(dc);
    if (!context)
        return nullptr;
    context->attachSurface(surface);
    context->setVisibleRegion(visible);
    WindowContexts& contexts = windowContexts();
    std::lock_guard guard(contexts.lock);
    contexts.byContext[dc] = window;
    return dc;
}

bool closeWindowContext(HDC dc)
{
    HWND window = nullptr;
    {
        WindowContexts& contexts = windowContexts();
        std::lock_guard guard(contexts.lock);
        auto found = contexts.byContext.find(dc);
        // An unrecorded context is left untouched, so ReleaseDC can still examine it.
        if (found == contexts.byContext.end())
            return false;
        window = found->second;
        contexts.byContext.erase(found);
    }
    DeleteDC(dc);
    WindowLock lock;
    // The window may have been destroyed while its context was open; then there is nothing to
    // present.
    if (Window* w = lock.table().find(window))
        lock.table().markForPresent(*w);
    return true;
}

} // namespace win32

HDC GetDC(HWND window)
{
    if (window)
        return win32::openWindowContext(window, nullptr);
    return CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
}

int ReleaseDC(HWND, HDC dc)
{
    if (win32::closeWindowContext(dc))
        return 1;
    std::shared_ptr<win32::gdi::DeviceContext> context = win32::gdi::contextOf(dc);
    // Other kinds, such as memory contexts, are not deleted here and answer 0.
    if (!context || context->contextKind() != win32::gdi::DeviceContext::Kind::Display)
        return 0;
    return DeleteDC(dc) ? 1 : 0;
}
