#pragma once

// The messages and constants of a window's menu bar (SetMenu, see
// menubar.h for how the layer shows and runs it): the window is told that
// its bar's loop begins (WM_INITMENU), which bar item is highlighted and
// opens a menu (WM_MENUSELECT with MF_POPUP | MF_HILITE and the item's
// position; lParam the bar) and which menu is about to show
// (WM_INITMENUPOPUP); a press on the bar is WM_NCLBUTTONDOWN at HTMENU; the
// keyboard opens the bar with WM_SYSCOMMAND SC_KEYMENU (lParam 0 for Alt
// or F10 alone, else the character typed with Alt).

#include "platform/win32/user32menu.h"
#include "platform/win32/user32message.h"

inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;

inline constexpr LRESULT HTMENU = 5;
inline constexpr WPARAM SC_KEYMENU = 0xF100;

inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_HILITE = 0x0080;

inline constexpr int VK_F10 = 0x79;
