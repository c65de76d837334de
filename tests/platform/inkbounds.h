#pragma once

// Where a picture shows something: the bounds of the pixels of an area that
// a test calls ink (dark text, a lit LED, a frame's colour), read through
// any pixel reader (a test host's window, a canvas, a loaded screenshot).
//
//     const Rect ink = inkBounds(Rect(10, 10, 110, 30),
//                                [&](int x, int y) { return host.pixel(x, y); }, isDark);
//     EXPECT_FALSE(ink.isEmpty());

#include "base/rect.h"
#include "platform/win32.h"

#include <algorithm>
#include <vector>

// Text ink in the usual looks: black, dark grey, antialiased edges of both.
inline bool isDark(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100;
}

// White text on a selection, and the white of fields.
inline bool isLight(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 0xC0;
}

// Black or grey text ink only, not a dark colour such as a selection's blue.
inline bool isGreyInk(COLORREF c)
{
    return isDark(c) && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
}

// The smallest rectangle (right and bottom exclusive) holding the pixels of
// area that match; an empty rectangle when none does.
template <class Reader, class Match> Rect inkBounds(const Rect& area, Reader&& pixel, Match&& match)
{
    Rect bounds(area.right, area.bottom, area.left, area.top);
    for (std::int32_t y = area.top; y < area.bottom; ++y)
        for (std::int32_t x = area.left; x < area.right; ++x)
            if (match(pixel(x, y)))
            {
                bounds.left = std::min(bounds.left, x);
                bounds.top = std::min(bounds.top, y);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.bottom = std::max(bounds.bottom, y + 1);
            }
    return bounds.left < bounds.right ? bounds : Rect();
}

// The lines of an area: each run of rows that hold ink, one below the other,
// as the bounds of its ink (lines of text, rows of a list).
template <class Reader, class Match>
std::vector<Rect> inkLines(const Rect& area, Reader&& pixel, Match&& match)
{
    std::vector<Rect> lines;
    std::int32_t start = -1;
    for (std::int32_t y = area.top; y <= area.bottom; ++y)
    {
        const bool inked =
            y < area.bottom && !inkBounds(Rect(area.left, y, area.right, y + 1), pixel, match).isEmpty();
        if (inked && start < 0)
            start = y;
        else if (!inked && start >= 0)
        {
            lines.push_back(inkBounds(Rect(area.left, start, area.right, y), pixel, match));
            start = -1;
        }
    }
    return lines;
}
