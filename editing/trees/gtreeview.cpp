/*
 * Builds the two ready-made scroll views: each constructor makes its viewer, hands it to the base
 * as the scrolled view and then, if asked, adds a column header. The header comes last because it
 * needs the viewer's column list and the client area of the finished scroll view. Header and
 * viewer work on one shared column list, so setColumnList gives a new list to both.
 */
#include "editing/trees/gtreeview.h"

#include "editing/trees/gfolderviewer.h"
#include "editing/trees/gtreeviewer.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucolumnview.h"

namespace
{
// A transparent viewer: scrolling redraws the whole client.
std::uint64_t treeScrollStyle(std::uint32_t flags, std::uint64_t scrollFlags)
{
    std::uint64_t style = scrollFlags;
    if (flags & GTreeView::kColumnHeader)
        style |= UScrollView::kTitle;
    if (flags & GTreeViewerBase::kTransparent)
        style |= UScrollView::kNoScreenCopy;
    return style;
}

Rect clientFrame(const Rect& frame)
{
    // The viewer's frame starts at the origin: a frame from (10, 20) to (210, 120) gives (0, 0,
    // 200, 100).
    return Rect(0, 0, frame.width(), frame.height());
}
} // namespace

void addTreeColumnHeader(GTreeViewBase& view)
{
    GTreeViewerBase* viewer = view.getViewer();
    if (!viewer)
        return;
    if (!viewer->getColumnList())
    {
        auto* list = new UColumnList(3);
        viewer->setColumnList(list);
        // The maker's reference is dropped once the viewer has the list; the header below fetches
        // it from the viewer.
        list->release();
    }
    // The client lies below the header.
    Rect client;
    view.getClientRect(client);
    // The header spans the full width and ends where the client begins: with client.top at 20 it
    // is 20 high.
    auto* header = new UColumnView(Rect(0, 0, view.getWidth(), client.top), viewer->getColumnList(), viewer);
    // A header that the view refuses has no other holder, so it is released here.
    if (!view.setHeaderView(header))
        header->release();
}

// ---- GTreeView ----

GTreeView::GTreeView(const Rect& frame, GTreeInformer* informer, std::uint32_t flags, std::uint64_t scrollFlags)
    : GTreeViewBase(frame, treeScrollStyle(flags, scrollFlags), new GTreeViewer(clientFrame(frame), informer, flags))
{
    if (flags & kColumnHeader)
        addTreeColumnHeader(*this);
}

GTreeViewer* GTreeView::getTreeViewer() const
{
    // The cast holds because the constructor puts nothing but a GTreeViewer into the view.
    return static_cast<GTreeViewer*>(getViewer());
}

bool GTreeView::clickExpanderAt(const Point& local)
{
    GTreeViewer* viewer = getTreeViewer();
    Point inViewer = local;
    if (!viewer || !isInsideScrolledView(inViewer))
        return false;
    GTreeViewerBase::RowRef ref;
    // A point in the top margin gives row -1 and stops here. locateRow must run before
    // clickExpander, which needs the entry and depth it fills in.
    ref.row = viewer->yToRow(inViewer.y);
    return ref.row >= 0 && viewer->locateRow(ref) && viewer->clickExpander(inViewer, ref);
}

void GTreeView::setColumnList(UColumnList* list)
{
    if (auto* header = dynamic_cast<UColumnView*>(getHeaderView()))
        header->setColumnList(list);
    if (GTreeViewerBase* viewer = getViewer())
        viewer->setColumnList(list);
}

// ---- GFolderView ----

GFolderView::GFolderView(const Rect& frame, GTreeView* treeView, std::uint64_t scrollFlags)
    : GFolderView(frame, treeView ? treeView->getTreeViewer() : nullptr, scrollFlags)
{
}

GFolderView::GFolderView(const Rect& frame, GTreeViewer* treeViewer, std::uint64_t scrollFlags)
    : GTreeViewBase(frame, scrollFlags, new GFolderViewer(clientFrame(frame), treeViewer))
{
    // This class has no separate viewer flags, so the header bit is read from scrollFlags.
    if (scrollFlags & GTreeView::kColumnHeader)
        addTreeColumnHeader(*this);
}

GFolderView::GFolderView(const Rect& frame, GTreeInformer* informer, std::uint64_t scrollFlags)
    : GTreeViewBase(frame, scrollFlags, new GFolderViewer(clientFrame(frame), informer))
{
    if (scrollFlags & GTreeView::kColumnHeader)
        addTreeColumnHeader(*this);
}

GFolderViewer* GFolderView::getFolderViewer() const
{
    return static_cast<GFolderViewer*>(getViewer());
}

void GFolderView::setColumnList(UColumnList* list)
{
    if (auto* header = dynamic_cast<UColumnView*>(getHeaderView()))
        header->setColumnList(list);
    if (GTreeViewerBase* viewer = getViewer())
        viewer->setColumnList(list);
}
