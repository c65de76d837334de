/*
 * Shows a list of colors as a grid of sunken swatches in a child window and lets the user choose
 * one by mouse or arrow keys. create ties the window to its object, and procedure passes each
 * later message to handle. Clicks and keys end in choose, which moves the selection, asks for a
 * repaint and notifies the parent. Painting and hit testing both take their geometry from
 * cellRect, so they agree on where a cell lies.
 */
#include "platform/win32/colorcells.h"

#include "platform/win32/gdi32.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32cursor.h"
#include "platform/win32/user32dialog.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <mutex>

namespace win32
{

namespace
{

const LPCWSTR cellsClass = u"QfColorCells";

// Rounds up, so a partly filled last row counts: 10 colors in 4 columns give (10 + 3) / 4 = 3
// rows. columns must not be 0.
int rowsOf(std::size_t count, int columns)
{
    return static_cast<int>((count + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
}

void fill(HDC dc, RECT r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

// The class is registered once per process. The object's address travels as the creation parameter
// to procedure, so the object must stay at that address while the window exists.
HWND ColorCells::create(HWND parent, int id, const RECT& where, bool tabStop)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       WNDCLASSEXW info{};
                       info.cbSize = sizeof info;
                       info.lpfnWndProc = &ColorCells::procedure;
                       info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
                       info.lpszClassName = cellsClass;
                       (void)RegisterClassExW(&info);
                   });
    window = CreateWindowExW(0, cellsClass, u"", WS_CHILD | WS_VISIBLE | (tabStop ? WS_TABSTOP : 0),
                             where.left, where.top, where.right - where.left, where.bottom - where.top, parent,
                             reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, this);
    return window;
}

void ColorCells::setColor(int index, COLORREF color)
{
    if (index < 0 || static_cast<std::size_t>(index) >= colors.size())
        return;
    colors[static_cast<std::size_t>(index)] = color;
    if (window)
        InvalidateRect(window, nullptr, TRUE);
}

// An index outside the list clears the selection (-1). The parent is not told; only choose does
// that.
void ColorCells::setSelected(int index)
{
    selected = index >= 0 && static_cast<std::size_t>(index) < colors.size() ? index : -1;
    if (window)
        InvalidateRect(window, nullptr, TRUE);
}

// With duplicate colors the first cell wins; -1 means the color is not in the list.
int ColorCells::find(COLORREF color) const
{
    const auto found = std::find(colors.begin(), colors.end(), color);
    return found == colors.end() ? -1 : static_cast<int>(found - colors.begin());
}

RECT ColorCells::cellRect(int index) const
{
    RECT client{};
    GetClientRect(window, &client);
    const int rows = std::max(1, rowsOf(colors.size(), columns));
    // Whole pixels only: a client area 100 wide with 8 columns gives cells of 12, and the 4 pixels
    // left over at the right belong to no cell.
    const int width = client.right / columns, height = client.bottom / rows;
    const int x = (index % columns) * width, y = (index / columns) * height;
    return RECT{x, y, x + width, y + height};
}

int ColorCells::cellAt(int x, int y) const
{
    for (std::size_t i = 0; i < colors.size(); ++i)
    {
        const RECT r = cellRect(static_cast<int>(i));
        // Right and bottom edges are excluded, so a point on a shared border belongs to one cell
        // only.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

void ColorCells::choose(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= colors.size())
        return;
    // The selection changes before the message is sent, so a parent that reads it while handling
    // WM_COMMAND finds the new cell.
    setSelected(index);
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetWindowLongW(window, GWL_ID), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

void ColorCells::paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (std::size_t i = 0; i < colors.size(); ++i)
    {
        const int index = static_cast<int>(i);
        RECT r = cellRect(index);
        // A margin of 3 around each cell leaves room for the marks of the chosen one.
        RECT swatch{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        if (index == selected)
        {
            RECT mark{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            FrameRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        // The sunken edge: shadow above and left, highlight below and right.
        fill(dc, RECT{swatch.left, swatch.top, swatch.right, swatch.top + 1}, GetSysColor(COLOR_BTNSHADOW));
        fill(dc, RECT{swatch.left, swatch.top, swatch.left + 1, swatch.bottom}, GetSysColor(COLOR_BTNSHADOW));
        fill(dc, RECT{swatch.left, swatch.bottom - 1, swatch.right, swatch.bottom},
             GetSysColor(COLOR_BTNHIGHLIGHT));
        fill(dc, RECT{swatch.right - 1, swatch.top, swatch.right, swatch.bottom},
             GetSysColor(COLOR_BTNHIGHLIGHT));
        fill(dc, RECT{swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1}, colors[i]);
    }
    if (GetFocus() == window)
    {
        // With nothing chosen, the focus mark goes on the first cell, the one that the first arrow
        // key will choose.
        const RECT r = cellRect(std::max(selected, 0));
        DrawFocusRect(dc, &r);
    }
    EndPaint(window, &paint);
}

LRESULT ColorCells::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<ColorCells*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The window member is set only when CreateWindowExW returns and is cleared on WM_DESTROY, so
    // messages during creation and after destruction get the default handling.
    if (!self || !self->window)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT ColorCells::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        paint();
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between its controls.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // paint draws the focus mark only while the window has the focus, so both changes need a
        // repaint.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        // A grid created without a tab stop only displays: clicks neither focus it nor choose a
        // cell.
        if (GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP)
        {
            SetFocus(window);
            // A click outside the cells gives -1, which choose ignores.
            choose(cellAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        }
        return 0;
    case WM_KEYDOWN:
    {
        const int count = static_cast<int>(colors.size());
        const int at = selected < 0 ? 0 : selected;
        int next = at;
        switch (static_cast<int>(wParam))
        {
        case VK_LEFT:
            next = at - 1;
            break;
        case VK_RIGHT:
            next = at + 1;
            break;
        case VK_UP:
            next = at - columns;
            break;
        case VK_DOWN:
            next = at + columns;
            break;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
        // The first arrow into a grid with nothing chosen chooses its first cell.
        if (selected < 0)
            next = 0;
        // Moves past either end are dropped: with 8 columns, up from cell 3 gives -5 and nothing
        // changes. Left from cell 8 gives 7, the end of the row above.
        if (next >= 0 && next < count)
            choose(next);
        return 0;
    }
    case WM_DESTROY:
        window = nullptr;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace win32
