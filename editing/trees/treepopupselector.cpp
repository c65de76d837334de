/*
 * Answers a popup selector's questions about rows by asking the tree viewer, which keeps the focus
 * entry and the selection; no second copy of that state is held here.
 */
#include "editing/trees/treepopupselector.h"

#include "editing/trees/gtreeviewerbase.h"

TreePopupSelector::TreePopupSelector(GTreeViewerBase* viewer, UView* owner)
    : UPopupSelector(viewer, owner, nullptr), viewer(viewer)
{
}

bool TreePopupSelector::hitTest(const Point& contentPoint, std::int32_t& row, std::int32_t& column)
{
    GTreeEntry* entry = nullptr;
    if (!viewer->entryAtPoint(contentPoint, entry, row))
        return false;
    // A tree row counts as a single column; on a miss the column is left untouched.
    column = 0;
    return true;
}

void TreePopupSelector::setHighlight(std::int32_t row, std::int32_t, bool)
{
    // Turning the highlight on or off leads to the same call.
    viewer->selectOrRedrawRow(row, false);
}

bool TreePopupSelector::getSelection(std::int32_t& row, std::int32_t& column)
{
    row = viewer->rowOfEntry(viewer->getFocusEntry());
    column = row >= 0 ? 0 : -1;
    return row >= 0;
}

bool TreePopupSelector::handleClick(const Point& contentPoint)
{
    GTreeEntry* entry = nullptr;
    std::int32_t row = -1;
    // A press beside the entries is not passed on, so the viewer's state stays as it was.
    if (!viewer->entryAtPoint(contentPoint, entry, row))
        return false;
    Point local = contentPoint;
    viewer->onMouseDown(local);
    return true;
}
