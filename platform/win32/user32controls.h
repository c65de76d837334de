#pragma once

// The system's own control classes, drawn in the classic look with the
// layer's GDI: "BUTTON" (push buttons, the default button, check boxes,
// radio buttons and group boxes), "STATIC" (text labels and etched lines),
// "EDIT" (text fields of one or many lines), "LISTBOX" (a list of texts,
// one chosen), the scroll bar ("SCROLLBAR"), the progress bar (PROGRESS_CLASS) and tool tips
// (TOOLTIPS_CLASS). They are global classes, there from the first window
// on, and tell their parent what happens as Windows' controls do: WM_COMMAND
// with BN_CLICKED from a clicked button, EN_* from an edit and LBN_* from a
// list, and WM_CTLCOLORBTN / WM_CTLCOLORSTATIC / WM_CTLCOLOREDIT before they
// paint, whose brush fills their background and whose text and background
// colours they draw with.
//
// Threads: the thread owning the control, as every window.

#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

// A "SCROLLBAR" with SBS_SIZEBOX is the size box: the grip at a
// window's bottom-right corner, which sizes the top-level window around it
// when dragged (WM_ENTERSIZEMOVE, WM_SIZING with WMSZ_BOTTOMRIGHT, which
// may change the proposed rectangle, the new size, WM_EXITSIZEMOVE).
inline constexpr DWORD SBS_SIZEBOXBOTTOMRIGHTALIGN = 0x0004;
inline constexpr DWORD SBS_SIZEBOX = 0x0008;

// Edges of WM_SIZING
inline constexpr WPARAM WMSZ_LEFT = 1;
inline constexpr WPARAM WMSZ_RIGHT = 2;
inline constexpr WPARAM WMSZ_TOP = 3;
inline constexpr WPARAM WMSZ_TOPLEFT = 4;
inline constexpr WPARAM WMSZ_TOPRIGHT = 5;
inline constexpr WPARAM WMSZ_BOTTOM = 6;
inline constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
inline constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

// Button styles (the low four bits are the kind)
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_3STATE = 0x5;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_TYPEMASK = 0xF;

// Dialog command IDs: the OK and Cancel buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Button messages, states and notifications
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
inline constexpr LRESULT BST_PUSHED = 4;
inline constexpr LRESULT BST_FOCUS = 8;
inline constexpr WORD BN_CLICKED = 0;

// Static styles. The text wraps at blanks (DrawTextW's DT_WORDBREAK); with
// SS_EDITCONTROL a word wider than the control is broken as well
// (DT_EDITCONTROL), as a message box's text is.
inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_ETCHEDHORZ = 0x10;
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr DWORD SS_EDITCONTROL = 0x2000;

// WM_GETDLGCODE answers
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// The edit control. Text is edited with the keys (arrows, Home, End, with
// Shift to select and Control by words; Backspace and Delete; Control with
// A, C, X, V and Z; Shift+Delete, Control+Insert and Shift+Insert), the
// mouse (a click places the caret, a drag or Shift selects, a double click
// takes a word) and the messages below. Cut, copy and paste go through the
// clipboard of the process (processclipboard.h). A multi-line edit breaks
// lines only where the text has line ends (CR LF, CR or LF); it keeps the
// caret in view by scrolling, without drawing scroll bars.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_PASSWORD = 0x0020; // shows '*'; nothing is cut or copied from it
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100; // the selection shows also without the focus
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000; // Return makes a new line also in a dialog
inline constexpr DWORD ES_NUMBER = 0x2000;     // typed characters must be digits

inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;

inline constexpr UINT EM_GETSEL = 0x00B0; // wParam, lParam: DWORD* start and end, or null
inline constexpr UINT EM_SETSEL = 0x00B1; // start -1 removes the selection; end -1 is the text's end
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;  // wParam -1: the caret's line
inline constexpr UINT EM_LINELENGTH = 0x00C1; // wParam: a character of the line
inline constexpr UINT EM_REPLACESEL = 0x00C2; // wParam: undoable
inline constexpr UINT EM_GETLINE = 0x00C4;    // the first WORD of the buffer gives its size
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9; // wParam -1: the caret's line
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_SETMARGINS = 0x00D3; // wParam: EC_*; lParam: left and right in pixels
inline constexpr UINT EM_GETMARGINS = 0x00D4;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_POSFROMCHAR = 0x00D6; // the client point of a character (x, y words)
inline constexpr UINT EM_CHARFROMPOS = 0x00D7; // lParam: a client point; the character in the low word
inline constexpr WPARAM EC_LEFTMARGIN = 0x1;
inline constexpr WPARAM EC_RIGHTMARGIN = 0x2;

// Edit notifications (the high word of WM_COMMAND's wParam)
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;  // after a change of the text, also by a message
inline constexpr WORD EN_UPDATE = 0x0400;  // before the changed text is shown
inline constexpr WORD EN_MAXTEXT = 0x0501; // typed or pasted text was cut at the limit

// The list box: one column of texts, one of them chosen, moved with the
// arrows, Page Up, Page Down, Home, End and the first letter of an entry.
// LBN_SELCHANGE tells the parent of a choice made by the user (not by
// LB_SETCURSEL); LBN_DBLCLK of a double click, and so of Return in a list
// that wants it (LBS_WANTKEYBOARDINPUT is not needed for that here).
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F; // entries beginning with the text, without regard to case
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;

// Tool tips: a small topmost window that shows a tool's text while the
// pointer rests over the tool. The owner relays its mouse messages with
// TTM_RELAYEVENT; a move that stays over a tool shows the tip after the
// initial delay (TTM_SETDELAYTIME, 500 ms by default; 0 shows it at that
// move), and leaving the tool, a button or TTM_POP hides it.
inline const LPCWSTR TOOLTIPS_CLASS = u"tooltips_class32";
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr UINT TTF_IDISHWND = 0x0001; // the tool ID is a window: its whole client area is the tool
inline constexpr UINT TTF_SUBCLASS = 0x0010;
struct TTTOOLINFOW
{
    UINT cbSize; // 40, 44, 48 or the whole record; the same fields are read
    UINT uFlags;
    HWND hwnd;    // the window the tool lies in
    UINT_PTR uId; // the tool's ID within that window
    RECT rect;    // in hwnd's client coordinates
    HINSTANCE hinst;
    LPWSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};
using TOOLINFOW = TTTOOLINFOW;
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;     // wParam: on
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3; // wParam: TTDT_*; lParam: milliseconds
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;   // lParam: MSG*
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
inline constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
inline constexpr UINT TTM_DELTOOLW = WM_USER + 51;
inline constexpr UINT TTM_NEWTOOLRECTW = WM_USER + 52;
inline constexpr UINT TTM_GETTEXTW = WM_USER + 56; // lParam: TOOLINFOW whose lpszText receives it
inline constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;
inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_INITIAL = 3;

// The progress bar
inline const LPCWSTR PROGRESS_CLASS = u"msctls_progress32";
inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_MARQUEE = 0x08;
inline constexpr UINT PBM_SETRANGE = WM_USER + 1; // lParam: minimum in the low, maximum in the high word
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

// The scroll bar control ("SCROLLBAR", SB_CTL only): two arrow buttons, a
// track and a thumb as long as the page is against the range. A press on an
// arrow or the track tells the parent one step (WM_HSCROLL or WM_VSCROLL with
// SB_LINE* or SB_PAGE*, the bar's handle in lParam); dragging the thumb tells
// SB_THUMBTRACK for each move and SB_THUMBPOSITION at the release; every
// gesture ends with SB_ENDSCROLL. The bar moves only when its owner sets the
// position. A press gives one step (no repetition while held).
inline constexpr DWORD SBS_HORZ = 0x0;
inline constexpr DWORD SBS_VERT = 0x1;
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008; // a range that cannot scroll disables the bar
inline constexpr UINT SIF_TRACKPOS = 0x0010;        // where the thumb is being dragged
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
inline constexpr UINT ESB_ENABLE_BOTH = 0x0000;
inline constexpr UINT ESB_DISABLE_LTUP = 0x0001;
inline constexpr UINT ESB_DISABLE_RTDN = 0x0002;
inline constexpr UINT ESB_DISABLE_BOTH = 0x0003;
struct SCROLLINFO
{
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
// Only SB_CTL on a "SCROLLBAR" window; the page is kept within the range and
// the position within what the page leaves. Answers the position.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
// Disables the arrows named (ESB_*); FALSE when nothing changed.
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);

// The common controls: the classes are always there; this only checks the record.
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
inline constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;
struct INITCOMMONCONTROLSEX
{
    DWORD dwSize;
    DWORD dwICC;
};
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
