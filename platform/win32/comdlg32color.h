#pragma once

// The common colour dialog, a dialog of our own in the classic look: a grid
// of basic colours, a row of 16 custom colours (the caller's table), the
// colour chosen as a swatch and as red, green and blue numbers (0 to 255),
// "Add to Custom Colors" (into the custom cell chosen, else the first),
// OK and Cancel. It works with the keyboard alone: Tab moves between the
// grids, the numbers and the buttons, the arrows move in a grid, Return is
// OK and Escape cancels.
//
// The custom colours and the result are written back only with OK, so a
// cancelled dialog leaves the record as it was. With CC_ENABLEHOOK the hook
// sees every message of the dialog window first (WM_INITDIALOG with the
// record, once the controls exist; WM_DESTROY at the end); a non-zero answer
// takes the message. The dialog runs modally: its owner is disabled until it
// closes.
//
// Threads: the calling thread runs the dialog's message loop.

#include "platform/win32/comdlg32.h"

using LPCCHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct CHOOSECOLORW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;     // the start colour with CC_RGBINIT; the chosen one after OK
    COLORREF* lpCustColors; // 16 colours, read at the start and written with OK
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
using LPCHOOSECOLORW = CHOOSECOLORW*;

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
inline constexpr DWORD CC_ENABLEHOOK = 0x00000010;
inline constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

// The dialog's parts, by control ID.
inline constexpr int COLOR_BASIC = 720;  // the grid of basic colours
inline constexpr int COLOR_CUSTOM = 721; // the custom colours
inline constexpr int COLOR_CURRENT = 709;
inline constexpr int COLOR_RED = 706;
inline constexpr int COLOR_GREEN = 707;
inline constexpr int COLOR_BLUE = 708;
inline constexpr int COLOR_ADD = 712;

// TRUE with the chosen colour in rgbResult; FALSE when cancelled or failed
// (CommDlgExtendedError: 0 cancelled, CDERR_STRUCTSIZE, CDERR_INITIALIZATION
// without a custom colour table, CDERR_DIALOGFAILURE).
BOOL ChooseColorW(LPCHOOSECOLORW record);
