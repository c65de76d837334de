#include "platform/win32/user32layered.h"

#include "platform/win32/gdi32blit.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32dc.h"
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
