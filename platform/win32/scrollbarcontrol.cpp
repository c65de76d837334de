// The "SCROLLBAR" class: a bar of two arrow buttons around a track with a
// thumb, horizontal or vertical (SBS_VERT), drawn in the classic look. It
// keeps its range, page, position and the thumb's drag position, and tells
// its parent what the user does; the owner moves it (SetScrollInfo).

#include "platform/win32/gdi32draw.h"
#include "platform/win32/systemclasses.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace win32
{

namespace
{

// The window bytes after the font hold the bar's state.
constexpr int stateSlot = 8;
// Measured in pixels along the bar. A track shorter than this gets no thumb at all, which also
// keeps the bounds of the clamp in layoutOf in order.
constexpr int minimumThumb = 8;

enum class Part
{
    None,
    LineUp,
    PageUp,
    Thumb,
    PageDown,
    LineDown
};

struct ScrollState
{
    int minimum = 0;
    int maximum = 100;
    // Zero means that no page was set: the thumb then takes the length of an arrow button.
    UINT page = 0;
    int position = 0;
    // Where a dragged thumb stands. It counts only while pressed is Thumb; a drag leaves position
    // alone until the owner calls SetScrollInfo.
    int trackPosition = 0;
    UINT disabledArrows = ESB_ENABLE_BOTH;
    // The part a press is being followed on, and where in the thumb it took it.
    Part pressed = Part::None;
    // Pixels from the thumb's leading edge to the point of the press, so that the thumb does not
    // jump to the pointer when a drag starts.
    int grip = 0;
};

// The slot is null before WM_CREATE fills it and after WM_NCDESTROY clears it, so callers test the
// result before they use it.
ScrollState* stateOf(HWND bar)
{
    return reinterpret_cast<ScrollState*>(GetWindowLongPtrW(bar, stateSlot));
}

bool isScrollBar(HWND window)
{
    // Guards the cast in stateOf, since another class may keep something else in those window
    // bytes. A longer class name is cut to 15 characters and so cannot match by accident.
    WCHAR name[16] = {};
    return GetClassNameW(window, name, 16) > 0 && std::u16string_view(name) == u"SCROLLBAR";
}

bool isVertical(HWND bar)
{
    return (static_cast<DWORD>(GetWindowLongW(bar, GWL_STYLE)) & SBS_VERT) != 0;
}

// The largest position: what the page leaves of the range.
int lastPosition(const ScrollState& s)
{
    // For a range of 0 to 100, a page of 10 gives 91, and a page of 0 or 1 gives 100. The sum is
    // done in 64 bits because the ends of the range can lie further apart than an int holds.
    const long long last = static_cast<long long>(s.maximum) - std::max<long long>(s.page, 1) + 1;
    return static_cast<int>(std::max<long long>(s.minimum, last));
}

// False once the page covers the whole range; the thumb then disappears and both arrows are dead.
bool canScroll(const ScrollState& s)
{
    return lastPosition(s) > s.minimum;
}

// The bar's geometry along its axis: the arrows' length, the track and the thumb.
struct Layout
{
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;
    bool hasThumb = false;
};

// Worked out afresh on each call from the client area and the state, so painting, hit testing and
// dragging share the same geometry and nothing has to be kept up to date.
Layout layoutOf(HWND bar, const ScrollState& s)
{
    RECT client{};
    GetClientRect(bar, &client);
    const bool vertical = isVertical(bar);
    Layout l;
    l.length = vertical ? client.bottom : client.right;
    const int across = vertical ? client.right : client.bottom;
    // Arrows are square until the bar is too short for two of them: 16 across and 20 long gives
    // two arrows of 10 and no track.
    l.arrow = std::min(across, l.length / 2);
    const int track = l.length - 2 * l.arrow;
    const bool enabled = IsWindowEnabled(bar) && s.disabledArrows != ESB_DISABLE_BOTH;
    if (!enabled || !canScroll(s) || track < minimumThumb)
        return l;
    const long long range = static_cast<long long>(s.maximum) - s.minimum + 1;
    // With a bar 200 long and 16 across the track is 168; a range of 0 to 100 and a page of 10
    // give 168 * 10 / 101 = 16 pixels.
    l.thumbLength = s.page == 0 ? l.arrow : static_cast<int>(track * static_cast<long long>(s.page) / range);
    l.thumbLength = std::clamp(l.thumbLength, minimumThumb, track);
    const long long travel = static_cast<long long>(lastPosition(s)) - s.minimum;
    // During a drag the thumb follows the pointer even if the owner sets another position
    // meanwhile. Continuing the numbers above, position 45 puts the thumb at 16 + 152 * 45 / 91 =
    // 91. The divisor is not zero here, because canScroll has passed.
    const int position = s.pressed == Part::Thumb ? s.trackPosition : s.position;
    l.thumbStart = l.arrow + static_cast<int>((track - l.thumbLength) *
                                              (static_cast<long long>(position) - s.minimum) / travel);
    l.hasThumb = true;
    return l;
}

// Arrows are tested first, so a point before the bar counts as LineUp and one beyond it as
// LineDown. Each part includes its first pixel but not the one after its end.
Part partAt(const Layout& l, int along)
{
    if (along < l.arrow)
        return Part::LineUp;
    if (along >= l.length - l.arrow)
        return Part::LineDown;
    if (!l.hasThumb)
        return Part::None;
    if (along < l.thumbStart)
        return Part::PageUp;
    if (along < l.thumbStart + l.thumbLength)
        return Part::Thumb;
    return Part::PageDown;
}

void notify(HWND bar, WORD code, int position)
{
    // SendMessageW returns only after the parent has handled the message, so the parent may
    // already have changed the bar's state. The message carries just the low 16 bits of the
    // position (70000 arrives as 4464); during a drag GetScrollInfo with SIF_TRACKPOS gives the
    // full value.
    if (HWND parent = GetParent(bar))
        SendMessageW(parent, isVertical(bar) ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(bar));
}

// The position the thumb stands for when its leading edge is at start.
int positionAt(const Layout& l, const ScrollState& s, int start)
{
    // The inverse of the thumbStart computation in layoutOf: the pixels the thumb can move are
    // mapped back to the range of positions.
    const int travel = l.length - 2 * l.arrow - l.thumbLength;
    if (travel <= 0)
        return s.minimum;
    const long long span = static_cast<long long>(lastPosition(s)) - s.minimum;
    // A pointer dragged past either end holds the thumb at the first or last position. Adding half
    // the travel rounds to the nearest: start 91 with the numbers from layoutOf gives (75 * 91 +
    // 76) / 152 = 45, the position it was drawn for.
    const long long offset = std::clamp(start - l.arrow, 0, travel);
    return static_cast<int>(s.minimum + (offset * span + travel / 2) / travel);
}

int alongOf(HWND bar, LPARAM lParam)
{
    return isVertical(bar) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}

void press(HWND bar, ScrollState& s, LPARAM lParam)
{
    const Layout l = layoutOf(bar, s);
    const int along = alongOf(bar, lParam);
    const Part part = partAt(l, along);
    // Only the arrows need this test: without a thumb partAt already reports the track as None.
    const bool upDisabled = (s.disabledArrows & ESB_DISABLE_LTUP) || !canScroll(s);
    const bool downDisabled = (s.disabledArrows & ESB_DISABLE_RTDN) || !canScroll(s);
    if (part == Part::None || (part == Part::LineUp && upDisabled) ||
        (part == Part::LineDown && downDisabled))
        return;
    // The part and the capture are set before any notification, because the parent's handler runs
    // inside notify. The capture brings moves and the release here even when the pointer leaves
    // the bar.
    s.pressed = part;
    SetCapture(bar);
    switch (part)
    {
    case Part::LineUp:
        notify(bar, SB_LINEUP, 0);
        break;
    case Part::LineDown:
        notify(bar, SB_LINEDOWN, 0);
        break;
    case Part::PageUp:
        notify(bar, SB_PAGEUP, 0);
        break;
    case Part::PageDown:
        notify(bar, SB_PAGEDOWN, 0);
        break;
    case Part::Thumb:
        // Taking hold of the thumb sends nothing; the first message follows when a move changes
        // the position.
        s.grip = along - l.thumbStart;
        s.trackPosition = s.position;
        break;
    case Part::None:
        break;
    }
}

void drag(HWND bar, ScrollState& s, LPARAM lParam)
{
    if (s.pressed != Part::Thumb)
        return;
    const int next = positionAt(layoutOf(bar, s), s, alongOf(bar, lParam) - s.grip);
    // Several pixels can stand for one position, so the parent hears only of real changes.
    if (next == s.trackPosition)
        return;
    s.trackPosition = next;
    InvalidateRect(bar, nullptr, FALSE);
    notify(bar, SB_THUMBTRACK, next);
}

void endPress(HWND bar, ScrollState& s)
{
    // ReleaseCapture sends WM_CAPTURECHANGED, which leads back here before it returns. As pressed
    // is cleared first, that inner call ends at once and the parent gets the closing messages only
    // once.
    const Part was = s.pressed;
    if (was == Part::None)
        return;
    s.pressed = Part::None;
    if (GetCapture() == bar)
        ReleaseCapture();
    // The final position goes out before SB_ENDSCROLL. With pressed cleared, the thumb is drawn at
    // position again, so it springs back unless the owner adopts the new value.
    if (was == Part::Thumb)
        notify(bar, SB_THUMBPOSITION, s.trackPosition);
    notify(bar, SB_ENDSCROLL, 0);
    InvalidateRect(bar, nullptr, FALSE);
}

// An arrow button: a raised square with a triangle pointing along the axis.
void paintArrow(HDC dc, const RECT& r, bool vertical, bool towardEnd, bool enabled, bool pushed)
{
    fillWithColor(dc, r, COLOR_BTNFACE);
    if (pushed)
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    else
        drawEdge(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // In a 16 by 16 button size is 4; a triangle pointing down then has its tip at (8, 11) and its
    // base from (4, 7) to (12, 7). A pushed one moves a pixel right and down.
    const int size = std::max(1, std::min(w, h) / 4);
    const int cx = r.left + w / 2 + (pushed ? 1 : 0), cy = r.top + h / 2 + (pushed ? 1 : 0);
    POINT points[3];
    if (vertical)
    {
        const int tip = towardEnd ? cy + size / 2 + 1 : cy - size / 2 - 1;
        const int base = towardEnd ? tip - size : tip + size;
        points[0] = POINT{cx, tip};
        points[1] = POINT{cx - size, base};
        points[2] = POINT{cx + size, base};
    }
    else
    {
        const int tip = towardEnd ? cx + size / 2 + 1 : cx - size / 2 - 1;
        const int base = towardEnd ? tip - size : tip + size;
        points[0] = POINT{tip, cy};
        points[1] = POINT{base, cy - size};
        points[2] = POINT{base, cy + size};
    }
    const int color = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(color));
    // The pen has the fill's colour so that the outline matches it. It must be selected out before
    // it is deleted; the brush belongs to the system and is not deleted.
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
}

void paintBar(HWND bar, HDC dc)
{
    // The state must exist: WM_PAINT checks it before calling.
    const ScrollState& s = *stateOf(bar);
    RECT client{};
    GetClientRect(bar, &client);
    const bool vertical = isVertical(bar);
    const Layout l = layoutOf(bar, s);
    // A rectangle from along-axis a to b across the whole bar.
    auto span = [&](int a, int b) {
        return vertical ? RECT{0, a, client.right, b} : RECT{a, 0, b, client.bottom};
    };
    fillWithColor(dc, span(l.arrow, l.length - l.arrow), COLOR_SCROLLBAR);
    // While a page press lasts, the stretch of track between the arrow and the thumb is shown
    // dark.
    if (s.pressed == Part::PageUp && l.hasThumb)
        fillWithColor(dc, span(l.arrow, l.thumbStart), COLOR_3DDKSHADOW);
    if (s.pressed == Part::PageDown && l.hasThumb)
        fillWithColor(dc, span(l.thumbStart + l.thumbLength, l.length - l.arrow), COLOR_3DDKSHADOW);
    // Arrows also turn grey when there is nothing to scroll, matching the presses that press()
    // ignores.
    const bool enabled = IsWindowEnabled(bar) && canScroll(s);
    paintArrow(dc, span(0, l.arrow), vertical, false, enabled && !(s.disabledArrows & ESB_DISABLE_LTUP),
               s.pressed == Part::LineUp);
    paintArrow(dc, span(l.length - l.arrow, l.length), vertical, true,
               enabled && !(s.disabledArrows & ESB_DISABLE_RTDN), s.pressed == Part::LineDown);
    if (l.hasThumb)
    {
        const RECT thumb = span(l.thumbStart, l.thumbStart + l.thumbLength);
        fillWithColor(dc, thumb, COLOR_BTNFACE);
        drawEdge(dc, thumb, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
}

} // namespace

LRESULT scrollBarProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The size box is a scroll bar of its own kind.
    if (static_cast<DWORD>(GetWindowLongW(bar, GWL_STYLE)) & SBS_SIZEBOX)
        return sizeBoxProcedure(bar, message, wParam, lParam);
    // Read before the switch, so WM_NCDESTROY still has the pointer to delete after it has cleared
    // the slot.
    ScrollState* s = stateOf(bar);
    switch (message)
    {
    case WM_CREATE:
        SetWindowLongPtrW(bar, stateSlot, reinterpret_cast<LONG_PTR>(new ScrollState));
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(bar, stateSlot, 0);
        delete s;
        break;
    case WM_PAINT:
    {
        // BeginPaint and EndPaint run even without a state, because they validate the window;
        // otherwise WM_PAINT would keep coming.
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(bar, &paint);
        if (s)
            paintBar(bar, dc);
        EndPaint(bar, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, since painting covers the bar itself; erasing first
        // would flicker.
        return 1;
    case WM_ENABLE:
        InvalidateRect(bar, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and must count as a press too.
    case WM_LBUTTONDBLCLK:
        if (s)
            press(bar, *s, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (s)
            drag(bar, *s, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (s)
            endPress(bar, *s);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture; when it is the bar itself, a press is just
        // beginning.
        if (s && reinterpret_cast<HWND>(lParam) != bar)
            endPress(bar, *s);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(bar, message, wParam, lParam);
}

} // namespace win32

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (bar != SB_CTL || !info || !win32::isScrollBar(window))
        return 0;
    win32::ScrollState* s = win32::stateOf(window);
    if (!s)
        return 0;
    if (info->fMask & SIF_RANGE)
    {
        s->minimum = info->nMin;
        // A reversed range shrinks to its minimum: 10 to 5 becomes 10 to 10.
        s->maximum = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        s->page = info->nPage;
    // The full int range holds 2^32 positions, one more than a UINT can express, hence the 64-bit
    // comparison.
    const auto range = static_cast<std::uint64_t>(static_cast<long long>(s->maximum) - s->minimum + 1);
    s->page = static_cast<UINT>(std::min<std::uint64_t>(s->page, range));
    if (info->fMask & SIF_POS)
        s->position = info->nPos;
    // Done on every call and after range and page, as either can lower the last position: at 100
    // in a range of 0 to 100, a new page of 10 moves the bar to 91. The parent is not notified.
    s->position = std::clamp(s->position, s->minimum, win32::lastPosition(*s));
    // This replaces whatever EnableScrollBar had set, enabling both arrows again once the bar can
    // scroll.
    if ((info->fMask & SIF_DISABLENOSCROLL) && (info->fMask & (SIF_RANGE | SIF_PAGE)))
        s->disabledArrows = win32::canScroll(*s) ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
    if (redraw)
        InvalidateRect(window, nullptr, FALSE);
    return s->position;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info)
{
    if (bar != SB_CTL || !info || !win32::isScrollBar(window))
        return FALSE;
    const win32::ScrollState* s = win32::stateOf(window);
    if (!s)
        return FALSE;
    // Members whose mask bit is missing keep what the caller had in them.
    if (info->fMask & SIF_RANGE)
    {
        info->nMin = s->minimum;
        info->nMax = s->maximum;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s->page;
    if (info->fMask & SIF_POS)
        info->nPos = s->position;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s->pressed == win32::Part::Thumb ? s->trackPosition : s->position;
    return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (bar != static_cast<UINT>(SB_CTL) || !win32::isScrollBar(window))
        return FALSE;
    win32::ScrollState* s = win32::stateOf(window);
    // An unchanged setting also returns FALSE, without a repaint.
    if (!s || s->disabledArrows == (arrows & ESB_DISABLE_BOTH))
        return FALSE;
    s->disabledArrows = arrows & ESB_DISABLE_BOTH;
    InvalidateRect(window, nullptr, FALSE);
    return TRUE;
}
