/*
 * Paints a sizing grip and turns a mouse drag on it into a resize of the top-level window around
 * it. The button press stores the screen position and the outer size in the control's window bytes
 * and takes the capture, each move computes a new size from those stored values, and the loss of
 * the capture ends the drag. The four slots reach up to byte 24, so the window needs at least that
 * many extra bytes.
 */
#include "platform/win32/gdi32draw.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32cursor.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32input.h"
#include "platform/win32/user32message.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>

namespace win32
{

namespace
{

// The window bytes after the font: where a drag began (screen x and y) and
// the outer size of the top-level window then.
constexpr int startXSlot = 8;
constexpr int startYSlot = 12;
constexpr int startWidthSlot = 16;
constexpr int startHeightSlot = 20;

void setWord(HWND window, int slot, int value)
{
    SetWindowLongW(window, slot, value);
}

int word(HWND window, int slot)
{
    return GetWindowLongW(window, slot);
}

void paintGrip(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    fillWithColor(dc, client, COLOR_BTNFACE);
    // Three pairs of diagonal lines toward the corner.
    for (int line = 0; line < 3; ++line)
    {
        // The lines start 3, 7 and 11 pixels from the left on the bottom row and climb to the
        // right. In a 17 x 17 client the first runs 14 steps, from (3, 16) to (16, 3). One light
        // and two dark pixels in each period of four leave one of the face colour between lines.
        const int from = 4 * line + 3;
        for (int step = 0; step < client.right - from && step < client.bottom - from; ++step)
        {
            const int x = from + step, y = client.bottom - 1 - step;
            fillWithColor(dc, RECT{x, y, x + 1, y + 1}, COLOR_BTNHIGHLIGHT);
            fillWithColor(dc, RECT{x + 1, y, x + 3, y + 1}, COLOR_BTNSHADOW);
        }
    }
    EndPaint(window, &paint);
}

} // namespace

LRESULT sizeBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        paintGrip(window);
        return 0;
    // The scroll bar class's cursor is the arrow; the grip shows the sizing one.
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
    case WM_LBUTTONDOWN:
    {
        HWND top = GetAncestor(window, GA_ROOT);
        RECT outer{};
        GetWindowRect(top, &outer);
        // Kept in screen coordinates, because the grip moves with the corner it drags and its
        // client coordinates shift under a still mouse.
        POINT where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &where);
        setWord(window, startXSlot, where.x);
        setWord(window, startYSlot, where.y);
        setWord(window, startWidthSlot, outer.right - outer.left);
        setWord(window, startHeightSlot, outer.bottom - outer.top);
        SetCapture(window);
        SendMessageW(top, WM_ENTERSIZEMOVE, 0, 0);
        return 0;
    }
    case WM_MOUSEMOVE:
    {
        // Without the capture the mouse only passes over, and the slots describe no current drag.
        if (GetCapture() != window)
            return 0;
        HWND top = GetAncestor(window, GA_ROOT);
        POINT where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &where);
        RECT outer{};
        GetWindowRect(top, &outer);
        // Always start size plus total movement, so adjustments made on earlier moves don't add
        // up. From width 400, a pointer going from x 500 to 530 gives 430; at x 50 the sum is -50
        // and the width stops at 0.
        RECT proposed{
            outer.left, outer.top,
            outer.left + std::max(0, word(window, startWidthSlot) + where.x - word(window, startXSlot)),
            outer.top + std::max(0, word(window, startHeightSlot) + where.y - word(window, startYSlot))};
        // The window may change the rectangle in place, so the position is set from it only
        // afterwards.
        SendMessageW(top, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
        SetWindowPos(top, nullptr, proposed.left, proposed.top, proposed.right - proposed.left,
                     proposed.bottom - proposed.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_LBUTTONUP:
        if (GetCapture() == window)
            ReleaseCapture(); // WM_CAPTURECHANGED ends the drag
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture, by the release or otherwise, ends the drag.
        SendMessageW(GetAncestor(window, GA_ROOT), WM_EXITSIZEMOVE, 0, 0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace win32
