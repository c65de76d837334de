/*
 * Owns a hidden window whose procedure turns volume broadcasts into file system messages. The
 * window class is registered once and outlives the window, so create and destroy can alternate.
 */
#include "files/devicechangewindow.h"

#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "platform/win32.h"

namespace
{
constexpr const char16_t* kClassName = u"VelmorantDevWnd";
constexpr int kDriveLetters = 26;

bool classRegistered = false;
} // namespace

bool DeviceChangeWindow::create()
{
    if (handle)
        return true;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The flag is shared by all objects, since registering the same class name again would fail.
    if (!classRegistered)
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kClassName;
        classRegistered = RegisterClassExW(&windowClass) != 0;
        if (!classRegistered)
            return false;
    }
    // Never shown, but a top-level window without a parent: a message-only window would not
    // receive broadcasts.
    handle = CreateWindowExW(0, kClassName, u"", 0, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr);
    return handle != nullptr;
}

void DeviceChangeWindow::destroy()
{
    if (handle)
        DestroyWindow(handle);
    handle = nullptr;
}

LRESULT DeviceChangeWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* broadcast = reinterpret_cast<const VolumeBroadcast*>(lParam);
    // The order matters: lParam is a broadcast pointer only for this message and these events, so
    // its fields are read last.
    if (message == kDeviceChange && (wParam == kArrival || wParam == kRemoveComplete) && broadcast &&
        broadcast->size >= sizeof(VolumeBroadcast) && broadcast->deviceType == kVolume && (broadcast->flags & kMediaFlag))
    {
        // Finds the lowest drive in the mask: 0x8 has bit 3 set, which gives "D:".
        for (int bit = 0; bit < kDriveLetters; ++bit)
            if (broadcast->unitMask & (DWORD{1} << bit))
            {
                const char16_t root[] = {static_cast<char16_t>(u'A' + bit), u':', 0};
                if (FNFileSystem* fileSystem = FNFileSystem::instance())
                    static_cast<void>(fileSystem->postVolumeMessage(
                        wParam == kArrival ? "VolMount" : "VolUnmount", FNPath(ConstString(root), FPath::kFolder)));
                break;
            }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
