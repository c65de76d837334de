/*
 * Answers questions about the running Windows system: monitor handles and rectangles, the desktop
 * area, user and computer names, and the system version. Queries by monitor index go through
 * refreshMonitors first, so an index refers to the handle list as that call left it. The version
 * takes its own path: getWindowsVersionCode reads the system's numbers, versionCodeFor turns them
 * into a code, and versionName turns the code into the text getSystemName appends. Queries that
 * answer false leave their outputs untouched.
 */
#include "ui/shell/platforminfo.h"

#include "base/fstring.h"
#include "files/translatedtext.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/winglobal.h"

namespace
{
// The platform ID of the Windows 9x family.
constexpr DWORD kWin9xPlatform = 1;

// kUnknownWindows doubles as "not determined yet", which is why it is never treated as a cached
// answer.
std::int32_t cachedVersionCode = PlatformInfo::kUnknownWindows;

const TranslatedText errorCaption("Error");

// Called once per monitor by EnumDisplayMonitors; the LPARAM carries the address of the vector to
// fill. Returning FALSE would stop the enumeration early.
BOOL collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(monitor);
    return TRUE;
}

void assignRect(Rect& out, const RECT& in)
{
    out = Rect(in.left, in.top, in.right, in.bottom);
}
} // namespace

IPlatformInfo* PlatformInfo::instance()
{
    // Made on first use and kept for the run: callers never release it.
    static PlatformInfo* info = new PlatformInfo;
    return info;
}

std::int32_t PlatformInfo::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlatformInfo::iid)
    {
        // The caller receives a counted reference and has to release it, unlike the pointer from
        // instance.
        addRef();
        *obj = static_cast<IPlatformInfo*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

// Platform 1 is decided by the minor version alone; the NT family needs the major version, and
// from 5 on the minor too. For example, platform VER_PLATFORM_WIN32_NT with 5.1 gives kWindowsXP,
// while 6.1 matches no case and gives kUnknownWindows.
std::int32_t PlatformInfo::versionCodeFor(DWORD platformId, DWORD major, DWORD minor)
{
    if (platformId == kWin9xPlatform)
    {
        switch (minor)
        {
        case 0:
            return kWindows95;
        case 10:
            return kWindows98;
        case 90:
            return kWindowsME;
        default:
            return kUnknownWindows;
        }
    }
    if (platformId != VER_PLATFORM_WIN32_NT)
        return kUnknownWindows;
    if (major == 3)
        return kWindowsNT3;
    if (major == 4)
        return kWindowsNT4;
    if (major == 5 && minor == 0)
        return kWindows2000;
    if (major == 5 && minor == 1)
        return kWindowsXP;
    if (major == 6 && minor == 0)
        return kWindowsVista;
    return kUnknownWindows;
}

const char16_t* PlatformInfo::versionName(std::int32_t code)
{
    // Indexed by version code, so the order must follow the kWindows constants: code 3 is " 98",
    // not " 2000". Each text starts with a space because it is appended directly to "Windows".
    static const char16_t* const names[] = {u" 95", u" NT 3", u" NT 4", u" 98",
                                            u" ME", u" 2000", u" XP",   u" Vista"};
    // kUnknownWindows is 8, one past the last of the eight entries, so the upper bound keeps it
    // out of the table.
    return code >= 0 && code < kUnknownWindows ? names[code] : u"";
}

std::int32_t getWindowsVersionCode()
{
    if (cachedVersionCode != PlatformInfo::kUnknownWindows)
        return cachedVersionCode;
    OSVERSIONINFOW version{};
    // GetVersionExW fails unless the structure's size is filled in first.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version))
        return PlatformInfo::kUnknownWindows;
    // An unknown system is asked again next time.
    cachedVersionCode =
        PlatformInfo::versionCodeFor(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
    return cachedVersionCode;
}

std::int32_t PlatformInfo::getMonitorCount()
{
    const int count = GetSystemMetrics(SM_CMONITORS);
    // GetSystemMetrics answers 0 on failure; callers can rely on at least one monitor.
    return count > 0 ? count : 1;
}

void PlatformInfo::refreshMonitors()
{
    const std::int32_t count = getMonitorCount();
    // The list starts empty and the count is at least 1, so the first call always enumerates.
    if (static_cast<std::int32_t>(monitors.size()) == count)
        return;
    // collectMonitor only appends, so old handles have to go first.
    monitors.clear();
    EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&monitors));
}

std::int32_t PlatformInfo::getPrimaryMonitorIndex()
{
    refreshMonitors();
    // With one handle or none the answer can only be 0, and no monitor needs to be asked.
    if (monitors.size() <= 1)
        return 0;
    for (std::size_t i = 0; i < monitors.size(); ++i)
    {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitors[i], &info) && (info.dwFlags & MONITORINFOF_PRIMARY))
            return static_cast<std::int32_t>(i);
    }
    // No monitor reported itself as primary, so the first one stands in.
    return 0;
}

bool PlatformInfo::getMonitorRect(std::int32_t index, bool workArea, Rect& rect)
{
    refreshMonitors();
    // Also covers an empty list, where every index is refused.
    if (index < 0 || index >= static_cast<std::int32_t>(monitors.size()))
        return false;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitors[static_cast<std::size_t>(index)], &info))
        return false;
    // The work area is the monitor's rectangle without the taskbar and docked toolbars.
    assignRect(rect, workArea ? info.rcWork : info.rcMonitor);
    return true;
}

bool PlatformInfo::getScreenRect(Rect& rect)
{
    if (getMonitorCount() == 1)
    {
        rect = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        return true;
    }
    // The virtual screen encloses all monitors, and its origin is negative when one lies left of
    // or above the primary. With left -1920 and width 3840 the right edge becomes 1920, so sizes
    // must be added to the origin.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    rect = Rect(left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    return true;
}

bool PlatformInfo::getDesktopRect(Rect& rect)
{
    // A document application's desktop is its frame window's client area.
    UApplication* application = UApplication::get();
    // Each link of this chain may be null; a missing one leaves frame null and the whole screen is
    // answered below.
    UController* controller = application ? application->getController() : nullptr;
    auto* handler = controller ? dynamic_cast<MsEventHandler*>(controller->getEventHandler()) : nullptr;
    HWND frame = handler ? handler->getFrameWindow() : nullptr;
    RECT client{};
    if (application && application->getMode() == 0 && frame && GetClientRect(frame, &client))
    {
        // GetClientRect answers in client coordinates, so the corner is moved to the screen and
        // the size added to it. An 800 by 600 client area whose corner is at 100, 50 gives the
        // rectangle 100, 50, 900, 650.
        POINT corner{client.left, client.top};
        ClientToScreen(frame, &corner);
        rect = Rect(corner.x, corner.y, corner.x + client.right - client.left,
                    corner.y + client.bottom - client.top);
        return true;
    }
    return getScreenRect(rect);
}

std::int32_t PlatformInfo::getColorDepth(std::int32_t monitor)
{
    // A monitor's depth is taken as full colour; a negative index asks the
    // screen's device context.
    if (monitor >= 0)
        return 32;
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    // A context from GetDC must be given back with ReleaseDC, once the depth has been read.
    ReleaseDC(nullptr, screen);
    return bits;
}

bool PlatformInfo::getUserName(String& out)
{
    WCHAR buffer[256];
    // Counted in characters, not bytes, and must match the buffer's length.
    DWORD size = 256;
    if (!GetUserNameW(buffer, &size))
        return false;
    out.assign16(buffer);
    return true;
}

bool PlatformInfo::getComputerName(String& out)
{
    WCHAR buffer[256];
    DWORD size = 256;
    if (!GetComputerNameW(buffer, &size))
        return false;
    out.assign16(buffer);
    return true;
}

bool PlatformInfo::getPlatformName(String& out)
{
    out.assign16(u"Win32");
    return true;
}

bool PlatformInfo::getSystemName(String& out)
{
    out.assign16(u"Windows");
    // An unrecognised version appends nothing and leaves plain "Windows".
    out.append16(versionName(getWindowsVersionCode()));
    return true;
}

bool PlatformInfo::getSystemVersion(std::int32_t& major, std::int32_t& minor, std::int32_t& build)
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version))
        return false;
    major = static_cast<std::int32_t>(version.dwMajorVersion);
    minor = static_cast<std::int32_t>(version.dwMinorVersion);
    build = static_cast<std::int32_t>(version.dwBuildNumber);
    return true;
}

void PlatformInfo::showLastError()
{
    WCHAR text[1024];
    // GetLastError is evaluated before FormatMessageW runs, so it still holds the caller's error;
    // call this directly after the failure, since other system calls may overwrite it. Inserts are
    // ignored because no arguments are passed for placeholders such as %1.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        GetLastError(), 0, text, 1024, nullptr);
    if (length == 0)
        return;
    // The owner system dialogs take, with the tool windows held off while the box runs.
    SystemDialogScope scope(nullptr);
    MessageBoxW(scope.getOwner(), text, errorCaption.text(), MB_ICONWARNING);
}
