#pragma once

// The keyboard of dialogs: a window whose children are controls moves the
// focus among them with Tab and Shift+Tab, presses its default button with
// Return and cancels with Escape, as the system's dialog manager does. A
// control keeps the keys it asks for with WM_GETDLGCODE (a multi-line edit
// keeps Return, for instance).
//
// Threads: the thread owning the dialog.

#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

// The next (or, with previous, the former) child of the dialog after the
// given one that is visible, enabled and has WS_TABSTOP, wrapping round;
// null when there is none. A null control starts at the first child.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// Handles a message read from the queue when it is meant for the dialog or
// one of its descendants: Tab, Return and Escape as above, everything else
// translated and dispatched. Return sends WM_COMMAND with the ID of the focused
// push button, else of the default one (see DM_GETDEFID), else IDOK; nothing
// for a disabled button or a missing OK. Escape sends WM_COMMAND with
// IDCANCEL. Answers FALSE, having done nothing, for another window's message.
BOOL IsDialogMessageW(HWND dialog, LPMSG message);
