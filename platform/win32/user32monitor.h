#pragma once

// The one monitor: the screen of the presenter (the display's screen, or a
// fixed 1024 by 768 without one); its work area is the whole screen unless a
// program set a smaller one (SPI_SETWORKAREA).
// Callers may also look these functions up by name in "user32".
//
// Threads: any thread.

#include "platform/win32/user32window.h"

using HMONITOR = struct HMONITOR__*;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO
{
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
// cbSize must be at least sizeof(MONITORINFO).
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);
using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM lParam);
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC procedure, LPARAM lParam);

// One display device: the adapter "\\.\DISPLAY1" (attached to the desktop,
// primary), and on it one monitor "\\.\DISPLAY1\Monitor0" (active,
// attached): the presenter's screen.
inline constexpr DWORD DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x1;
inline constexpr DWORD DISPLAY_DEVICE_PRIMARY_DEVICE = 0x4;
inline constexpr DWORD DISPLAY_DEVICE_ACTIVE = 0x1;
inline constexpr DWORD DISPLAY_DEVICE_ATTACHED = 0x2;

struct DISPLAY_DEVICEW
{
    DWORD cb;
    WCHAR DeviceName[32];
    WCHAR DeviceString[128];
    DWORD StateFlags;
    WCHAR DeviceID[128];
    WCHAR DeviceKey[128];
};
using PDISPLAY_DEVICEW = DISPLAY_DEVICEW*;

// With device null the adapters, else the monitors of the adapter of that
// name, by index from 0; FALSE past the last one, for an unknown device and
// when cb is below sizeof(DISPLAY_DEVICEW). Flags are not used.
BOOL EnumDisplayDevicesW(LPCWSTR device, DWORD index, PDISPLAY_DEVICEW info, DWORD flags);

inline constexpr UINT SPI_SETWORKAREA = 0x002F;
inline constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA: the work area into the RECT parameter (the part of the
// screen that windows are placed in, as where a task bar leaves room).
// SPI_SETWORKAREA: the RECT parameter becomes the work area, within the
// screen; null gives the whole screen back. Other actions (user32modes.h
// aside) FALSE.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);
