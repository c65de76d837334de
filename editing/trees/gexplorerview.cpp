/*
 * Builds a two-sided browser: a tree without its leaves on the left and the contents of a folder
 * on the right, with a movable bar between them. The parts are created in order of need, since the
 * folder view is given the tree view and the title row is given the folder view's viewer. All the
 * work is done in the constructor; afterwards the views deal with each other directly.
 */
#include "editing/trees/gexplorerview.h"

#include "editing/trees/gfoldertitleview.h"
#include "editing/trees/gfolderviewer.h"
#include "editing/trees/gtreeview.h"
#include "editing/trees/gtreeviewer.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/useparatorview.h"
#include "ui/values/uscrollview.h"

namespace
{
// The panes scroll both ways inside a border; a folder pane without a title
// row scrolls only across.
constexpr std::uint64_t kPaneScroll = UScrollView::kHScroll | UScrollView::kVScroll | UScrollView::kBorder;
constexpr std::uint64_t kFolderScrollWithoutTitle = UScrollView::kHScroll | UScrollView::kBorder;
constexpr std::int32_t kTreeColumnWidth = 50;
} // namespace

GExplorerView::GExplorerView(const Rect& frame, GTreeInformer* informer, const char16_t* columnTitle,
                             bool withTitleRow, std::int32_t split)
    : UView(frame)
{
    if (columnTitle)
        setTitle(columnTitle);
    const std::int32_t width = frame.width();
    const std::int32_t height = frame.height();
    // A positive split is the tree's width and leaves the rest to the folder side: 200 of 600
    // gives 200 and 400. Zero or less halves the width, 300 and 300.
    const std::int32_t leftWidth = split > 0 ? split : width / 2;
    const std::int32_t rightWidth = split > 0 ? width - leftWidth : width / 2;
    // The column title decides on the headers of both panes; null leaves both without one.
    const bool header = columnTitle != nullptr;

    treeView = new GTreeView(Rect(0, 0, leftWidth, height), informer,
                             GTreeViewer::kHideLeaves | (header ? GTreeView::kColumnHeader : 0), kPaneScroll);
    if (header)
    {
        auto* columns = new UColumnList(3);
        columns->addColumn(kTreeColumnWidth, columnTitle);
        treeView->setColumnList(columns);
        // The tree view has the list by now, so the reference from new is given back.
        columns->release();
    }

    // The title row takes its height from the top of the folder pane. These positions count from
    // the container's corner, not from this view's.
    const std::int32_t top = withTitleRow ? kTitleRowHeight : 0;
    folderView = new GFolderView(Rect(0, top, rightWidth, height),
                                 treeView, (withTitleRow ? kPaneScroll : kFolderScrollWithoutTitle) |
                                               (header ? GTreeView::kColumnHeader : 0));
    folderView->setAttachment(kAttachAll);
    auto* container = new UView(Rect(leftWidth, 0, width, height));
    container->setAttachment(kAttachAll);
    container->addView(folderView);
    if (withTitleRow)
    {
        titleView = new GFolderTitleView(Rect(0, 0, rightWidth, kTitleRowHeight), folderView->getFolderViewer());
        titleView->setAttachment(kAttachLeft | kAttachTop | kAttachRight);
        container->addView(titleView);
    }
    // Without the right edge attached the tree keeps its width when the page is resized, and the
    // container takes up the difference.
    treeView->setAttachment(kAttachLeft | kAttachTop | kAttachBottom);
    addView(treeView);
    addView(container);
    // The user moves the split with a thin bar between the two sides.
    separator = new USeparatorView(treeView, container, USeparatorView::kThin, nullptr);
    // The bar is added last, after the two views it sits between.
    addView(separator);
}
