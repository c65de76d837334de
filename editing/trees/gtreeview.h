#pragma once

// GTreeView and GFolderView: the ready-made scroll views (GTreeViewBase)
// that make and host one tree viewer (GTreeViewer) or folder viewer
// (GFolderViewer) and, when asked (flag kColumnHeader), a column header
// (UColumnView) over the viewer's column list.
//
// Main thread only, like every view.

#include "editing/trees/gtreeviewbase.h"

#include <cstdint>

class GTreeInformer;
class GTreeViewer;
class GFolderViewer;
class UColumnList;

class GTreeView : public GTreeViewBase
{
public:
    DECLARE_CLASS_NAMES(GTreeView, GTreeViewBase)

    // A column header over the viewer's columns.
    static constexpr std::uint32_t kColumnHeader = 0x4;

    // A new GTreeViewer (informer, flags: those of GTreeViewer) fills the
    // view; scrollFlags are the scroll view's.
    GTreeView(const Rect& frame, GTreeInformer* informer, std::uint32_t flags, std::uint64_t scrollFlags);

    GTreeViewer* getTreeViewer() const;
    // The client's expander at a point of this view; false outside the
    // client or the rows.
    bool clickExpanderAt(const Point& local);
    // The list goes to the header (when there is one) and the viewer.
    void setColumnList(UColumnList* list);
};

class GFolderView : public GTreeViewBase
{
public:
    DECLARE_CLASS_NAMES(GFolderView, GTreeViewBase)

    // A new GFolderViewer that follows the tree view's viewer, the given
    // tree viewer, or nothing (its folder is then set with setFolder);
    // scrollFlags with GTreeView::kColumnHeader add a column header.
    GFolderView(const Rect& frame, GTreeView* treeView, std::uint64_t scrollFlags);
    GFolderView(const Rect& frame, GTreeViewer* treeViewer, std::uint64_t scrollFlags);
    GFolderView(const Rect& frame, GTreeInformer* informer, std::uint64_t scrollFlags);

    GFolderViewer* getFolderViewer() const;
    void setColumnList(UColumnList* list);
};

// Adds a column header over the viewer's column list (a new empty list
// when it has none) to the scroll view.
void addTreeColumnHeader(GTreeViewBase& view);
