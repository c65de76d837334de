#pragma once

// TreePopupSelector: a popup selector (UPopupSelector) whose choices are
// the rows of a tree viewer. The viewer itself is the popup's content: the
// keys move its focus entry (and open and close folders), a press on an
// entry goes to the viewer, which selects it or toggles its expander, and
// Return picks the row of the viewer's focus entry.
//
// Threads: main thread only.

#include "ui/shell/upopupselector.h"

class GTreeViewerBase;

class TreePopupSelector : public UPopupSelector
{
public:
    // Holds the viewer (as the selector's content) and the owner.
    TreePopupSelector(GTreeViewerBase* viewer, UView* owner);

    // The row under a point of the viewer, column 0; false when none.
    bool hitTest(const Point& contentPoint, std::int32_t& row, std::int32_t& column) override;
    // Redraws the row.
    void setHighlight(std::int32_t row, std::int32_t column, bool on) override;
    // The row of the viewer's focus entry, column 0; false when it is not a
    // row.
    bool getSelection(std::int32_t& row, std::int32_t& column) override;
    // A press on an entry goes to the viewer; whether it lay on one.
    bool handleClick(const Point& contentPoint) override;

    GTreeViewerBase* getViewer() const { return viewer; }

private:
    GTreeViewerBase* viewer;
};
