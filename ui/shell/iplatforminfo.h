#pragma once

// IPlatformInfo: what the program asks about the machine it runs on:
// monitors and their rectangles, the screen and the desktop, the colour
// depth, the user's and the computer's names, the system's name and
// version; and showing the last system error to the user.
//
// Threads: main thread only.

#include "base/funknown.h"
#include "base/rect.h"

#include <cstdint>

class String;

class IPlatformInfo : public FUnknown
{
public:
    // The system's monitor count (1 without multi-monitor support).
    virtual std::int32_t getMonitorCount() = 0;
    // The index of the primary monitor in the monitor list; 0 with one.
    virtual std::int32_t getPrimaryMonitorIndex() = 0;
    // The monitor's work area or whole rectangle; false (rect untouched)
    // for an index outside the monitor list.
    virtual bool getMonitorRect(std::int32_t index, bool workArea, Rect& rect) = 0;
    // The primary screen with one monitor, else the virtual screen. True.
    virtual bool getScreenRect(Rect& rect) = 0;
    // A document application's frame client area in screen coordinates,
    // else the screen rectangle. True.
    virtual bool getDesktopRect(Rect& rect) = 0;
    // Bits per pixel: 32 for a monitor (index 0 or more), the screen's own
    // for a negative index.
    virtual std::int32_t getColorDepth(std::int32_t monitor) = 0;
    // False (out untouched) when the system cannot tell.
    virtual bool getUserName(String& out) = 0;
    virtual bool getComputerName(String& out) = 0;
    // "Win32". True.
    virtual bool getPlatformName(String& out) = 0;
    // "Windows" and the version's name when it is one the program knows.
    virtual bool getSystemName(String& out) = 0;
    virtual bool getSystemVersion(std::int32_t& major, std::int32_t& minor, std::int32_t& build) = 0;
    // The text of the calling thread's last system error as a warning.
    virtual void showLastError() = 0;

    static constexpr FUID iid{0x62500DD3, 0x6F164BFA, 0xA4360878, 0xBED83119};
};
