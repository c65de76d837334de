#pragma once

// DeviceChangeWindow: the hidden window "VelmorantDevWnd" that hears the
// system's device-change broadcasts and turns the arrival and removal of a
// volume with media (a CD inserted, a disc ejected) into "VolMount" and
// "VolUnmount" for the native file system's volume listeners
// (FNFileSystem::postVolumeMessage), with the root path of the volume's
// drive ("D:"). Broadcasts for other device types, and volumes without the
// media flag (a USB stick plugged in), are passed on unanswered.
//
// The file system makes the window when its first volume listener comes and
// destroys it when the last one goes.
//
// Threads: main thread; the broadcasts arrive through its message loop.

#include "platform/win32/wintypes.h"

class DeviceChangeWindow
{
public:
    // The broadcast and what it carries: a header, then for a volume its
    // unit mask (bit 0 drive A) and flags.
    static constexpr UINT kDeviceChange = 0x0219;
    static constexpr WPARAM kArrival = 0x8000;
    static constexpr WPARAM kRemoveComplete = 0x8004;
    static constexpr DWORD kVolume = 2;
    static constexpr WORD kMediaFlag = 0x1;
    struct VolumeBroadcast
    {
        DWORD size;
        DWORD deviceType;
        DWORD reserved;
        DWORD unitMask;
        WORD flags;
    };

    DeviceChangeWindow() = default;
    DeviceChangeWindow(const DeviceChangeWindow&) = delete;
    DeviceChangeWindow& operator=(const DeviceChangeWindow&) = delete;
    ~DeviceChangeWindow() { destroy(); }

    // Registers the window class the first time; false when no window could
    // be made. Nothing when it exists.
    bool create();
    void destroy();
    HWND getHandle() const { return handle; }

private:
    static LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle = nullptr;
};
