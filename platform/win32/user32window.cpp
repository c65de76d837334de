/*
 * Implements the window calls over one shared WindowTable: classes, creation and destruction,
 * placement and stacking, visibility, family links, searches and coordinate mapping. The table is
 * reached through WindowLock in short scopes, and messages and enumeration callbacks run after the
 * lock is released, because a window procedure may call back into these functions. That procedure
 * may also destroy the window, so code that goes on after a send looks the handle up again instead
 * of keeping its Window pointer. SetWindowPos, ShowWindow, DestroyWindow and moves made by the
 * display all go through setWindowPos, which changes the table, then tells the presenter and the
 * window.
 */
#include "platform/win32/user32window.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32resource.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/menubar.h"
#include "platform/win32/messagequeue.h"
#include "platform/win32/sessionwindows.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32monitor.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <algorithm>
#include <cstring>

using namespace win32;

namespace
{

// Flags of WINDOWPOS that Windows adds itself: the client area did not move
// or change size, so the default procedure sends no WM_MOVE or WM_SIZE.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
// Our own: the display moved the window, so the display is not told again.
constexpr UINT SWP_FROMDISPLAY = 0x40000000;

// The spot of the next window placed with CW_USEDEFAULT: windows cascade.
int defaultPlacements = 0;

// Returns false so that a caller can set the error and leave in one statement: the value becomes
// FALSE or 0 in the caller's return type. Functions that return a handle call it and then return
// nullptr themselves.
bool invalidHandle()
{
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

// The right and bottom edges are outside: with left 0 and right 10, x = 9 is in and x = 10 is not.
// Neighbouring rectangles therefore never share a point, and an empty one contains none.
bool rectContains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The window's rectangle in screen coordinates.
RECT screenRectLocked(WindowTable& table, const Window& window)
{
    // window.rect is relative to the parent, so just its size is taken from it and the position
    // comes from the table. A rect of {10, 10, 110, 60} whose origin on the screen is (300, 200)
    // gives {300, 200, 400, 250}.
    const POINT origin = table.windowOrigin(window);
    return RECT{origin.x, origin.y, origin.x + window.rect.right - window.rect.left,
                origin.y + window.rect.bottom - window.rect.top};
}

// The client area's top-left in the parent's client coordinates (the screen for top-level windows).
POINT clientPositionLocked(WindowTable& table, const Window& window)
{
    // The client rectangle is measured from the window's own corner, so adding the window's
    // position gives the parent's coordinates: a window at left 50 with a client left of 4 has its
    // client area at 54.
    const RECT client = table.clientInWindow(window);
    return POINT{window.rect.left + client.left, window.rect.top + client.top};
}

// Sends to a window of the calling thread; nothing to one that is gone.
LRESULT send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageW(window, message, wParam, lParam);
}

// WM_PARENTNOTIFY goes up the chain of parents of a child without WS_EX_NOPARENTNOTIFY.
void notifyParents(HWND child, WORD event)
{
    // The first parent and the child's id are copied out under the lock, so that the sends below
    // run without it.
    HWND parent = nullptr;
    LONG_PTR id = 0;
    {
        WindowLock lock;
        Window* window = lock.table().find(child);
        if (!window || !window->isChild() || (window->exStyle & WS_EX_NOPARENTNOTIFY))
            return;
        parent = window->parent;
        id = window->id;
    }
    while (parent)
    {
        // Each ancestor gets the id and handle of the child the event is about, not those of the
        // level in between.
        send(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<WORD>(id)),
             reinterpret_cast<LPARAM>(child));
        WindowLock lock;
        // The parent just notified may have been destroyed by its own procedure, so it is looked
        // up afresh. The climb ends at a window that is gone, is not a child, or has
        // WS_EX_NOPARENTNOTIFY itself.
        Window* window = lock.table().find(parent);
        if (!window || !window->isChild() || (window->exStyle & WS_EX_NOPARENTNOTIFY))
            return;
        parent = window->parent;
    }
}

// The region of a window uncovered by a size change, invalidated after it.
void invalidateAfterResize(HWND handle, SIZE before, SIZE after)
{
    UINT classStyle = 0;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return;
        classStyle = window->windowClass->info.style;
    }
    // A class with these styles draws its content relative to its size, so a change in that
    // direction makes the whole client area out of date, also when the window shrinks.
    if (((classStyle & CS_HREDRAW) && before.cx != after.cx) ||
        ((classStyle & CS_VREDRAW) && before.cy != after.cy))
    {
        invalidateWindow(handle, nullptr, true);
        return;
    }
    // Otherwise only the strips gained need painting. Growing from 100x50 to 120x80 invalidates
    // {100, 0, 120, 80} and {0, 50, 120, 80}; the corner both cover does no harm. Shrinking
    // invalidates nothing here.
    if (after.cx > before.cx)
    {
        const RECT right{before.cx, 0, after.cx, after.cy};
        invalidateWindow(handle, &right, true);
    }
    if (after.cy > before.cy)
    {
        const RECT bottom{0, before.cy, after.cx, after.cy};
        invalidateWindow(handle, &bottom, true);
    }
}

// Whether a top-level window is owned, directly or through its owners, by another.
bool isOwnedBy(WindowTable& table, const Window& window, HWND owner)
{
    // The walk follows owner links, not parents, and starts at the window's owner, so a window
    // does not count as owned by itself.
    for (Window* up = table.find(window.owner); up; up = table.find(up->owner))
        if (up->handle == owner)
            return true;
    return false;
}

// An owned window is above its owner, always: a dialog never hides behind
// the window it belongs to, whichever of the two came to the top last. The
// windows owned by the one just placed follow it above, keeping their order
// among themselves.
void keepOwnedAbove(WindowTable& table, std::vector<HWND>& siblings, HWND placed)
{
    // The front of siblings is the top of the stack. With D1 and D2 owned by P, [D1, A, P, D2]
    // becomes [A, D1, D2, P]: both land directly above P and D1 stays above D2.
    std::vector<HWND> owned;
    for (HWND h : siblings)
        if (Window* w = table.find(h); w && h != placed && isOwnedBy(table, *w, placed))
            owned.push_back(h);
    if (owned.empty())
        return;
    for (HWND h : owned)
        std::erase(siblings, h);
    // Searched after the erasing, which moves elements and makes earlier iterators invalid. The
    // placed window was left out of the owned list, so it is still there to be found.
    const auto at = std::find(siblings.begin(), siblings.end(), placed);
    siblings.insert(at, owned.begin(), owned.end());
}

// Where the window goes among its siblings; the ownership rules come after.
void placeAmongSiblings(WindowTable& table, std::vector<HWND>& siblings, Window& window, HWND insertAfter)
{
    // Top-most windows stay above the others.
    auto firstOrdinary = std::find_if(siblings.begin(), siblings.end(),
                                      [&](HWND h)
                                      {
                                          // The top-most windows form one run at the front of the
                                          // list, and the search stops at the first entry that
                                          // does not belong to it.
                                          Window* w = table.find(h);
                                          return !w || !(w->exStyle & WS_EX_TOPMOST);
                                      });
    if (insertAfter == HWND_BOTTOM)
    {
        siblings.push_back(window.handle);
        return;
    }
    // These three mean the top of the window's own group, which its WS_EX_TOPMOST bit decides. In
    // [T1, T2, A, B], with T1 and T2 top-most, an ordinary window goes in before A and a top-most
    // one before T1.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
    {
        siblings.insert((window.exStyle & WS_EX_TOPMOST) ? siblings.begin() : firstOrdinary, window.handle);
        return;
    }
    // Any other value names the sibling that will be directly above the window, hence the place
    // one further back in the list.
    auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
    siblings.insert(after == siblings.end() ? siblings.begin() : after + 1, window.handle);
}

// Moves a window to a new place in its sibling list and then applies the top-most and ownership
// rules. The caller holds the lock. The handle need not be in the list yet, which is how
// CreateWindowExW and SetParent use it.
void placeInZOrder(WindowTable& table, Window& window, HWND insertAfter)
{
    std::vector<HWND>& siblings = table.siblingsOf(window);
    std::erase(siblings, window.handle);
    const bool topLevel = !window.parent;
    // The style bit has to be settled before placeAmongSiblings runs, since that function reads it
    // to choose the group. For a child, both values simply mean the top of its siblings and leave
    // the style alone.
    if (insertAfter == HWND_TOPMOST && topLevel)
        window.exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST && topLevel)
        window.exStyle &= ~WS_EX_TOPMOST;
    // The windows a top-most window owns are top-most too, so that they can
    // be above it.
    if (topLevel && !window.messageOnly)
        if (Window* owner = table.find(window.owner); owner && (owner->exStyle & WS_EX_TOPMOST))
            window.exStyle |= WS_EX_TOPMOST;
    placeAmongSiblings(table, siblings, window, insertAfter);
    if (topLevel && !window.messageOnly)
    {
        // What it owns follows it into the top-most windows, and out of them
        // when it is made an ordinary window.
        const bool intoTopMost = (window.exStyle & WS_EX_TOPMOST) != 0;
        // The windows it owns are touched in two cases: it is top-most now, or the call asked for
        // an ordinary window. A plain HWND_TOP on an ordinary window leaves their styles as they
        // are.
        if (intoTopMost || insertAfter == HWND_NOTOPMOST)
            for (HWND h : siblings)
                if (Window* w = table.find(h); w && isOwnedBy(table, *w, window.handle))
                    w->exStyle = intoTopMost ? w->exStyle | WS_EX_TOPMOST : w->exStyle & ~WS_EX_TOPMOST;
        keepOwnedAbove(table, siblings, window.handle);
        // Placed below its owner (or its owner above it): it goes just above the owner.
        if (Window* owner = table.find(window.owner))
        {
            // Both positions are searched again because keepOwnedAbove has just rearranged the
            // list. In [P, D] with D owned by P, P stands before D, meaning above it, so the
            // owner's windows are lifted and the list becomes [D, P].
            const auto self = std::find(siblings.begin(), siblings.end(), window.handle);
            const auto ownerAt = std::find(siblings.begin(), siblings.end(), owner->handle);
            if (ownerAt < self)
                keepOwnedAbove(table, siblings, owner->handle);
        }
    }
}

// What setWindowPos finds out under the lock and still needs once the lock is released, when the
// Window pointer may no longer be used.
struct PositionChange
{
    bool moved = false;
    bool sized = false;
    bool shown = false;
    bool hidden = false;
    bool topLevel = false;
    SIZE clientBefore{};
    SIZE clientAfter{};
};

// Works in two locked steps with WM_WINDOWPOSCHANGING between them: the first completes the
// request, the second applies whatever the window's procedure left in pos. The side effects follow
// without the lock: the leaving notice, invalidation, the presenter, WM_WINDOWPOSCHANGED and last
// the activation. Owner and top-most rules are left to placeInZOrder.
BOOL setWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WINDOWPOS pos{handle, insertAfter, x, y, std::max(width, 0), std::max(height, 0), flags};
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return invalidHandle();
        // Callers pass zeros along with SWP_NOMOVE and SWP_NOSIZE. The present values replace
        // them, because the second step applies the rectangle in pos without looking at these
        // flags again; the zeros would otherwise move the window to the corner or empty it.
        if (flags & SWP_NOMOVE)
        {
            pos.x = window->rect.left;
            pos.y = window->rect.top;
        }
        if (flags & SWP_NOSIZE)
        {
            pos.cx = window->rect.right - window->rect.left;
            pos.cy = window->rect.bottom - window->rect.top;
        }
    }
    // The procedure receives the address of pos and may edit it. From here pos.flags decides on
    // showing, hiding and stacking, while the caller's own flags still decide on activation and on
    // telling the display.
    if (!(flags & SWP_NOSENDCHANGING))
        send(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));

    PositionChange change;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(handle);
        if (!window)
            return invalidHandle();
        change.topLevel = !window->parent;
        // The old client position and size must be measured before the rectangle is replaced,
        // since both are derived from it.
        const POINT clientBefore = clientPositionLocked(table, *window);
        change.clientBefore = table.clientSize(*window);
        // Sizes are clamped to zero a second time because the procedure may have put negative ones
        // into pos.
        const RECT wanted{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
        change.moved = wanted.left != window->rect.left || wanted.top != window->rect.top;
        change.sized = wanted.right - wanted.left != window->rect.right - window->rect.left ||
                       wanted.bottom - wanted.top != window->rect.bottom - window->rect.top;
        window->rect = wanted;
        // A flag that asks for the state the window is already in changes nothing and records no
        // change. When both flags are set on a hidden window, showing wins.
        if ((pos.flags & SWP_SHOWWINDOW) && !window->visible())
        {
            window->style |= WS_VISIBLE;
            change.shown = true;
        }
        else if ((pos.flags & SWP_HIDEWINDOW) && window->visible())
        {
            window->style &= ~WS_VISIBLE;
            change.hidden = true;
        }
        if (!(pos.flags & SWP_NOZORDER))
            placeInZOrder(table, *window, pos.hwndInsertAfter);
        const POINT clientAfter = clientPositionLocked(table, *window);
        change.clientAfter = table.clientSize(*window);
        // The flags added here describe what really happened, so that the receiver of
        // WM_WINDOWPOSCHANGED can rely on them. Moving a window without resizing it leaves
        // SWP_NOCLIENTMOVE off and sets SWP_NOCLIENTSIZE and SWP_NOSIZE.
        if (clientAfter.x == clientBefore.x && clientAfter.y == clientBefore.y)
            pos.flags |= SWP_NOCLIENTMOVE;
        if (change.clientAfter.cx == change.clientBefore.cx &&
            change.clientAfter.cy == change.clientBefore.cy)
            pos.flags |= SWP_NOCLIENTSIZE;
        if (!change.moved)
            pos.flags |= SWP_NOMOVE;
        if (!change.sized)
            pos.flags |= SWP_NOSIZE;
        // The composition of the top-level window changes with any child's place or visibility.
        table.markForPresent(*window);
    }
    // Done after WS_VISIBLE is cleared in the table and after the lock is released.
    if (change.hidden)
        windowLeaving(handle, Leaving::Hidden);
    if (!(pos.flags & SWP_NOCLIENTSIZE))
        invalidateAfterResize(handle, change.clientBefore, change.clientAfter);
    if (change.topLevel && !(flags & SWP_FROMDISPLAY))
        updatePresenter(handle);
    // The procedure may hide or destroy the window while handling this message. The
    // IsWindowVisible test below then fails, and such a window is not activated.
    send(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Without SWP_NOACTIVATE a visible top-level window becomes the active one.
    if (change.topLevel && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_FROMDISPLAY)) &&
        IsWindowVisible(handle))
        activateWindow(handle, WA_ACTIVE);
    return TRUE;
}

// Reads size bytes at a byte offset into the window's extra memory, and reports through ok whether
// the whole range lies inside it. With 8 extra bytes and a size of 4, index 4 fits (4 + 4 = 8) and
// index 5 does not. setLong uses the same check before it writes.
LONG_PTR readExtra(const Window& window, int index, std::size_t size, bool& ok)
{
    ok = index >= 0 && static_cast<std::size_t>(index) + size <= window.extraBytes.size();
    if (!ok)
        return 0;
    // A 32-bit value is read as a signed LONG and widened with its sign. The copy goes through
    // memcpy since the offset need not be aligned.
    if (size == sizeof(LONG))
    {
        LONG value = 0;
        std::memcpy(&value, window.extraBytes.data() + index, size);
        return value;
    }
    LONG_PTR value = 0;
    std::memcpy(&value, window.extraBytes.data() + index, size);
    return value;
}

// Reads a named field of the window, or its extra bytes when the index is none of the named ones.
// The size matters for the extra bytes alone; named fields come back at full width and
// GetWindowLongW narrows them.
LONG_PTR getLong(HWND handle, int index, std::size_t size)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window)
        return invalidHandle();
    switch (index)
    {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWLP_ID:
        return window->id;
    case GWL_STYLE:
        // The cast to LONG makes the result signed: a style with WS_POPUP, the highest bit, comes
        // back negative.
        return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    default:
    {
        bool ok = false;
        const LONG_PTR value = readExtra(*window, index, size, ok);
        if (!ok)
            SetLastError(ERROR_INVALID_INDEX);
        // Zero can be a stored value as well as a failure. Success does not clear the last error,
        // so a caller who must tell them apart has to clear it before the call.
        return value;
    }
    }
}

// Passed by address with both style messages. The procedure may change styleNew during
// WM_STYLECHANGING, and setLong stores what it finds there afterwards.
struct STYLESTRUCT
{
    DWORD styleOld;
    DWORD styleNew;
};

// Replaces one field and returns its previous value. The two styles take a path of their own
// because they send messages, which must happen outside the lock; the other fields are exchanged
// in a single locked step.
LONG_PTR setLong(HWND handle, int index, LONG_PTR value, std::size_t size)
{
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
    {
        const LONG_PTR old = getLong(handle, index, size);
        // An old style of 0 is possible, so the value from getLong does not show whether the
        // window exists. For an unknown handle getLong has already set the error.
        if (!IsWindow(handle))
            return 0;
        STYLESTRUCT styles{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        send(handle, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&styles));
        {
            // The window may have been destroyed while it handled WM_STYLECHANGING, so it is
            // looked up again.
            WindowLock lock;
            Window* window = lock.table().find(handle);
            if (!window)
                return 0;
            (index == GWL_STYLE ? window->style : window->exStyle) = styles.styleNew;
        }
        send(handle, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&styles));
        // Layering and a top-level window's frame show on the screen: the presenter hears of them.
        constexpr DWORD frameStyles = WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU |
                                      WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        // The exclusive or keeps just the bits that differ. Going from WS_CAPTION to no frame at
        // all leaves WS_CAPTION set here and reaches the presenter; toggling WS_DISABLED does not.
        const DWORD changed = styles.styleOld ^ styles.styleNew;
        if ((index == GWL_EXSTYLE && (changed & (WS_EX_LAYERED | WS_EX_DLGMODALFRAME))) ||
            (index == GWL_STYLE && (changed & frameStyles)))
            updatePresenter(handle);
        return old;
    }
    LONG_PTR old = 0;
    bool ownerChanged = false;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return invalidHandle();
        switch (index)
        {
        case GWLP_WNDPROC:
            // A null procedure is refused before anything is stored, so the window keeps the one
            // it has.
            if (!value)
            {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(window->procedure);
            window->procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(window->instance);
            window->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_HWNDPARENT:
            old = reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
            // For a window with a parent the old value is returned and nothing changes, as moving
            // between parents is the work of SetParent. For the others this replaces the owner and
            // leaves the stacking order as it is.
            if (!window->parent)
            {
                window->owner = reinterpret_cast<HWND>(value);
                ownerChanged = true;
            }
            break;
        case GWLP_ID:
            old = window->id;
            window->id = value;
            break;
        case GWLP_USERDATA:
            old = window->userData;
            window->userData = value;
            break;
        default:
        {
            bool ok = false;
            // The read also checks the range, which keeps the write below within the extra bytes.
            old = readExtra(*window, index, size, ok);
            if (!ok)
            {
                SetLastError(ERROR_INVALID_INDEX);
                return 0;
            }
            if (size == sizeof(LONG))
            {
                // The value is cut to a LONG first so that exactly four bytes are written and the
                // neighbouring extra bytes keep their content.
                const LONG narrow = static_cast<LONG>(value);
                std::memcpy(window->extraBytes.data() + index, &narrow, size);
            }
            else
                std::memcpy(window->extraBytes.data() + index, &value, size);
        }
        }
    }
    // Held back until here because the presenter is told without the lock.
    if (ownerChanged)
        updatePresenter(handle);
    return old;
}

// Calls the procedure for each window of a list taken beforehand (the
// procedure may create or destroy windows), skipping those gone meanwhile;
// FALSE when the procedure stops the walk.
BOOL callEach(const std::vector<HWND>& windows, WNDENUMPROC procedure, LPARAM lParam)
{
    for (HWND window : windows)
        if (IsWindow(window) && !procedure(window, lParam))
            return FALSE;
    return TRUE;
}

} // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    // Called first here, in GetClassInfoExW and in CreateWindowExW, so the system's classes are
    // asked for whichever of the three a program uses first.
    registerSystemClasses();
    if (!windowClass)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return WindowClassTable::instance().add(*windowClass);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    return WindowClassTable::instance().remove(className, instance) ? TRUE : FALSE;
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW out)
{
    registerSystemClasses();
    std::shared_ptr<WindowClass> found = WindowClassTable::instance().find(className, instance);
    // A missing output structure is reported with the same error as an unknown class.
    if (!found || !out)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = found->info;
    // The class atom serves as the TRUE result, so a caller should test for nonzero and not
    // compare with TRUE.
    return found->atom;
}

int GetClassNameW(HWND handle, LPWSTR buffer, int count)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window)
        return invalidHandle();
    if (!buffer || count <= 0)
        return 0;
    // count includes the terminator. A name of 4 characters with a count of 3 is cut to 2
    // characters plus the terminator, and 2 is returned.
    const int copied = std::min(count - 1, static_cast<int>(window->windowClass->name.size()));
    std::copy_n(window->windowClass->name.data(), copied, buffer);
    buffer[copied] = 0;
    return copied;
}

ULONG_PTR GetClassLongPtrW(HWND handle, int index)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window)
        return static_cast<ULONG_PTR>(invalidHandle());
    // The background brush is the one class value available here, for reading as for writing; any
    // other index fails with ERROR_INVALID_INDEX.
    if (index != GCLP_HBRBACKGROUND)
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return reinterpret_cast<ULONG_PTR>(window->windowClass->info.hbrBackground);
}

ULONG_PTR SetClassLongPtrW(HWND handle, int index, LONG_PTR value)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window)
        return static_cast<ULONG_PTR>(invalidHandle());
    if (index != GCLP_HBRBACKGROUND)
    {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The reference leads into the class, which its windows share, so a new brush applies to the
    // other windows of the class as well. The old handle is returned and not deleted.
    HBRUSH& background = window->windowClass->info.hbrBackground;
    const auto old = reinterpret_cast<ULONG_PTR>(background);
    background = reinterpret_cast<HBRUSH>(value);
    return old;
}

// Checks the request, builds the Window object, enters it in the table and then sends the creation
// messages in order: WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE. Showing comes
// last. The procedure can refuse or destroy the window on the way, so the result is null unless
// the window still exists at the end.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    registerSystemClasses();
    // A thread that makes a window has a queue from then on: its window's messages go there.
    (void)MessageQueue::current();
    std::shared_ptr<WindowClass> windowClass = WindowClassTable::instance().find(className, instance);
    if (!windowClass)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // HWND_MESSAGE is a marker and not a window. It is remembered and replaced by null, so the
    // tests of the parent below do not reject it as an unknown handle.
    const bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly)
        parent = nullptr;
    // A window made as an MDI child is a child of the MDI client it names as parent.
    if ((exStyle & WS_EX_MDICHILD) && parent && !messageOnly)
        style = (style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
    // Tested after the MDI adjustment, which may have added WS_CHILD. Message-only windows are
    // excused, since their parent was set to null above.
    if ((style & WS_CHILD) && !parent && !messageOnly)
    {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (parent && !IsWindow(parent))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }

    // The object is filled in before it enters the table. Until then no other thread can find it,
    // so no lock is needed.
    auto window = std::make_shared<Window>();
    window->threadId = GetCurrentThreadId();
    window->windowClass = windowClass;
    // The window gets its own copy of the procedure. Replacing it through GWLP_WNDPROC later
    // affects this window and not the others of its class.
    window->procedure = windowClass->info.lpfnWndProc;
    window->instance = instance;
    window->exStyle = exStyle;
    window->extraBytes.assign(static_cast<std::size_t>(windowClass->info.cbWndExtra), 0);
    window->messageOnly = messageOnly;
    window->update = gdi::makeRegion();
    // Needs a real parent as well as the style, so a message-only window with WS_CHILD is not
    // treated as a child below.
    const bool child = (style & WS_CHILD) && parent;
    // An overlapped window always has a caption and clips its siblings.
    window->style =
        (style & ~WS_VISIBLE) | (!child && !(style & WS_POPUP) ? WS_CAPTION | WS_CLIPSIBLINGS : 0);
    if (child)
    {
        window->parent = parent;
        // For a child the menu argument carries its numeric id, the one GetDlgItem searches for.
        // Other windows get a real menu from it.
        window->id = reinterpret_cast<LONG_PTR>(menu);
    }
    else
    {
        // Owners are top-level windows: if the caller names a button inside a dialog, the dialog's
        // root window becomes the owner.
        window->owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        window->menu = menu;
    }

    if (!child)
    {
        const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (x == CW_USEDEFAULT)
        {
            // The step is the caption's 19 plus the frame's 4, so 23 pixels. The first window goes
            // to (0, 0), the third to (46, 46), and the ninth starts again at (0, 0). The y
            // argument is ignored when x is CW_USEDEFAULT.
            const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
            const int spot = defaultPlacements++ % 8;
            x = step * spot;
            y = step * spot;
        }
        if (width == CW_USEDEFAULT)
        {
            // Three quarters of the screen in each direction, whatever height was passed: 768x576
            // on a screen of 1024x768.
            width = screen.cx * 3 / 4;
            height = screen.cy * 3 / 4;
        }
    }
    else
    {
        // Default placement applies to windows without a parent. A child gets position zero and an
        // empty size instead.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
    }
    window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};

    HWND handle = nullptr;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        // The window must be in the table before its first message, because its procedure will
        // call back with this handle.
        handle = table.add(window);
        std::vector<HWND>& siblings = table.siblingsOf(*window);
        // Children line up in the order they were made; a new top-level window comes to the top.
        if (child)
            siblings.push_back(handle);
        else
            placeInZOrder(table, *window, HWND_TOP);
    }
    // Balanced by the decrease in DestroyWindow. The failure paths below therefore leave through
    // DestroyWindow and not by dropping the window directly.
    WindowClassTable::instance().countWindow(*windowClass, +1);

    // The procedure sees the arguments after adjustment: default positions and sizes are resolved,
    // and HWND_MESSAGE has become null. The style still includes WS_VISIBLE although the window is
    // not visible yet.
    CREATESTRUCTW create{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    if (!child && (window->style & (WS_THICKFRAME | WS_CAPTION)))
    {
        MINMAXINFO limits{};
        send(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    }
    // Zero refuses the window. Its created flag is still false, so DestroyWindow sends it
    // WM_NCDESTROY but no WM_DESTROY.
    if (!send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)))
    {
        DestroyWindow(handle);
        return nullptr;
    }
    {
        WindowLock lock;
        // Set before WM_CREATE is sent, so a window that answers -1 there does receive WM_DESTROY
        // and can release what it had already set up.
        if (Window* made = lock.table().find(handle))
            made->created = true;
    }
    RECT calc = window->rect;
    send(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if (send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without returning -1.
    if (!IsWindow(handle))
        return nullptr;
    notifyParents(handle, static_cast<WORD>(WM_CREATE));
    POINT clientPosition{};
    // Measured now and not taken from the arguments, since the procedure or a notified parent may
    // have moved or resized the window.
    SIZE clientSize{};
    {
        WindowLock lock;
        Window* made = lock.table().find(handle);
        if (!made)
            return nullptr;
        clientPosition = clientPositionLocked(lock.table(), *made);
        clientSize = lock.table().clientSize(*made);
    }
    send(handle, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(clientSize.cx), static_cast<WORD>(clientSize.cy)));
    send(handle, WM_MOVE, 0, pointToLParam(clientPosition.x, clientPosition.y));
    invalidateWindow(handle, nullptr, true);
    if (!child && !messageOnly)
    {
        updatePresenter(handle);
        publishSessionWindow(handle, windowClass->name);
    }
    // WS_VISIBLE was kept out of the stored style until now. ShowWindow therefore sees a hidden
    // window and goes through WM_SHOWWINDOW and setWindowPos as for any later showing.
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return IsWindow(handle) ? handle : nullptr;
}

// Takes a window down in a fixed order: the windows it owns, hiding, the notice to its parents,
// WM_DESTROY to the tree, and then WM_NCDESTROY and removal from the table. The window stays in
// the table until its own turn in the last loop, so its procedure can still use the handle during
// the earlier messages.
BOOL DestroyWindow(HWND handle)
{
    std::vector<HWND> owned;
    bool wasVisible = false;
    bool withdrawing = false;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(handle);
        if (!window)
            return invalidHandle();
        // Only the thread that created the window may destroy it, since the messages and the
        // timers below belong to that thread's queue.
        if (window->threadId != GetCurrentThreadId())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // The flag stops recursion: a procedure that calls DestroyWindow again while it is being
        // destroyed gets TRUE at once, and the messages are not sent twice.
        if (window->destroying)
            return TRUE;
        window->destroying = true;
        wasVisible = window->visible();
        withdrawing = !window->parent && !window->messageOnly;
        // The owned windows are only listed here. Destroying them sends messages and changes the
        // very list being walked, so it waits until the lock is released.
        for (HWND top : table.topLevels())
            if (Window* other = table.find(top); other && other->owner == handle)
                owned.push_back(top);
    }
    if (withdrawing)
        withdrawSessionWindow(handle);
    for (HWND ownedWindow : owned)
        DestroyWindow(ownedWindow);
    // Hiding goes through setWindowPos while the window still exists, so it hears of the change
    // and the presenter is updated.
    if (wasVisible)
        setWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    windowLeaving(handle, Leaving::Destroyed);
    notifyParents(handle, static_cast<WORD>(WM_DESTROY));

    // The window itself comes first in the list, and its descendants are added behind it.
    std::vector<HWND> tree{handle};
    std::vector<HWND> created;
    {
        WindowLock lock;
        if (Window* window = lock.table().find(handle))
            lock.table().collectDescendants(*window, tree);
        for (HWND h : tree)
            if (Window* w = lock.table().find(h))
            {
                // Marking the descendants makes a parent that destroys its children in WM_DESTROY
                // harmless: those calls return at once and the loop below removes them.
                w->destroying = true;
                if (w->created)
                    created.push_back(h);
            }
    }
    for (HWND h : created)
        send(h, WM_DESTROY);
    bool topLevel = false;
    // Walked backwards, so the window itself goes last and can still be reached while its
    // descendants are removed.
    for (auto h = tree.rbegin(); h != tree.rend(); ++h)
    {
        send(*h, WM_NCDESTROY);
        MessageQueue::current().killTimersOf(*h);
        // Keeps the class alive past table.remove, which may release the window's own reference,
        // because the count is lowered after that.
        std::shared_ptr<WindowClass> windowClass;
        {
            WindowLock lock;
            WindowTable& table = lock.table();
            Window* window = table.find(*h);
            if (!window)
                continue;
            // Noted while the entry still exists; the presenter is told after the loop, when it is
            // gone.
            if (*h == handle)
                topLevel = !window->parent && !window->messageOnly;
            windowClass = window->windowClass;
            // The entry must leave its sibling list before table.remove, as the list is found
            // through the window.
            std::erase(table.siblingsOf(*window), *h);
            if (!window->parent)
                table.markForPresent(*window);
            else if (Window* top = table.topLevelOf(window->parent))
                top->needsPresent = true;
            table.remove(*h);
        }
        WindowClassTable::instance().countWindow(*windowClass, -1);
    }
    // The presenter learns of the end after the table no longer knows the handle.
    if (topLevel)
        forgetPresenterWindow(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    WindowLock lock;
    return lock.table().find(handle) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    return window && lock.table().reallyVisible(*window) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    return window && window->enabled() ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND handle)
{
    WindowLock lock;
    WindowTable& table = lock.table();
    // Follows parent links to any depth, so grandchildren count. A window is not its own child,
    // and ownership plays no part.
    for (Window* window = table.find(handle); window && window->parent; window = table.find(window->parent))
        if (window->parent == parent)
            return TRUE;
    return FALSE;
}

BOOL IsIconic(HWND handle)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    return window && window->iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    return window && window->zoomed ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND handle, DWORD* processId)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window)
        return invalidHandle();
    // The windows in the table belong to this process, so its own id is the answer. For an unknown
    // window the output is left untouched.
    if (processId)
        *processId = GetCurrentProcessId();
    return window->threadId;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    return getLong(window, index, sizeof(LONG_PTR));
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    return setLong(window, index, value, sizeof(LONG_PTR));
}

LONG GetWindowLongW(HWND window, int index)
{
    // Reads four extra bytes where GetWindowLongPtrW reads a whole LONG_PTR, and a pointer-sized
    // field such as the procedure is cut to its low 32 bits.
    return static_cast<LONG>(getLong(window, index, sizeof(LONG)));
}

LONG SetWindowLongW(HWND window, int index, LONG value)
{
    return static_cast<LONG>(setLong(window, index, value, sizeof(LONG)));
}

HWND GetParent(HWND handle)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window)
    {
        invalidHandle();
        return nullptr;
    }
    if (window->isChild())
        return window->parent;
    // The owner is reported for a pop-up alone. An owned overlapped window gives null here, while
    // GetWindow with GW_OWNER still names its owner.
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND SetParent(HWND handle, HWND parent)
{
    // HWND_MESSAGE parks the window among the message-only windows: never
    // shown, its style and rectangle kept for when it gets a parent again.
    const bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly)
        parent = nullptr;
    HWND old = nullptr;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(handle);
        if (!window || (parent && !table.find(parent)) || parent == handle)
        {
            invalidHandle();
            return nullptr;
        }
        // Climbs from the new parent to the top. Meeting the window on the way means it would
        // become its own ancestor, and walks along parent links would then never end.
        for (Window* up = table.find(parent); up; up = table.find(up->parent))
            if (up->handle == handle)
            {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
        old = window->parent ? window->parent : window->messageOnly ? HWND_MESSAGE : GetDesktopWindow();
        // Marked here and again after the move, because both the picture the window leaves and the
        // one it joins have changed.
        table.markForPresent(*window);
        // Must come before parent and messageOnly change: siblingsOf chooses the list by the
        // window's present state, so afterwards it would give the new list and the old one would
        // keep the handle.
        std::erase(table.siblingsOf(*window), handle);
        window->parent = parent;
        window->messageOnly = messageOnly;
        if (parent)
        {
            window->style |= WS_CHILD;
            window->style &= ~WS_POPUP;
            // The front of the list is the top, so a window with a new parent comes above the
            // children already there. Its rectangle keeps its numbers, which now count from the
            // new parent.
            table.siblingsOf(*window).insert(table.siblingsOf(*window).begin(), handle);
        }
        else if (messageOnly)
            table.siblingsOf(*window).insert(table.siblingsOf(*window).begin(), handle);
        else
        {
            window->style &= ~WS_CHILD;
            placeInZOrder(table, *window, HWND_TOP);
        }
        table.markForPresent(*window);
    }
    // A window that has become top-level is announced to the presenter. One that was top-level and
    // now has a parent, or is message-only, is taken away from it.
    if (!parent && !messageOnly)
        updatePresenter(handle);
    else if (old == GetDesktopWindow())
        forgetPresenterWindow(handle);
    return old;
}

HWND GetDesktopWindow()
{
    // A handle of its own that no window table entry has: the desktop is drawn by nobody here.
    static const HWND desktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000));
    return desktop;
}

HWND GetAncestor(HWND handle, UINT flags)
{
    WindowLock lock;
    WindowTable& table = lock.table();
    Window* window = table.find(handle);
    if (!window)
        return nullptr;
    switch (flags)
    {
    case GA_PARENT:
        // A window without a parent answers with the desktop's handle, not with its owner.
        return window->parent ? window->parent : GetDesktopWindow();
    case GA_ROOT:
        return table.topLevelOf(handle)->handle;
    case GA_ROOTOWNER:
    {
        Window* root = table.topLevelOf(handle);
        // Alternates between the two kinds of link: from the root to its owner, then up to that
        // owner's own root, until a root has no owner.
        while (Window* owner = table.find(root->owner))
            root = table.topLevelOf(owner->handle);
        return root->handle;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND handle, UINT command)
{
    WindowLock lock;
    WindowTable& table = lock.table();
    Window* window = table.find(handle);
    if (!window)
    {
        invalidHandle();
        return nullptr;
    }
    const std::vector<HWND>& siblings = table.siblingsOf(*window);
    // The list runs from top to bottom, so the next window is the one below and the previous one
    // is above. At either end the answer is null.
    auto self = std::find(siblings.begin(), siblings.end(), handle);
    switch (command)
    {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
        return self == siblings.end() || self + 1 == siblings.end() ? nullptr : *(self + 1);
    case GW_HWNDPREV:
        return self == siblings.end() || self == siblings.begin() ? nullptr : *(self - 1);
    case GW_OWNER:
        return window->owner;
    case GW_CHILD:
        return window->children.empty() ? nullptr : window->children.front();
    // Looks from the top of the stack for the first visible and enabled window owned directly by
    // this one. When there is none the answer is null, not the window itself.
    case GW_ENABLEDPOPUP:
        for (HWND top : table.topLevels())
            if (Window* other = table.find(top);
                other && other->owner == handle && other->visible() && other->enabled())
                return top;
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetTopWindow(HWND handle)
{
    if (!handle)
    {
        WindowLock lock;
        return lock.table().topLevels().empty() ? nullptr : lock.table().topLevels().front();
    }
    return GetWindow(handle, GW_CHILD);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam)
{
    std::vector<HWND> descendants;
    {
        WindowLock lock;
        Window* window = lock.table().find(parent);
        if (!window || !procedure)
            return FALSE;
        // The handles are gathered under the lock and the procedure is called after it is
        // released. An empty list counts as success.
        lock.table().collectDescendants(*window, descendants);
    }
    return callEach(descendants, procedure, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM lParam)
{
    std::vector<HWND> windows;
    {
        WindowLock lock;
        for (HWND top : lock.table().topLevels())
            if (Window* window = lock.table().find(top); window && window->threadId == threadId)
                windows.push_back(top);
    }
    return procedure ? callEach(windows, procedure, lParam) : FALSE;
}

BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lParam)
{
    std::vector<HWND> windows;
    {
        WindowLock lock;
        windows = lock.table().topLevels();
    }
    return procedure ? callEach(windows, procedure, lParam) : FALSE;
}

// Searches this process first, in two passes: one finds the class, the other the highest window
// that fits both criteria. A search by class name alone may then go on to the session's published
// windows.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    std::shared_ptr<WindowClass> wanted;
    if (className)
    {
        WindowLock lock;
        // A class is looked up together with an instance, and the caller gives none. The instances
        // of the existing top-level windows are tried until one knows the class.
        for (HWND top : lock.table().topLevels())
            if (Window* window = lock.table().find(top))
                if (auto found = WindowClassTable::instance().find(className, window->instance))
                {
                    wanted = found;
                    break;
                }
    }
    // Without such a class no window here can match. The session search takes a class name, so it
    // is out of the question for a title or for a class given as an atom.
    if (className && !wanted)
        return !windowName && !IS_INTRESOURCE(className) ? findSessionWindow(className) : nullptr;
    {
        WindowLock lock;
        for (HWND top : lock.table().topLevels())
        {
            Window* window = lock.table().find(top);
            // A null criterion matches anything, so with both null the top window is returned.
            // Classes are compared as objects, not by name.
            if (window && (!wanted || window->windowClass == wanted) &&
                (!windowName || window->text == windowName))
                return top;
        }
    }
    // Another process of the session may have a window of the class.
    return className && !windowName && !IS_INTRESOURCE(className) ? findSessionWindow(className) : nullptr;
}

HWND GetDlgItem(HWND dialog, int id)
{
    WindowLock lock;
    Window* window = lock.table().find(dialog);
    if (!window)
        return nullptr;
    // Looks at direct children only. When several share an id, the highest in the stack is found.
    for (HWND child : window->children)
        if (Window* c = lock.table().find(child); c && c->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    return window && window->isChild() ? static_cast<int>(window->id) : 0;
}

// Carries out a show command with messages and setWindowPos. The result says whether the window
// was visible before, so FALSE is no sign of failure.
BOOL ShowWindow(HWND handle, int command)
{
    bool wasVisible = false, topLevel = false, iconic = false, zoomed = false;
    RECT normal{}, insets{};
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return invalidHandle();
        // The state is copied before any message is sent. The restore branch depends on this,
        // since it clears the iconic and zoomed flags before it has finished using them.
        wasVisible = window->visible();
        topLevel = !window->parent;
        iconic = window->iconic;
        zoomed = window->zoomed;
        normal = window->normalRect;
        insets = frameInsets(window->style, window->exStyle, window->menu != nullptr);
    }
    // Children are never activated from here, nor are windows shown by the commands listed.
    // Without SWP_NOACTIVATE, setWindowPos itself activates the window at its end.
    const bool activate = topLevel && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
                          command != SW_SHOWMINNOACTIVE && command != SW_HIDE && command != SW_MINIMIZE;
    UINT flags = SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE);
    switch (command)
    {
    case SW_HIDE:
        // Hiding a hidden window sends nothing.
        if (!wasVisible)
            return FALSE;
        send(handle, WM_SHOWWINDOW, FALSE, 0);
        setWindowPos(handle, nullptr, 0, 0, 0, 0, flags | SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
        return TRUE;
    case SW_SHOWMAXIMIZED:
    {
        if (!wasVisible)
            send(handle, WM_SHOWWINDOW, TRUE, 0);
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        {
            WindowLock lock;
            Window* window = lock.table().find(handle);
            if (!window)
                return FALSE;
            // The normal rectangle is saved only when leaving the normal state. On the way from
            // minimized to maximized it already holds the right value and must not be overwritten.
            if (!window->iconic && !window->zoomed)
                window->normalRect = window->rect;
            window->zoomed = true;
            window->iconic = false;
        }
        // The frame's sides hang over the work area's edges; the caption stays inside.
        const int edge = insets.left;
        // With an edge of 4 and a work area of 1024x768 at the origin, the window goes to (-4, -4)
        // with a size of 1032x776.
        setWindowPos(handle, nullptr, work.left - edge, work.top - edge, work.right - work.left + 2 * edge,
                     work.bottom - work.top + 2 * edge, flags | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        // Sent separately because it carries SIZE_MAXIMIZED, which tells the window why its size
        // changed.
        send(handle, WM_SIZE, SIZE_MAXIMIZED, 0);
        return wasVisible ? TRUE : FALSE;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    {
        if (!wasVisible)
            send(handle, WM_SHOWWINDOW, TRUE, 0);
        {
            WindowLock lock;
            Window* window = lock.table().find(handle);
            if (!window)
                return FALSE;
            if (!window->iconic && !window->zoomed)
                window->normalRect = window->rect;
            // Minimizing leaves the rectangle as it is. The flag alone carries the state, and
            // GetClientRect answers with an empty area while it is set.
            window->iconic = true;
            window->zoomed = false;
        }
        setWindowPos(handle, nullptr, 0, 0, 0, 0,
                     flags | SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        send(handle, WM_SIZE, SIZE_MINIMIZED, 0);
        if (topLevel)
        {
            updatePresenter(handle);
            // A minimized window gives up activation.
            HWND active = GetActiveWindow();
            // Activation is given up only if this window has it, so minimizing one in the
            // background does not disturb the active window.
            if (active == handle)
                activateWindow(nullptr, WA_INACTIVE);
        }
        return wasVisible ? TRUE : FALSE;
    }
    default: // the showing commands
    {
        if (!wasVisible)
            send(handle, WM_SHOWWINDOW, TRUE, 0);
        // SW_SHOW is not among these commands, so it makes a minimized or maximized window visible
        // without changing that state.
        const bool restore =
            (iconic || zoomed) && (command == SW_RESTORE || command == SW_SHOWNORMAL ||
                                   command == SW_SHOWDEFAULT || command == SW_SHOWNOACTIVATE);
        if (restore)
        {
            {
                WindowLock lock;
                // Cleared before the move, so that the window already counts as normal when its
                // procedure hears of the new position.
                if (Window* window = lock.table().find(handle))
                    window->iconic = window->zoomed = false;
            }
            RECT before{};
            // The size before the move is compared below. The rectangle is in screen coordinates,
            // which does not matter for a width and a height.
            GetWindowRect(handle, &before);
            setWindowPos(handle, nullptr, normal.left, normal.top, normal.right - normal.left,
                         normal.bottom - normal.top, flags | SWP_SHOWWINDOW);
            // A minimized window kept its size here, so the move may not
            // tell it: the window hears it is restored all the same.
            const bool sized = before.right - before.left != normal.right - normal.left ||
                               before.bottom - before.top != normal.bottom - normal.top;
            if (iconic && !sized)
            {
                // GetClientRect gives the real size here because the iconic flag was cleared
                // above; with it still set the message would report 0x0.
                RECT client{};
                GetClientRect(handle, &client);
                send(handle, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
            }
            if (topLevel)
                updatePresenter(handle);
        }
        else
            setWindowPos(handle, nullptr, 0, 0, 0, 0, flags | SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
        return wasVisible ? TRUE : FALSE;
    }
    }
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    bool wasDisabled = false;
    std::vector<HWND> owned;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(handle);
        if (!window)
            return invalidHandle();
        wasDisabled = !window->enabled();
        // The window is already in the state asked for: wasDisabled is false when enabling, or
        // true when disabling. No WM_ENABLE is sent then.
        if (wasDisabled == !enable)
            return wasDisabled ? TRUE : FALSE;
        if (enable)
            window->style &= ~WS_DISABLED;
        else
            window->style |= WS_DISABLED;
        // Direct owned windows are listed under the lock and reported to the presenter after it is
        // released.
        for (HWND top : table.topLevels())
            if (const Window* other = table.find(top); other && other->owner == handle)
                owned.push_back(top);
    }
    if (!enable)
        windowLeaving(handle, Leaving::Disabled);
    // The windows it owns are modal while it is disabled: the presenter hears of it.
    for (HWND w : owned)
        updatePresenter(w);
    send(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    if (!IsWindow(window))
        return invalidHandle();
    // A null text is sent as an empty one, so the procedure receives a valid string either way.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int count)
{
    if (!buffer || count <= 0)
        return 0;
    // The buffer is emptied first, so the caller holds a terminated string even when the window is
    // unknown.
    buffer[0] = 0;
    if (!IsWindow(window))
        return invalidHandle();
    return static_cast<int>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window)
{
    if (!IsWindow(window))
        return invalidHandle();
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    // A missing output pointer is reported with the same error as an unknown window, here and in
    // the calls that follow.
    if (!window || !rect)
        return invalidHandle();
    *rect = screenRectLocked(lock.table(), *window);
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window || !rect)
        return invalidHandle();
    // A minimized window still has its old rectangle stored, so its client area has to be reported
    // as empty explicitly.
    const SIZE size = window->iconic ? SIZE{0, 0} : lock.table().clientSize(*window);
    *rect = RECT{0, 0, size.cx, size.cy};
    return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window || !point)
        return invalidHandle();
    const POINT origin = lock.table().clientOrigin(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window || !point)
        return invalidHandle();
    const POINT origin = lock.table().clientOrigin(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Moves points from one client area to another by the difference of their origins; a null handle
// stands for the screen, whose origin is zero. From an origin of (100, 50) to one of (30, 20) each
// point moves by (70, 30).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT fromOrigin{}, toOrigin{};
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* source = from ? table.find(from) : nullptr;
        Window* target = to ? table.find(to) : nullptr;
        if ((from && !source) || (to && !target))
        {
            invalidHandle();
            return 0;
        }
        if (source)
            fromOrigin = table.clientOrigin(*source);
        if (target)
            toOrigin = table.clientOrigin(*target);
    }
    const LONG dx = fromOrigin.x - toOrigin.x, dy = fromOrigin.y - toOrigin.y;
    // The points are optional: with a null pointer the offset is still worked out and returned.
    for (UINT i = 0; points && i < count; ++i)
    {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Equal origins give a result of 0, the same as a failure, so the error is cleared to let the
    // caller tell them apart.
    SetLastError(0);
    // The low word holds the horizontal offset and the high word the vertical one, each as a
    // signed 16-bit value: -5 is stored as 0xFFFB.
    return MAKELONG(static_cast<WORD>(static_cast<short>(dx)), static_cast<WORD>(static_cast<short>(dy)));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The insets are thicknesses and not coordinates, so they are subtracted at the left and top
    // and added at the right and bottom. ShowWindow takes its frame edge from the same function.
    const RECT insets = frameInsets(style, exStyle, menu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    if (!IsWindow(window))
        return invalidHandle();
    // Our own flag is removed from a program's flags. With it set, the presenter would not be told
    // of the move and the screen would keep the old position.
    return setWindowPos(window, insertAfter, x, y, width, height, flags & ~SWP_FROMDISPLAY);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    BOOL moved = SetWindowPos(window, nullptr, x, y, width, height,
                              SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
    // Asks for the whole client area, even where the size did not change and setWindowPos would
    // invalidate nothing.
    if (moved && repaint)
        invalidateWindow(window, nullptr, true);
    return moved;
}

BOOL BringWindowToTop(HWND window)
{
    // SWP_NOACTIVATE is left out, so a visible top-level window also becomes the active one.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window || !placement)
        return invalidHandle();
    placement->flags = 0;
    placement->showCmd = window->iconic   ? SW_SHOWMINIMIZED
                         : window->zoomed ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // normalRect is up to date only while the window is minimized or maximized; in the normal
    // state the current rectangle is the answer.
    placement->rcNormalPosition = window->iconic || window->zoomed ? window->normalRect : window->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement)
{
    if (!placement || !IsWindow(handle))
        return invalidHandle();
    bool restoredNow = false;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return FALSE;
        // Stored before ShowWindow is called, which takes its restore rectangle from here. For a
        // minimized or maximized window that is all that happens to its position until it is
        // restored.
        window->normalRect = placement->rcNormalPosition;
        restoredNow = !window->iconic && !window->zoomed;
    }
    const RECT& r = placement->rcNormalPosition;
    // A window in the normal state moves at once, so that a following SW_SHOWMAXIMIZED saves the
    // new rectangle as the one to return to.
    if (restoredNow)
        SetWindowPos(handle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // Skipped just for a window that is not visible and is asked to be hidden.
    if (IsWindowVisible(handle) || placement->showCmd != SW_HIDE)
        ShowWindow(handle, static_cast<int>(placement->showCmd));
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    WindowLock lock;
    return lock.table().windowAt(lock.table().topLevels(), point);
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    WindowLock lock;
    WindowTable& table = lock.table();
    Window* window = table.find(parent);
    if (!window)
        return nullptr;
    const SIZE size = table.clientSize(*window);
    // The point is in the parent's client coordinates, the same system as the children's
    // rectangles. Outside the client area the answer is null, even if a child reaches beyond it.
    if (!rectContains(RECT{0, 0, size.cx, size.cy}, point))
        return nullptr;
    // The children are tried from top to bottom, so the highest one under the point wins.
    // Grandchildren are not looked at, and a point no child covers belongs to the parent.
    for (HWND child : window->children)
    {
        Window* c = table.find(child);
        if (!c || ((flags & CWP_SKIPINVISIBLE) && !c->visible()) ||
            ((flags & CWP_SKIPDISABLED) && !c->enabled()) ||
            ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)))
            continue;
        if (rectContains(c->rect, point))
            return child;
    }
    return parent;
}

namespace win32
{

// Takes over a position and size reported by the display for a top-level window's client area. It
// works out the matching outer rectangle, limits the size and applies it through setWindowPos.
void followDisplayGeometry(HWND topLevel, const RECT& client)
{
    RECT outer{};
    SIZE kept{};
    bool sizable = false;
    {
        WindowLock lock;
        Window* window = lock.table().find(topLevel);
        if (!window || window->parent)
            return;
        sizable = (window->style & WS_THICKFRAME) != 0;
        kept = SIZE{window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
        // The display shows the menu bar with the client area.
        const LONG bar = menuBarHeightLocked(*window);
        const RECT inside = lock.table().clientInWindow(*window);
        const LONG width = window->rect.right - window->rect.left;
        const LONG height = window->rect.bottom - window->rect.top;
        // A window of 300x200 has its client area at {4, 42, 296, 196}, below a menu bar of 19. A
        // report of {100, 100, 392, 273} gives left 96, top 100 - 42 + 19 = 77, right 396 and
        // bottom 277: again 300x200.
        outer = RECT{client.left - inside.left, client.top - inside.top + bar,
                     client.right + (width - inside.right), client.bottom + (height - inside.bottom)};
        // A report that matches the stored rectangle ends here, so the display's echo of our own
        // changes sends no messages.
        if (outer.left == window->rect.left && outer.top == window->rect.top &&
            outer.right == window->rect.right && outer.bottom == window->rect.bottom)
            return;
    }
    // The display sizes a window as the user could (a window manager that
    // ignores the hints, or none at all, takes any size): a window without
    // a sizing frame keeps its size, a sizable one stays within its limits
    // (WM_GETMINMAXINFO). A size not taken goes back to the display.
    LONG width = outer.right - outer.left;
    LONG height = outer.bottom - outer.top;
    if (!sizable)
    {
        width = kept.cx;
        height = kept.cy;
    }
    else
    {
        // The limits start at zero. A maximum left at zero means no limit, and a minimum of zero
        // has no effect.
        MINMAXINFO limits{};
        send(topLevel, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        if (limits.ptMaxTrackSize.x > 0)
            width = std::min<LONG>(width, limits.ptMaxTrackSize.x);
        if (limits.ptMaxTrackSize.y > 0)
            height = std::min<LONG>(height, limits.ptMaxTrackSize.y);
        // The minimum is applied last, so it wins if the two limits contradict each other.
        width = std::max<LONG>(width, limits.ptMinTrackSize.x);
        height = std::max<LONG>(height, limits.ptMinTrackSize.y);
    }
    // When the size is accepted, SWP_FROMDISPLAY keeps the presenter from being told what it has
    // just reported. If a fixed window 300 wide is stretched to 400, the sizes differ, the flag is
    // left out, and setWindowPos sends the 300 back to the display.
    const bool taken = width == outer.right - outer.left && height == outer.bottom - outer.top;
    setWindowPos(topLevel, nullptr, outer.left, outer.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (taken ? SWP_FROMDISPLAY : 0));
}

} // namespace win32
