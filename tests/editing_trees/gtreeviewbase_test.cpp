// The scroll view of the tree viewers: hit tests through the scroll view.

#include "editing/trees/gtreeviewbase.h"
#include "tests/editing_trees/viewertesting.h"

#include <gtest/gtest.h>

namespace
{
TEST(GTreeViewBaseTest, HitTestsReachTheRowsOnlyInsideTheClient)
{
    ViewerFixture f;
    f.viewer->addRef();
    auto* view = new GTreeViewBase(Rect(10, 10, 210, 110), UScrollView::kVScroll, f.viewer);
    ASSERT_EQ(view->getViewer(), f.viewer);
    Rect client;
    ASSERT_TRUE(view->getClientRect(client));

    GTreeEntry* entry = nullptr;
    std::int32_t row = -1;
    const Point onRowB(client.left + 40, client.top + f.viewer->rowToY(1) + 2);
    ASSERT_TRUE(view->hitTest(onRowB, entry, row));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(nameOf(entry), "B");

    // Outside the client (in the scroll bar's place) nothing is hit and the
    // answers stay as they were.
    for (const Point& outside :
         {Point(client.right + 1, onRowB.y), Point(client.left + 40, client.bottom + 1),
          Point(client.left + 40, client.top + f.viewer->rowToY(3) + 2)})
    {
        entry = f.a;
        row = 7;
        EXPECT_FALSE(view->hitTest(outside, entry, row));
        EXPECT_EQ(entry, f.a);
        EXPECT_EQ(row, 7);
    }
    view->release();
}

TEST(GTreeViewBaseTest, ASizeChangeOutsideAWindowLeavesTheViewerAlone)
{
    ViewerFixture f;
    f.viewer->addRef();
    auto* view = new GTreeViewBase(Rect(0, 0, 200, 100), 0, f.viewer);
    const Rect before = f.viewer->getFrame();
    view->setFrame(Rect(0, 0, 400, 300), false);
    EXPECT_EQ(f.viewer->getFrame(), before);
    view->release();
}
} // namespace
