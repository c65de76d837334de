#pragma once

// The common font dialog, a dialog of our own in the classic look: the
// faces the platform lists (EnumFontsW: the host's families and the names of
// the font table), the styles Regular, Italic, Bold and Bold Italic, the
// sizes in points, and with CF_EFFECTS strike-out, underline and one of the
// sixteen standard text colours; a sample shows the font chosen. It works
// with the keyboard alone: Tab moves between the lists, the check boxes and
// the buttons, the arrows and first letters move in a list, Return is OK
// and Escape cancels.
//
// With CF_INITTOLOGFONTSTRUCT the dialog starts from lpLogFont (a face or
// size not on offer is added to its list, so that OK alone gives the font
// back), else from the first face at 12 points; with CF_EFFECTS the colour
// starts from rgbColors (a colour that is not one of the sixteen is added
// as "Custom"). Only OK writes the record: lpLogFont (height in pixels at
// 96 dots per inch, as the em height; weight, italic, underline,
// strike-out and face; its other fields kept), iPointSize (tenths of a
// point), rgbColors and nFontType. The dialog runs modally: its owner is
// disabled until it closes. Hooks and templates are not offered.
//
// Threads: the calling thread runs the dialog's message loop.

#include "platform/win32/comdlg32.h"
#include "platform/win32/gdi32text.h"

struct CHOOSEFONTW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LPLOGFONTW lpLogFont;
    INT iPointSize; // tenths of a point, written with OK
    DWORD Flags;
    COLORREF rgbColors; // with CF_EFFECTS
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
    HINSTANCE hInstance;
    LPWSTR lpszStyle;
    WORD nFontType;
    INT nSizeMin; // with CF_LIMITSIZE, the sizes offered in points
    INT nSizeMax;
};
using LPCHOOSEFONTW = CHOOSEFONTW*;

inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_EFFECTS = 0x00000100;
inline constexpr DWORD CF_LIMITSIZE = 0x00002000;
inline constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;

// nFontType after OK.
inline constexpr WORD BOLD_FONTTYPE = 0x0100;
inline constexpr WORD ITALIC_FONTTYPE = 0x0200;
inline constexpr WORD REGULAR_FONTTYPE = 0x0400;
inline constexpr WORD SCREEN_FONTTYPE = 0x2000;

// The dialog's parts, by control ID.
inline constexpr int cmb1Face = 1136;
inline constexpr int cmb2Style = 1137;
inline constexpr int cmb3Size = 1138;
inline constexpr int cmb4Color = 1139;
inline constexpr int chx1StrikeOut = 1040;
inline constexpr int chx2Underline = 1041;
inline constexpr int stc5Sample = 1092;

// TRUE with the chosen font in the record; FALSE when cancelled or failed
// (CommDlgExtendedError: 0 cancelled, CDERR_STRUCTSIZE, CDERR_INITIALIZATION
// without lpLogFont, CDERR_DIALOGFAILURE).
BOOL ChooseFontW(LPCHOOSEFONTW record);
