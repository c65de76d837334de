/*
 * Checks how clicks, focus, tab order and mouse movement find their way through the view tree.
 * ViewTestHost turns window points into calls on the root view, which passes them down front to
 * back, and ProbeView records the points it receives in its own coordinates. Views decline clicks
 * unless handlesClicks is set, so a single click can be followed through several views.
 */
#include "base/cmarray.h"
#include "base/sharedref.h"
#include "probeview.h"
#include "ui/values/viewfilters.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

namespace
{
// Accepts every view but one.
struct AllBut : CmObjectFilter
{
    explicit AllBut(UView* refused) : refused(refused) {}
    bool matches(CmObject* object) override { return object != refused; }
    UView* refused;
};
} // namespace

TEST(UViewInput, ClicksGoFrontToBackUntilOneIsHandled)
{
    ViewTestHost host(100, 100);
    auto* back = host.add(new ProbeView(Rect(0, 0, 50, 50)));
    auto* front = host.add(new ProbeView(Rect(20, 20, 60, 60)));
    back->handlesClicks = true;
    // Front lies on top and is asked first, at (30, 30) less its origin of (20, 20). It declines,
    // so back gets the same click and handles it.
    EXPECT_TRUE(host.click(Point(30, 30)));
    ASSERT_EQ(front->downs.size(), 1u);
    EXPECT_EQ(front->downs[0], Point(10, 10));
    ASSERT_EQ(back->downs.size(), 1u);
    EXPECT_EQ(back->downs[0], Point(30, 30));

    // A disabled view gets nothing, nor do its sub-views.
    front->setEnabled(false);
    EXPECT_TRUE(host.click(Point(30, 30)));
    EXPECT_EQ(front->downs.size(), 1u);
    EXPECT_EQ(back->downs.size(), 2u);
    // Disabling the root shuts off the whole tree, and the click counts as not handled.
    host.window().setEnabled(false);
    EXPECT_FALSE(host.click(Point(30, 30)));
    EXPECT_EQ(back->downs.size(), 2u);
}

TEST(UViewInput, RightClicksReachOnlyViewsThatAskForThem)
{
    ViewTestHost host(100, 100);
    auto* control = host.add(new ProbeView(Rect(0, 0, 80, 80)));
    auto* inner = new ProbeView(Rect(10, 10, 30, 30));
    inner->setFlag(UView::kRightClicks, true);
    control->addView(inner);
    host.click(Point(15, 15), UView::kRightButton);
    // Without the flag the control is passed over as a receiver, but its sub-views are still
    // searched.
    EXPECT_TRUE(control->downs.empty());
    EXPECT_EQ(inner->downs.size(), 1u); // the base dispatch still reaches it

    control->setFlag(UView::kRightClicks, true);
    host.click(Point(15, 15), UView::kRightButton);
    EXPECT_EQ(control->downs.size(), 1u);
}

TEST(UViewInput, ALeftClickMovesTheFocusUnlessItLandsInTheFocusedDescendant)
{
    ViewTestHost host(100, 100);
    auto* group = host.add(new ProbeView(Rect(0, 0, 80, 80)));
    auto* field = new ProbeView(Rect(10, 10, 40, 30));
    group->addView(field);
    group->setWantsFocus(true);
    field->setWantsFocus(true);

    host.click(Point(60, 60));
    // Wanting the focus is enough to get it; the click does not have to be handled as well.
    EXPECT_EQ(host.focus(), group); // although it declined the click
    host.click(Point(20, 20));
    EXPECT_EQ(host.focus(), field);
    host.click(Point(25, 25));
    // The group wants the focus too and contains the point, but it must not take it back from its
    // own descendant.
    EXPECT_EQ(host.focus(), field);
    host.click(Point(20, 20), UView::kRightButton);
    EXPECT_EQ(host.focus(), field);
}

TEST(UViewInput, AClickInTheBorderIsTrackedInFrameCoordinates)
{
    struct Bordered : ProbeView
    {
        using ProbeView::ProbeView;
        void resetBounds() override
        {
            UView::resetBounds();
            bounds.inset(2);
        }
    };
    ViewTestHost host(100, 100);
    auto* view = host.add(new Bordered(Rect(10, 10, 50, 50)));
    // The frame starts at (10, 10) with a border of 2. A click at x = 11 is 1 pixel into the frame
    // and so in the border, and goes to tracking as (1, 20). At x = 12 the content begins, and the
    // border is taken off as well: 30 - 10 - 2 = 18.
    EXPECT_TRUE(host.click(Point(11, 30)));
    EXPECT_TRUE(view->downs.empty());
    ASSERT_EQ(view->tracks.size(), 1u);
    EXPECT_EQ(view->tracks[0], Point(1, 20));
    host.click(Point(12, 30));
    ASSERT_EQ(view->downs.size(), 1u);
    EXPECT_EQ(view->downs[0], Point(0, 18));
}

TEST(UViewInput, AViewRemovedByItsOwnClickIsNotTouchedAfterwards)
{
    ViewTestHost host(100, 100);
    auto* below = host.add(new ProbeView(Rect(0, 0, 50, 50)));
    auto* closer = host.add(new ProbeView(Rect(0, 0, 50, 50)));
    closer->onClick = [&]
    {
        host.window().removeView(closer);
        // Nothing may follow this release, since it can destroy the view together with the
        // function stored in it.
        closer->release();
    };
    // Neither view handles the click, hence false. The search still has to go on to the view below
    // after the front one has vanished from the list being walked, and the button's release
    // arrives there too.
    EXPECT_FALSE(host.click(Point(10, 10)));
    EXPECT_EQ(host.window().countSubViews(), 1);
    EXPECT_EQ(below->downs.size(), 1u);
    EXPECT_EQ(below->ups.size(), 1u);
}

TEST(UViewInput, FindingViewsUnderAPoint)
{
    ViewTestHost host(100, 100);
    auto* back = host.add(new UView(Rect(0, 0, 60, 60)));
    auto* front = host.add(new UView(Rect(10, 10, 60, 60)));
    auto* deepest = new UView(Rect(0, 0, 20, 20));
    front->addView(deepest);
    URootView& root = host.window();
    // The flag decides whether the search goes on into sub-views: with true it ends at the deepest
    // view, with false at the direct child under the point.
    EXPECT_EQ(root.findViewAt(Point(15, 15), true, nullptr), deepest);
    EXPECT_EQ(root.findViewAt(Point(15, 15), false, nullptr), front);
    // Only the front-most view under the point counts.
    AllBut notFront(front);
    EXPECT_EQ(root.findViewAt(Point(15, 15), false, &notFront), &root);
    EXPECT_EQ(root.findViewAt(Point(5, 5), false, nullptr), back);
    AllBut notRoot(&root);
    // Just the root lies under this point, and the filter refuses it, so nothing is left to
    // return.
    EXPECT_EQ(root.findViewAt(Point(90, 90), true, &notRoot), nullptr);

    CmArray found;
    EXPECT_TRUE(root.collectViewsAt(Point(15, 15), found, true, nullptr));
    // A parent comes before its children and a back view before a front one, so the last entry is
    // the one seen on top.
    ASSERT_EQ(found.count(), 4);
    EXPECT_EQ(found.at(0), &root);
    EXPECT_EQ(found.at(1), back);
    EXPECT_EQ(found.at(2), front);
    EXPECT_EQ(found.at(3), deepest);
}

TEST(UViewInput, TabOrderIsPostOrderWithoutWrappingAround)
{
    ViewTestHost host(100, 100);
    auto* group = host.add(new UView(Rect(0, 0, 100, 50)));
    auto* a = new UView(Rect(0, 0, 10, 10));
    auto* b = new UView(Rect(10, 0, 20, 10));
    group->addView(a);
    group->addView(b);
    auto* c = host.add(new UView(Rect(0, 60, 10, 70)));
    auto* hidden = host.add(new UView(Rect(20, 60, 30, 70)));
    auto* disabled = host.add(new UView(Rect(40, 60, 50, 70)));
    // All six want the focus, so the hidden and the disabled view can be left out for their state
    // alone.
    for (UView* v : {group, a, b, c, hidden, disabled})
        v->setWantsFocus(true);
    hidden->hide();
    disabled->setEnabled(false);

    URootView& root = host.window();
    // Children come before their parent, so forwards the order is a, b, group, c. Backwards the
    // lists are reversed but the parent still comes last: c, b, a, group. This is why the view
    // before c is b and the view before a is group, and why one walk is not the other read in
    // reverse.
    EXPECT_EQ(root.findFirstFocusable(), a);
    EXPECT_EQ(root.findLastFocusable(), c);
    EXPECT_EQ(root.findNextInTabOrder(nullptr, a), b);
    EXPECT_EQ(root.findNextInTabOrder(nullptr, b), group);
    EXPECT_EQ(root.findNextInTabOrder(nullptr, group), c);
    EXPECT_EQ(root.findNextInTabOrder(nullptr, c), nullptr);
    // Backwards is the same post-order walk over reversed lists.
    EXPECT_EQ(root.findPreviousInTabOrder(nullptr, c), b);
    EXPECT_EQ(root.findPreviousInTabOrder(nullptr, a), group);
    SharedRef<UView> stranger(new UView(Rect()));
    // A starting view that is not in the tree is never met on the walk, so there is no next one.
    EXPECT_EQ(root.findNextInTabOrder(nullptr, stranger), nullptr);
    // The host's Tab wraps around.
    c->takeFocus();
    EXPECT_EQ(host.tab(), a);
    a->takeFocus();
    EXPECT_EQ(host.tab(true), group);
    host.window().removeView(group);
    group->release();
    c->takeFocus();
    EXPECT_EQ(host.tab(true), c); // wraps to the last
}

TEST(UViewInput, EmptyAndDegenerateTreesAnswerAtOnce)
{
    ViewTestHost host(10, 10);
    URootView& root = host.window();
    EXPECT_EQ(root.findFirstFocusable(), nullptr);
    EXPECT_EQ(root.findNextInTabOrder(nullptr, nullptr), nullptr);
    EXPECT_FALSE(host.click(Point(5, 5)));
    // A frame without width or height contains no point, not even its own corner, and has nothing
    // to paint.
    auto* flat = host.add(new ProbeView(Rect(3, 3, 3, 3)));
    flat->setWantsFocus(true);
    EXPECT_EQ(root.findFirstFocusable(), nullptr); // nothing of it is visible
    EXPECT_FALSE(host.click(Point(3, 3)));
    EXPECT_TRUE(flat->downs.empty());
    host.runIdle();
    EXPECT_EQ(flat->draws, 0);
}

TEST(UViewInput, MouseOverEnterAndLeave)
{
    struct Hover : UView
    {
        using UView::UView;
        // The count goes up before the answer is given. Entering answers false here, and leaving
        // must be reported all the same.
        bool onMouseEnter(Point&) override { return ++enters, false; }
        bool onMouseLeave(Point&) override { return ++leaves, true; }
        int enters = 0;
        int leaves = 0;
    };
    ViewTestHost host(100, 100);
    auto* view = host.add(new Hover(Rect(10, 10, 30, 30)));
    host.moveMouse(Point(20, 20));
    host.moveMouse(Point(21, 21));
    host.moveMouse(Point(50, 50));
    // The second move stays inside the view and must not count as entering again.
    EXPECT_EQ(view->enters, 1);
    EXPECT_EQ(view->leaves, 1);
    Point p;
    EXPECT_TRUE(view->getMousePosition(p));
    // The position is relative to the view even when the mouse is outside it: 50 - 10 = 40.
    EXPECT_EQ(p, Point(40, 40));
}
