#include "platform/win32/user32layered.h"

#include "platform/win32/devicecontext.h"
#include "platform/win32/gdi32blit.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/menubar.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

#include <cstdint>
#include <memory>

using namespace win32;

namespace
{

// Stores the attributes of a layered top-level window; false (with the
// last error) for any other window.
bool storeLayering(HWND handle, DWORD flags, BYTE alpha, COLORREF key)
{
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        if (!(window->exStyle & WS_EX_LAYERED) || window->isChild())
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        window->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
        window->layeredAlpha = alpha;
        window->layeredKey = key & 0x00FFFFFF;
    }
    updatePresenter(handle);
    return true;
}

} // namespace

BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags)
{
    return storeLayering(window, flags, alpha, key) ? TRUE : FALSE;
}

BOOL GetLayeredWindowAttributes(HWND handle, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    WindowLock lock;
    Window* window = lock.table().find(handle);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(window->exStyle & WS_EX_LAYERED))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (key)
        *key = window->layeredKey;
    if (alpha)
        *alpha = window->layeredAlpha;
    if (flags)
        *flags = window->layeredFlags;
    return TRUE;
}

BOOL UpdateLayeredWindow(HWND window, HDC, POINT* position, SIZE* size, HDC source, POINT* sourcePoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags)
{
    if (!(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_LAYERED))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (position || size)
    {
        UINT move = SWP_NOZORDER | SWP_NOACTIVATE;
        if (!position)
            move |= SWP_NOMOVE;
        if (!size)
            move |= SWP_NOSIZE;
        SetWindowPos(window, nullptr, position ? position->x : 0, position ? position->y : 0,
                     size ? size->cx : 0, size ? size->cy : 0, move);
    }
    if (source)
    {
        RECT client{};
        GetClientRect(window, &client);
        const POINT from = sourcePoint ? *sourcePoint : POINT{0, 0};
        HDC dc = GetDC(window);
        const BOOL copied =
            dc && BitBlt(dc, 0, 0, client.right, client.bottom, source, from.x, from.y, SRCCOPY);
        if (dc)
            ReleaseDC(window, dc);
        if (!copied)
            return FALSE;
    }
    DWORD layering = 0;
    BYTE alpha = 255;
    if (!(flags & ULW_OPAQUE))
    {
        if ((flags & ULW_ALPHA) && blend)
        {
            layering |= LWA_ALPHA;
            alpha = blend->SourceConstantAlpha;
        }
        if (flags & ULW_COLORKEY)
            layering |= LWA_COLORKEY;
    }
    return storeLayering(window, layering, alpha, key) ? TRUE : FALSE;
}

namespace
{

constexpr DWORD frameStep = 20; // milliseconds between two frames of an animation

// Presents a top-level window of the calling thread now, as one frame of an animation.
void presentNow(HWND handle)
{
    DWORD owner = 0;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return;
        lock.table().markForPresent(*window);
        owner = window->threadId;
    }
    if (owner == GetCurrentThreadId())
        presentPendingWindows(owner);
}

// Shows or hides the window through the frames of an animation of time
// milliseconds, one about every frameStep: frame(shown) with the part of the
// window shown, in thousandths, growing when showing (from an empty first
// frame, before the window is shown and painted) and shrinking when hiding
// (the window is hidden after the last). What the window looks like at the
// end is the caller's.
template <typename Frame>
void runFrames(HWND handle, DWORD time, bool hide, int show, Frame frame)
{
    if (!hide)
    {
        frame(0);
        ShowWindow(handle, show);
        RedrawWindow(handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    const DWORD start = GetTickCount();
    for (DWORD elapsed = 0; elapsed < time; elapsed = GetTickCount() - start)
    {
        const DWORD shown = hide ? time - elapsed : elapsed;
        frame(static_cast<LONG>(static_cast<std::uint64_t>(shown) * 1000 / time));
        Sleep(frameStep);
    }
    if (hide)
        ShowWindow(handle, SW_HIDE);
}

// Fades a top-level window in or out through its layering; its own comes back at the end.
void fade(HWND handle, DWORD time, bool hide, int show)
{
    DWORD exStyle = 0, layeredFlags = 0;
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
            return;
        exStyle = window->exStyle;
        layeredFlags = window->layeredFlags;
        layeredAlpha = window->layeredAlpha;
        layeredKey = window->layeredKey;
    }
    const bool wasLayered = (exStyle & WS_EX_LAYERED) != 0;
    const BYTE full = wasLayered && (layeredFlags & LWA_ALPHA) ? layeredAlpha : 255;
    const DWORD keyed = wasLayered ? layeredFlags & LWA_COLORKEY : 0;
    if (!wasLayered)
        SetWindowLongW(handle, GWL_EXSTYLE, static_cast<LONG>(exStyle | WS_EX_LAYERED));
    auto frame = [&](LONG shown)
    {
        SetLayeredWindowAttributes(handle, layeredKey, static_cast<BYTE>(full * shown / 1000), LWA_ALPHA | keyed);
        presentNow(handle);
    };
    runFrames(handle, time, hide, show, frame);
    SetLayeredWindowAttributes(handle, layeredKey, layeredAlpha, layeredFlags);
    if (!wasLayered)
        SetWindowLongW(handle, GWL_EXSTYLE, static_cast<LONG>(exStyle));
    presentNow(handle);
}

// Where one axis of the window stands in a slide or roll: the part of
// [0, length) shown and how far a slide moves the pixels.
struct AxisFrame
{
    LONG from = 0, to = 0;
    LONG shift = 0;
};

// The axis at shown thousandths of length: the shown part grows from the
// edge the motion starts at, so that its moving edge travels in the
// direction (positive: right or down) whether the window comes or goes.
// A slide moves the pixels with that edge: they come in from behind it and
// leave past it. A still axis (no direction, or both) is shown whole.
AxisFrame axisFrame(LONG length, LONG shown, int direction, bool hide)
{
    if (direction == 0)
        return AxisFrame{0, length, 0};
    const LONG part = length * shown / 1000;
    // Shown from the axis' start: coming in the positive direction, or leaving in the negative one.
    if ((direction > 0) != hide)
        return AxisFrame{0, part, part - length};
    return AxisFrame{length - part, length, length - part};
}

// Slides, rolls or unfolds from the centre a window by its region (and for
// a slide by moving its pixels) over time; its own region comes back at the end.
void unfold(HWND handle, DWORD time, DWORD flags, bool hide, int show)
{
    // The animated area is what the window shows: the client area with the
    // menu bar of a top-level window (whose frame the display draws), a
    // child's whole rectangle; in window coordinates, as the region is.
    RECT area{};
    std::shared_ptr<pixman_region32_t> own;
    bool topLevel = false;
    {
        WindowLock lock;
        WindowTable& table = lock.table();
        Window* window = table.find(handle);
        if (!window)
            return;
        topLevel = window->parent == nullptr;
        if (topLevel)
        {
            area = table.clientInWindow(*window);
            area.top -= menuBarHeightLocked(*window);
        }
        else
            area = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
        own = window->shape;
    }
    const LONG width = area.right - area.left, height = area.bottom - area.top;
    const bool centre = (flags & AW_CENTER) != 0, slide = (flags & AW_SLIDE) != 0;
    auto directionOf = [flags](DWORD positive, DWORD negative)
    {
        const bool forward = (flags & positive) != 0, back = (flags & negative) != 0;
        return forward == back ? 0 : forward ? 1 : -1;
    };
    const int horizontal = directionOf(AW_HOR_POSITIVE, AW_HOR_NEGATIVE);
    const int vertical = directionOf(AW_VER_POSITIVE, AW_VER_NEGATIVE);
    // Gives the window, for this frame, its own region cut to the part shown.
    auto place = [&](const RECT& shown, POINT shift)
    {
        {
            WindowLock lock;
            Window* window = lock.table().find(handle);
            if (!window)
                return;
            std::shared_ptr<pixman_region32_t> part = gdi::makeRegion();
            if (shown.right > shown.left && shown.bottom > shown.top)
                pixman_region32_union_rect(part.get(), part.get(), area.left + shown.left, area.top + shown.top,
                                           static_cast<unsigned>(shown.right - shown.left),
                                           static_cast<unsigned>(shown.bottom - shown.top));
            if (own)
                pixman_region32_intersect(part.get(), part.get(), own.get());
            window->shape = std::move(part);
            window->animationShift = shift;
        }
        if (topLevel)
            updatePresenter(handle);
        presentNow(handle);
    };
    auto frame = [&](LONG shown)
    {
        if (centre)
        {
            const LONG w = width * shown / 1000, h = height * shown / 1000;
            const LONG left = (width - w) / 2, top = (height - h) / 2;
            place(RECT{left, top, left + w, top + h}, POINT{0, 0});
            return;
        }
        const AxisFrame x = axisFrame(width, shown, horizontal, hide);
        const AxisFrame y = axisFrame(height, shown, vertical, hide);
        place(RECT{x.from, y.from, x.to, y.to}, slide ? POINT{x.shift, y.shift} : POINT{0, 0});
    };
    runFrames(handle, time, hide, show, frame);
    {
        WindowLock lock;
        if (Window* window = lock.table().find(handle))
        {
            window->shape = own;
            window->animationShift = POINT{0, 0};
        }
    }
    if (topLevel)
        updatePresenter(handle);
    presentNow(handle);
}

} // namespace

BOOL AnimateWindow(HWND handle, DWORD time, DWORD flags)
{
    bool visible = false, child = false;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        visible = window->visible();
        child = window->isChild();
    }
    const bool hide = (flags & AW_HIDE) != 0;
    if (hide != visible)
    {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    if ((flags & AW_BLEND) && child)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int show = hide ? SW_HIDE : (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA;
    const bool moves = (flags & (AW_CENTER | AW_HOR_POSITIVE | AW_HOR_NEGATIVE | AW_VER_POSITIVE |
                                 AW_VER_NEGATIVE)) != 0;
    if (time == 0 || !((flags & AW_BLEND) || moves))
        ShowWindow(handle, show);
    else if (flags & AW_BLEND)
        fade(handle, time, hide, show);
    else
        unfold(handle, time, flags, hide, show);
    return TRUE;
}
