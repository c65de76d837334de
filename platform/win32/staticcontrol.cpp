// The "STATIC" class: a line of text (left, centred or right) on the
// parent's background, or an etched horizontal line.

#include "platform/win32/gdi32text.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32drawtext.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <string>

namespace win32
{

// The window bytes hold only the font; the text is left to DefWindowProcW. The style is read again
// for each message, so a changed style counts from the next paint on.
LRESULT staticProcedure(HWND label, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongW(label, GWL_STYLE));
    switch (message)
    {
    case WM_PAINT:
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(label, &paint);
        RECT client{};
        GetClientRect(label, &client);
        // Asking for the brush also lets the parent set the context's text colours, so this comes
        // before any drawing and before the grey of a disabled label, which must win.
        HBRUSH background = controlBrush(label, dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &client, background);
        // The type is a number in the low style bits, not a set of flags, so it is masked and
        // compared whole.
        if ((style & SS_TYPEMASK) == SS_ETCHEDHORZ)
        {
            fillWithColor(dc, RECT{client.left, 0, client.right, 1}, COLOR_BTNSHADOW);
            fillWithColor(dc, RECT{client.left, 1, client.right, 2}, COLOR_BTNHIGHLIGHT);
        }
        else
        {
            // The whole text, however long (a message box's may hold a long path).
            std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1, u'\0');
            // The size counts the terminator: a text of 5 characters gets a buffer of 6.
            GetWindowTextW(label, text.data(), static_cast<int>(text.size()));
            const DWORD kind = style & SS_TYPEMASK;
            UINT format = DT_WORDBREAK | (kind == SS_CENTER  ? DT_CENTER
                                          : kind == SS_RIGHT ? DT_RIGHT
                                                             : DT_LEFT);
            // Without this flag DrawTextW takes an ampersand as a prefix that underlines the next
            // character.
            if (style & SS_NOPREFIX)
                format |= DT_NOPREFIX;
            if (style & SS_EDITCONTROL)
                format |= DT_EDITCONTROL;
            HGDIOBJ oldFont = SelectObject(dc, controlFont(label));
            SetBkMode(dc, TRANSPARENT);
            if (!IsWindowEnabled(label))
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            DrawTextW(dc, text.c_str(), -1, &client, format);
            // The old font goes back before the context is given up, so the control's font is not
            // left selected in it.
            SelectObject(dc, oldFont);
        }
        EndPaint(label, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // painting covers everything
    case WM_SETTEXT:
    {
        // The new text is stored first, so that the repaint reads it. No erase is asked for, since
        // painting fills the whole client area.
        const LRESULT set = DefWindowProcW(label, message, wParam, lParam);
        InvalidateRect(label, nullptr, FALSE);
        return set;
    }
    case WM_ENABLE:
        InvalidateRect(label, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        SetWindowLongPtrW(label, fontSlot, static_cast<LONG_PTR>(wParam));
        // The low word of lParam says whether to redraw at once.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            InvalidateRect(label, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        // Null until a font is set, although painting then uses the default one.
        return GetWindowLongPtrW(label, fontSlot);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        break;
    }
    return DefWindowProcW(label, message, wParam, lParam);
}

} // namespace win32
