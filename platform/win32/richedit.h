#pragma once

// The rich edit control ("RichEdit20W", in the library "Riched20"), in the
// subset this program uses: an edit control (user32controls.h) of plain
// text that also keeps many steps of undo and redo, finds text, gives the
// selected text, and takes a background colour and one text colour for the
// whole text. It tells its parent of changes (EN_CHANGE) only when its event
// mask asks for them (ENM_CHANGE). Loading the library is what makes the
// class available on Windows; here it is always there, and LoadLibraryW of
// "Riched20" succeeds.
//
// Threads: the control's thread, as every window.

#include "platform/win32/gdi32text.h"
#include "platform/win32/user32controls.h"

inline const LPCWSTR RICHEDIT_CLASSW = u"RichEdit20W";

struct CHARRANGE
{
    LONG cpMin;
    LONG cpMax; // -1: the end of the text
};

struct FINDTEXTEXW
{
    CHARRANGE chrg; // where to search
    LPCWSTR lpstrText;
    CHARRANGE chrgText; // receives the match
};

struct CHARFORMATW
{
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[LF_FACESIZE];
};

inline constexpr UINT EM_EXGETSEL = WM_USER + 52;       // lParam: CHARRANGE*
inline constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;    // lParam: the limit
inline constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54; // lParam: the character
inline constexpr UINT EM_EXSETSEL = WM_USER + 55;       // lParam: CHARRANGE*
inline constexpr UINT EM_GETSELTEXT = WM_USER + 62;     // lParam: a buffer large enough; answers the length
inline constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;  // wParam 0: lParam is the colour; else the system's
inline constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;  // wParam: SCF_*; lParam: CHARFORMATW*
inline constexpr UINT EM_SETEVENTMASK = WM_USER + 69;   // answers the previous mask
inline constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
inline constexpr UINT EM_SETUNDOLIMIT = WM_USER + 82; // answers the limit taken
inline constexpr UINT EM_REDO = WM_USER + 84;
inline constexpr UINT EM_CANREDO = WM_USER + 85;
inline constexpr UINT EM_SETTEXTMODE = WM_USER + 89; // only while the control is empty
inline constexpr UINT EM_GETTEXTMODE = WM_USER + 90;
inline constexpr UINT EM_FINDTEXTEXW = WM_USER + 124; // wParam: FR_*; answers the match's start or -1

inline constexpr WPARAM SCF_SELECTION = 0x0001;
inline constexpr WPARAM SCF_ALL = 0x0004;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr LPARAM TM_PLAINTEXT = 1;
inline constexpr LPARAM TM_RICHTEXT = 2;
inline constexpr LPARAM TM_SINGLELEVELUNDO = 4;
inline constexpr LPARAM TM_MULTILEVELUNDO = 8;
inline constexpr WPARAM FR_DOWN = 0x1;
inline constexpr WPARAM FR_WHOLEWORD = 0x2;
inline constexpr WPARAM FR_MATCHCASE = 0x4;
