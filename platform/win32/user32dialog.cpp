#include "platform/win32/user32dialog.h"

#include "platform/win32/user32controls.h"
#include "platform/win32/user32dialogbox.h"
#include "platform/win32/user32focus.h"

#include <optional>
#include <string>
#include <vector>

namespace
{

std::vector<HWND> tabStops(HWND dialog)
{
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(child) &&
            IsWindowEnabled(child))
            stops.push_back(child);
    return stops;
}

// The direct child of the dialog that holds the window, or null.
HWND childOf(HWND dialog, HWND window)
{
    while (window && GetParent(window) != dialog)
        window = GetAncestor(window, GA_PARENT);
    return window;
}

bool isPushButton(HWND window, DWORD kind)
{
    WCHAR name[16] = {};
    GetClassNameW(window, name, 16);
    return std::u16string(name) == u"BUTTON" &&
           (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & BS_TYPEMASK) == kind;
}

// The command Return sends, as the system's dialog manager chooses it: the
// focused push button, else the default push button the dialog names
// (DM_GETDEFID), else the one styled BS_DEFPUSHBUTTON, else OK. None when
// that button is disabled, or when OK is only the fallback and the dialog
// has no OK button that could be pressed.
std::optional<int> returnCommand(HWND dialog, HWND focus)
{
    if (focus && GetParent(focus) == dialog && IsWindowEnabled(focus) &&
        (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return GetDlgCtrlID(focus);
    std::optional<int> id;
    const LRESULT named = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<DWORD>(named)) == DC_HASDEFID)
        id = LOWORD(static_cast<DWORD>(named));
    for (HWND child = GetWindow(dialog, GW_CHILD); child && !id; child = GetWindow(child, GW_HWNDNEXT))
        if (isPushButton(child, BS_DEFPUSHBUTTON))
            id = GetDlgCtrlID(child);
    HWND button = GetDlgItem(dialog, id.value_or(IDOK));
    if ((button && !IsWindowEnabled(button)) || (!id && !button))
        return std::nullopt;
    return id.value_or(IDOK);
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<HWND> stops = tabStops(dialog);
    if (stops.empty())
        return nullptr;
    const HWND from = childOf(dialog, control);
    std::size_t at = stops.size();
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == from)
            at = i;
    if (at == stops.size())
        return previous ? stops.back() : stops.front();
    return stops[(at + (previous ? stops.size() - 1 : 1)) % stops.size()];
}

BOOL IsDialogMessageW(HWND dialog, LPMSG message)
{
    if (!message || !dialog || (message->hwnd != dialog && !IsChild(dialog, message->hwnd)))
        return FALSE;
    if (message->message == WM_KEYDOWN)
    {
        const int key = static_cast<int>(message->wParam);
        const LRESULT wants =
            SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        const bool keeps = (wants & DLGC_WANTALLKEYS) || (key == VK_TAB && (wants & DLGC_WANTTAB));
        if (!keeps && key == VK_TAB)
        {
            if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0))
            {
                SetFocus(next);
                // A field that is entered with Tab has its whole text selected.
                if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                    SendMessageW(next, EM_SETSEL, 0, -1);
            }
            return TRUE;
        }
        if (!keeps && (key == VK_RETURN || key == VK_ESCAPE))
        {
            const std::optional<int> id = key == VK_ESCAPE ? IDCANCEL : returnCommand(dialog, GetFocus());
            if (id)
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*id), BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, *id)));
            return TRUE;
        }
    }
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}
