#pragma once

// The message box: a modal dialog of the layer's own, built from its
// controls in the classic look: the text (wrapped at blanks, a word wider
// than the box, such as a long path, broken as well; "&" shown as it is),
// the icon of its kind on the left, and one row of buttons centred below.
// The box is never wider than the screen's work area, unless its buttons
// alone are, nor taller: a text too long for it (a long path) is shown
// shortened in its middle, an ellipsis in place of what goes, so that its
// start and its end (a path's file name) stay readable. The focus starts on the default button; Return presses the
// focused button, Tab moves among them, and Escape or closing the window
// answers Cancel (OK when OK is the only button; nothing when there is no
// Cancel, as with Yes and No or Abort, Retry and Ignore). The box is centred
// on its owner's top-level window (the work area without one), whose
// top-level window is disabled while it runs; MB_TOPMOST keeps it above
// other windows. A null caption is "Error".
//
// Threads: any thread with a message queue; the box runs the calling
// thread's messages until it is answered.

#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

// Buttons (one of these).
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0xF0;
// The default button: the first unless one of these names another.
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;
// Modality: all three disable the owner's top-level window alone.
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;

// The answers (IDOK and IDCANCEL are the dialogs' own, user32controls.h).
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr DWORD ERROR_INVALID_MSGBOX_STYLE = 1158;

// The button the user chose (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE,
// IDYES, IDNO); 0 with ERROR_INVALID_MSGBOX_STYLE for an unknown set of
// buttons or a default button beyond them, with ERROR_INVALID_WINDOW_HANDLE
// for a stale owner, and when the program quits while the box is open
// (the quit request is posted again for the loop outside).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
