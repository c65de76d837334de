// The rubber band's geometry as it follows the mouse, the plain selection
// list, and the explorer view's split.

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/trees/gexplorerview.h"
#include "editing/trees/gfoldertitleview.h"
#include "editing/trees/gselectionlist.h"
#include "editing/trees/gtreeview.h"
#include "editing/trees/urubberband.h"
#include "ui/controls/useparatorview.h"
#include "tests/editing_trees/treetesting.h"

#include <gtest/gtest.h>

namespace
{
// Every case starts from the square (10, 10, 20, 20), and only the edges named in the mode follow
// the mouse. A left edge pulled to x 30 stops at the right edge, 20, which leaves a band of no
// width. With kMayCross it passes, giving 20 to 30, and the mode changes to the right edge because
// that is the one the mouse now holds.
TEST(URubberBandTest, PulledEdgesStopAtTheOppositeEdgeOrSwapWithIt)
{
    struct Case
    {
        const char* name;
        std::uint16_t mode;
        Point to;
        Rect rect;
        // The mode after tracking: a crossing swaps the edge flags for their opposites and keeps
        // kMayCross.
        std::uint16_t modeAfter;
    };
    const Case cases[] = {
        {"left edge stops", URubberBand::kLeftEdge, {30, 0}, {20, 10, 20, 20}, URubberBand::kLeftEdge},
        {"left edge crosses", URubberBand::kLeftEdge | URubberBand::kMayCross, {30, 0}, {20, 10, 30, 20},
         URubberBand::kRightEdge | URubberBand::kMayCross},
        {"bottom edge stops", URubberBand::kBottomEdge, {0, 5}, {10, 10, 20, 10}, URubberBand::kBottomEdge},
        {"corner crosses", URubberBand::kRightEdge | URubberBand::kBottomEdge | URubberBand::kMayCross, {5, 5},
         {5, 5, 10, 10}, URubberBand::kLeftEdge | URubberBand::kTopEdge | URubberBand::kMayCross},
        {"line end", URubberBand::kLine, {40, 50}, {10, 10, 40, 50}, URubberBand::kLine},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<URubberBand> band(new URubberBand(nullptr, Rect(10, 10, 20, 20), Point(10, 10), c.mode));
        band->track(c.to);
        Rect rect;
        band->getRect(rect);
        EXPECT_EQ(rect, c.rect);
        EXPECT_EQ(band->getMode(), c.modeAfter);
    }
}

// A moved band keeps its size and the grip of the press. Here it is 20 by 10, and the mouse moves
// by (185, -52), which would put its top-left at (195, -42). The limits bring that back to (80,
// 0), so the right edge lies on 100 and the top on 0.
TEST(URubberBandTest, AMovedBandStaysInsideItsLimits)
{
    SharedRef<URubberBand> band(new URubberBand(nullptr, Rect(10, 10, 30, 20), Point(15, 12), URubberBand::kMove));
    band->setLimits(Rect(0, 0, 100, 50));
    band->track(Point(200, -40));
    Rect rect;
    band->getRect(rect);
    EXPECT_EQ(rect, Rect(80, 0, 100, 10));
    // Wider than the limits: it ends with its right edge on theirs.
    SharedRef<URubberBand> wide(new URubberBand(nullptr, Rect(0, 0, 150, 10), Point(0, 0), URubberBand::kMove));
    wide->setLimits(Rect(0, 0, 100, 50));
    wide->track(Point(5, 5));
    wide->getRect(rect);
    EXPECT_EQ(rect.right, 100);
}

// Switching notifications off must change only who is told, not what the list accepts: a second
// add of the same object is still refused, an object that is not listed cannot be removed, and a
// listed one still can.
TEST(GSelectionListTest, ListsAnObjectOnceWhateverTheNotifications)
{
    UpdateHandler::instance();
    SharedRef<TreeItem> item(new TreeItem("I"));
    SharedRef<TreeItem> other(new TreeItem("O"));
    SharedRef<GSelectionList> selection(new GSelectionList());
    EXPECT_TRUE(selection->add(item.get()));
    selection->setNotify(false);
    EXPECT_FALSE(selection->add(item.get()));
    EXPECT_EQ(selection->count(), 1);
    EXPECT_FALSE(selection->remove(other.get()));
    EXPECT_EQ(selection->count(), 1);
    EXPECT_TRUE(selection->remove(item.get()));
    EXPECT_EQ(selection->count(), 0);
}

// A split of zero or less means half the width, so 301 gives 150 by whole-number division; a
// positive split is taken as it is. The title row moves only the top of the folder view, from 0 to
// 20.
TEST(GExplorerViewTest, TheSplitDividesTheWidthAndTheTitleRowSitsAboveTheFolder)
{
    UpdateHandler::instance();
    SharedRef<GTree> tree(new GTree(u"Root", nullptr, 0));
    SharedRef<GTreeInformer> informer(new GTreeInformer(tree.get(), 0));
    struct Case
    {
        std::int32_t split;
        bool titleRow;
        // The split before the separator takes its pixel, so the tree's frame is expected to be
        // one narrower: 149 for 150, 99 for 100.
        std::int32_t treeWidth;
        std::int32_t folderTop;
    };
    for (const Case& c : {Case{0, true, 150, 20}, Case{-5, false, 150, 0}, Case{100, true, 100, 20}})
    {
        SCOPED_TRACE(c.split);
        SharedRef<GExplorerView> view(new GExplorerView(Rect(0, 0, 301, 200), informer.get(), nullptr, c.titleRow, c.split));
        // The thin separator takes its place around the split: one pixel of
        // the tree's side.
        EXPECT_EQ(view->getTreeView()->getFrame().width(), c.treeWidth - 1);
        // Stops the test here if there is no separator, because the next check reads its position.
        ASSERT_NE(view->getSeparator(), nullptr);
        EXPECT_EQ(view->getSeparator()->getPosition(), c.treeWidth - 1);
        EXPECT_EQ(view->getFolderView()->getFrame().top, c.folderTop);
        EXPECT_EQ(view->getTitleView() != nullptr, c.titleRow);
        // Without a title row getTitleView answers null, so its height can be read only in the
        // cases that have one.
        if (c.titleRow)
        {
            EXPECT_EQ(view->getTitleView()->getFrame().height(), GExplorerView::kTitleRowHeight);
        }
    }
}
} // namespace
