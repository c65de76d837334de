#pragma once

// GTreeViewBase: the scroll view in which a tree viewer (GTreeViewerBase)
// is shown. The viewer is the scrolled view; this view reaches through to
// it for hit tests in its own coordinates and lets it re-lay out its rows
// when the visible area changes size.
//
// Main thread only, like every view.

#include "ui/values/uscrollview.h"

class GTreeEntry;
class GTreeViewerBase;

class GTreeViewBase : public UScrollView
{
public:
    DECLARE_CLASS_NAMES(GTreeViewBase, UScrollView)

    // The viewer (taken over; may be null) becomes the scrolled view; the
    // scroll view is transparent around it.
    GTreeViewBase(const Rect& frame, std::uint64_t style, GTreeViewerBase* viewer);

    GTreeViewerBase* getViewer() const;
    // The shown viewer's current folder, when it is a GTreeViewer; else
    // null.
    GTreeEntry* getCurrentFolder() const;
    // The entry and row under a point of this view; false, with the out
    // values untouched, outside the client or off the rows.
    bool hitTest(const Point& local, GTreeEntry*& entry, std::int32_t& row);

    // Once attached, the viewer follows the new visible area.
    bool sizeChanged(const Rect& oldBounds) override;
};
