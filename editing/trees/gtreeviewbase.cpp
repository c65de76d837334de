/*
 * Connects a scroll view with the tree viewer it scrolls. Each call looks the viewer up anew
 * through getScrolledView and checks its type, so a view with no viewer, or with another kind of
 * view, answers null or false.
 */
#include "editing/trees/gtreeviewbase.h"

#include "editing/trees/gtreeviewer.h"

GTreeViewBase::GTreeViewBase(const Rect& frame, std::uint64_t style, GTreeViewerBase* viewer)
    : UScrollView(frame, style | kTransparent, viewer, -1)
{
}

GTreeViewerBase* GTreeViewBase::getViewer() const
{
    return dynamic_cast<GTreeViewerBase*>(getScrolledView());
}

GTreeEntry* GTreeViewBase::getCurrentFolder() const
{
    auto* viewer = dynamic_cast<GTreeViewer*>(getScrolledView());
    return viewer ? viewer->getCurrentFolder() : nullptr;
}

bool GTreeViewBase::hitTest(const Point& local, GTreeEntry*& entry, std::int32_t& row)
{
    GTreeViewerBase* viewer = getViewer();
    Rect client;
    if (!viewer || !getClientRect(client) || !client.pointInside(local))
        return false;
    Point inViewer = local;
    if (!isInsideScrolledView(inViewer))
        return false;
    // The search fills local values, so a failed one leaves the caller's entry and row as they
    // were.
    GTreeEntry* found = nullptr;
    std::int32_t foundRow = -1;
    if (!viewer->entryAtPoint(inViewer, found, foundRow))
        return false;
    entry = found;
    row = foundRow;
    return true;
}

bool GTreeViewBase::sizeChanged(const Rect& oldBounds)
{
    UScrollView::sizeChanged(oldBounds);
    GTreeViewerBase* viewer = getViewer();
    // Before the view is in a window no layout is done. The second argument is true only when the
    // height changed, so a change of width alone passes false.
    if (viewer && getWindow())
        viewer->sizeToContent(false, getHeight() != oldBounds.height());
    return true;
}
