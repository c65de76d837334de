#pragma once

// The system's modes a program switches or ends: the screen saver, through
// SystemParametersInfoW (user32monitor.h), and the mouse mode a window is
// in, through the cancel-mode message.
//
// SPI_GETSCREENSAVEACTIVE answers whether the screen saver is on into the
// BOOL parameter; SPI_SETSCREENSAVEACTIVE switches it by uiParam. This
// host's screen saver is the display's: the setting is the session's switch
// as programs see it, on at start. A setting changed with SPIF_SENDCHANGE
// is told to every top-level window (WM_SETTINGCHANGE with the action).
//
// DefWindowProcW answers WM_CANCELMODE by ending the thread's mouse capture.

#include "platform/win32/wintypes.h"

inline constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
inline constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x0011;
inline constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
inline constexpr UINT SPIF_SENDCHANGE = 0x0002;
inline constexpr UINT WM_CANCELMODE = 0x001F;
