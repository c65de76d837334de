/*
 * Gives a window an outline and reads it back. Setting stores a private copy of the caller's
 * region under the window table's lock, then tells the presenter and repaints once that lock is
 * released. Reading copies the stored outline into a region the caller already has.
 */
#include "platform/win32/user32windowregion.h"

#include "platform/win32/devicecontext.h"
#include "platform/win32/gdiobject.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

using namespace win32;

int SetWindowRgn(HWND handle, HRGN region, BOOL redraw)
{
    std::shared_ptr<pixman_region32_t> shape;
    if (region)
    {
        auto object = gdi::findObjectOf<gdi::RegionObject>(region, OBJ_REGION);
        if (!object)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        // Copied before the window is looked up, so a stale window handle leaves the caller's
        // region untouched.
        shape = gdi::makeRegion();
        pixman_region32_copy(shape.get(), &object->region);
    }
    bool topLevel = false;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(handle);
        if (!window)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // For a null region this pointer is empty, which drops any earlier outline.
        window->shape = std::move(shape);
        topLevel = window->parent == nullptr;
        if (redraw)
            table.markForPresent(*window);
    }
    // The window owns the region now; its handle is not used again.
    if (region)
        DeleteObject(region);
    // The display's outline changes at once; the pixels when repainted.
    if (topLevel)
        updatePresenter(handle);
    if (redraw)
        RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return 1;
}

int GetWindowRgn(HWND handle, HRGN region)
{
    auto object = gdi::findObjectOf<gdi::RegionObject>(region, OBJ_REGION);
    if (!object)
        return ERROR;
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window || !window->shape)
        return ERROR;
    pixman_region32_copy(&object->region, window->shape.get());
    const int n = pixman_region32_n_rects(&object->region);
    // No rectangles means an empty region and one a plain box; an L-shape needs at least two, so
    // it answers COMPLEXREGION.
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
