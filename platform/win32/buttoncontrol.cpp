// The "BUTTON" class: push buttons (the default one with a heavier frame),
// check boxes, radio buttons and group boxes.

#include "platform/win32/gdi32draw.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32drawtext.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <string>

namespace win32
{

namespace
{

// The state in the window bytes after the font: the check in the low bits,
// then BST_PUSHED, BST_FOCUS, and whether a press of the mouse is being followed.
constexpr int stateSlot = 8;
// Wide enough for the three check values 0, 1 and 2; BST_PUSHED (4) and BST_FOCUS (8) lie just
// above.
constexpr LONG_PTR checkMask = 0x3;
// The first bit above BST_FOCUS. It is private to the mouse handling, and BM_GETSTATE masks it
// out.
constexpr LONG_PTR tracking = 0x10;
constexpr int boxSize = 13;

// Read from the style each time, so a change through BM_SETSTYLE takes effect with the next
// message.
DWORD kindOf(HWND button)
{
    return static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK;
}

LONG_PTR stateOf(HWND button)
{
    return GetWindowLongPtrW(button, stateSlot);
}

// Repaints only on a real change, so callers may set the same state repeatedly, as key repeat and
// mouse moves do, without flicker.
void setState(HWND button, LONG_PTR state)
{
    if (state != stateOf(button))
    {
        SetWindowLongPtrW(button, stateSlot, state);
        InvalidateRect(button, nullptr, FALSE);
    }
}

bool isPush(DWORD kind)
{
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool isRadio(DWORD kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// During capture the mouse can be left of or above the button, so the coordinates may be negative.
// The right and bottom edges are outside: in a client 80 wide, x = 79 counts and x = 80 does not.
bool pointInside(HWND button, LPARAM lParam)
{
    RECT client{};
    GetClientRect(button, &client);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    return x >= 0 && y >= 0 && x < client.right && y < client.bottom;
}

// What a click does: an automatic box or radio button changes its check, then the parent is told.
void click(HWND button)
{
    const DWORD kind = kindOf(button);
    // Plain check boxes, three-state boxes and radio buttons match none of the branches below:
    // their check stays as it is, and the parent decides in its BN_CLICKED handler.
    const LONG_PTR check = stateOf(button) & checkMask;
    if (kind == BS_AUTOCHECKBOX)
        SendMessageW(button, BM_SETCHECK, check ? BST_UNCHECKED : BST_CHECKED, 0);
    else if (kind == BS_AUTO3STATE)
        SendMessageW(button, BM_SETCHECK, static_cast<WPARAM>((check + 1) % 3), 0);
    else if (kind == BS_AUTORADIOBUTTON)
    {
        // The other automatic radio buttons of the same parent let go.
        for (HWND sibling = GetWindow(button, GW_HWNDFIRST); sibling;
             sibling = GetWindow(sibling, GW_HWNDNEXT))
        {
            // A longer class name is cut to 15 characters, which still cannot equal "BUTTON".
            WCHAR name[16] = {};
            GetClassNameW(sibling, name, 16);
            if (sibling != button && std::u16string(name) == u"BUTTON" &&
                kindOf(sibling) == BS_AUTORADIOBUTTON)
                SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        // Set after the others have let go, so two buttons of the set are not checked at once.
        SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    }
    // Sent after the check has changed, so a handler that asks for BM_GETCHECK reads the new
    // value. The handler may also destroy the button, so nothing here or in the callers uses it
    // after this.
    if (HWND parent = GetParent(button))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
}

// An enabled button's text takes the colour that the caller has set in dc; a disabled one gets its
// own colours. At most 255 characters are drawn.
void drawText(HWND button, HDC dc, RECT r, UINT format, bool enabled)
{
    WCHAR text[256] = {};
    GetWindowTextW(button, text, 256);
    HGDIOBJ oldFont = SelectObject(dc, controlFont(button));
    // Keeps the painted background behind the letters and stops the grey text from wiping out the
    // light copy under it.
    SetBkMode(dc, TRANSPARENT);
    if (!enabled)
    {
        // The classic engraved look of disabled text: a light copy below right, the grey text over it.
        RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, text, -1, &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextW(dc, text, -1, &r, format);
    SelectObject(dc, oldFont);
}

void paintPush(HWND button, HDC dc, const RECT& client, LONG_PTR state, bool enabled, bool isDefault)
{
    // The brush returned is not used: the face is filled with COLOR_BTNFACE, and the text colour
    // is set again below.
    controlBrush(button, dc, WM_CTLCOLORBTN);
    RECT r = client;
    fillWithColor(dc, r, COLOR_BTNFACE);
    if (isDefault || (state & BST_FOCUS))
    {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The rest is drawn inside the frame: a client of 75 by 23 leaves 1,1 to 74,22 for the
        // edge, text and focus mark.
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    const bool pushed = (state & BST_PUSHED) != 0;
    if (pushed)
    {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    else
        drawEdge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    RECT text{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    // Shifts the label one pixel right and down without changing its size, so it seems to move
    // with the pressed face.
    if (pushed)
        text = RECT{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    drawText(button, dc, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    if (state & BST_FOCUS)
    {
        // DrawFocusRect inverts pixels, so drawing it twice would remove it. The face was filled
        // anew above, so one call here shows it.
        RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}

// Paints check boxes and radio buttons: the mark at the left edge, the label to its right.
void paintBox(HWND button, HDC dc, const RECT& client, LONG_PTR state, bool enabled, DWORD kind)
{
    HBRUSH background = controlBrush(button, dc, WM_CTLCOLORSTATIC);
    // A parent that handles WM_CTLCOLORSTATIC can choose the text colour, so it is read after
    // controlBrush and set again before the label is drawn.
    const COLORREF textColor = GetTextColor(dc);
    FillRect(dc, &client, background);
    // Centres the mark vertically: a client 20 high gives (20 - 13) / 2 = 3, so the box runs from
    // 3 to 16.
    const int top = (client.bottom - boxSize) / 2;
    const RECT box{0, top, boxSize, top + boxSize};
    const LONG_PTR check = state & checkMask;
    // A pressed or disabled box is filled with the face colour instead of the window colour.
    const int inside = (state & BST_PUSHED) || !enabled ? COLOR_BTNFACE : COLOR_WINDOW;
    if (isRadio(kind))
    {
        SelectObject(dc, GetSysColorBrush(inside));
        HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ oldPen = SelectObject(dc, shadow);
        Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
        // The pen must be out of the device context before it is deleted. The system brushes
        // selected here are not ours to delete.
        SelectObject(dc, oldPen);
        DeleteObject(shadow);
        if (check)
        {
            SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
            // Without a pen the dot is just its filled area; the stock black pen is selected again
            // afterwards.
            SelectObject(dc, GetStockObject(NULL_PEN));
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
            SelectObject(dc, GetStockObject(BLACK_PEN));
        }
    }
    else
    {
        // Light and dark trade places compared with the push button's edge, so the box looks
        // sunken instead of raised.
        drawEdge(dc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        fillWithColor(dc, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
                      check == BST_INDETERMINATE ? COLOR_BTNFACE : inside);
        // Any check other than 0 draws the tick; the indeterminate one has it in the shadow colour
        // on a face-coloured ground.
        if (check)
        {
            // The classic tick: three pixels thick, down to the right of its lowest point.
            const int mark = check == BST_INDETERMINATE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
            for (int i = 0; i < 7; ++i)
            {
                const int x = box.left + 3 + i;
                const int y = box.top + (i < 3 ? 5 + i : 9 - (i - 2));
                fillWithColor(dc, RECT{x, y, x + 1, y + 3}, mark);
            }
        }
    }
    SetTextColor(dc, textColor);
    // The label starts 4 pixels after the box, at x = 17.
    const RECT text{boxSize + 4, client.top, client.right, client.bottom};
    drawText(button, dc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
    if (state & BST_FOCUS)
    {
        RECT focus{text.left - 1, top - 1, client.right, top + boxSize + 1};
        DrawFocusRect(dc, &focus);
    }
}

void paintGroup(HWND button, HDC dc, const RECT& client, bool enabled)
{
    // Only the frame and the title are painted: the controls inside show through the rest.
    HBRUSH background = controlBrush(button, dc, WM_CTLCOLORSTATIC);
    const COLORREF textColor = GetTextColor(dc);
    HGDIOBJ oldFont = SelectObject(dc, controlFont(button));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, oldFont);
    // Puts the top line of the frame at half the title's height: with a font 16 high it lies at y
    // = 8, level with the middle of the letters.
    const int middle = metrics.tmHeight / 2;
    // An etched frame: a shadow line with a light one inside it.
    const RECT outer{client.left, client.top + middle, client.right - 1, client.bottom - 1};
    FrameRect(dc, &outer, GetSysColorBrush(COLOR_BTNSHADOW));
    const RECT inner{outer.left + 1, outer.top + 1, outer.right + 1, outer.bottom + 1};
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    WCHAR title[256] = {};
    GetWindowTextW(button, title, 256);
    if (title[0])
    {
        RECT text{8, client.top, client.right - 8, client.top + metrics.tmHeight};
        // The title must be measured in the font that drawText will use, or the gap would not fit
        // it.
        HGDIOBJ font = SelectObject(dc, controlFont(button));
        RECT measured = text;
        // DT_CALCRECT draws nothing; it sets measured to the size of the title.
        DrawTextW(dc, title, -1, &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        SelectObject(dc, font);
        const RECT gap{text.left - 2, text.top, measured.right + 2, text.bottom};
        // Interrupts the frame behind the title, with 2 pixels to spare on each side, so it has to
        // come after the frame and before the text.
        FillRect(dc, &gap, background);
        SetTextColor(dc, textColor);
        drawText(button, dc, text, DT_LEFT | DT_SINGLELINE, enabled);
    }
}

} // namespace

// Mouse, keyboard and messages from the program all meet in two helpers: setState changes the
// look, and click performs the action.
LRESULT buttonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD kind = kindOf(button);
    switch (message)
    {
    case WM_PAINT:
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(button, &paint);
        RECT client{};
        GetClientRect(button, &client);
        const LONG_PTR state = stateOf(button);
        const bool enabled = IsWindowEnabled(button) != FALSE;
        // Whatever is neither a push button nor a group box is painted as a box with a label.
        if (isPush(kind))
            paintPush(button, dc, client, state, enabled, kind == BS_DEFPUSHBUTTON);
        else if (kind == BS_GROUPBOX)
            paintGroup(button, dc, client, enabled);
        else
            paintBox(button, dc, client, state, enabled, kind);
        EndPaint(button, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // painting covers everything
    case WM_NCHITTEST:
        // A group box is a frame around other controls, which the mouse reaches through it.
        if (kind == BS_GROUPBOX)
            return HTTRANSPARENT;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (kind == BS_GROUPBOX)
            return 0;
        // Capture brings the moves and the release here even when the mouse has left the button. A
        // double click is handled as a second press, so fast clicking loses none.
        SetCapture(button);
        SetFocus(button);
        // The state is read after SetFocus, whose WM_SETFOCUS sets BST_FOCUS; a value read earlier
        // would wipe that bit out.
        setState(button, stateOf(button) | BST_PUSHED | tracking);
        return 0;
    case WM_MOUSEMOVE:
        if (stateOf(button) & tracking)
        {
            const LONG_PTR state = stateOf(button);
            // While the button is held, the pressed look follows the mouse: it goes when the mouse
            // leaves and returns with it.
            setState(button, pointInside(button, lParam) ? state | BST_PUSHED : state & ~BST_PUSHED);
        }
        return 0;
    case WM_LBUTTONUP:
    {
        const LONG_PTR state = stateOf(button);
        if (!(state & tracking))
            return 0;
        // Tracking is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds
        // nothing left to change.
        setState(button, state & ~(BST_PUSHED | tracking));
        ReleaseCapture();
        // Letting go outside the button cancels the click.
        if (pointInside(button, lParam))
            click(button);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // When another window takes the capture, the press is dropped: a later release finds no
        // tracking and does not click.
        setState(button, stateOf(button) & ~(BST_PUSHED | tracking));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kind != BS_GROUPBOX)
            setState(button, stateOf(button) | BST_PUSHED);
        return 0;
    case WM_KEYUP:
        // The pushed bit shows that the press began here. A space pressed before the button had
        // the focus does not click on release.
        if (wParam == VK_SPACE && (stateOf(button) & BST_PUSHED))
        {
            setState(button, stateOf(button) & ~BST_PUSHED);
            click(button);
        }
        return 0;
    case WM_SETFOCUS:
        setState(button, stateOf(button) | BST_FOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Clearing the pushed bit as well gives up a space bar press that is under way.
        setState(button, stateOf(button) & ~(BST_FOCUS | BST_PUSHED));
        return 0;
    case WM_ENABLE:
        InvalidateRect(button, nullptr, FALSE);
        return 0;
    case WM_SETTEXT:
    {
        // The new text has to be stored before the repaint that shows it.
        const LRESULT set = DefWindowProcW(button, message, wParam, lParam);
        InvalidateRect(button, nullptr, FALSE);
        return set;
    }
    case WM_SETFONT:
        // Just the handle is kept: the font remains the caller's, who must not delete it while the
        // button uses it.
        SetWindowLongPtrW(button, fontSlot, static_cast<LONG_PTR>(wParam));
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            InvalidateRect(button, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(button, fontSlot);
    case WM_GETDLGCODE:
        // Tells the dialog code which push button is the default, so that it can move the heavy
        // frame as the focus moves.
        if (kind == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return isRadio(kind)         ? DLGC_BUTTON | DLGC_RADIOBUTTON
               : kind == BS_GROUPBOX ? DLGC_STATIC
                                     : DLGC_BUTTON;
    case BM_GETCHECK:
        return stateOf(button) & checkMask;
    case BM_SETCHECK:
        // Push buttons and group boxes have no check and ignore the message. For the others the
        // value is capped: 2 stays 2 on a three-state box but becomes 1 on a check box or radio
        // button.
        if (!isPush(kind) && kind != BS_GROUPBOX)
        {
            const LONG_PTR most =
                kind == BS_3STATE || kind == BS_AUTO3STATE ? BST_INDETERMINATE : BST_CHECKED;
            const LONG_PTR check = std::min(static_cast<LONG_PTR>(wParam), most);
            setState(button, (stateOf(button) & ~checkMask) | check);
        }
        return 0;
    case BM_GETSTATE:
        return stateOf(button) & (checkMask | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE:
        // Changes only the look; no click follows.
        setState(button, wParam ? stateOf(button) | BST_PUSHED : stateOf(button) & ~BST_PUSHED);
        return 0;
    case BM_SETSTYLE:
    {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE));
        // Only the low 16 bits, the button's own styles, are replaced. 0x50010000 with wParam 1
        // becomes 0x50010001, so the window stays a visible child.
        SetWindowLongW(button, GWL_STYLE,
                       static_cast<LONG>((style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF)));
        if (lParam)
            InvalidateRect(button, nullptr, FALSE);
        return 0;
    }
    case BM_CLICK:
        // Acts at once, without showing a press; a disabled button ignores it.
        if (IsWindowEnabled(button))
            click(button);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(button, message, wParam, lParam);
}

} // namespace win32
