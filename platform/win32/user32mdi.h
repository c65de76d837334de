#pragma once

// The multiple-document interface, as far as the shell uses it: a frame
// window holds an "MDICLIENT" child (made with a CLIENTCREATESTRUCT), whose
// children are the documents, made with WS_EX_MDICHILD and the client as
// parent. The client keeps which document is active: WM_MDIACTIVATE to the
// client activates one (brought to the top, given the focus when the frame
// is active, told with WM_MDIACTIVATE: wParam the document deactivated,
// lParam the one activated, sent to both), WM_MDIGETACTIVE answers it,
// WM_MDIDESTROY destroys one and activates the next. The default procedure
// of a document (DefMDIChildProcW) activates it through its client when it
// is clicked or its position changes with activation (WM_CHILDACTIVATE);
// the frame's (DefFrameProcW) keeps the client filling its client area.
// The client paints its class background (GCLP_HBRBACKGROUND; the
// application workspace colour at first). No window menu, no tiling.
//
// Threads: the client and its documents run on the thread that made them.

#include "platform/win32/user32window.h"

inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_MDICREATE = 0x0220;
inline constexpr UINT WM_MDIDESTROY = 0x0221;
inline constexpr UINT WM_MDIACTIVATE = 0x0222;
inline constexpr UINT WM_MDIGETACTIVE = 0x0229;

inline constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

struct CLIENTCREATESTRUCT
{
    HANDLE hWindowMenu;
    UINT idFirstChild;
};

LRESULT DefMDIChildProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefFrameProcW(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);

namespace win32
{
LRESULT mdiClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}
