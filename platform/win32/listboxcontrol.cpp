// The "LISTBOX" class: a column of texts with one chosen, scrolled to keep
// the chosen one in view. A sunken classic frame when it has WS_BORDER.
// WS_VSCROLL gives it a scroll bar at its right edge, a "SCROLLBAR" child
// of its own that the mouse moves the list with; the bar is there whether
// or not the entries fill the list, disabled while they all are in view.

#include "platform/win32/gdi32draw.h"
#include "platform/win32/gdi32text.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32dc.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/user32text.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace win32
{

namespace
{

// Byte offset of the ListState pointer in the window's extra bytes; the font lives in a slot of
// its own, fontSlot.
constexpr int stateSlot = 8;

// Everything one list remembers. It is created at WM_NCCREATE and deleted at WM_NCDESTROY, and the
// window owns it. An index in selected must follow its entry when entries are put in or taken out
// before it.
struct ListState
{
    struct Entry
    {
        std::u16string text;
        LPARAM data = 0;
    };
    std::vector<Entry> entries;
    // Index of the chosen entry, or -1 for none.
    int selected = -1;
    // Index of the entry drawn in the first row.
    int top = 0;
    HWND bar = nullptr; // the scroll bar, with WS_VSCROLL
};

// Null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared it.
ListState* stateOf(HWND list)
{
    return reinterpret_cast<ListState*>(GetWindowLongPtrW(list, stateSlot));
}

// Measured from the current font at each call, so a font change leaves no stale height behind. The
// result is at least 1 because visibleRows and the mouse code divide by it.
int itemHeight(HWND list)
{
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, controlFont(list));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return std::max<int>(1, metrics.tmHeight);
}

// Counts whole rows only: a client area 100 high with rows of 16 gives 6. At least 1, so that a
// very low list can still scroll and page.
int visibleRows(HWND list)
{
    RECT client{};
    GetClientRect(list, &client);
    return std::max(1, static_cast<int>(client.bottom) / itemHeight(list));
}

// The width the entries are drawn in: the client area left of the bar.
int rowWidth(HWND list, const ListState& state)
{
    RECT client{};
    GetClientRect(list, &client);
    return std::max(0, static_cast<int>(client.right) - (state.bar ? GetSystemMetrics(SM_CXVSCROLL) : 0));
}

// The greatest top that still fills the view: 10 entries with 6 rows give 4. It is 0 when all
// entries fit.
int lastTop(HWND list, const ListState& state)
{
    return std::max(0, static_cast<int>(state.entries.size()) - visibleRows(list));
}

// The bar shows the entries in view against all of them.
void updateBar(HWND list, const ListState& state)
{
    if (!state.bar)
        return;
    // The range is inclusive, hence the size less one. With 10 entries and 6 rows it runs from 0
    // to 9 with a page of 6, so the thumb stops at 9 - 6 + 1 = 4, the same value as lastTop.
    const SCROLLINFO info{sizeof(SCROLLINFO),
                          SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                          0,
                          std::max(0, static_cast<int>(state.entries.size()) - 1),
                          static_cast<UINT>(visibleRows(list)),
                          state.top,
                          0};
    SetScrollInfo(state.bar, SB_CTL, &info, TRUE);
}

// Puts the bar at the right edge over the full height. It ends with updateBar because the page
// size follows from the height of the list.
void placeBar(HWND list, const ListState& state)
{
    if (!state.bar)
        return;
    RECT client{};
    GetClientRect(list, &client);
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    MoveWindow(state.bar, std::max(0, static_cast<int>(client.right) - width), 0, width, client.bottom, TRUE);
    updateBar(list, state);
}

// Clamps the wanted row itself, so callers may pass values beyond either end. Nothing is redrawn
// when the view does not move.
void scrollTo(HWND list, ListState& state, int top)
{
    top = std::clamp(top, 0, lastTop(list, state));
    if (top == state.top)
        return;
    state.top = top;
    InvalidateRect(list, nullptr, FALSE);
    updateBar(list, state);
}

// Moves top no further than needed to show the chosen entry: with 6 rows and top 0, choosing entry
// 7 gives top 2. It does not invalidate the list; the callers do that.
void keepInView(HWND list, ListState& state)
{
    if (state.selected < 0)
        return;
    const int rows = visibleRows(list);
    if (state.selected < state.top)
        state.top = state.selected;
    else if (state.selected >= state.top + rows)
        state.top = state.selected - rows + 1;
    updateBar(list, state);
}

// What the user did on the bar.
void scrollByBar(HWND list, ListState& state, WORD code)
{
    const int rows = visibleRows(list);
    switch (code)
    {
    case SB_LINEUP:
        scrollTo(list, state, state.top - 1);
        break;
    case SB_LINEDOWN:
        scrollTo(list, state, state.top + 1);
        break;
    case SB_PAGEUP:
        scrollTo(list, state, state.top - rows);
        break;
    case SB_PAGEDOWN:
        scrollTo(list, state, state.top + rows);
        break;
    case SB_TOP:
        scrollTo(list, state, 0);
        break;
    case SB_BOTTOM:
        scrollTo(list, state, lastTop(list, state));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        // The position is asked from the bar because WM_VSCROLL carries only 16 bits of it, too
        // few for a very long list.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        if (GetScrollInfo(state.bar, SB_CTL, &info))
            scrollTo(list, state, info.nTrackPos);
        break;
    }
    default:
        break;
    }
}

// Tells the parent through WM_COMMAND, with the control's id in the low word and the code in the
// high word. SendMessageW returns only after the parent's handler has run, and that handler may
// send messages back to this list.
void notify(HWND list, WORD code)
{
    if (!(GetWindowLongW(list, GWL_STYLE) & LBS_NOTIFY))
        return;
    if (HWND parent = GetParent(list))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(list)), code),
                     reinterpret_cast<LPARAM>(list));
}

// A choice of the user's: shown and told.
void choose(HWND list, ListState& state, int index)
{
    if (state.entries.empty())
        return;
    // Keys may ask for an index past either end; clamping makes them stop at the first or last
    // entry.
    index = std::clamp(index, 0, static_cast<int>(state.entries.size()) - 1);
    const bool changed = index != state.selected;
    state.selected = index;
    keepInView(list, state);
    InvalidateRect(list, nullptr, FALSE);
    // Told last, when selection and scroll position are settled, so a parent that asks for
    // LB_GETCURSEL in its handler gets the new index. Choosing the same entry again is not told.
    if (changed)
        notify(list, LBN_SELCHANGE);
}

std::u16string lowered(std::u16string text)
{
    if (!text.empty())
        CharLowerW(reinterpret_cast<LPWSTR>(text.data()));
    return text;
}

// The first entry after start (wrapping round) that begins with the text.
int findPrefix(const ListState& state, int start, const std::u16string& prefix)
{
    const int count = static_cast<int>(state.entries.size());
    const std::u16string wanted = lowered(prefix);
    for (int i = 1; i <= count; ++i)
    {
        // Adding count keeps the sum from going negative when start is -1: with 5 entries the
        // first index tried is (-1 + 1 + 5) % 5 = 0. The last one tried is start itself, so a sole
        // match is found again.
        const int index = (start + i + count) % count;
        if (lowered(state.entries[static_cast<std::size_t>(index)].text).starts_with(wanted))
            return index;
    }
    return -1;
}

void paint(HWND list, ListState& state)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(list, &ps);
    RECT client{};
    GetClientRect(list, &client);
    // Leaves out the strip under the scroll bar, so the background and the row colours stay off
    // it.
    client.right = rowWidth(list, state);
    FillRect(dc, &client, controlBrush(list, dc, WM_CTLCOLOREDIT));
    // Read after controlBrush has had the dc and before the loop changes the colour for the chosen
    // row, so that the other rows can be given it back.
    const COLORREF textColor = GetTextColor(dc);
    HGDIOBJ old = SelectObject(dc, controlFont(list));
    SetBkMode(dc, TRANSPARENT);
    const int height = itemHeight(list);
    const bool focused = GetFocus() == list;
    for (int i = state.top; i < static_cast<int>(state.entries.size()); ++i)
    {
        // With top 3 and rows of 16, entry 5 is drawn at 32. A row cut by the lower edge is still
        // drawn, though visibleRows does not count it.
        const int y = (i - state.top) * height;
        if (y >= client.bottom)
            break;
        RECT row{0, y, client.right, y + height};
        if (i == state.selected)
        {
            // Without the focus the choice stays visible in a paler colour, which is why
            // WM_SETFOCUS and WM_KILLFOCUS both redraw the list.
            fillWithColor(dc, row, focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
            SetTextColor(dc, GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        }
        else
            SetTextColor(dc, textColor);
        const std::u16string& text = state.entries[static_cast<std::size_t>(i)].text;
        TextOutW(dc, 2, y, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
        if (i == state.selected && focused)
            DrawFocusRect(dc, &row);
    }
    SelectObject(dc, old);
    EndPaint(list, &ps);
}

// Returns the length without the terminator. The message carries no buffer size, so the sender
// must provide room for LB_GETTEXTLEN + 1 characters.
LRESULT textInto(const std::u16string& text, LPARAM buffer)
{
    if (!buffer)
        return LB_ERR;
    auto* out = reinterpret_cast<char16_t*>(buffer);
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

} // namespace

// Messages that arrive while there is no state go to DefWindowProcW. The LB_ messages change the
// list without notifying the parent; only mouse and keyboard lead to notify.
LRESULT listBoxProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        SetWindowLongPtrW(list, stateSlot, reinterpret_cast<LONG_PTR>(new ListState));
        return DefWindowProcW(list, message, wParam, lParam);
    }
    ListState* state = stateOf(list);
    if (!state)
        return DefWindowProcW(list, message, wParam, lParam);
    if (message == WM_CREATE)
    {
        // The bar stands in the client area, which then spans the whole list.
        const auto style = static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE));
        if (style & WS_VSCROLL)
        {
            // With the style bit gone the window does not get a scroll bar of its own beside the
            // child. From here on state->bar, not the style, tells whether the list has one.
            SetWindowLongW(list, GWL_STYLE, static_cast<LONG>(style & ~WS_VSCROLL));
            state->bar = CreateWindowExW(0, u"SCROLLBAR", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0,
                                         list, nullptr, nullptr, nullptr);
            placeBar(list, *state);
        }
        return 0;
    }
    // Taken before the message is handled: LB_ADDSTRING uses it as the new entry's index, and
    // LB_DELETESTRING returns it less one as the number left.
    const int count = static_cast<int>(state->entries.size());
    // Read as signed, a WPARAM of -1 is below zero and is refused.
    auto valid = [count](WPARAM index)
    { return static_cast<std::intptr_t>(index) >= 0 && static_cast<int>(index) < count; };
    switch (message)
    {
    case WM_NCDESTROY:
        // Cleared before the delete, so that no later message can reach the freed state.
        SetWindowLongPtrW(list, stateSlot, 0);
        delete state;
        return DefWindowProcW(list, message, wParam, lParam);
    case WM_PAINT:
        paint(list, *state);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased: paint fills it anyway, and erasing first would
        // flicker.
        return 1;
    case WM_SETFONT:
        SetWindowLongPtrW(list, fontSlot, static_cast<LONG_PTR>(wParam));
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(list, fontSlot);
    case WM_GETDLGCODE:
        // Makes a dialog leave the arrow keys and typed characters to the list instead of using
        // them to move between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    case WM_SIZE:
        // A taller list shows more rows, so the old top may be too far down: with 10 entries,
        // growing from 6 to 8 rows lowers the limit from 4 to 2.
        state->top = std::min(state->top, lastTop(list, *state));
        placeBar(list, *state);
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    case WM_VSCROLL:
        if (state->bar && reinterpret_cast<HWND>(lParam) == state->bar)
            scrollByBar(list, *state, LOWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        SetFocus(list);
        // With top 3 and rows of 16, a click at y 40 hits entry 3 + 2 = 5. A click below the last
        // entry gives an index of count or more and chooses nothing.
        const int index = state->top + GET_Y_LPARAM(lParam) / itemHeight(list);
        if (index < count)
        {
            choose(list, *state, index);
            if (message == WM_LBUTTONDBLCLK)
                notify(list, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
    {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // Three rows a notch. A delta of -240 is -2 notches and moves the view 6 rows down.
        scrollTo(list, *state, state->top - 3 * notches);
        return 0;
    }
    case WM_KEYDOWN:
    {
        const int rows = visibleRows(list);
        const int at = state->selected;
        switch (wParam)
        {
        case VK_UP:
            // With nothing chosen, at is -1, and both VK_UP and VK_DOWN arrive at entry 0.
            choose(list, *state, at < 0 ? 0 : at - 1);
            break;
        case VK_DOWN:
            choose(list, *state, at + 1);
            break;
        case VK_PRIOR:
            // A page is one row less than the view, so one row stays as a landmark: from entry 10
            // with 6 rows the choice goes to 5.
            choose(list, *state, at - (rows - 1));
            break;
        case VK_NEXT:
            // With nothing chosen the step counts from entry 0, not from -1.
            choose(list, *state, std::max(0, at) + rows - 1);
            break;
        case VK_HOME:
            choose(list, *state, 0);
            break;
        case VK_END:
            choose(list, *state, count - 1);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_CHAR:
        // Enter on a chosen entry is told to the parent as a double click.
        if (wParam == u'\r')
        {
            if (state->selected >= 0)
                notify(list, LBN_DBLCLK);
        }
        else if (wParam >= 0x20)
        {
            // The search begins after the chosen entry, so typing the same letter again steps
            // through the entries that start with it.
            const int found =
                findPrefix(*state, state->selected, std::u16string(1, static_cast<char16_t>(wParam)));
            if (found >= 0)
                choose(list, *state, found);
        }
        return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    {
        const std::u16string text = lParam ? reinterpret_cast<const char16_t*>(lParam) : u"";
        // LB_ADDSTRING and a negative index both append.
        int index = message == LB_ADDSTRING || static_cast<std::intptr_t>(wParam) < 0
                        ? count
                        : static_cast<int>(wParam);
        if (index > count)
            return LB_ERR;
        state->entries.insert(state->entries.begin() + index, ListState::Entry{text, 0});
        // The choice stays with its entry: with entry 2 chosen, an insertion at 1 makes it 3. A
        // selected of -1 is below any index and stays as it is.
        if (state->selected >= index)
            ++state->selected;
        InvalidateRect(list, nullptr, FALSE);
        updateBar(list, *state);
        return index;
    }
    case LB_DELETESTRING:
        if (!valid(wParam))
            return LB_ERR;
        state->entries.erase(state->entries.begin() + static_cast<std::ptrdiff_t>(wParam));
        // Deleting the chosen entry leaves none chosen; deleting one before it moves its index
        // down by one.
        if (state->selected == static_cast<int>(wParam))
            state->selected = -1;
        else if (state->selected > static_cast<int>(wParam))
            --state->selected;
        state->top = std::min(state->top, lastTop(list, *state));
        InvalidateRect(list, nullptr, FALSE);
        updateBar(list, *state);
        return count - 1;
    case LB_RESETCONTENT:
        state->entries.clear();
        state->selected = -1;
        state->top = 0;
        InvalidateRect(list, nullptr, FALSE);
        updateBar(list, *state);
        return 0;
    case LB_SETCURSEL:
        if (!valid(wParam))
        {
            // Any index outside the list clears the choice, but only -1, the request to do so, is
            // answered with 0.
            state->selected = -1;
            InvalidateRect(list, nullptr, FALSE);
            return static_cast<std::intptr_t>(wParam) == -1 ? 0 : LB_ERR;
        }
        state->selected = static_cast<int>(wParam);
        keepInView(list, *state);
        InvalidateRect(list, nullptr, FALSE);
        return state->selected;
    case LB_GETCURSEL:
        return state->selected;
    case LB_GETTEXT:
        return valid(wParam) ? textInto(state->entries[wParam].text, lParam) : LB_ERR;
    case LB_GETTEXTLEN:
        return valid(wParam) ? static_cast<LRESULT>(state->entries[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return count;
    case LB_GETTOPINDEX:
        return state->top;
    case LB_FINDSTRING:
        if (!lParam || count == 0)
            return LB_ERR;
        // The -1 for no match has the value of LB_ERR and is returned as it is.
        return findPrefix(*state, static_cast<int>(static_cast<std::intptr_t>(wParam)),
                          reinterpret_cast<const char16_t*>(lParam));
    case LB_GETITEMDATA:
        return valid(wParam) ? state->entries[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(wParam))
            return LB_ERR;
        state->entries[wParam].data = lParam;
        return 0;
    case LB_GETITEMHEIGHT:
        return itemHeight(list);
    default:
        return DefWindowProcW(list, message, wParam, lParam);
    }
}

} // namespace win32
