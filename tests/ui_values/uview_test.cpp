/*
 * Checks the view tree apart from drawing and mouse input: frames and layout, ownership,
 * coordinates, visibility, focus and the thread check. Loose trees are held by a SharedRef, while
 * tests that need a window take one from ViewTestHost. A view made with new hands its first
 * reference to the parent through addView, and removeView gives that reference back to the caller.
 */
#include "base/fmessage.h"
#include "base/programmingerror.h"
#include "base/sharedref.h"
#include "probeview.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A view that counts its references through release, for ownership tests.
struct CountedView : UView
{
    // The counter is borrowed and is written again by the destructor, so it has to outlive the
    // view.
    explicit CountedView(const Rect& frame, int* alive) : UView(frame), alive(alive) { ++*alive; }
    ~CountedView() override { --*alive; }
    int* alive;
};

// Reads the count without changing it: release returns what is left after undoing the addRef. The
// object must be alive on entry, or the pair itself would touch freed memory.
std::int32_t referencesOf(FObject* object)
{
    object->addRef();
    return static_cast<std::int32_t>(object->release());
}
} // namespace

TEST(UView, ANewViewTakesItsBoundsFromTheFrameAndIsNotVisibleOutsideAWindow)
{
    SharedRef<UView> view(new UView(Rect(10, 20, 110, 70), u"Title"));
    EXPECT_EQ(Rect(view->getBoundsRect()), Rect(0, 0, 100, 50));
    EXPECT_EQ(view->getFlags(), UView::kVisible);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(std::u16string(view->getTitle().text16()), u"Title");
    // With true the base classes count as well; with false the name has to be that of the object's
    // own class.
    EXPECT_TRUE(view->isTypeOf("CmObject", true));
    EXPECT_FALSE(view->isTypeOf("CmObject", false));
}

TEST(UView, SetFrameResizesOnlyWhenTheRectangleChanges)
{
    SharedRef<ProbeView> view(new ProbeView(Rect(10, 10, 60, 40)));
    view->setFrame(Rect(10, 10, 60, 40), true);
    EXPECT_TRUE(view->sizeChanges.empty());

    view->setFrame(Rect(10, 10, 90, 50), true);
    ASSERT_EQ(view->sizeChanges.size(), 1u);
    // The view is told its old bounds, 50 by 30, rather than the new size of 80 by 40 or the
    // difference.
    EXPECT_EQ(view->sizeChanges[0], Rect(0, 0, 50, 30));
    EXPECT_EQ(Rect(view->getBoundsRect()), Rect(0, 0, 80, 40));
}

TEST(UView, AttachedSubViewsFollowTheirParentsSize)
{
    SharedRef<UView> parent(new UView(Rect(0, 0, 200, 100)));
    // The parent grows by 30 in width and 20 in height. An edge moves with the parent's right or
    // bottom side if it is attached there: left and right together stretch 10..50 to 10..80, right
    // alone moves both edges to 40..80, and bottom alone moves 10..30 down to 30..50.
    struct Case
    {
        std::uint32_t attachment;
        bool alwaysResized;
        Rect after;
    } cases[] = {
        {UView::kAttachLeft | UView::kAttachRight, false, Rect(10, 10, 80, 30)},
        {UView::kAttachRight, false, Rect(40, 10, 80, 30)},
        {UView::kAttachLeft, false, Rect(10, 10, 50, 30)},
        {UView::kAttachTop | UView::kAttachBottom, false, Rect(10, 10, 50, 50)},
        {UView::kAttachBottom, false, Rect(10, 30, 50, 50)},
        {0, true, Rect(10, 10, 50, 30)},
    };
    std::vector<ProbeView*> children;
    for (const Case& c : cases)
    {
        auto* child = new ProbeView(Rect(10, 10, 50, 30));
        child->setAttachment(c.attachment);
        child->setAlwaysResized(c.alwaysResized);
        parent->addView(child);
        children.push_back(child);
    }
    parent->setFrame(Rect(0, 0, 230, 120), false);
    for (std::size_t k = 0; k < children.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Rect(children[k]->getFrame()), cases[k].after);
    }
    // The view told although its frame stayed gets its own bounds.
    ASSERT_EQ(children.back()->sizeChanges.size(), 1u);
    EXPECT_EQ(children.back()->sizeChanges[0], Rect(0, 0, 40, 20));

    // Suspended, nothing moves.
    parent->suspendAutoLayout(true, false);
    parent->setFrame(Rect(0, 0, 300, 200), false);
    EXPECT_EQ(Rect(children[0]->getFrame()), cases[0].after);
}

TEST(UView, SizeToFitReachesTheFarEdgesOfTheVisibleSubViews)
{
    SharedRef<UView> view(new UView(Rect(5, 5, 50, 50)));
    // With no sub-views there is nothing to fit, and the frame stays as it is.
    EXPECT_NO_FATAL_FAILURE(view->sizeToFit(5, 5));
    EXPECT_EQ(Rect(view->getFrame()), Rect(5, 5, 50, 50));

    view->addView(new UView(Rect(10, 10, 80, 20)));
    view->addView(new UView(Rect(20, 30, 120, 40)));
    auto* hidden = new UView(Rect(0, 0, 400, 400));
    hidden->hide();
    view->addView(hidden);
    // The second margin of -1 means the same as the first. The farthest visible edges are 120 and
    // 40, so from the origin at 5 the view reaches 5 + 120 + 5 = 130 and 5 + 40 + 5 = 50. The
    // hidden view of 400 by 400 does not count.
    view->sizeToFit(5, -1);
    EXPECT_EQ(Rect(view->getFrame()), Rect(5, 5, 130, 50));
}

TEST(UView, ConstrainSizeCorrectsTheProposalByAChildsLimit)
{
    struct Limited : UView
    {
        using UView::UView;
        // Returning false tells the caller that the proposal was changed, here cut to a width of
        // 50.
        bool constrainSize(Rect& proposed) override
        {
            if (proposed.width() <= 50)
                return true;
            proposed.right = proposed.left + 50;
            return false;
        }
    };
    SharedRef<UView> parent(new UView(Rect(0, 0, 100, 100)));
    auto* child = new Limited(Rect(0, 0, 40, 40));
    child->setAttachment(UView::kAttachLeft | UView::kAttachRight);
    parent->addView(child);
    // The child is 40 wide and grows with the parent. At 105 it would be 45 wide, which it
    // accepts. At 130 it would be 70 and cuts itself to 50, and the excess of 20 comes off the
    // parent's proposal, leaving 110.
    Rect proposal(0, 0, 105, 100);
    EXPECT_TRUE(parent->constrainSize(proposal));
    proposal = Rect(0, 0, 130, 100);
    EXPECT_FALSE(parent->constrainSize(proposal));
    EXPECT_EQ(proposal, Rect(0, 0, 110, 100));
}

TEST(UView, TheParentHoldsOneReferencePerSubView)
{
    int alive = 0;
    SharedRef<UView> parent(new UView(Rect(0, 0, 100, 100)));
    auto* front = new CountedView(Rect(), &alive);
    auto* back = new CountedView(Rect(), &alive);
    EXPECT_TRUE(parent->addView(front));
    EXPECT_TRUE(parent->insertView(0, back));
    EXPECT_EQ(parent->getFirstSubView(), back);
    EXPECT_EQ(parent->getLastSubView(), front);
    EXPECT_EQ(parent->getNextSubView(back), front);
    EXPECT_EQ(parent->getPreviousSubView(back), nullptr);
    EXPECT_EQ(parent->getSubViewIndex(front), 1);

    EXPECT_TRUE(parent->removeView(front));
    EXPECT_EQ(front->getParent(), nullptr);
    // One reference remains after the removal and now belongs to the caller. Without the release
    // below the view would leak and alive would stay at 2.
    EXPECT_EQ(referencesOf(front), 1);
    front->release();
    EXPECT_EQ(alive, 1);
    parent->removeAllViews();
    EXPECT_EQ(alive, 0);
}

TEST(UView, InsertingRefusesViewsThatWouldBreakTheTree)
{
    // Each refusal is also reported as a programming error in debug builds.
    ProgrammingErrorRecorder errors;
    SharedRef<UView> a(new UView(Rect(0, 0, 10, 10)));
    auto* b = new UView(Rect(0, 0, 10, 10));
    a->addView(b);
    SharedRef<UView> other(new UView(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(a->addView(nullptr));
    EXPECT_FALSE(b->addView(a));     // its own ancestor
    EXPECT_FALSE(a->addView(a));     // itself
    EXPECT_FALSE(other->addView(b)); // already in a tree
#ifndef NDEBUG
    // Four calls are refused above but three reports are expected, so not every refusal leaves one
    // of its own.
    EXPECT_EQ(errors.count(), 3u);
#endif
    EXPECT_EQ(b->getParent(), a.get());
    // An index beyond the list appends.
    auto* c = new UView(Rect());
    EXPECT_TRUE(a->insertView(7, c));
    EXPECT_EQ(a->getLastSubView(), c);
}

TEST(UView, CoordinatesConvertThroughFramesAndBorders)
{
    ViewTestHost host(200, 200);
    auto* outer = host.add(new UView(Rect(10, 20, 110, 120)));
    auto* inner = new UView(Rect(5, 5, 50, 50));
    outer->addView(inner);
    EXPECT_EQ(outer->getDepth(), 1);
    EXPECT_EQ(inner->getDepth(), 2);
    EXPECT_EQ(host.window().getDepth(), 0);

    // Going up adds each frame's origin: (3, 4) plus (5, 5) gives (8, 9) in outer, and (10, 20)
    // more gives (18, 29) in the window. Going down takes the same amounts off again.
    Point p(3, 4);
    inner->localToParent(p);
    EXPECT_EQ(p, Point(8, 9));
    inner->parentToLocal(p);
    EXPECT_EQ(p, Point(3, 4));
    inner->localToWindow(p);
    EXPECT_EQ(p, Point(18, 29));
    inner->windowToLocal(p);
    EXPECT_EQ(p, Point(3, 4));
    EXPECT_EQ(inner->findAncestor("URootView"), &host.window());
    // Ancestors are matched by their own class name; a base class that they all share finds none.
    EXPECT_EQ(inner->findAncestor("CmObject"), nullptr);
    EXPECT_TRUE(inner->isDescendantOf(&host.window()));
    EXPECT_TRUE(host.window().containsView(inner));
}

TEST(UView, ShowHideAndTheVisibleFlagOfTheTree)
{
    ViewTestHost host(100, 100);
    auto* view = host.add(new UView(Rect(0, 0, 50, 50)));
    auto* child = new UView(Rect(0, 0, 10, 10));
    view->addView(child);
    EXPECT_TRUE(child->isVisible());
    view->hide();
    EXPECT_FALSE(child->isVisible());
    // Hiding the parent leaves the child's own flag set, which is why showing the parent again is
    // enough to bring the child back.
    EXPECT_TRUE(child->hasFlag(UView::kVisible));
    view->show();
    EXPECT_TRUE(child->isVisible());
}

TEST(UView, ADestroyedOrDetachedViewIsNoLongerTheFocusView)
{
    ViewTestHost host(100, 100);
    auto* view = host.add(new UView(Rect(0, 0, 50, 50)));
    view->takeFocus();
    EXPECT_TRUE(view->hasFocus());
    host.window().removeView(view);
    EXPECT_EQ(host.focus(), nullptr);
    // The focus is asked for once more while the view is in no window, so that its destruction
    // must also leave no pointer to it behind.
    view->takeFocus();
    view->release();
    EXPECT_EQ(host.focus(), nullptr);
}

TEST(UView, ViewsAndControllersUsedFromAnotherThreadAreReported)
{
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check";
#endif
    ProgrammingErrorRecorder errors;
    SharedRef<UView> view(new UView(Rect(0, 0, 10, 10)));
    // The thread is joined at once, so the calls never overlap; what is reported is the calling
    // thread, not a race.
    std::thread([&] { view->setFrame(Rect(0, 0, 20, 20), false); }).join();
    EXPECT_TRUE(errors.contains("main thread"));
    // The number of reports so far is kept instead of a fixed one, because a single setFrame may
    // report more than once.
    const std::size_t seen = errors.count();
    view->setFrame(Rect(0, 0, 30, 30), false);
    EXPECT_EQ(errors.count(), seen);

    // Controllers, and the edits values report to them, likewise.
    SharedRef<FController> controller(new FController);
    SharedRef<UIntValue> value(new UIntValue(0, 10));
    value->setTarget(controller, 1, false);
    std::thread(
        [&]
        {
            FMessage message("Anything");
            controller->handleMessage(&message);
        })
        .join();
    EXPECT_EQ(errors.count(), seen + 1);
    std::thread([&] { value->editIntValue(3); }).join();
    // The edit adds exactly one report, although it concerns both the value and the controller
    // that is its target.
    EXPECT_EQ(errors.count(), seen + 2);
    value->editIntValue(4);
    EXPECT_EQ(errors.count(), seen + 2);
}
