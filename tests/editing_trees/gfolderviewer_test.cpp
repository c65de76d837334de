// The folder viewer: following a tree viewer's current folder, opening
// folders there, and keeping its focus through a reload.

#include "base/sharedref.h"
#include "editing/trees/gfolderviewer.h"
#include "tests/editing_trees/viewertesting.h"

#include <gtest/gtest.h>

namespace
{
TEST(GFolderViewerTest, ShowsTheCurrentFolderOfTheViewerItFollows)
{
    // Return renames when renaming is allowed: here it is not.
    ViewerFixture f(0, GTreeInformer::kNoRenameInPlace);
    SharedRef<GFolderViewer> folder(new GFolderViewer(Rect(0, 0, 200, 100), f.viewer));
    EXPECT_EQ(rowNamesOf(folder), "");
    EXPECT_EQ(folder->getFocusEntry(), nullptr);

    f.select(u"B");
    EXPECT_EQ(rowNamesOf(folder), "B1");
    f.viewer->setCurrentFolder(f.tree->getRoot(), false);
    EXPECT_EQ(rowNamesOf(folder), "A B C");
    EXPECT_EQ(nameOf(folder->getFocusEntry()), "A");
    EXPECT_EQ(folder->getTreeSelection()->count(), 0);
    // Rows start at the top: the folder viewer has no margin above them.
    EXPECT_EQ(folder->rowToY(0), 0);
    EXPECT_EQ(folder->yToRow(folder->getRowHeight()), 1);

    // Return on a folder opens it in the tree viewer, which this one then
    // shows; a leaf is not opened.
    UKeyCode enter(0, UKeyCode::kReturn, 0);
    EXPECT_TRUE(folder->onKeyDown(enter));
    EXPECT_EQ(f.viewer->getCurrentFolder(), f.a);
    EXPECT_EQ(rowNamesOf(folder), "A1 A2");
    EXPECT_FALSE(folder->onKeyDown(enter));
}

TEST(GFolderViewerTest, WithoutAFollowedViewerShowsItsOwnFolderAndClimbsNowhere)
{
    ViewerFixture f;
    SharedRef<GFolderViewer> folder(new GFolderViewer(Rect(0, 0, 200, 100), f.informer));
    EXPECT_EQ(rowNamesOf(folder), "");
    folder->setFolder(f.a);
    EXPECT_EQ(rowNamesOf(folder), "A1 A2");
    folder->gotoParent();
    folder->openFolder(f.b);
    EXPECT_EQ(folder->getCurrentFolder(), f.a);

    // Presses select; Shift extends with the multiple selection.
    Point p(30, folder->rowToY(1) + 2);
    folder->onMouseDown(p);
    EXPECT_EQ(nameOf(folder->getFocusEntry()), "A2");
    EXPECT_EQ(folder->getTreeSelection()->count(), 1);
    UKeyCode shiftUp(0, UKeyCode::kUp, UKeyCode::kShift);
    folder->onKeyDown(shiftUp);
    EXPECT_EQ(folder->getTreeSelection()->count(), 2);

    // Removing the shown folder from the tree leaves the viewer empty.
    f.tree->removeEntry(f.a);
    f.tree->changed(1);
    EXPECT_EQ(folder->getCurrentFolder(), nullptr);
    EXPECT_EQ(rowNamesOf(folder), "");
    EXPECT_EQ(folder->getTreeSelection()->count(), 0);
}

TEST(GFolderViewerTest, AReloadedFolderKeepsTheFocusByRow)
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    top->add("p");
    top->add("q");
    top->add("r");
    UpdateHandler::instance();
    SharedRef<GTree> tree(new GTree(String(), top, GTree::kRetainsData));
    SharedRef<ItemInformer> informer(new ItemInformer(tree));
    SharedRef<GTreeViewer> viewer(new GTreeViewer(Rect(0, 0, 200, 150), informer, 0));
    SharedRef<GFolderViewer> folder(new GFolderViewer(Rect(0, 0, 200, 100), viewer.get()));
    viewer->setCurrentFolder(tree->getRoot(), false);
    ASSERT_EQ(rowNamesOf(folder), "p q r");
    GTreeViewerBase::RowRef q;
    q.row = 1;
    ASSERT_TRUE(folder->locateRow(q));
    folder->selectRow(q, true);
    // Held, so that a new entry cannot take the old one's address.
    q.entry->addRef();
    SharedRef<GTreeEntry> oldFocus(q.entry);

    top->add("s");
    informer->updateEntry(tree->getRoot(), true, true);
    EXPECT_EQ(rowNamesOf(folder), "p q r s");
    // The entries are new ones; the focus is on the same row again.
    EXPECT_NE(folder->getFocusEntry(), q.entry);
    EXPECT_EQ(nameOf(folder->getFocusEntry()), "q");
    EXPECT_EQ(folder->getTreeSelection()->count(), 1);
}
} // namespace
