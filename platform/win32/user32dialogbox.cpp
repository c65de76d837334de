// Dialog boxes from templates in memory.

#include "platform/win32/user32dialogbox.h"

#include "platform/win32/dialogframe.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32cursor.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32dialog.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32message.h"
#include "platform/win32/user32syscolors.h"

#include <mutex>
#include <string>

namespace
{
// The name under which registerDialogClass registers the window class and DialogBoxIndirectParamW
// creates the dialogs.
const LPCWSTR dialogClass = u"#32770";
constexpr int stateSlot = 0;

// One of these lives on the stack of DialogBoxIndirectParamW for the whole modal run. The window
// keeps only a pointer to it, so it must not move or go away while the window can still get
// messages.
struct DialogState
{
    DLGPROC procedure = nullptr;
    // Decides at the end whether result is answered or IDCANCEL stands in for it.
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
    // The control that had the keyboard when the dialog lost it.
    HWND focusControl = nullptr;
};

// Null until WM_NCCREATE has stored the pointer, so callers must allow for a dialog without state.
DialogState* stateOf(HWND dialog)
{
    return reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, stateSlot));
}

LRESULT dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        // The state travels as the creation parameter of CreateWindowExW. Storing it before the
        // lookup below lets the dialog procedure see WM_NCCREATE as well.
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(dialog, stateSlot, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    DialogState* state = stateOf(dialog);
    if (state && state->procedure && state->procedure(dialog, message, wParam, lParam))
        return TRUE;
    switch (message)
    {
    case WM_CLOSE:
        // Closing destroys nothing by itself: the dialog goes on until its procedure answers the
        // command with EndDialog.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return 0;
    case WM_SETFOCUS:
        // The keyboard goes on to the control that had it, else the first
        // one that takes it.
        if (state)
        {
            // The remembered control may have been destroyed since, so it counts only while it is
            // still a child of this dialog. Without a target the focus stays on the dialog window.
            HWND target = state->focusControl && IsChild(dialog, state->focusControl)
                              ? state->focusControl
                              : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (target)
                SetFocus(target);
        }
        return 0;
    case WM_ACTIVATE:
        if (state && LOWORD(wParam) == WA_INACTIVE)
        {
            // activateWindow sends this message before it takes the focus away, so GetFocus still
            // names the control to come back to.
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus))
                state->focusControl = focus;
        }
        break;
    case WM_SETFONT:
        if (state)
            state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(dialog, stateSlot, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(dialog, message, wParam, lParam);
}

void registerDialogClass()
{
    // Dialogs may be run on several threads, but the class must be registered once for the
    // process.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       WNDCLASSEXW info{};
                       info.cbSize = sizeof info;
                       info.lpfnWndProc = dialogProcedure;
                       // Room for the one pointer that stateOf reads at stateSlot.
                       info.cbWndExtra = sizeof(LONG_PTR);
                       info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
                       // A class background may be a system colour index plus one, which keeps
                       // index 0 apart from a null brush.
                       info.hbrBackground =
                           reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
                       info.lpszClassName = dialogClass;
                       (void)RegisterClassExW(&info);
                   });
}

// Reads a menu, class or title field: none, an ordinal or a text.
const WORD* readField(const WORD* at, std::u16string& text, WORD& ordinal)
{
    // Both results are reset first: an ordinal leaves the text empty, a text leaves the ordinal 0,
    // and an absent field leaves both so. The answer points just past the field, so "OK" with its
    // terminator moves on by three WORDs.
    text.clear();
    ordinal = 0;
    if (*at == 0x0000)
        return at + 1;
    if (*at == 0xFFFF)
    {
        ordinal = at[1];
        return at + 2;
    }
    while (*at)
        text.push_back(static_cast<char16_t>(*at++));
    return at + 1;
}

const WORD* alignToDword(const WORD* at)
{
    // Rounds up to a multiple of four: 0x1002 becomes 0x1004, and 0x1004 stays as it is.
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    return reinterpret_cast<const WORD*>((address + 3) & ~static_cast<std::uintptr_t>(3));
}

// Answers an empty name for any other atom, and for the 0 that readField leaves when the field is
// absent.
std::u16string predefinedClass(WORD atom)
{
    switch (atom)
    {
    case 0x80:
        return u"BUTTON";
    case 0x81:
        return u"EDIT";
    case 0x82:
        return u"STATIC";
    case 0x83:
        return u"LISTBOX";
    case 0x84:
        return u"SCROLLBAR";
    default:
        return {};
    }
}

// The size is scaled apart from the position, so items of equal size stay equal in pixels wherever
// they lie. With a base of 6 by 13, the item at 7, 7 sized 50 by 14 gets left 10, top 11, right 85
// and bottom 33; fractions are dropped.
RECT toPixels(LONG baseUnits, int x, int y, int cx, int cy)
{
    const int baseX = LOWORD(static_cast<std::uintptr_t>(baseUnits));
    const int baseY = HIWORD(static_cast<std::uintptr_t>(baseUnits));
    const int left = x * baseX / 4;
    const int top = y * baseY / 8;
    return RECT{left, top, left + cx * baseX / 4, top + cy * baseY / 8};
}
} // namespace

LONG GetDialogBaseUnits()
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Metrics of zero would collapse every dialog to nothing, so 6 by 13 takes their place.
    const WORD width = static_cast<WORD>(metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 6);
    const WORD height = static_cast<WORD>(metrics.tmHeight > 0 ? metrics.tmHeight : 13);
    return MAKELONG(width, height);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect || !stateOf(dialog))
        return FALSE;
    *rect = toPixels(GetDialogBaseUnits(), rect->left, rect->top, rect->right - rect->left,
                     rect->bottom - rect->top);
    return TRUE;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = IsWindow(dialog) ? stateOf(dialog) : nullptr;
    if (!state)
        return FALSE;
    // Only notes the outcome; the window still exists when this returns. A second call before the
    // run ends replaces the result.
    state->ended = true;
    state->result = result;
    return TRUE;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter)
{
    if (!dialogTemplate)
        return -1;
    registerDialogClass();
    const LONG baseUnits = GetDialogBaseUnits();
    const DLGTEMPLATE& head = *dialogTemplate;
    // The variable part follows the 18 bytes of the packed head directly. From here one cursor
    // walks the template, and each field has to be read, even when unused, to find the next.
    const auto* at = reinterpret_cast<const WORD*>(&head + 1);
    std::u16string text;
    WORD ordinal = 0;
    at = readField(at, text, ordinal); // the menu: dialogs here have none
    at = readField(at, text, ordinal); // the class: always the dialog class here
    std::u16string title;
    at = readField(at, title, ordinal);
    if (head.style & DS_SETFONT)
    {
        // The face name is read only to get past it.
        ++at; // the point size
        at = readField(at, text, ordinal);
    }

    // The client area in dialog units; the frame around it.
    RECT frame = toPixels(baseUnits, head.x, head.y, head.cx, head.cy);
    // Created hidden, so that the dialog does not appear before its controls exist.
    const DWORD style = head.style & ~WS_VISIBLE;
    AdjustWindowRectEx(&frame, style, FALSE, head.dwExtendedStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The frame's corner lies up and left of the template's position, so that the client area
    // begins exactly there.
    POINT origin{frame.left, frame.top};
    // Without DS_ABSALIGN the position is relative to the owner's client area; without an owner it
    // is taken as screen coordinates.
    if (!(head.style & DS_ABSALIGN) && owner)
        ClientToScreen(owner, &origin);

    DialogState state;
    // Set before the window is created, because the procedure already gets the messages sent
    // during creation, ahead of WM_INITDIALOG.
    state.procedure = procedure;
    HWND dialog = CreateWindowExW(head.dwExtendedStyle, dialogClass, reinterpret_cast<LPCWSTR>(title.c_str()),
                                  style, origin.x, origin.y, width, height, win32::DialogFrame::topOf(owner), nullptr,
                                  nullptr, &state);
    if (!dialog)
        return -1;

    for (WORD item = 0; item < head.cdit; ++item)
    {
        // The padding is worked out from the address itself, so the template must start on a DWORD
        // boundary for the items to be found.
        at = alignToDword(at);
        const auto& itemHead = *reinterpret_cast<const DLGITEMTEMPLATE*>(at);
        at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at) + sizeof(DLGITEMTEMPLATE));
        std::u16string className;
        WORD atom = 0;
        at = readField(at, className, atom);
        if (className.empty())
            className = predefinedClass(atom);
        std::u16string itemTitle;
        at = readField(at, itemTitle, ordinal);
        // The extra bytes are stepped over and not handed to the control.
        const WORD extra = *at++;
        at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at) + extra);
        // A control that cannot be created is left out, and the remaining ones are still made.
        const RECT r = toPixels(baseUnits, itemHead.x, itemHead.y, itemHead.cx, itemHead.cy);
        (void)CreateWindowExW(itemHead.dwExtendedStyle, reinterpret_cast<LPCWSTR>(className.c_str()),
                              reinterpret_cast<LPCWSTR>(itemTitle.c_str()), itemHead.style | WS_CHILD, r.left,
                              r.top, r.right - r.left, r.bottom - r.top, dialog,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(itemHead.id)), nullptr, nullptr);
    }

    // Searched once all controls exist; the procedure gets it as the control about to receive the
    // focus.
    HWND firstFocus = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // An answer of FALSE to WM_INITDIALOG means the procedure set the focus itself.
    if (!procedure || procedure(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstFocus), parameter) == FALSE)
        firstFocus = nullptr;
    state.focusControl = firstFocus;
    win32::DialogFrame::runModal(dialog, owner, firstFocus, state.ended);
    // A run that stopped without EndDialog counts as cancelled.
    return state.ended ? state.result : IDCANCEL;
}
