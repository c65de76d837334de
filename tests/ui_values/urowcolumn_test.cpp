/*
 * Checks how URowColumn places its child views and sizes itself, by comparing exact pixel frames.
 * A test builds a container from URowColumnLayout flags, adds plain views of known size and reads
 * the frames straight away, since adding a child or setting the container's frame already lays it
 * out. The outermost view is held in a SharedRef, while children go to addView as raw pointers and
 * are not released here. The sharing of free space is tested twice: as bare arithmetic through
 * distributeFreeSpace, and through the frames of wrapped lines.
 */
#include "base/sharedref.h"
#include "probeview.h"
#include "ui/values/urowcolumn.h"

#include <gtest/gtest.h>

namespace
{
using L = URowColumnLayout;

// Returns copies in child order, so an expected list matches by index and later layouts do not
// change it.
std::vector<Rect> framesOf(const UView& view)
{
    std::vector<Rect> frames;
    for (UView* child : view.getSubViews())
        frames.push_back(child->getFrame());
    return frames;
}
} // namespace

TEST(URowColumn, DefaultStackingPlacesChildrenAndFitsTheContainer)
{
    const struct
    {
        const char* name;
        std::uint32_t flags;
        std::int32_t margin;
        std::int32_t spacing;
        // With -1 a child takes its own extent along the stacking direction. A set value fixes the
        // pitch instead: 30 plus spacing 5 starts the children at 0, 35 and 70, even though the
        // second is 50 high and runs to 85, over the third.
        std::int32_t lineSize;
        std::vector<Point> sizes;
        // In "empty child" the view of no size gets the common height of 20 but uses up no
        // spacing, so the next view starts at 10 + 4 = 14, not at 18.
        std::vector<Rect> frames;
        // The far margin is included: the equal-size column is 8 + 380 + 8 = 396 wide and 8 + 20 +
        // 8 + 10 + 8 = 54 high. For the pitch case the bottom is the lowest child edge, 85, not
        // the last child's 75.
        Rect container;
    } cases[] = {
        {"row",
         L::kHorizontal,
         0,
         4,
         -1,
         {{110, 20}, {250, 30}},
         {{0, 0, 110, 20}, {114, 0, 364, 30}},
         {0, 0, 364, 30}},
        {"column with margins",
         L::kVertical,
         8,
         8,
         -1,
         {{50, 20}, {60, 10}},
         {{8, 8, 58, 28}, {8, 36, 68, 46}},
         {0, 0, 76, 54}},
        {"column equalsize",
         L::kVertical | L::kEqualSize,
         8,
         8,
         -1,
         {{350, 20}, {380, 10}},
         {{8, 8, 388, 28}, {8, 36, 388, 46}},
         {0, 0, 396, 54}},
        {"column pitch",
         L::kVertical,
         0,
         5,
         30,
         {{10, 10}, {10, 50}, {10, 5}},
         {{0, 0, 10, 10}, {0, 35, 10, 85}, {0, 70, 10, 75}},
         {0, 0, 10, 85}},
        {"empty child",
         L::kHorizontal | L::kEqualSize,
         0,
         4,
         -1,
         {{10, 20}, {0, 0}, {10, 10}},
         {{0, 0, 10, 20}, {0, 0, 0, 20}, {14, 0, 24, 20}},
         {0, 0, 24, 20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The starting frame is smaller than the children need, so a matching container frame
        // shows that it was resized to fit.
        SharedRef<URowColumn> box(new URowColumn(Rect(0, 0, 10, 10), c.flags));
        box->setMargins(c.margin, c.margin, c.spacing, c.spacing);
        box->setLineSize(c.lineSize);
        for (const Point& size : c.sizes)
            box->addView(new UView(Rect(0, 0, size.x, size.y)));
        EXPECT_EQ(framesOf(*box), c.frames);
        EXPECT_EQ(Rect(box->getFrame()), c.container);
    }
}

// A view hidden by its owner still takes its 20 pixels, so showing it later need not move its
// neighbours.
TEST(URowColumn, HiddenChildrenKeepTheirPlace)
{
    SharedRef<URowColumn> row(new URowColumn(Rect(0, 0, 10, 10), L::kHorizontal));
    auto* hidden = new UView(Rect(0, 0, 20, 10));
    hidden->hide();
    row->addView(hidden);
    row->addView(new UView(Rect(0, 0, 20, 10)));
    EXPECT_EQ(Rect(row->getSubViews()[1]->getFrame()), Rect(20, 0, 40, 10));
}

TEST(URowColumn, NestedContainersResizeUpTheTree)
{
    SharedRef<URowColumn> column(new URowColumn(Rect(0, 0, 10, 10), L::kVertical));
    column->setMargins(2, 2, 3, 3);
    auto* row = new URowColumn(Rect(0, 0, 10, 10), L::kHorizontal);
    column->addView(row);
    column->addView(new UView(Rect(0, 0, 30, 10)));
    // The row is filled only after it joined the column, so its growth has to reach the parent:
    // the second child moves to 2 + 20 + 3 = 25, and the column becomes 2 + 50 + 2 = 54 wide and
    // 25 + 10 + 2 = 37 high.
    row->addView(new UView(Rect(0, 0, 50, 20)));
    EXPECT_EQ(Rect(row->getFrame()), Rect(2, 2, 52, 22));
    EXPECT_EQ(Rect(column->getSubViews()[1]->getFrame()), Rect(2, 25, 32, 35));
    EXPECT_EQ(Rect(column->getFrame()), Rect(0, 0, 54, 37));
}

TEST(URowColumn, FreeSpaceIsSharedByTheStretchFlags)
{
    const struct
    {
        std::uint32_t flags;
        std::int32_t used;
        std::int32_t available;
        std::int32_t n;
        // For the first case 100 free pixels over 3 views, 2 gaps and 2 margins give 14 each; the
        // offset of 15 is half of what 5 shares of 14 leave. Views may also shrink, by 20 / 4 = 5,
        // while spacing and margins do not go negative. One view has no gap to widen, and a count
        // of 0 yields no shares.
        FreeSpaceShare expected;
    } cases[] = {
        {L::kStretchMask, 100, 200, 3, {15, 14, 14}},
        {L::kStretchViews, 10, 20, 3, {0, 0, 3}},
        {L::kStretchViews, 40, 20, 4, {0, 0, -5}},
        {L::kStretchSpacing | L::kStretchMargin, 40, 20, 4, {0, 0, 0}},
        {L::kStretchMargin, 10, 21, 1, {5, 0, 0}},
        {L::kStretchSpacing, 10, 20, 1, {0, 0, 0}},
        {L::kStretchViews, 10, 20, 0, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        const FreeSpaceShare share = URowColumn::distributeFreeSpace(c.flags, c.used, c.available, 0, c.n);
        EXPECT_EQ(share.offset, c.expected.offset);
        EXPECT_EQ(share.extraSpacing, c.expected.extraSpacing);
        EXPECT_EQ(share.extraSize, c.expected.extraSize);
    }
}

// The first child stays visible although its 60 pixels exceed the 50 available, unless kClipFirst
// is set too.
TEST(URowColumn, ClippingHidesWhatDoesNotFitButTheFirstChild)
{
    SharedRef<URowColumn> row(new URowColumn(Rect(0, 0, 50, 20), L::kHorizontal | L::kClip));
    row->addView(new UView(Rect(0, 0, 60, 20)));
    row->addView(new UView(Rect(0, 0, 10, 20)));
    EXPECT_EQ(Rect(row->getFrame()), Rect(0, 0, 50, 20));
    EXPECT_TRUE(row->getSubViews()[0]->hasFlag(UView::kVisible));
    EXPECT_FALSE(row->getSubViews()[1]->hasFlag(UView::kVisible));
    row->getLayout().setFlags(L::kHorizontal | L::kClip | L::kClipFirst);
    // New flags are followed by a layout before the result is read: here by this call, below by
    // setFrame.
    row->layout();
    EXPECT_FALSE(row->getSubViews()[0]->hasFlag(UView::kVisible));
    // Growing shows them again.
    row->getLayout().setFlags(L::kHorizontal | L::kClip);
    row->setFrame(Rect(0, 0, 100, 20), false);
    EXPECT_TRUE(row->getSubViews()[0]->hasFlag(UView::kVisible));
    EXPECT_TRUE(row->getSubViews()[1]->hasFlag(UView::kVisible));
}

// The children's own size of 1 by 1 does not count: 100 less two margins of 5 leaves 90, so each
// gets 30 and the full height.
TEST(URowColumn, DividingEquallySharesTheInnerArea)
{
    SharedRef<URowColumn> row(new URowColumn(Rect(0, 0, 100, 20), L::kHorizontal | L::kDivideEqually));
    row->getLayout().hMargin = 5;
    for (int k = 0; k < 3; ++k)
        row->addView(new UView(Rect(0, 0, 1, 1)));
    EXPECT_EQ(framesOf(*row), (std::vector<Rect>{{5, 0, 35, 20}, {35, 0, 65, 20}, {65, 0, 95, 20}}));
}

// Cells of the same index get the widest width among the rows: 30 from the first row, 40 from the
// second. The third cell exists in one row only and keeps its 5.
TEST(URowColumn, TablesAlignCellsByIndex)
{
    SharedRef<URowColumn> table(new URowColumn(Rect(0, 0, 300, 300), L::kVertical | L::kTable));
    auto* first = new URowColumn(Rect(0, 0, 1, 1), L::kHorizontal);
    first->addView(new UView(Rect(0, 0, 30, 10)));
    first->addView(new UView(Rect(0, 0, 10, 10)));
    auto* second = new URowColumn(Rect(0, 0, 1, 1), L::kHorizontal);
    second->addView(new UView(Rect(0, 0, 20, 10)));
    second->addView(new UView(Rect(0, 0, 40, 10)));
    second->addView(new UView(Rect(0, 0, 5, 10)));
    table->addView(first);
    table->addView(second);
    table->addView(new UView(Rect(0, 0, 7, 7))); // not a row: not aligned
    EXPECT_EQ(first->getSubViews()[0]->getFrame().width(), 30);
    EXPECT_EQ(first->getSubViews()[1]->getFrame().width(), 40);
    EXPECT_EQ(second->getSubViews()[0]->getFrame().width(), 30);
    EXPECT_EQ(second->getSubViews()[2]->getFrame().width(), 5);
}

TEST(URowColumn, WrappingBreaksLinesAndKeepsTheAspect)
{
    SharedRef<URowColumn> flow(new URowColumn(Rect(0, 0, 50, 100), L::kVertical | L::kWordWrap));
    flow->getLayout().hSpacing = flow->getLayout().vSpacing = 5;
    for (int k = 0; k < 5; ++k)
        flow->addView(new UView(Rect(0, 0, 20, 10)));
    // Two cells need 20 + 5 + 20 = 45 of the 50 pixels and a third would need 70, so lines hold
    // two and start 10 + 5 = 15 apart.
    EXPECT_EQ(framesOf(*flow),
              (std::vector<Rect>{
                  {0, 0, 20, 10}, {25, 0, 45, 10}, {0, 15, 20, 25}, {25, 15, 45, 25}, {0, 30, 20, 40}}));
    flow->sizeToFit(0, 0);
    // The height ends with the last line, 30 + 10, while the width stays 50 although the lines
    // fill only 45.
    EXPECT_EQ(Rect(flow->getFrame()), Rect(0, 0, 50, 40));

    // Keeping the aspect: 9 cells in a square room go 3 to a line.
    SharedRef<URowColumn> grid(
        new URowColumn(Rect(0, 0, 100, 100), L::kVertical | L::kWordWrap | L::kWrapKeepsAspect));
    for (int k = 0; k < 9; ++k)
        grid->addView(new UView(Rect(0, 0, 10, 10)));
    EXPECT_EQ(Rect(grid->getSubViews()[3]->getFrame()), Rect(0, 10, 10, 20));
    EXPECT_EQ(Rect(grid->getSubViews()[8]->getFrame()), Rect(20, 20, 30, 30));
}

TEST(URowColumn, DontGrowKeepsTheSizeAndStretchesFarAttachedChildren)
{
    SharedRef<UView> parent(new UView(Rect(0, 0, 500, 500)));
    auto* row = new URowColumn(Rect(0, 0, 100, 20), L::kHorizontal | L::kDontGrow);
    parent->addView(row);
    row->addView(new UView(Rect(0, 0, 20, 20)));
    auto* stretching = new UView(Rect(0, 0, 30, 20));
    stretching->setAttachment(UView::kAttachRight);
    row->addView(stretching);
    EXPECT_EQ(Rect(row->getFrame()), Rect(0, 0, 100, 20));
    // The children need only 50 of the fixed 100 pixels; the one attached to the right edge runs
    // from 20 to that edge.
    EXPECT_EQ(Rect(stretching->getFrame()), Rect(20, 0, 100, 20));
}

TEST(URowColumn, SiblingsTakeTheContainersFrame)
{
    SharedRef<UView> parent(new UView(Rect(0, 0, 500, 500)));
    auto* sibling = new UView(Rect(300, 300, 310, 310));
    parent->addView(sibling);
    auto* row = new URowColumn(Rect(5, 5, 6, 6), L::kHorizontal | L::kSizeSiblings);
    parent->addView(row);
    row->addView(new UView(Rect(0, 0, 40, 30)));
    // The sibling loses its own position as well as its size: it takes the container's origin 5, 5
    // and its fitted 40 by 30.
    EXPECT_EQ(Rect(sibling->getFrame()), Rect(5, 5, 45, 35));
}

// Runs the layout without children, then with children of zero size, where sums and counts to
// divide by can be zero. The calls must get through and leave both children in place; no frames
// are checked.
TEST(URowColumn, AnEmptyContainerOrOneOfEmptyChildrenLaysOutNothing)
{
    for (std::uint32_t flags : {L::kHorizontal, L::kVertical | L::kWordWrap, L::kDivideEqually,
                                L::kVertical | L::kWordWrap | L::kWrapKeepsAspect | L::kStretchMask,
                                L::kHorizontal | L::kClip | L::kStretchMask, L::kDontGrow})
    {
        SCOPED_TRACE(flags);
        SharedRef<UView> parent(new UView(Rect(0, 0, 100, 100)));
        auto* box = new URowColumn(Rect(0, 0, 0, 0), flags);
        parent->addView(box);
        box->layout();
        box->addView(new UView(Rect()));
        box->addView(new UView(Rect()));
        box->setFrame(Rect(0, 0, 1, 1), false);
        box->sizeToFit(0, 0);
        EXPECT_EQ(box->countSubViews(), 2);
    }
}

TEST(URowColumn, WrappedLinesShareTheirFreeSpace)
{
    const struct
    {
        const char* name;
        std::uint32_t flags;
        // Three cells leave 40 of 100 pixels: 20 for each of two gaps, or 10 each once the two
        // margins share. Downwards the single line leaves 40 of 50, which only the margins can
        // take, hence the top of 20.
        std::vector<Rect> frames;
    } cases[] = {
        {"spacing", L::kStretchSpacing, {{0, 0, 20, 10}, {40, 0, 60, 10}, {80, 0, 100, 10}}},
        {"spacing and margin",
         L::kStretchSpacing | L::kStretchMargin,
         {{10, 20, 30, 30}, {40, 20, 60, 30}, {70, 20, 90, 30}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<URowColumn> flow(
            new URowColumn(Rect(0, 0, 100, 50), L::kVertical | L::kWordWrap | c.flags));
        for (int k = 0; k < 3; ++k)
            flow->addView(new UView(Rect(0, 0, 20, 10)));
        EXPECT_EQ(framesOf(*flow), c.frames);
    }
    // Two lines, each spread on its own.
    SharedRef<URowColumn> two(
        new URowColumn(Rect(0, 0, 50, 50), L::kVertical | L::kWordWrap | L::kStretchSpacing));
    for (int k = 0; k < 3; ++k)
        two->addView(new UView(Rect(0, 0, 20, 10)));
    // The first line puts its 10 free pixels in its one gap, the single cell below stays at the
    // left, and the 30 pixels left in height go between the lines.
    EXPECT_EQ(framesOf(*two), (std::vector<Rect>{{0, 0, 20, 10}, {30, 0, 50, 10}, {0, 40, 20, 50}}));
}
