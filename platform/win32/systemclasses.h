#pragma once

// The window procedures of the system's control classes (user32controls.h)
// and their registration, once, before the first class lookup.
//
// Threads: registration is once for the process; the procedures run on the
// control's thread.

#include "platform/win32/user32window.h"

namespace win32
{

void registerSystemClasses();

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT richEditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT toolTipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT sizeBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shared by the controls: the brush the parent gives for painting (asked
// with WM_CTLCOLORBTN or WM_CTLCOLORSTATIC, which also set the context's
// colours), the font set with WM_SETFONT (kept in the window bytes at
// fontSlot), and the classic three-dimensional edges.
HBRUSH controlBrush(HWND control, HDC dc, UINT message);
HFONT controlFont(HWND control);
inline constexpr int fontSlot = 0;
void drawEdge(HDC dc, RECT r, int outerTopLeft, int outerBottomRight, int innerTopLeft, int innerBottomRight);
void fillWithColor(HDC dc, const RECT& r, int colorIndex);

} // namespace win32
