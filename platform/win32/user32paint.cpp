/*
 * Keeps each window's update region and erase and internal-paint marks, and turns them into
 * painting. Invalidation adds to the region and wakes the owner thread, whose queue can then find
 * the window through nextWindowToPaint; BeginPaint takes the region over and empties it. This
 * state lives in the window table and is touched only under WindowLock, while messages are sent
 * and queues woken after the lock is released. Scrolling moves both the pixels and the waiting
 * region, and reports what it uncovered.
 */
#include "platform/win32/user32paint.h"

#include "platform/win32/gdiobject.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/messagequeue.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace win32;

namespace
{

// An internal paint request makes WM_PAINT due even with an empty region; BeginPaint then reports
// an empty rcPaint.
bool needsPaint(const Window& window)
{
    return window.internalPaint || pixman_region32_not_empty(window.update.get());
}

// The shared pointer keeps the queue alive during the wake; a thread without a queue is passed
// over.
void wakeOwner(DWORD threadId)
{
    if (std::shared_ptr<MessageQueue> queue = MessageQueue::ofThread(threadId))
        queue->wake();
}

// Adds to (or, validating, takes from) a window's update region; region in client coordinates, null: all.
void changeUpdate(HWND handle, const pixman_region32_t* region, bool validate, bool erase)
{
    DWORD owner = 0;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return;
        // The change is cut to the client area, so the update region never gains parts outside it.
        // In a 200 by 100 client, (150, 50)-(300, 200) adds just (150, 50)-(200, 100).
        const SIZE size = lock.table().clientSize(*window);
        pixman_region32_t change;
        if (region)
        {
            pixman_region32_init(&change);
            pixman_region32_intersect_rect(&change, const_cast<pixman_region32_t*>(region), 0, 0,
                                           static_cast<unsigned>(size.cx), static_cast<unsigned>(size.cy));
        }
        else
            pixman_region32_init_rect(&change, 0, 0, static_cast<unsigned>(size.cx),
                                      static_cast<unsigned>(size.cy));
        if (validate)
        {
            pixman_region32_subtract(window->update.get(), window->update.get(), &change);
            // Validating a part leaves an internal paint request standing; validating the whole
            // window cancels it.
            if (!region)
                window->internalPaint = false;
            // With nothing left to paint there is nothing left to erase, so the mark must not
            // linger for a later invalidation that asked for none.
            if (!pixman_region32_not_empty(window->update.get()))
                window->erasePending = false;
        }
        else if (pixman_region32_not_empty(&change))
        {
            pixman_region32_union(window->update.get(), window->update.get(), &change);
            // An erase once asked for stays pending: a later invalidation without erase does not
            // withdraw it.
            window->erasePending = window->erasePending || erase;
        }
        pixman_region32_fini(&change);
        // Copied out under the lock, since the window may be gone once it is released.
        owner = window->threadId;
    }
    if (!validate)
        wakeOwner(owner);
}

void changeRect(HWND handle, const RECT* rect, bool validate, bool erase)
{
    if (!rect)
    {
        changeUpdate(handle, nullptr, validate, erase);
        return;
    }
    // An empty or inverted rectangle changes nothing. The test must come before the unsigned casts
    // below, which would turn a negative width into a huge one.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    pixman_region32_t region;
    pixman_region32_init_rect(&region, rect->left, rect->top, static_cast<unsigned>(rect->right - rect->left),
                              static_cast<unsigned>(rect->bottom - rect->top));
    changeUpdate(handle, &region, validate, erase);
    pixman_region32_fini(&region);
}

// A snapshot of handles, each top-level window followed by its descendants. Windows may be
// destroyed before the caller gets to them; changeUpdate looks each handle up again and skips the
// missing ones.
std::vector<HWND> allWindows()
{
    std::vector<HWND> all;
    WindowLock lock;
    for (HWND top : lock.table().topLevels())
        if (Window* window = lock.table().find(top))
        {
            all.push_back(top);
            lock.table().collectDescendants(*window, all);
        }
    return all;
}

// Returns false so that callers answering BOOL can set the error and fail in one statement.
bool badWindow()
{
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

// Rectangles that do not overlap give all zeros rather than an inverted result, so the outcome can
// be passed on to the other helpers.
RECT intersection(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{};
    return r;
}

bool isEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Copies the pixels of `to` moved back by (dx, dy) to `to`, inside one
// surface; the source and the destination may overlap.
void movePixels(gdi::Surface& pixels, const RECT& to, int dx, int dy)
{
    // Works in whole bytes per pixel, so a surface of fewer than 8 bits per pixel is left as it
    // is. The caller must make sure that both the target and the source, `to` less (dx, dy), lie
    // inside the surface.
    const int bytes = pixels.bitsPerPixel() / 8;
    if (bytes < 1 || isEmpty(to))
        return;
    const std::size_t length = static_cast<std::size_t>(to.right - to.left) * static_cast<std::size_t>(bytes);
    // Rows are copied away from the direction of the move, so no row is
    // overwritten before it was read.
    const bool downward = dy > 0;
    for (LONG i = 0; i < to.bottom - to.top; ++i)
    {
        // With dy 10 and target rows 10 to 99, row 99 is filled from 89 first, then 98 from 88.
        // Starting at the top would overwrite row 10 before row 20 had read it.
        const LONG y = downward ? to.bottom - 1 - i : to.top + i;
        std::uint8_t* target = pixels.row(static_cast<int>(y)) + static_cast<std::ptrdiff_t>(to.left) * bytes;
        const std::uint8_t* source =
            pixels.row(static_cast<int>(y - dy)) + static_cast<std::ptrdiff_t>(to.left - dx) * bytes;
        // In a purely sideways move the source and target share a row and may overlap, which
        // memcpy does not allow.
        std::memmove(target, source, length);
    }
}

// The caller owns the result and must release it with pixman_region32_fini.
pixman_region32_t regionOf(const RECT& r)
{
    pixman_region32_t region;
    if (isEmpty(r))
        pixman_region32_init(&region);
    else
        pixman_region32_init_rect(&region, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                                  static_cast<unsigned>(r.bottom - r.top));
    return region;
}

} // namespace

namespace win32
{

bool nextWindowToPaint(DWORD threadId, const MessageFilter& filter, HWND& out)
{
    WindowLock lock;
    WindowTable& table = lock.table();
    std::vector<HWND> order;
    for (HWND top : table.topLevels())
    {
        Window* window = table.find(top);
        // A hidden or minimized top-level window drops out together with its whole tree.
        if (!window || !window->visible() || window->iconic)
            continue;
        order.push_back(top);
        table.collectDescendants(*window, order);
    }
    for (HWND handle : order)
    {
        Window* window = table.find(handle);
        // Windows of other threads are skipped, as each thread paints its own. Visibility is
        // tested again here because a descendant, or a parent between it and the top, may be
        // hidden.
        if (window && window->threadId == threadId && needsPaint(*window) && table.reallyVisible(*window) &&
            filter.admits(handle, WM_PAINT))
        {
            // The region is left untouched, so the same window is found again until BeginPaint or
            // a validation empties it. A handler that does neither keeps getting WM_PAINT.
            out = handle;
            return true;
        }
    }
    return false;
}

void invalidateWindow(HWND window, const RECT* rect, bool erase)
{
    changeRect(window, rect, false, erase);
}

} // namespace win32

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    if (!paint)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<pixman_region32_t> region = gdi::makeRegion();
    bool erase = false;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
        {
            badWindow();
            return nullptr;
        }
        // The region is taken and emptied before any message goes out, so whatever is invalidated
        // during the erase or the painting collects in a fresh region and leads to another
        // WM_PAINT.
        pixman_region32_copy(region.get(), window->update.get());
        erase = window->erasePending;
        pixman_region32_clear(window->update.get());
        window->erasePending = false;
        window->internalPaint = false;
    }
    HDC dc = openWindowContext(handle, region.get());
    if (!dc)
        return nullptr;
    const pixman_box32_t* box = pixman_region32_extents(region.get());
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    // The bounds can be larger than the clip: (0, 0)-(10, 10) and (50, 50)-(60, 60) give (0,
    // 0)-(60, 60), though drawing reaches only the two squares.
    paint->rcPaint = RECT{box->x1, box->y1, box->x2, box->y2};
    paint->fErase = TRUE;
    // The window erases through the same clipped context, so pixels outside the update region keep
    // their contents.
    if (erase)
        paint->fErase = SendMessageW(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

// The context in the structure is all that is needed to finish, so hdc must still be the one
// BeginPaint stored.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    return closeWindowContext(paint->hdc) ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (!window)
    {
        for (HWND each : allWindows())
            changeRect(each, nullptr, false, erase != FALSE);
        return TRUE;
    }
    // Checked here because changeRect ignores an unknown window without reporting it.
    if (!IsWindow(window))
        return badWindow();
    changeRect(window, rect, false, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    if (!IsWindow(window))
        return badWindow();
    changeRect(window, rect, true, false);
    return TRUE;
}

BOOL UpdateWindow(HWND handle)
{
    bool paint = false;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return badWindow();
        // Only the decision is made under the lock. The message goes out afterwards, since its
        // handler may run on another thread and needs the lock in BeginPaint; holding it here
        // would leave both waiting.
        paint = needsPaint(*window) && lock.table().reallyVisible(*window);
    }
    if (paint)
        SendMessageW(handle, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    bool pending = false, eraseNow = false;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return badWindow();
        // The box points into the window's own region, so it is read before the lock is released.
        const pixman_box32_t* box = pixman_region32_extents(window->update.get());
        pending = pixman_region32_not_empty(window->update.get());
        if (rect)
            *rect = pending ? RECT{box->x1, box->y1, box->x2, box->y2} : RECT{0, 0, 0, 0};
        eraseNow = erase && pending && window->erasePending;
        // The erase is claimed here, so the next BeginPaint does not repeat it. The region itself
        // stays, and WM_PAINT still follows.
        if (eraseNow)
            window->erasePending = false;
    }
    if (eraseNow)
    {
        HDC dc = GetDC(handle);
        SendMessageW(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(handle, dc);
    }
    return pending ? TRUE : FALSE;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN regionHandle, UINT flags)
{
    if (!handle || !IsWindow(handle))
        return badWindow();
    std::shared_ptr<gdi::RegionObject> region;
    if (regionHandle)
    {
        region = gdi::findObjectOf<gdi::RegionObject>(regionHandle, OBJ_REGION);
        if (!region)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    // The window comes first and its descendants after it, so the updates below paint parents
    // before children.
    std::vector<HWND> windows{handle};
    if (flags & RDW_ALLCHILDREN)
    {
        WindowLock lock;
        if (Window* window = lock.table().find(handle))
            lock.table().collectDescendants(*window, windows);
    }
    for (HWND window : windows)
    {
        // Only the window itself takes the rectangle or region; its children take all of themselves.
        const bool self = window == handle;
        if (flags & (RDW_INVALIDATE | RDW_VALIDATE))
        {
            // When both flags are given, invalidating wins; likewise RDW_NOERASE overrides
            // RDW_ERASE.
            const bool validate = (flags & RDW_VALIDATE) && !(flags & RDW_INVALIDATE);
            const bool erase = (flags & RDW_ERASE) && !(flags & RDW_NOERASE);
            // A region takes precedence over the rectangle when both are passed.
            if (self && region)
                changeUpdate(window, &region->region, validate, erase);
            else
                changeRect(window, self ? rect : nullptr, validate, erase);
        }
        if (flags & RDW_INTERNALPAINT)
        {
            WindowLock lock;
            if (Window* w = lock.table().find(window))
                w->internalPaint = true;
        }
    }
    // A separate pass, so the whole tree is marked before the first handler runs. UpdateWindow
    // looks each handle up anew, so a window destroyed by an earlier handler does no harm.
    if (flags & RDW_UPDATENOW)
        for (HWND window : windows)
            UpdateWindow(window);
    return TRUE;
}

int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateHandle,
                   LPRECT updateRect, UINT flags)
{
    std::shared_ptr<gdi::RegionObject> out;
    if (updateHandle)
    {
        out = gdi::findObjectOf<gdi::RegionObject>(updateHandle, OBJ_REGION);
        if (!out)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
    }
    pixman_region32_t uncovered;
    DWORD owner = 0;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(handle);
        if (!window)
        {
            badWindow();
            return ERROR;
        }
        const SIZE size = table.clientSize(*window);
        const RECT client{0, 0, size.cx, size.cy};
        const RECT area = scroll ? intersection(*scroll, client) : client;
        const RECT limit = clip ? intersection(*clip, client) : client;
        // Where the moved pixels land, and where they come from.
        RECT landed = isEmpty(area) ? RECT{} : RECT{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
        // In a 200 by 100 client moved by dy -10, the area lands at (0, -10)-(200, 90) and is cut
        // to (0, 0)-(200, 90). The cut also keeps the source inside the area, as movePixels
        // requires.
        landed = intersection(landed, limit);
        // A window without a surface has no pixels to move, but its regions are still worked out.
        if (window->surface)
            movePixels(*window->surface, landed, dx, dy);
        // What is left to paint: the area inside the clip that nothing moved into.
        pixman_region32_t landedRegion = regionOf(landed);
        // In the same example (0, 90)-(200, 100) remains, the strip at the bottom.
        uncovered = regionOf(intersection(area, limit));
        pixman_region32_subtract(&uncovered, &uncovered, &landedRegion);
        // What waited to be painted inside the area moves with the pixels.
        pixman_region32_t waiting = regionOf(area);
        // Must be taken before the update region is changed below, and before the uncovered part
        // joins it, or that part would be shifted too.
        pixman_region32_intersect(&waiting, &waiting, window->update.get());
        if (pixman_region32_not_empty(&waiting))
        {
            pixman_region32_t areaRegion = regionOf(area);
            // The old place is removed before the moved part is added, since the two can overlap.
            // A waiting strip (0, 50)-(200, 60) scrolled by dy -10 ends up as (0, 40)-(200, 50).
            pixman_region32_subtract(window->update.get(), window->update.get(), &areaRegion);
            pixman_region32_fini(&areaRegion);
            pixman_region32_translate(&waiting, dx, dy);
            pixman_region32_t limitRegion = regionOf(limit);
            pixman_region32_intersect(&waiting, &waiting, &limitRegion);
            pixman_region32_fini(&limitRegion);
            pixman_region32_union(window->update.get(), window->update.get(), &waiting);
        }
        pixman_region32_fini(&waiting);
        pixman_region32_fini(&landedRegion);
        if (flags & SW_INVALIDATE)
        {
            pixman_region32_union(window->update.get(), window->update.get(), &uncovered);
            if ((flags & SW_ERASE) && pixman_region32_not_empty(&uncovered))
                window->erasePending = true;
        }
        // Moved pixels need showing even if no painting follows.
        if (!isEmpty(landed))
            table.markForPresent(*window);
        owner = window->threadId;
    }
    // The region, the bounds and the answer describe the uncovered part whether or not
    // SW_INVALIDATE was given.
    if (out)
        pixman_region32_copy(&out->region, &uncovered);
    if (updateRect)
    {
        const pixman_box32_t* box = pixman_region32_extents(&uncovered);
        *updateRect = pixman_region32_not_empty(&uncovered) ? RECT{box->x1, box->y1, box->x2, box->y2} : RECT{};
    }
    // Counted before the region is released, as the wake and the answer both depend on it. A move
    // by dx 5 and dy -10 uncovers a left and a bottom strip, two rectangles, hence COMPLEXREGION.
    const int rects = pixman_region32_n_rects(&uncovered);
    pixman_region32_fini(&uncovered);
    if ((flags & SW_INVALIDATE) && rects > 0)
        wakeOwner(owner);
    return rects == 0 ? NULLREGION : rects == 1 ? SIMPLEREGION : COMPLEXREGION;
}
