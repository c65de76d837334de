#pragma once

// Keyboard focus, mouse capture, the active window and the state of keys and
// the mouse pointer.
//
// The active window is a top-level window of this process; the focus is it
// or one of its descendants. Activating a window sends WM_NCACTIVATE and
// WM_ACTIVATE to the window losing and to the window gaining activation
// (WM_ACTIVATEAPP when the process gains or loses its first active window);
// the default procedure of WM_ACTIVATE gives the focus to the activated
// window.
//
// Threads: any thread may ask; the focus, capture and activation are set by
// the thread owning the window concerned.

#include "platform/win32/user32window.h"

// Virtual keys
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
// The media and volume keys; DefWindowProcW makes WM_APPCOMMAND of them.
inline constexpr int VK_VOLUME_MUTE = 0xAD;
inline constexpr int VK_VOLUME_DOWN = 0xAE;
inline constexpr int VK_VOLUME_UP = 0xAF;
inline constexpr int VK_MEDIA_NEXT_TRACK = 0xB0;
inline constexpr int VK_MEDIA_PREV_TRACK = 0xB1;
inline constexpr int VK_MEDIA_STOP = 0xB2;
inline constexpr int VK_MEDIA_PLAY_PAUSE = 0xB3;
inline constexpr int VK_OEM_1 = 0xBA;
inline constexpr int VK_OEM_PLUS = 0xBB;
inline constexpr int VK_OEM_COMMA = 0xBC;
inline constexpr int VK_OEM_MINUS = 0xBD;
inline constexpr int VK_OEM_PERIOD = 0xBE;
inline constexpr int VK_OEM_2 = 0xBF;
inline constexpr int VK_OEM_3 = 0xC0;
inline constexpr int VK_OEM_4 = 0xDB;
inline constexpr int VK_OEM_5 = 0xDC;
inline constexpr int VK_OEM_6 = 0xDD;
inline constexpr int VK_OEM_7 = 0xDE;
inline constexpr int VK_OEM_102 = 0xE2;

// Gives the keyboard focus to a window of the calling thread (null: none):
// WM_KILLFOCUS to the old, WM_SETFOCUS to the new focus, activating its
// top-level window first. Answers the previous focus; null and no change
// for a stale handle or a window of another thread.
HWND SetFocus(HWND window);
HWND GetFocus();
// Mouse messages go to this window wherever the pointer is, until released
// (WM_CAPTURECHANGED to the window losing it). Answers the previous capture.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetActiveWindow(HWND window); // answers the previously active window
HWND GetActiveWindow();
// Of the top-level window and the windows it owns (directly or through
// others), the one that was activated last: a dialog over it that is still
// there; the window itself when it was activated since, owns none that was
// activated, or the one that was is gone. Null for a handle that is not a
// window.
HWND GetLastActivePopup(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

// The key's state as the input so far left it: the high bit (the value is
// negative) while down, bit 0 toggled by each press (Caps Lock and the like).
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
// All 256 key states in the form GetKeyState gives their low byte.
BOOL GetKeyboardState(BYTE* state);

// The keyboard layout. The key being handled types what the display's
// keyboard made of it (its input method, its layout); other keys, and the
// key in other states, type what they type on a US keyboard.
//
// ToUnicode: the characters the key types in the state given (its Shift,
// Caps Lock and Control entries); 1 with one character written, 0 when it
// types none. The scan code and the flags are not used.
int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* state, LPWSTR buffer, int size, UINT flags);
// The key that types the character on a US keyboard: the virtual key in the
// low byte, in the high byte 1 when Shift must be down; -1 when none does.
SHORT VkKeyScanW(WCHAR character);
// The keyboard layout of a thread (0: the calling thread's). This host has
// one layout, the US keyboard.
using HKL = struct HKL__*;
HKL GetKeyboardLayout(DWORD threadId);
// Conversions between virtual keys, scan codes (set 1, as a PC keyboard's
// main block sends them) and characters on the US keyboard: a scan code to
// its virtual key, a virtual key to its scan code, or to the character it
// types without Shift (letters upper case). 0 when there is none.
inline constexpr UINT MAPVK_VK_TO_VSC = 0;
inline constexpr UINT MAPVK_VSC_TO_VK = 1;
inline constexpr UINT MAPVK_VK_TO_CHAR = 2;
UINT MapVirtualKeyExW(UINT code, UINT mapType, HKL layout);
// The pointer's last position in screen coordinates.
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
// Two presses of one button within this time and within SM_CXDOUBLECLK by
// SM_CYDOUBLECLK pixels make a double click, in windows whose class has CS_DBLCLKS.
UINT GetDoubleClickTime();

inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT
{
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;
// TME_LEAVE: posts WM_MOUSELEAVE once the pointer leaves the window's client
// area (at once when it is outside already); TME_CANCEL stops that.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
