// The progress bar (PROGRESS_CLASS): a sunken well filled from the left in
// blocks of the highlight colour (one smooth bar with PBS_SMOOTH), as far as
// the position stands in its range; with PBS_MARQUEE a run of blocks that
// stands where the position is (PBM_STEPIT moves it round).

#include "platform/win32/systemclasses.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32paint.h"
#include "platform/win32/user32syscolors.h"

#include <algorithm>

namespace win32
{

namespace
{

// The window bytes after the font: the range and the step, then the position.
constexpr int rangeSlot = 8;     // minimum in the low, maximum in the high 32 bits
constexpr int positionSlot = 16; // position in the low, step in the high 32 bits

struct Progress
{
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int step = 10;
};

Progress progressOf(HWND bar)
{
    const auto range = static_cast<std::uint64_t>(GetWindowLongPtrW(bar, rangeSlot));
    const auto position = static_cast<std::uint64_t>(GetWindowLongPtrW(bar, positionSlot));
    return Progress{static_cast<int>(static_cast<std::uint32_t>(range)), static_cast<int>(range >> 32),
                    static_cast<int>(static_cast<std::uint32_t>(position)), static_cast<int>(position >> 32)};
}

void store(HWND bar, const Progress& p)
{
    auto pack = [](int low, int high)
    {
        return static_cast<LONG_PTR>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) |
                                     (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32));
    };
    SetWindowLongPtrW(bar, rangeSlot, pack(p.minimum, p.maximum));
    SetWindowLongPtrW(bar, positionSlot, pack(p.position, p.step));
    InvalidateRect(bar, nullptr, FALSE);
}

// Moves the position, kept inside the range; answers the previous one.
LRESULT moveTo(HWND bar, long long position)
{
    Progress p = progressOf(bar);
    const int previous = p.position;
    p.position = static_cast<int>(std::clamp<long long>(position, p.minimum, std::max(p.minimum, p.maximum)));
    store(bar, p);
    return previous;
}

void paintBar(HWND bar, HDC dc)
{
    RECT client{};
    GetClientRect(bar, &client);
    const Progress p = progressOf(bar);
    fillWithColor(dc, client, COLOR_BTNFACE);
    drawEdge(dc, client, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNFACE, COLOR_BTNFACE);
    const RECT well{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    const long long span = static_cast<long long>(p.maximum) - p.minimum;
    if (span <= 0 || well.right <= well.left)
        return;
    const LONG filled =
        static_cast<LONG>((well.right - well.left) * (static_cast<long long>(p.position) - p.minimum) / span);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(bar, GWL_STYLE));
    // Blocks two thirds as wide as the well is high, with a gap of two pixels.
    const LONG block = std::max<LONG>(2, (well.bottom - well.top) * 2 / 3);
    if (style & PBS_MARQUEE)
    {
        // A marquee tells only that work goes on: a run of blocks that each
        // step moves along, coming in again from the left.
        const LONG width = well.right - well.left;
        const LONG run = 5 * (block + 2);
        for (LONG x = filled; x < filled + run; x += block + 2)
        {
            const LONG at = well.left + x % width;
            fillWithColor(dc, RECT{at, well.top, std::min(at + block, well.right), well.bottom},
                          COLOR_HIGHLIGHT);
        }
        return;
    }
    if (style & PBS_SMOOTH)
    {
        fillWithColor(dc, RECT{well.left, well.top, well.left + filled, well.bottom}, COLOR_HIGHLIGHT);
        return;
    }
    for (LONG x = well.left; x < well.left + filled; x += block + 2)
        fillWithColor(dc, RECT{x, well.top, std::min(x + block, well.right), well.bottom}, COLOR_HIGHLIGHT);
}

} // namespace

LRESULT progressProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
        store(bar, Progress{});
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(bar, &paint);
        paintBar(bar, dc);
        EndPaint(bar, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case PBM_SETRANGE:
    case PBM_SETRANGE32:
    {
        Progress p = progressOf(bar);
        const LRESULT previous = MAKELONG(static_cast<WORD>(p.minimum), static_cast<WORD>(p.maximum));
        if (message == PBM_SETRANGE)
        {
            p.minimum = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
            p.maximum = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        }
        else
        {
            p.minimum = static_cast<int>(wParam);
            p.maximum = static_cast<int>(lParam);
        }
        p.position = std::clamp(p.position, p.minimum, std::max(p.minimum, p.maximum));
        store(bar, p);
        return previous;
    }
    case PBM_SETPOS:
        return moveTo(bar, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return moveTo(bar, static_cast<long long>(progressOf(bar).position) + static_cast<int>(wParam));
    case PBM_SETSTEP:
    {
        Progress p = progressOf(bar);
        const int previous = p.step;
        p.step = static_cast<int>(wParam);
        store(bar, p);
        return previous;
    }
    case PBM_STEPIT:
    {
        Progress p = progressOf(bar);
        const int previous = p.position;
        // Stepping past the end starts again from the beginning.
        long long next = static_cast<long long>(p.position) + p.step;
        if (next > p.maximum)
            next = p.minimum + (next - p.maximum);
        p.position = static_cast<int>(std::clamp<long long>(next, p.minimum, std::max(p.minimum, p.maximum)));
        store(bar, p);
        return previous;
    }
    case PBM_GETPOS:
        return progressOf(bar).position;
    default:
        break;
    }
    return DefWindowProcW(bar, message, wParam, lParam);
}

} // namespace win32
