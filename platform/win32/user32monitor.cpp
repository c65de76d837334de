/*
 * Answers questions about one fixed monitor and keeps two session settings: the work area and the
 * screen saver switch. The MonitorFrom functions reduce to a yes or no on whether the place meets
 * the screen, which chosen turns into the handle or null. The screen size is read afresh on each
 * call, while the work area is stored as given and cut to the screen when read. Both settings may
 * be used from different threads, one under a mutex and the other as an atomic.
 */
#include "platform/win32/user32monitor.h"
#include "platform/win32/user32modes.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace
{

// A tag that is compared and handed out here, with no object behind it, so it must not be
// dereferenced.
const HMONITOR primaryMonitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x1001));

RECT screenRect()
{
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Held just for the copy in or out of setWorkArea. It is not recursive, so nothing that may ask
// for the work area can be called under it.
std::mutex workAreaLock;
RECT setWorkArea{}; // under workAreaLock; empty: the whole screen

// The work area set, within the screen as it is now; the whole screen when
// none was set or the screen no longer meets it.
RECT workArea()
{
    const RECT screen = screenRect();
    RECT area{};
    {
        const std::lock_guard guard(workAreaLock);
        area = setWorkArea;
    }
    area = RECT{std::max(area.left, screen.left), std::max(area.top, screen.top),
                std::min(area.right, screen.right), std::min(area.bottom, screen.bottom)};
    // On a 1024 by 768 screen a stored {900, 0, 1200, 768} gives {900, 0, 1024, 768}. If the
    // screen shrinks to 800 wide, left 900 is past right 800 and the whole screen is answered; the
    // stored value stays and counts again once the screen grows.
    return area.left < area.right && area.top < area.bottom ? area : screen;
}

// Right and bottom edges are exclusive, so a rectangle that merely touches the screen does not
// meet it: left 1024 on a screen 1024 wide is outside.
bool meetsScreen(const RECT& r)
{
    const RECT screen = screenRect();
    return r.left < screen.right && r.right > screen.left && r.top < screen.bottom && r.bottom > screen.top;
}

HMONITOR chosen(bool onScreen, DWORD flags)
{
    // With one monitor, primary and nearest are the same answer, so any flag but
    // MONITOR_DEFAULTTONULL yields it.
    return onScreen || flags != MONITOR_DEFAULTTONULL ? primaryMonitor : nullptr;
}

} // namespace

HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    RECT r{};
    // A window whose rectangle cannot be had counts as off the screen, so the flags alone decide.
    if (!GetWindowRect(window, &r))
        return chosen(false, flags);
    return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    const RECT screen = screenRect();
    const bool inside =
        point.x >= screen.left && point.x < screen.right && point.y >= screen.top && point.y < screen.bottom;
    return chosen(inside, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    return chosen(rect && meetsScreen(*rect), flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info)
{
    // The size is checked before anything is written, since a smaller structure would be overrun.
    if (monitor != primaryMonitor || !info || info->cbSize < sizeof(MONITORINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = screenRect();
    info->rcWork = workArea();
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC procedure, LPARAM lParam)
{
    if (!procedure)
        return FALSE;
    RECT area = screenRect();
    if (clip)
    {
        // A clip off the screen still succeeds, without a call to the procedure.
        if (!meetsScreen(*clip))
            return TRUE;
        area = RECT{std::max(area.left, clip->left), std::max(area.top, clip->top),
                    std::min(area.right, clip->right), std::min(area.bottom, clip->bottom)};
    }
    // The procedure's answer is not needed, as there is no second monitor to stop before. It gets
    // a null context, and the rectangle is a local that lives only for the call.
    procedure(primaryMonitor, nullptr, &area, lParam);
    return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT uiParam, LPVOID parameter, UINT winIni)
{
    static std::atomic<bool> screenSaverActive{true};
    if (action == SPI_SETSCREENSAVEACTIVE)
    {
        screenSaverActive.store(uiParam != 0);
        // Sent after the store, so a window that asks in response sees the new state.
        if (winIni & SPIF_SENDCHANGE)
            SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, action, 0);
        return TRUE;
    }
    if (action == SPI_GETSCREENSAVEACTIVE && parameter)
    {
        *static_cast<BOOL*>(parameter) = screenSaverActive.load() ? TRUE : FALSE;
        return TRUE;
    }
    if (action == SPI_SETWORKAREA)
    {
        {
            const std::lock_guard guard(workAreaLock);
            setWorkArea = parameter ? *static_cast<const RECT*>(parameter) : RECT{};
        }
        // Sent once the lock is released, because a window handling the message may ask for the
        // work area, which takes the same lock.
        if (winIni & SPIF_SENDCHANGE)
            SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, action, 0);
        return TRUE;
    }
    if (action != SPI_GETWORKAREA || !parameter)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT*>(parameter) = workArea();
    return TRUE;
}

namespace
{
constexpr std::u16string_view adapterName = u"\\\\.\\DISPLAY1";

template <std::size_t N>
void copyText(WCHAR (&into)[N], std::u16string_view text)
{
    // Keeps one place for the terminator, cutting longer text; the rest is zeroed so no old
    // contents remain. The adapter name takes 12 of 32 places and the other 20 become zero.
    const std::size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, into);
    std::fill(into + length, into + N, u'\0');
}
} // namespace

BOOL EnumDisplayDevicesW(LPCWSTR device, DWORD index, PDISPLAY_DEVICEW info, DWORD)
{
    if (!info || info->cb < sizeof(DISPLAY_DEVICEW) || index > 0)
        return FALSE;
    if (!device)
    {
        copyText(info->DeviceName, adapterName);
        copyText(info->DeviceString, u"Screen");
        info->StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE;
        copyText(info->DeviceID, u"");
        copyText(info->DeviceKey, u"");
        return TRUE;
    }
    // The match is exact, including case.
    if (std::u16string_view(reinterpret_cast<const char16_t*>(device)) != adapterName)
        return FALSE;
    copyText(info->DeviceName, std::u16string(adapterName) + u"\\Monitor0");
    copyText(info->DeviceString, u"Monitor");
    info->StateFlags = DISPLAY_DEVICE_ACTIVE | DISPLAY_DEVICE_ATTACHED;
    copyText(info->DeviceID, u"");
    copyText(info->DeviceKey, u"");
    return TRUE;
}
