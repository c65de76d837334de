// The tool tip class: the tools of one owner window and the small window
// that shows the text of the tool under the pointer.

#include "platform/win32/gdi32draw.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32drawtext.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <string>
#include <vector>

namespace win32
{

namespace
{

// Byte offset into the window's extra memory where the TipState pointer is kept.
constexpr int stateSlot = 8;
constexpr UINT_PTR showTimer = 1;
// The sizes the versions of the 32-bit system's record had (40, 44 and 48
// bytes) name the same fields here; anything shorter is no record.
constexpr UINT smallestRecord = 40;

// A tool is known by the pair of window and id. The text is the tip's own copy, so it does not
// depend on the caller's buffer after the message returns.
struct Tool
{
    HWND window;
    // With TTF_IDISHWND this number is itself a window handle, and toolAt casts it back.
    UINT_PTR id;
    UINT flags;
    RECT rect;
    std::u16string text;
};

// Both pending and shown are indexes into tools, with -1 for none, and at most one of them is set
// at a time. Whatever removes or reorders tools must reset them first.
struct TipState
{
    std::vector<Tool> tools;
    bool active = true;
    UINT initialDelay = 500;
    // The two colours have no initial value here; WM_NCCREATE fills them from the system colours
    // before anything paints.
    COLORREF background;
    COLORREF foreground;
    // Zero or less means no limit: the text stays on a single line.
    int maxWidth = -1;
    int pending = -1; // the tool under the pointer, waiting for its tip
    int shown = -1;   // the tool whose tip is showing
};

TipState* stateOf(HWND tip)
{
    return reinterpret_cast<TipState*>(GetWindowLongPtrW(tip, stateSlot));
}

// A null pointer is refused before cbSize is read. A size of 44 passes; 39, or one above the full
// structure, does not.
bool validRecord(const TTTOOLINFOW* info)
{
    return info && info->cbSize >= smallestRecord && info->cbSize <= sizeof(TTTOOLINFOW);
}

// At most one tool can match, because TTM_ADDTOOLW refuses a pair that is already there.
int find(const TipState& state, HWND window, UINT_PTR id)
{
    for (std::size_t i = 0; i < state.tools.size(); ++i)
        if (state.tools[i].window == window && state.tools[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// The right and bottom edges lie outside: a rectangle from 10 to 20 holds 10 and 19 but not 20,
// and an empty one holds no point.
bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The tool at a point in a window's client coordinates, or -1.
int toolAt(const TipState& state, HWND window, POINT point)
{
    // Where tools overlap, the one added first wins.
    for (std::size_t i = 0; i < state.tools.size(); ++i)
    {
        const Tool& tool = state.tools[i];
        if (tool.flags & TTF_IDISHWND)
        {
            // Such a tool matches by its id alone; its window and rect are not looked at. The
            // client area is asked for at each call, so a resized window needs no update.
            if (reinterpret_cast<HWND>(tool.id) != window)
                continue;
            RECT client{};
            GetClientRect(window, &client);
            if (inside(client, point))
                return static_cast<int>(i);
        }
        else if (tool.window == window && inside(tool.rect, point))
            return static_cast<int>(i);
    }
    return -1;
}

// Ends both phases, the waiting and the showing. It may be called when neither is under way;
// KillTimer then merely fails.
void hide(HWND tip, TipState& state)
{
    KillTimer(tip, showTimer);
    state.pending = -1;
    if (state.shown >= 0)
    {
        // Cleared before the window is hidden, so that a message arriving during ShowWindow
        // already finds no tip shown.
        state.shown = -1;
        ShowWindow(tip, SW_HIDE);
    }
}

void show(HWND tip, TipState& state, int tool)
{
    // A window timer keeps firing until it is killed; stopping it here makes the delay run once.
    KillTimer(tip, showTimer);
    state.pending = -1;
    const std::u16string& text = state.tools[static_cast<std::size_t>(tool)].text;
    if (!state.active || text.empty())
        return;
    state.shown = tool;
    SetWindowTextW(tip, reinterpret_cast<LPCWSTR>(text.c_str()));
    HDC dc = GetDC(tip);
    // Measuring must use the same font as paint, or the window would not fit its text.
    HGDIOBJ old = SelectObject(dc, controlFont(tip));
    // The right edge is the width to wrap at; 10000 stands for no limit. DT_CALCRECT draws nothing
    // and writes the needed size back into this rectangle.
    RECT size{0, 0, state.maxWidth > 0 ? state.maxWidth : 10000, 0};
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &size,
              DT_CALCRECT | DT_NOPREFIX | (state.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The extra 8 and 4 pixels are the margins paint leaves, 4 at each side and 2 above and below.
    // A text of 100 by 16 gives a window of 108 by 20.
    SetWindowPos(tip, HWND_TOPMOST, cursor.x, cursor.y + 20, size.right + 8, size.bottom + 4,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The text may have changed while place and size stayed the same, so a repaint is asked for
    // explicitly.
    InvalidateRect(tip, nullptr, FALSE);
}

void relay(HWND tip, TipState& state, const MSG& message)
{
    if (message.message != WM_MOUSEMOVE)
    {
        // Any button hides the tip.
        if (message.message >= WM_LBUTTONDOWN && message.message <= WM_MBUTTONDBLCLK)
            hide(tip, state);
        return;
    }
    // The macros keep the sign, which matters while the mouse is captured: a point left of the
    // window has a negative x and must not turn into a large positive one.
    const int tool =
        toolAt(state, message.hwnd, POINT{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)});
    if (tool < 0)
    {
        hide(tip, state);
        return;
    }
    // Further moves over the same tool do not restart the timer, so the delay counts from the
    // first move over it.
    if (tool == state.shown || tool == state.pending)
        return;
    hide(tip, state);
    if (!state.active)
        return;
    if (state.initialDelay == 0)
        show(tip, state, tool);
    else
    {
        state.pending = tool;
        // Without a timer procedure the timer comes back as WM_TIMER to toolTipProcedure, which
        // shows the pending tool.
        SetTimer(tip, showTimer, state.initialDelay, nullptr);
    }
}

void paint(HWND tip, const TipState& state)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(tip, &ps);
    RECT client{};
    GetClientRect(tip, &client);
    HBRUSH back = CreateSolidBrush(state.background);
    // The whole client area is filled here because WM_ERASEBKGND erases nothing.
    FillRect(dc, &client, back);
    DeleteObject(back);
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (state.shown >= 0)
    {
        const std::u16string& text = state.tools[static_cast<std::size_t>(state.shown)].text;
        HGDIOBJ old = SelectObject(dc, controlFont(tip));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, state.foreground);
        RECT inside{4, 2, client.right - 4, client.bottom - 2};
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &inside,
                  DT_NOPREFIX | (state.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
        SelectObject(dc, old);
    }
    EndPaint(tip, &ps);
}

} // namespace

// The window owns its TipState from WM_NCCREATE to WM_NCDESTROY. Messages outside that span find
// an empty slot and get the default handling.
LRESULT toolTipProcedure(HWND tip, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* state = new TipState;
        state->background = GetSysColor(COLOR_INFOBK);
        state->foreground = GetSysColor(COLOR_INFOTEXT);
        SetWindowLongPtrW(tip, stateSlot, reinterpret_cast<LONG_PTR>(state));
        // A tip is a tool window that never takes the activation.
        SetWindowLongW(tip, GWL_EXSTYLE, GetWindowLongW(tip, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
        return DefWindowProcW(tip, message, wParam, lParam);
    }
    TipState* state = stateOf(tip);
    if (!state)
        return DefWindowProcW(tip, message, wParam, lParam);
    // This cast means something only for the tool messages; each of them passes it through
    // validRecord before reading a field.
    auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
    switch (message)
    {
    case WM_NCDESTROY:
        // The slot is emptied before the delete, so that a later message cannot reach the freed
        // state.
        SetWindowLongPtrW(tip, stateSlot, 0);
        delete state;
        return DefWindowProcW(tip, message, wParam, lParam);
    case WM_PAINT:
        paint(tip, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return HTTRANSPARENT; // the tip never takes the mouse from what lies below
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_TIMER:
        // A WM_TIMER that was already on its way when hide ran finds pending at -1 and does
        // nothing.
        if (wParam == showTimer && state->pending >= 0)
            show(tip, *state, state->pending);
        return 0;
    case WM_SETFONT:
        SetWindowLongPtrW(tip, fontSlot, static_cast<LONG_PTR>(wParam));
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(tip, fontSlot);
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active)
            hide(tip, *state);
        return 0;
    case TTM_SETDELAYTIME:
        // A negative time restores the 500 ms default. A timer already running keeps its old
        // interval.
        if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC)
            state->initialDelay = lParam < 0 ? 500 : static_cast<UINT>(lParam);
        return 0;
    case TTM_RELAYEVENT:
        if (lParam)
            relay(tip, *state, *reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP:
        hide(tip, *state);
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_SETTIPBKCOLOR:
        state->background = static_cast<COLORREF>(wParam);
        InvalidateRect(tip, nullptr, FALSE);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        state->foreground = static_cast<COLORREF>(wParam);
        InvalidateRect(tip, nullptr, FALSE);
        return 0;
    case TTM_SETMAXTIPWIDTH:
    {
        const int previous = state->maxWidth;
        // A tip that is showing keeps its size; the new width is measured with at the next show.
        state->maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_ADDTOOLW:
    {
        if (!validRecord(info) || find(*state, info->hwnd, info->uId) >= 0)
            return FALSE;
        Tool tool{info->hwnd, info->uId, info->uFlags, info->rect, {}};
        if (info->lpszText)
            tool.text = reinterpret_cast<const char16_t*>(info->lpszText);
        state->tools.push_back(std::move(tool));
        return TRUE;
    }
    case TTM_DELTOOLW:
    {
        const int at = validRecord(info) ? find(*state, info->hwnd, info->uId) : -1;
        if (at < 0)
            return 0;
        // Must come before the erase, which shifts later indexes: with three tools, removing index
        // 1 moves the last from 2 to 1, and a shown of 2 would point past the end. This also hides
        // the tip of another tool.
        hide(tip, *state);
        state->tools.erase(state->tools.begin() + at);
        return 0;
    }
    case TTM_NEWTOOLRECTW:
    {
        const int at = validRecord(info) ? find(*state, info->hwnd, info->uId) : -1;
        if (at >= 0)
            state->tools[static_cast<std::size_t>(at)].rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTW:
    {
        const int at = validRecord(info) ? find(*state, info->hwnd, info->uId) : -1;
        if (at >= 0)
        {
            state->tools[static_cast<std::size_t>(at)].text =
                info->lpszText ? reinterpret_cast<const char16_t*>(info->lpszText) : u"";
            // With new text to show, the tip is measured again and also moves to the pointer's
            // present place. A pending tool needs nothing, since show reads the text when the
            // timer fires.
            if (at == state->shown)
                show(tip, *state, at);
        }
        return 0;
    }
    case TTM_GETTEXTW:
    {
        // The caller's buffer holds 80 characters, as the system assumes.
        const int at = validRecord(info) ? find(*state, info->hwnd, info->uId) : -1;
        if (at >= 0 && info->lpszText)
        {
            const std::u16string& text = state->tools[static_cast<std::size_t>(at)].text;
            // One place is left for the terminator: a text of 100 units is cut to 79 with the zero
            // at index 79.
            const std::size_t n = std::min<std::size_t>(text.size(), 79);
            std::copy_n(text.begin(), n, reinterpret_cast<char16_t*>(info->lpszText));
            info->lpszText[n] = 0;
        }
        return 0;
    }
    default:
        return DefWindowProcW(tip, message, wParam, lParam);
    }
}

} // namespace win32
