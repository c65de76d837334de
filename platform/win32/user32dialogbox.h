#pragma once

// Dialog boxes from templates in memory: DialogBoxIndirectParamW makes the
// template's window (the dialog class "#32770") and its controls, laid out
// in dialog units, sends the dialog procedure WM_INITDIALOG and runs the
// dialog modally over its disabled owner (DialogFrame's loop: Tab, Return
// and Escape as IsDialogMessageW moves and sends them) until the procedure
// calls EndDialog; the window is then destroyed and the value given to
// EndDialog answered.
//
// The dialog procedure sees each message first; what it leaves (answers
// FALSE) the dialog handles itself: WM_CLOSE becomes the command IDCANCEL,
// WM_SETFONT and WM_GETFONT keep the dialog's font.
//
// A dialog unit is a quarter of the average character width and an eighth
// of the character height of the dialog font (the controls' default font
// here; DS_SETFONT's face is not looked up).
//
// Threads: the thread that runs the dialog, which owns its windows.

#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

#include <cstdint>

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The record heads of a template (WORD-aligned, as the system lays them
// out). After DLGTEMPLATE: the menu, the class and the title (each 0x0000
// for none, 0xFFFF and an ordinal, or a terminated 16-bit text), and with
// DS_SETFONT a point size and a face name. Then cdit items, each DWORD
// aligned: DLGITEMTEMPLATE, the class (0xFFFF and a predefined atom: 0x80
// button, 0x81 edit, 0x82 static, 0x83 list box, 0x84 scroll bar; or a
// text), the title (as the dialog's) and a WORD count of extra bytes.
#pragma pack(push, 2)
struct DLGTEMPLATE
{
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
};
struct DLGITEMTEMPLATE
{
    DWORD style;
    DWORD dwExtendedStyle;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

inline constexpr DWORD DS_ABSALIGN = 0x0001; // x and y are screen coordinates
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;

// A dialog's procedure may name its default push button: its answer to
// DM_GETDEFID is then MAKELONG(id, DC_HASDEFID). Unanswered (0), the
// default push button is the child styled BS_DEFPUSHBUTTON.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr WORD DC_HASDEFID = 0x534B;

// -1 when the template or the owner's thread cannot make the dialog.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM parameter);
// Ends the dialog's modal run with the result; FALSE for a window that is
// no dialog box.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog units' base: the average character width in the low word,
// the character height in the high word.
LONG GetDialogBaseUnits();
// Dialog units into pixels, in place.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
