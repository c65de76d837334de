#include "platform/win32/user32layered.h"

#include "platform/win32/gdi32blit.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/windowinternal.h"
#include "platform/win32/windowobject.h"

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

} // namespace

BOOL AnimateWindow(HWND handle, DWORD time, DWORD flags)
{
    DWORD exStyle = 0, layeredFlags = 0;
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0;
    bool visible = false, child = false;
    {
        WindowLock lock;
        Window* window = lock.table().find(handle);
        if (!window)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        exStyle = window->exStyle;
        layeredFlags = window->layeredFlags;
        layeredAlpha = window->layeredAlpha;
        layeredKey = window->layeredKey;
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
    if (!(flags & AW_BLEND) || time == 0)
    {
        ShowWindow(handle, show);
        return TRUE;
    }
    // The fade runs on the window's layering; its own comes back at the end.
    const bool wasLayered = (exStyle & WS_EX_LAYERED) != 0;
    const BYTE full = wasLayered && (layeredFlags & LWA_ALPHA) ? layeredAlpha : 255;
    const DWORD keyed = wasLayered ? layeredFlags & LWA_COLORKEY : 0;
    if (!wasLayered)
        SetWindowLongW(handle, GWL_EXSTYLE, static_cast<LONG>(exStyle | WS_EX_LAYERED));
    auto frame = [&](BYTE alpha) {
        SetLayeredWindowAttributes(handle, layeredKey, alpha, LWA_ALPHA | keyed);
        presentNow(handle);
    };
    if (!hide)
    {
        frame(0);
        ShowWindow(handle, show);
        RedrawWindow(handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    constexpr DWORD step = 20;
    const DWORD start = GetTickCount();
    for (DWORD elapsed = 0; elapsed < time; elapsed = GetTickCount() - start)
    {
        const DWORD shown = hide ? time - elapsed : elapsed;
        frame(static_cast<BYTE>(static_cast<unsigned>(full) * shown / time));
        Sleep(step);
    }
    if (hide)
        ShowWindow(handle, SW_HIDE);
    SetLayeredWindowAttributes(handle, layeredKey, layeredAlpha, layeredFlags);
    if (!wasLayered)
        SetWindowLongW(handle, GWL_EXSTYLE, static_cast<LONG>(exStyle));
    presentNow(handle);
    return TRUE;
}
