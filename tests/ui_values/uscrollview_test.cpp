#include "base/sharedref.h"
#include "probeview.h"
#include "scriptedmousedesktop.h"
#include "ui/values/uscroller.h"
#include "ui/values/uscrollvalue.h"
#include "ui/values/uscrollview.h"
#include "valuerecorder.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A scroll view of the given client size (no bars, no border) in a host,
// with a content of the given size.
struct Scrolled
{
    Scrolled(std::uint64_t style, Point clientSize, Point contentSize)
        : host(400, 400), content(new ProbeView(Rect(0, 0, contentSize.x, contentSize.y), 0x0000FF)),
          view(host.add(new UScrollView(Rect(0, 0, clientSize.x, clientSize.y), style, content, 0)))
    {
        host.runIdle();
    }
    UScrollValue* vertical() const { return asScrollValue(view->getVScroller()); }
    UScrollValue* horizontal() const { return asScrollValue(view->getHScroller()); }

    ViewTestHost host;
    ProbeView* content;
    UScrollView* view;
};
} // namespace

TEST(UScrollView, RangesFollowContentClientAndSteps)
{
    const struct
    {
        std::int32_t stepV;
        std::int32_t maximum;
        std::int32_t pageStep;
        std::int32_t lineStep;
    } cases[] = {{20, 15, 9, 1}, {-1, 300, 180, 40}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stepV);
        Scrolled s(0, Point(100, 200), Point(100, 500));
        s.view->setSteps(-1, c.stepV);
        EXPECT_EQ(s.vertical()->getMax(), c.maximum);
        EXPECT_EQ(s.vertical()->getPageStep(), c.pageStep);
        EXPECT_EQ(s.vertical()->getLineStep(), c.lineStep);
    }
}

TEST(UScrollView, AValueMovesTheContentAtIdle)
{
    Scrolled s(0, Point(100, 200), Point(100, 500));
    s.view->setSteps(-1, 20);
    s.view->scrollToY(15);
    EXPECT_EQ(s.content->getFrame().top, 0); // the change waits for idle
    s.host.runIdle();
    EXPECT_EQ(s.content->getFrame().top, -300);
    s.view->scrollToY(5);
    s.host.runIdle();
    EXPECT_EQ(s.content->getFrame().top, -100);
    // Beyond the range the value stops at its end.
    s.view->scrollToY(100);
    s.host.runIdle();
    EXPECT_EQ(s.view->getScrollY(), 15);
    EXPECT_EQ(s.content->getFrame().top, -300);
}

TEST(UScrollView, AutoHideAddsAndRemovesTheBarWithHysteresis)
{
    Scrolled s(UScrollView::kAutoHideVertical, Point(100, 200), Point(80, 210));
    EXPECT_EQ(s.view->getVBar(), nullptr);
    Rect r(0, 0, 80, 217);
    s.view->getClient()->setSubViewFrame(s.content, r, true);
    ASSERT_NE(s.view->getVBar(), nullptr);
    EXPECT_LT(s.view->getClientWidth(), 100);
    r = Rect(0, 0, 80, 200);
    s.view->getClient()->setSubViewFrame(s.content, r, true);
    EXPECT_EQ(s.view->getVBar(), nullptr);
    EXPECT_EQ(s.view->getClientWidth(), 100);
}

TEST(UScrollView, TheWheelScrollsAFifthOfTheClient)
{
    Scrolled s(0, Point(100, 200), Point(1000, 1000));
    s.view->scrollToY(100);
    s.view->scrollToX(100);
    EXPECT_TRUE(s.host.wheel(Point(50, 50), 1));
    EXPECT_EQ(s.view->getScrollY(), 60);
    // Shift or Control turn it horizontal, the other way round.
    EXPECT_TRUE(s.host.wheel(Point(50, 50), 1, 1, 1));
    EXPECT_EQ(s.view->getScrollX(), 120);
    EXPECT_TRUE(s.host.wheel(Point(50, 50), 1, 2));
    EXPECT_EQ(s.view->getScrollX(), 140);
    s.view->setWheelSteps(-1, 7);
    s.host.wheel(Point(50, 50), 2);
    EXPECT_EQ(s.view->getScrollY(), 46);
}

TEST(UScrollView, PageKeysOfAViewInsideScrollByAPage)
{
    Scrolled s(0, Point(100, 200), Point(100, 1000));
    auto* field = new ProbeView(Rect(0, 0, 10, 10));
    s.content->addView(field);
    field->takeFocus();
    EXPECT_TRUE(s.host.key(UKeyCode::kPageDown));
    EXPECT_EQ(s.view->getScrollY(), 180);
    EXPECT_FALSE(s.host.key(UKeyCode::kPageDown, 0, UKeyCode::kShift));
    EXPECT_EQ(s.view->getScrollY(), 180);
    EXPECT_TRUE(s.host.key(UKeyCode::kPageUp));
    EXPECT_EQ(s.view->getScrollY(), 0);
}

TEST(UScrollView, MakeRectVisibleScrollsOnlyWhatSticksOut)
{
    Scrolled s(0, Point(100, 200), Point(100, 1000));
    auto* row = new UView(Rect(0, 0, 100, 1000));
    s.content->addView(row);
    EXPECT_FALSE(row->makeRectVisible(Rect(0, 10, 10, 50), false));
    EXPECT_EQ(s.view->getScrollY(), 0);
    EXPECT_TRUE(row->makeRectVisible(Rect(0, 250, 10, 300), false));
    EXPECT_EQ(s.view->getScrollY(), 100); // its bottom to the bottom
    EXPECT_EQ(s.content->getFrame().top, -100) << "the content moves at once";
    // Visible now: 100 to 300. Taller than that and out below: its top.
    EXPECT_TRUE(row->makeRectVisible(Rect(0, 150, 10, 950), false));
    EXPECT_EQ(s.view->getScrollY(), 150);
}

TEST(UScrollView, ScrollViewsAreFoundWithinThreeLevels)
{
    Scrolled s(0, Point(100, 100), Point(100, 100));
    UView* level = s.content;
    std::vector<UView*> levels;
    for (int k = 0; k < 3; ++k)
    {
        auto* next = new UView(Rect(0, 0, 10, 10));
        level->addView(next);
        levels.push_back(next);
        level = next;
    }
    // The client is one level, the content two.
    EXPECT_EQ(s.content->getScrollView(), s.view);
    EXPECT_EQ(levels[0]->getScrollView(), s.view);
    EXPECT_EQ(levels[1]->getScrollView(), nullptr);
}

TEST(UScrollView, WithoutContentNothingMoves)
{
    ViewTestHost host(100, 100);
    auto* view = host.add(
        new UScrollView(Rect(0, 0, 50, 50), UScrollView::kHScroll | UScrollView::kVScroll, nullptr, -1));
    view->scrollToY(5);
    host.runIdle();
    EXPECT_TRUE(host.wheel(Point(10, 10), 1)); // always handled
    Point p(10, 10);
    EXPECT_FALSE(view->isInsideScrolledView(p));
    EXPECT_NE(view->getHBar(), nullptr);
    EXPECT_EQ(view->setScrolledView(nullptr), nullptr);
}

TEST(UScrollView, ACopyHasValuesAndClientOfItsOwn)
{
    SharedRef<UScrollView> original(
        new UScrollView(Rect(0, 0, 100, 100), UScrollView::kVScroll, new UView(Rect(0, 0, 100, 400)), -1));
    original->setSteps(-1, 10);
    SharedRef<CmObject> copy(original->clone());
    UScrollView* view = asScrollView(copy);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->getVScroller(), original->getVScroller());
    EXPECT_NE(view->getClient(), original->getClient());
    EXPECT_EQ(view->getScrolledView(), nullptr);
    EXPECT_EQ(view->getStepV(), 10);
    EXPECT_NE(view->getVBar(), nullptr);
}

TEST(UScrollView, AScrollerMovesTowardsTheMouseNearAnEdge)
{
    Scrolled s(0, Point(100, 200), Point(100, 1000));
    auto* list = new ProbeView(Rect(0, 0, 100, 1000));
    s.content->addView(list);
    s.view->scrollToY(100);
    s.host.runIdle();
    UScroller scroller(20);
    // The mouse 10 pixels above the visible area: 30 up.
    s.host.moveMouse(Point(50, -10));
    ASSERT_TRUE(scroller.prepare(list));
    EXPECT_EQ(scroller.getPendingVertical(), -30);
    EXPECT_EQ(scroller.getPendingHorizontal(), 0);
    scroller.apply();
    EXPECT_EQ(s.view->getScrollY(), 70);
    EXPECT_EQ(s.content->getFrame().top, -70); // delivered at once
    // In the middle nothing is pending.
    s.host.moveMouse(Point(50, 100));
    EXPECT_FALSE(scroller.prepare(list));
}

TEST(UScrollView, ScrollingToAWindowPositionMovesTheViewsOrigin)
{
    Scrolled s(0, Point(100, 200), Point(100, 1000));
    auto* item = new UView(Rect(0, 50, 100, 70));
    s.content->addView(item);
    EXPECT_TRUE(item->scrollToPosition(Point(-1, 20)));
    s.host.runIdle();
    Point origin;
    item->localToWindow(origin);
    EXPECT_EQ(origin.y, 20);
    EXPECT_FALSE(item->scrollToPosition(Point(-1, 20)));
}

namespace
{
// The scheme's scroll bars while it lives: a probe view per bar, with what
// the scheme was asked for.
struct RecordedBars
{
    struct Request
    {
        std::int32_t type;
        Rect rect;
        std::uint32_t style;
        UValue* value;
    };
    RecordedBars() { previous = UScheme::setStandardControlMaker(&make); }
    ~RecordedBars()
    {
        UScheme::setStandardControlMaker(previous);
        requests().clear();
    }
    static std::vector<Request>& requests()
    {
        static std::vector<Request> list;
        return list;
    }
    static UView* make(const UScheme&, std::int32_t type, const Rect& rect, std::uint32_t style,
                       UValue* value, const char16_t*)
    {
        requests().push_back({type, rect, style, value});
        return new ProbeView(rect, 0x00FF00);
    }
    UScheme::StandardControlMaker previous = nullptr;
};
} // namespace

// The bars are the scheme's scroll bars on the scroll view's own values,
// across the bottom and down the right, leaving the corner between them.
TEST(UScrollView, BarsAreTheSchemesScrollBarsOnItsValues)
{
    RecordedBars bars;
    ViewTestHost host(300, 300);
    auto* view = host.add(new UScrollView(Rect(0, 0, 200, 150), UScrollView::kHScroll | UScrollView::kVScroll,
                                          new ProbeView(Rect(0, 0, 400, 400)), 0));
    const std::int32_t b = view->getScheme()->getMetric(UScheme::kScrollBarWidth);
    ASSERT_EQ(RecordedBars::requests().size(), 2u);
    const auto& horizontal = RecordedBars::requests()[0];
    const auto& vertical = RecordedBars::requests()[1];
    EXPECT_EQ(horizontal.type, UScheme::kScrollBar);
    EXPECT_EQ(horizontal.style, 0u);
    EXPECT_EQ(horizontal.value, view->getHScroller());
    EXPECT_EQ(vertical.type, UScheme::kScrollBar);
    EXPECT_EQ(vertical.style, UScrollView::kVerticalBar);
    EXPECT_EQ(vertical.value, view->getVScroller());
    EXPECT_EQ(view->getHBar()->getFrame(), URect(0, 150 - b, 200 - b, 150));
    EXPECT_EQ(view->getVBar()->getFrame(), URect(200 - b, 0, 200, 150 - b));
    EXPECT_EQ(view->getClientWidth(), 200 - b);
    EXPECT_EQ(view->getClientHeight(), 150 - b);
    host.runIdle();
    EXPECT_EQ(host.pixel(100, 150 - b / 2), RGB(0, 255, 0)) << "the horizontal bar is drawn";
    EXPECT_EQ(host.pixel(200 - b / 2, 60), RGB(0, 255, 0)) << "the vertical bar is drawn";
}

// The middle button drags the content: the values follow the mouse pixel
// for pixel (against its direction) until the button is released, and the
// press reaches no view inside.
TEST(UScrollView, TheMiddleButtonDragsTheContent)
{
    Scrolled s(0, Point(100, 100), Point(300, 300));
    ScriptedMouseDesktop desktop(s.host, {{45, 40}, {30, 20}});
    EXPECT_TRUE(s.host.mouseDown({50, 50}, UView::kMiddleButton));
    s.host.runIdle();
    EXPECT_EQ(s.view->getScrollX(), 20);
    EXPECT_EQ(s.view->getScrollY(), 30);
    EXPECT_EQ(s.content->getFrame().left, -20);
    EXPECT_EQ(s.content->getFrame().top, -30);
    EXPECT_TRUE(s.content->downs.empty());
    EXPECT_EQ(desktop.getMouseButtons(), 0) << "the drag ends when the button is released";

    s.host.mouseUp({30, 20}, UView::kMiddleButton);
    s.host.mouseDown({50, 50}, UView::kLeftButton);
    EXPECT_EQ(s.content->downs.size(), 1u) << "other buttons reach the content";
    EXPECT_EQ(s.view->getScrollY(), 30);
}

// makePointVisible scrolls just far enough to bring the point into view,
// and does nothing for a point already visible.
TEST(UScrollView, MakePointVisibleBringsThePointIn)
{
    Scrolled s(0, Point(100, 100), Point(100, 500));
    EXPECT_FALSE(s.content->makePointVisible(Point(10, 50)));
    EXPECT_TRUE(s.content->makePointVisible(Point(10, 250)));
    EXPECT_EQ(s.view->getScrollY(), 150) << "the point comes to the bottom edge";
    s.host.runIdle();
    EXPECT_TRUE(s.content->makePointVisible(Point(10, 40)));
    EXPECT_EQ(s.view->getScrollY(), 40) << "and to the top edge from below";
}

namespace
{
// A desktop with an edit field open over a view.
class EditingDesktop : public ViewDesktop
{
public:
    explicit EditingDesktop(UView* editing) : editing(editing) { ViewDesktop::install(this); }
    ~EditingDesktop() override { ViewDesktop::install(nullptr); }
    UView* getEditingView() override { return editing; }
    void endEditing() override
    {
        editing = nullptr;
        ++ended;
    }

    UView* editing;
    int ended = 0;
};
} // namespace

// Scrolling closes an edit field over the content, unless the view keeps it.
TEST(UScrollView, ScrollingClosesAnEditFieldOverTheContent)
{
    for (const std::uint64_t style : {std::uint64_t(0), UScrollView::kKeepEditControl})
    {
        SCOPED_TRACE(style);
        Scrolled s(style, Point(100, 200), Point(100, 500));
        auto* field = new UView(Rect(0, 10, 80, 30));
        s.content->addView(field);
        EditingDesktop desktop(field);
        s.view->scrollToY(40);
        s.host.runIdle();
        EXPECT_EQ(s.content->getFrame().top, -40);
        EXPECT_EQ(desktop.ended, style == 0 ? 1 : 0);
    }
    // An edit field elsewhere stays open.
    Scrolled s(0, Point(100, 200), Point(100, 500));
    auto* elsewhere = s.host.add(new UView(Rect(200, 0, 250, 20)));
    EditingDesktop desktop(elsewhere);
    s.view->scrollToY(40);
    s.host.runIdle();
    EXPECT_EQ(desktop.ended, 0);
}

namespace
{
// A scroll view with a header ("title", 20 high) over a client of 200 x 80
// and a content of 600 x 300, one pixel a step; the header is as wide as
// the content and carries a red column title at x 100 to 110.
struct Titled
{
    explicit Titled(std::uint64_t style)
        : host(400, 200), content(new ProbeView(Rect(0, 0, 600, 300), 0x0000FF)),
          view(host.add(new UScrollView(Rect(0, 0, 200, 100), UScrollView::kTitle | style, content, 20))),
          header(new ProbeView(Rect(0, 0, 600, 20), 0xFFFFFF))
    {
        header->addView(new ProbeView(Rect(100, 0, 110, 20), 0xFF0000));
        view->setHeaderView(header);
        host.runIdle();
    }
    // Where the column title shows in the window: the left of its red run
    // along row 10.
    std::int32_t titleShownAt() const
    {
        for (std::int32_t x = 0; x < 200; ++x)
            if (host.pixel(x, 10) == RGB(255, 0, 0))
                return x;
        return -1;
    }

    ViewTestHost host;
    ProbeView* content;
    UScrollView* view;
    ProbeView* header;
};
} // namespace

// With "movetitle" the header moves sideways with the content, so the column
// titles stay over their columns; its right edge stays. Vertical scrolling
// leaves it where it is, and without "movetitle" it never moves.
TEST(UScrollView, AMovingTitleFollowsTheContentSideways)
{
    const struct
    {
        const char* what;
        std::uint64_t style;
        std::int32_t x;
        std::int32_t y;
        std::int32_t headerLeft;
    } cases[] = {
        {"sideways", UScrollView::kMoveTitle, 30, 0, -30},
        {"down", UScrollView::kMoveTitle, 0, 50, 0},
        {"sideways without movetitle", 0, 30, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Titled t(c.style);
        ASSERT_EQ(t.titleShownAt(), 100);
        t.view->scrollToX(c.x);
        t.view->scrollToY(c.y);
        t.host.runIdle();
        EXPECT_EQ(t.content->getFrame().left, -c.x);
        EXPECT_EQ(t.content->getFrame().top, -c.y);
        EXPECT_EQ(Rect(t.header->getFrame()), Rect(c.headerLeft, 0, 600, 20));
        EXPECT_EQ(t.titleShownAt(), 100 + c.headerLeft);
    }
    // Back again, and back with the content when the bar goes.
    Titled t(UScrollView::kMoveTitle | UScrollView::kHScroll);
    t.view->scrollToX(30);
    t.host.runIdle();
    t.view->scrollToX(10);
    t.host.runIdle();
    EXPECT_EQ(t.header->getFrame().left, -10);
    EXPECT_EQ(t.titleShownAt(), 90);
    EXPECT_TRUE(t.view->removeScrollBars(UScrollView::kHScroll));
    t.host.runIdle();
    EXPECT_EQ(t.content->getFrame().left, 0);
    EXPECT_EQ(t.header->getFrame().left, 0);
    EXPECT_EQ(t.titleShownAt(), 100);
}

// Before the header moves, the window paints what waits to be painted, in
// the places it was invalidated for: a header marked for painting is drawn
// where it was, then where it went.
TEST(UScrollView, PendingPaintIsDoneBeforeTheTitleMoves)
{
    Titled t(UScrollView::kMoveTitle);
    std::vector<std::int32_t> drawnAt;
    t.header->onDraw = [&] { drawnAt.push_back(t.header->getFrame().left); };
    t.header->invalidate();
    t.view->scrollToX(30);
    t.host.runIdle();
    EXPECT_EQ(drawnAt, (std::vector<std::int32_t>{0, -30}));
}

// With "displaceneighbours" the views in a bar's margins step aside for a
// bar too short to show beside them, which then takes their place.
TEST(UScrollView, ShortBarsDisplaceTheirNeighbours)
{
    ViewTestHost host(400, 300);
    auto* view = host.add(new UScrollView(Rect(0, 0, 200, 100),
                                          UScrollView::kHScroll | UScrollView::kDisplaceNeighbours,
                                          new UView(Rect(0, 0, 600, 80)), 0));
    auto* left = new UView(Rect(0, 84, 30, 100));
    auto* right = new UView(Rect(170, 84, 200, 100));
    left->setAttachment(UView::kAttachLeft | UView::kAttachBottom);
    right->setAttachment(UView::kAttachRight | UView::kAttachBottom);
    view->addView(left);
    view->addView(right);
    view->setHBarMargins(30, 30);
    ASSERT_NE(view->getHBar(), nullptr);
    EXPECT_EQ(view->getHBar()->getFrame().left, 30);
    EXPECT_EQ(view->getHBar()->getFrame().right, 170);
    EXPECT_TRUE(left->hasFlag(UView::kVisible));
    EXPECT_TRUE(right->hasFlag(UView::kVisible));

    // 100 wide, the bar would keep 40 pixels between its neighbours.
    view->setFrame(Rect(0, 0, 100, 100), true);
    EXPECT_EQ(view->getHBar()->getFrame().left, 0);
    EXPECT_EQ(view->getHBar()->getFrame().right, 100);
    EXPECT_FALSE(left->hasFlag(UView::kVisible));
    EXPECT_FALSE(right->hasFlag(UView::kVisible));

    view->setFrame(Rect(0, 0, 200, 100), true);
    EXPECT_TRUE(left->hasFlag(UView::kVisible));
    EXPECT_EQ(view->getHBar()->getFrame().width(), 140);
}

namespace
{
// The root of a window that shows a size grip.
class GripRoot : public URootView
{
public:
    GripRoot() : URootView(Rect(0, 0, 200, 200)) {}
    bool showsSizeGrip() const override { return true; }
};
} // namespace

// A view in the window's bottom-right corner keeps its bar clear of the
// window's size grip; one away from the corner does not.
TEST(UScrollView, BarsKeepClearOfTheWindowsSizeGrip)
{
    const std::int32_t b = UScheme::getCurrent() ? UScheme::getCurrent()->getMetric(UScheme::kScrollBarWidth) : 16;
    auto* root = new GripRoot;
    auto* corner = new UScrollView(Rect(0, 100, 200, 200), UScrollView::kHScroll, new UView(Rect(0, 0, 500, 50)), 0);
    auto* away = new UScrollView(Rect(0, 0, 150, 90), UScrollView::kHScroll, new UView(Rect(0, 0, 500, 50)), 0);
    root->addView(corner);
    root->addView(away);
    corner->setHBarMargins(-1, -1);
    away->setHBarMargins(-1, -1);
    EXPECT_EQ(corner->getHBar()->getFrame().right, 200 - b);
    EXPECT_EQ(away->getHBar()->getFrame().right, 150);
    root->release();
}

namespace
{
// A target of whole rows of 20 pixels, but for a row of 50 at 100: a
// position snaps to the start of its row.
class RowTarget : public IScrollTarget
{
public:
    std::int32_t getScrollPosition(std::int32_t position, std::int32_t selector) override
    {
        asked.push_back(selector);
        const std::int32_t start = position >= 100 && position < 150 ? 100
                                   : position >= 150                 ? 150 + (position - 150) / 20 * 20
                                                                     : position / 20 * 20;
        const std::int32_t end = start == 100 ? 150 : start + 20;
        return selector == kLineEnd ? end : start;
    }
    std::vector<std::int32_t> asked;
};
} // namespace

// With a scroll target, moves towards the mouse and to a rectangle are
// paced: a second step right after the first is not due and moves nothing;
// a due step goes to the start of the line for a move back, to its end for
// a move on.
TEST(UScrollView, ScrollTargetsPaceAndPlaceTheSteps)
{
    Scrolled s(0, Point(100, 200), Point(100, 1000));
    auto* list = new ProbeView(Rect(0, 0, 100, 1000));
    s.content->addView(list);
    RowTarget target;
    s.vertical()->setScrollTarget(&target);
    s.view->scrollToY(70);
    s.host.runIdle();
    EXPECT_EQ(s.view->getScrollY(), 60) << "the target snaps a position set";

    UScroller scroller(20);
    s.host.moveMouse(Point(50, -10));
    ASSERT_TRUE(scroller.prepare(list));
    EXPECT_EQ(scroller.getPendingVertical(), -40) << "30 wanted, the row at 20";
    EXPECT_EQ(target.asked.back(), IScrollTarget::kLineStart);
    EXPECT_FALSE(scroller.prepare(list)) << "the next step is not due yet";
    EXPECT_EQ(scroller.getPendingVertical(), 0);

    // makeRectVisible of a row below is paced the same way.
    UScrollValue fresh;
    fresh.setMax(900);
    fresh.setScrollTarget(&target);
    s.view->setVScrollValue(&fresh);
    s.view->scrollToY(100);
    s.host.runIdle();
    EXPECT_TRUE(list->makeRectVisible(Rect(0, 330, 100, 345), false));
    EXPECT_EQ(s.view->getScrollY(), 150) << "145 wanted, the end of the row at 100";
    EXPECT_EQ(target.asked.back(), IScrollTarget::kSnap);
    EXPECT_FALSE(list->makeRectVisible(Rect(0, 500, 100, 520), false));
    EXPECT_EQ(s.view->getScrollY(), 150);
    s.view->setVScrollValue(nullptr);
}

// A scroll value starts without steps or visible size; with a target a new
// position lands where the target snaps it (an unchanged one is not asked
// about) and a line is the target's line at the position.
TEST(UScrollValue, StartsUnsetAndAsksItsTargetForPositionsAndLines)
{
    SharedRef<UScrollValue> value(new UScrollValue);
    EXPECT_EQ(value->getPageStep(), 0);
    EXPECT_EQ(value->getLineStep(), 0);
    EXPECT_EQ(value->getVisibleSize(), -1);
    value->setMax(900);
    value->setLineStep(7);
    value->setValue(130);
    EXPECT_EQ(value->getValue(), 130) << "no target, no snapping";
    EXPECT_EQ(value->getLineStep(), 7);

    RowTarget target;
    value->setScrollTarget(&target);
    value->setValue(130);
    EXPECT_TRUE(target.asked.empty()) << "the position did not change";
    value->setValue(135);
    EXPECT_EQ(value->getValue(), 100);
    EXPECT_EQ(target.asked, std::vector<std::int32_t>({IScrollTarget::kSnap}));
    EXPECT_EQ(value->getLineStep(), 50) << "the row at 100 is 50 long";
    value->setValue(43);
    EXPECT_EQ(value->getValue(), 40);
    EXPECT_EQ(value->getLineStep(), 20);
    // A copy shares the target and the steps.
    SharedRef<UScrollValue> copy(static_cast<UScrollValue*>(value->clone()));
    copy->setValue(171);
    EXPECT_EQ(copy->getValue(), 170);
}

// Steps never fall below 1; a new visible size is told to the dependents.
TEST(UScrollView, ScrollValueStepsAndVisibleSize)
{
    SharedRef<UScrollValue> value(new UScrollValue);
    value->setLineStep(0);
    value->setPageStep(-3);
    EXPECT_EQ(value->getLineStep(), 1);
    EXPECT_EQ(value->getPageStep(), 1);
    ValueRecorder recorder;
    value->addDependent(&recorder);
    value->setVisibleSize(40);
    ValueRecorder::flush();
    value->setVisibleSize(40);
    ValueRecorder::flush();
    EXPECT_EQ(recorder.messages.size(), 1u);
    value->removeDependent(&recorder);
}
