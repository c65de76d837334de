#pragma once

// Input from the outside: the pointer and the keyboard as the presenter
// (see windowpresenter.h) receives them, turned into window messages. The
// display's events come in here, and tests inject input through the same
// functions, so both go through one mapping:
//
// - Mouse: the target is the capture window, else the deepest visible,
//   enabled window at the point; a point over a disabled top-level window
//   (one behind a modal dialog) reaches nobody. A press on a window whose
//   top-level window is not active first asks WM_MOUSEACTIVATE and
//   activates it (MA_*ANDEAT eats the press). WM_SETCURSOR precedes moves
//   and presses. Two presses of one button within the double-click time and
//   distance become a double click in windows whose class has CS_DBLCLKS.
//   The wheel goes to the focus window as WM_MOUSEWHEEL.
// - Keys: WM_KEYDOWN and WM_KEYUP (WM_SYSKEY* while Alt is down, F10
//   alike) to the focus window, else to the active window. A key press
//   carries the text it types: the display's input method gives it, else
//   it is what the key types on a US keyboard with the modifiers down at
//   that moment; TranslateMessage makes that text the WM_CHAR messages.
// - Text without a key (an input method's committed text): WM_CHAR messages
//   to the focus window.
//
// Messages are queued at the target's thread as input, which its queue
// reads after posted messages. The target is found when the input is
// injected; Windows finds it when the input is read, after what came before
// was handled (a press may take the capture for the moves after it). The
// display's events therefore come in one at a time, each once the input
// before it was read, and a test lets the windows handle a press (pumps)
// before it injects what depends on that. Threads: call from the thread that owns the
// windows concerned (the messages sent on the way run there).

#include "platform/win32/user32focus.h"

#include <string>

namespace win32
{

enum class MouseButton
{
    Left,
    Right,
    Middle
};

// A move to a screen point.
void injectMouseMove(POINT screen);
// A press or release of a button at a screen point (a move there first when the pointer is elsewhere).
void injectMouseButton(POINT screen, MouseButton button, bool down);
// A press and a release.
void injectClick(POINT screen, MouseButton button = MouseButton::Left);
// A turn of the wheel by delta (WHEEL_DELTA per notch; positive away from the user).
void injectWheel(POINT screen, int delta);
// A key going down or up; text is what the press types (empty: derive it
// from the key when translated). As on Windows, the keys of the separate
// navigation block (arrows, Home, End, Page Up and Down, Insert, Delete) and
// the right Control and Alt are extended keys (bit 24 of lParam); fromKeypad
// says that a navigation key came from the numeric keypad with NumLock off,
// where it is no extended key.
void injectKey(int virtualKey, bool down, const std::u16string& text = {}, bool fromKeypad = false);
// Text typed without a key, one WM_CHAR per UTF-16 unit.
void injectText(const std::u16string& text);

} // namespace win32
