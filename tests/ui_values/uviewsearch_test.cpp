/*
 * Checks three services of the view tree: shifting neighbours when a view is added or removed,
 * finding views by filter, and storing and restoring state. Column builds a stack of views for the
 * shifting tests, and Stored is a view with one number to save. State is matched to views by order
 * and depth in a breadth-first walk, so the shape of the tree matters between storing and
 * restoring.
 */
#include "base/cmarray.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "probeview.h"
#include "ui/values/viewfilters.h"

#include <gtest/gtest.h>

namespace
{
// A column of views 100 wide with the given vertical extents.
struct Column
{
    explicit Column(std::initializer_list<std::pair<int, int>> extents)
        : holder(new UView(Rect(0, 0, 100, 300)))
    {
        for (const auto& [top, bottom] : extents)
        {
            auto* view = new UView(Rect(0, top, 100, bottom));
            holder->addView(view);
            views.push_back(view);
        }
    }
    SharedRef<UView> holder;
    // Borrowed pointers in the order of creation. The holder owns the views, so an entry stays
    // valid after removal only until the caller releases it.
    std::vector<UView*> views;
};

// A view that stores a number of its own.
struct Stored : UView
{
    // Without this flag the view would be passed over when state is stored, and would have no
    // entry in the list.
    explicit Stored(int number) : UView(Rect(0, 0, 10, 10)), number(number) { setStoresState(true); }
    bool storeAttributes(FAttributes* attributes) override { return attributes->setInt64("N", number); }
    bool restoreAttributes(FAttributes* attributes) override { return attributes->getInt("N", number); }
    int number;
};
} // namespace

TEST(UViewArrangement, AddingIntoAColumnMovesTheViewsAfterIt)
{
    Column column({{0, 20}, {25, 45}, {50, 70}});
    auto* added = new UView(Rect(0, 25, 100, 45));
    // The views after it move by the new view's height plus the spacing, 20 + 5 = 25: the one at
    // 25 goes to 50 and the one at 50 to 75.
    EXPECT_TRUE(column.holder->addViewShifting(added, 5, UView::kShiftVertical | UView::kShiftAfter));
    EXPECT_EQ(Rect(column.views[0]->getFrame()), Rect(0, 0, 100, 20));
    EXPECT_EQ(Rect(column.views[1]->getFrame()), Rect(0, 50, 100, 70));
    EXPECT_EQ(Rect(column.views[2]->getFrame()), Rect(0, 75, 100, 95));
    EXPECT_EQ(column.holder->getLastSubView(), added);
}

TEST(UViewArrangement, AStretchingViewAbsorbsTheDistanceAndShieldsTheViewsBeyond)
{
    Column column({{0, 20}, {25, 45}, {50, 120}, {130, 150}});
    column.views[2]->setAttachment(UView::kAttachTop | UView::kAttachBottom);
    column.holder->addViewShifting(new UView(Rect(0, 25, 100, 45)), 5,
                                   UView::kShiftVertical | UView::kShiftAfter);
    EXPECT_EQ(Rect(column.views[1]->getFrame()), Rect(0, 50, 100, 70));
    // Being attached at top and bottom, this view moves its top by 25 to 75 and keeps its bottom
    // at 120. It gets shorter instead of pushing on, so the view at 130 stays where it is.
    EXPECT_EQ(Rect(column.views[2]->getFrame()), Rect(0, 75, 100, 120));
    EXPECT_EQ(Rect(column.views[3]->getFrame()), Rect(0, 130, 100, 150));
}

TEST(UViewArrangement, RemovingFromAColumnClosesTheGap)
{
    Column column({{0, 20}, {25, 45}, {50, 70}});
    UView* removed = column.views[1];
    EXPECT_TRUE(column.holder->removeViewShifting(removed, 0, UView::kShiftVertical | UView::kShiftAfter));
    // Although the spacing passed is 0, the view moves by 25, the removed height of 20 and the gap
    // of 5, and so takes over the place of the removed one.
    EXPECT_EQ(Rect(column.views[2]->getFrame()), Rect(0, 25, 100, 45));
    EXPECT_EQ(removed->getParent(), nullptr);
    removed->release();

    // A view that touches nothing is only added.
    auto* apart = new UView(Rect(0, 200, 100, 210));
    column.holder->addViewShifting(apart, 5, UView::kShiftVertical | UView::kShiftAfter);
    EXPECT_EQ(Rect(column.views[2]->getFrame()), Rect(0, 25, 100, 45));
    EXPECT_EQ(column.holder->getLastSubView(), apart);
}

TEST(UViewArrangement, RowsShiftToTheLeftWhenTheViewsBeforeMove)
{
    SharedRef<UView> row(new UView(Rect(0, 0, 300, 20)));
    auto* a = new UView(Rect(0, 0, 40, 20));
    auto* b = new UView(Rect(50, 0, 90, 20));
    row->addView(a);
    row->addView(b);
    // Without flags the shift is horizontal and moves the views before the new one, by 40 + 10 =
    // 50 to the left. The view b has the same frame as the new one and counts as before it.
    // Positions may become negative, as a shows.
    row->addViewShifting(new UView(Rect(50, 0, 90, 20)), 10, 0);
    EXPECT_EQ(Rect(a->getFrame()), Rect(-50, 0, -10, 20));
    EXPECT_EQ(Rect(b->getFrame()), Rect(0, 0, 40, 20));
}

TEST(UViewSearch, FiltersFindViewsByClassAndTest)
{
    SharedRef<UView> root(new UView(Rect(0, 0, 100, 100)));
    auto* group = new UView(Rect(0, 0, 50, 50));
    auto* probe = new ProbeView(Rect(0, 0, 10, 10));
    group->addView(probe);
    root->addView(group);
    CmArray list;
    EXPECT_FALSE(root->collectSubViewsOfClass("ProbeView", list, false));
    EXPECT_TRUE(root->collectSubViewsOfClass("ProbeView", list, true));
    EXPECT_EQ(list.count(), 1);
    CmClassNameFilter probes("ProbeView");
    EXPECT_EQ(root->findSubView(probes, true), probe);
    EXPECT_EQ(root->findSubView(probes, false), nullptr);
    CmClassNameFilter views("UView");
    // The filter accepts derived classes too, so group and probe both match. The deep search looks
    // below a view before testing the view itself and finds probe, while the search among direct
    // sub-views finds group.
    EXPECT_EQ(root->findFirstDeep(views), probe);
    EXPECT_EQ(root->firstSubViewMatching(views), group);
    EXPECT_EQ(root->nextSubViewMatching(views, group), nullptr);
}

TEST(UViewSearch, LeafViewsAreCollectedWhereNothingBelowWasTaken)
{
    // group -> {field, field} and group -> level -> {field, field}.
    SharedRef<UView> root(new UView(Rect(0, 0, 100, 100)));
    auto* flatGroup = new UView(Rect());
    flatGroup->addView(new ProbeView(Rect()));
    flatGroup->addView(new ProbeView(Rect()));
    root->addView(flatGroup);
    CmArray flat;
    CmClassNameFilter any("UView");
    // The root's own call added none of its sub-views.
    EXPECT_FALSE(root->collectLeafViews(any, flat));
    EXPECT_EQ(flat.count(), 2); // the fields, not the group

    SharedRef<UView> deeper(new UView(Rect()));
    auto* group = new UView(Rect());
    auto* level = new UView(Rect());
    level->addView(new ProbeView(Rect()));
    level->addView(new ProbeView(Rect()));
    group->addView(level);
    deeper->addView(group);
    CmArray nested;
    // The call on level adds the two fields, so level itself is left out. The call on group has
    // then added nothing of its own, and group is collected after them, although there are leaves
    // further down.
    deeper->collectLeafViews(any, nested);
    ASSERT_EQ(nested.count(), 3);
    EXPECT_EQ(nested.at(2), group);
}

TEST(UViewState, TheStateOfFlaggedViewsGoesAndComesBackBreadthFirst)
{
    SharedRef<UView> root(new UView(Rect(0, 0, 200, 100)));
    auto* deep = new Stored(3);
    auto* holder = new UView(Rect());
    holder->addView(deep);
    root->addView(holder);
    root->addView(new Stored(1));
    root->addView(new Stored(2));
    SharedRef<FAttributes> state(new FAttributes);
    ASSERT_TRUE(root->storeState(state));
    // The holder is not flagged and gets no entry, but its sub-views are still visited: two views
    // at depth 1 and one at depth 2.
    EXPECT_EQ(state->countList("SubViews"), 3);
    ASSERT_NE(state->getAttributes("FrameRect"), nullptr);
    EXPECT_EQ(state->getAttributes("FrameRect")->getInt64Value("R"), 200);

    // The first entry is Stored(1) at depth 1; the deep one comes last.
    state->rewindList("SubViews");
    SharedRef<FAttributes> first(state->nextSubAttributes("SubViews"));
    EXPECT_EQ(first->getInt64Value("N"), 1);
    EXPECT_EQ(first->getInt64Value("View Depth"), 1);

    // Index 0 is the holder, which is not a Stored, so the casts start at 1.
    for (UView* v : {root->getSubViews()[1], root->getSubViews()[2], static_cast<UView*>(deep)})
        static_cast<Stored*>(v)->number = 0;
    root->setFrame(Rect(0, 0, 300, 150), false);
    EXPECT_TRUE(root->restoreState(state));
    EXPECT_EQ(static_cast<Stored*>(root->getSubViews()[1])->number, 1);
    EXPECT_EQ(deep->number, 3);
    // The state holds the old width of 200, but restoring leaves the root's present frame alone.
    EXPECT_EQ(Rect(root->getFrame()), Rect(0, 0, 300, 150));

    // Another shape: one more flagged view, nothing is restored.
    deep->number = 0;
    root->addView(new Stored(4));
    // Four flagged views against three entries: the call still answers true but changes no view.
    // It is a state without any entries that gives false.
    EXPECT_TRUE(root->restoreState(state));
    EXPECT_EQ(deep->number, 0);
    SharedRef<FAttributes> none(new FAttributes);
    EXPECT_FALSE(root->restoreState(none));
}

TEST(UViewState, ADepthMismatchStopsTheRestoreAtThatEntry)
{
    SharedRef<UView> root(new UView(Rect(0, 0, 10, 10)));
    auto* a = new Stored(1);
    auto* b = new Stored(2);
    auto* c = new Stored(3);
    root->addView(a);
    root->addView(b);
    auto* holder = new UView(Rect());
    holder->addView(c);
    root->addView(holder);
    SharedRef<FAttributes> state(new FAttributes);
    root->storeState(state);
    // The same count, but b now lies one level deeper.
    root->removeView(b);
    holder->addView(b);
    a->number = b->number = c->number = 0;
    // The entries have depths 1, 1 and 2, while the walk now meets a at 1, then c and b at 2. The
    // first pair agrees and a is restored; the second does not, and the restore ends there without
    // undoing a.
    root->restoreState(state);
    EXPECT_EQ(a->number, 1);
    EXPECT_EQ(b->number, 0);
    EXPECT_EQ(c->number, 0);
}
