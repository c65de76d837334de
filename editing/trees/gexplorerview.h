#pragma once

// GExplorerView: a tree view (GTreeView, folders only) and a folder view
// (GFolderView) that follows it, side by side, with an optional title row
// (GFolderTitleView) over the folder view and an optional column title
// over the tree. The folder view and the title row sit in a plain container
// that fills the right side; a thin separator between the sides moves the
// split.
//
// Main thread only, like every view.

#include "ui/values/uview.h"

class GFolderTitleView;
class GFolderView;
class GTreeInformer;
class GTreeView;
class USeparatorView;

class GExplorerView : public UView
{
public:
    DECLARE_CLASS_NAMES(GExplorerView, UView)

    // The height of the title row.
    static constexpr std::int32_t kTitleRowHeight = 20;

    // split > 0 is the tree's width, else half the width. A column title
    // gives the tree view a header with one column of that title.
    GExplorerView(const Rect& frame, GTreeInformer* informer, const char16_t* columnTitle, bool withTitleRow,
                  std::int32_t split);

    GTreeView* getTreeView() const { return treeView; }
    GFolderView* getFolderView() const { return folderView; }
    // Null without a title row.
    GFolderTitleView* getTitleView() const { return titleView; }
    USeparatorView* getSeparator() const { return separator; }

private:
    // Sub-views; the view tree owns them.
    GTreeView* treeView = nullptr;
    GFolderView* folderView = nullptr;
    GFolderTitleView* titleView = nullptr;
    USeparatorView* separator = nullptr;
};
