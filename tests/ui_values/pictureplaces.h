#pragma once

// What picture tests judge a window's pixels by: where a view and the rows
// of a list box lie in the window (window coordinates, which are those of
// the window's picture: ViewTestHost::pixel, or a screenshot read with
// PngPicture); inkbounds.h says whether a pixel is dark ink or light ink.
//
//     const Rect row = listRowInWindow(*list, 1);
//     EXPECT_GT(picture.count(row, isDark), 10) << "the row's text";

#include "base/rect.h"
#include "tests/platform/inkbounds.h"
#include "ui/values/listrows.h"
#include "ui/values/ulistbox.h"
#include "ui/values/uview.h"

// The view's content area (its bounds) in its window.
inline Rect inWindow(UView& view)
{
    Point origin(0, 0);
    view.localToWindow(origin);
    const Rect& bounds = view.getBoundsRect();
    return Rect(origin.x, origin.y, origin.x + bounds.width(), origin.y + bounds.height());
}

// The view's whole size (its scrolled content, for a scroll view) in its
// window.
inline Rect sizeInWindow(UView& view)
{
    Rect size;
    view.getSizeRect(size);
    Point topLeft(size.left, size.top);
    Point bottomRight(size.right, size.bottom);
    view.localToWindow(topLeft);
    view.localToWindow(bottomRight);
    return Rect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

// A row of a list box (single column, below its header if it has one) in
// its window.
inline Rect listRowInWindow(UListBox& list, std::int32_t row)
{
    const Rect area = inWindow(list);
    const std::int32_t top = area.top + (list.hasHeader() ? ListRows::kHeaderHeight : 0) +
                             (row - list.getTopRow()) * list.rowHeight();
    return Rect(area.left, top, area.right, top + list.rowHeight());
}
