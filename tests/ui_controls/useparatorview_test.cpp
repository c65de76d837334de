/*
 * Checks that a bar between two views moves the edges of both together, respects their smallest
 * sizes and can store and restore its place. Most tests start from two views with a narrow gap,
 * which the bar widens when it is built. They then move the bar with moveBy() or with scripted
 * mouse input and compare the bar's frame with the edges of its neighbours, which have to agree
 * after each move. The last test gets its bars from a template instead.
 */
#include "base/fmessage.h"
#include "files/fattributes.h"
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/useparatorview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ucolor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A first view ending at x 100 and a second view starting at 102, both in a
// window 300 wide.
struct SideBySide
{
    // The host is built before this body runs, although it is declared below, because members are
    // initialised first. The two views have to exist before the bar that is given them. The three
    // pointers are of use only as long as the host lives.
    explicit SideBySide(std::uint32_t flags = 0)
    {
        first = host.add(new ProbeView(Rect(0, 0, 100, 80)));
        second = host.add(new ProbeView(Rect(102, 0, 300, 80)));
        bar = host.add(new USeparatorView(first, second, flags, nullptr));
    }
    ViewTestHost host{300, 100};
    ProbeView* first;
    ProbeView* second;
    USeparatorView* bar;
};

// A desktop that reports every press as a double click.
class DoubleClickDesktop : public ScriptedMouseDesktop
{
public:
    using ScriptedMouseDesktop::ScriptedMouseDesktop;
    bool isDoubleClick() override { return true; }
};
} // namespace

TEST(SeparatorView, ConstructionOpensTheGapToTheBarsThickness)
{
    SideBySide plain;
    // The gap grows from 2 to 4 pixels, one taken from each view: 100 becomes 99 and 102 becomes
    // 103.
    EXPECT_EQ(plain.first->getFrame().right, 99);
    EXPECT_EQ(plain.second->getFrame().left, 103);
    EXPECT_EQ(plain.bar->getFrame(), Rect(99, 0, 103, 80));
    // The second view stretches with the window.
    EXPECT_EQ(plain.second->getAttachment(), UView::kAttachAll);

    SideBySide keepFirst(USeparatorView::kKeepFirst);
    // Here the first view gives up nothing, so the whole widening falls on the second one, which
    // moves from 102 to 107.
    EXPECT_EQ(keepFirst.first->getFrame().right, 100);
    EXPECT_EQ(keepFirst.second->getFrame().left, 107);
}

TEST(SeparatorView, DraggingStopsAtTheSmallestSizes)
{
    struct Case
    {
        std::uint32_t flags;
        std::int32_t toX;
        std::int32_t firstRight;
    };
    // Both ends are held at 35 pixels. At the right end the second view needs 35 of the 300 and
    // the bar 4, which leaves the first view 261. The target 150 lies between the limits and is
    // reached exactly.
    const Case cases[] = {
        {USeparatorView::kLive, 0, 35},
        {0, 0, 35},
        {USeparatorView::kLive, 299, 300 - 35 - 4},
        {0, 150, 150},
    };
    for (const Case& c : cases)
    {
        SideBySide s(c.flags);
        std::vector<std::int32_t> seen;
        bool feedbackShown = false;
        const RgbColor feedback = UColor::standard(USeparatorView::kFeedbackColor);
        // The press at 100 grips the bar one pixel from its left edge at 99, so the pointer has to
        // go to toX + 1 to bring that edge to toX. The point is given twice because a step shows
        // what the control made of the step before.
        ScriptedMouseDesktop desktop(s.host, {Point(c.toX + 1, 40), Point(c.toX + 1, 40)});
        desktop.onStep = [&]
        {
            seen.push_back(s.first->getFrame().right);
            const COLORREF pixel = s.host.pixel(c.firstRight + 2, 40);
            // The colour has 16 bits a channel and the pixel 8, hence the shifts. One sighting
            // during the drag is enough, since the first steps may come before the bar has moved.
            feedbackShown =
                feedbackShown || pixel == RGB(feedback.red >> 8, feedback.green >> 8, feedback.blue >> 8);
        };
        s.host.mouseDown(Point(100, 40));
        s.host.mouseUp(Point(c.toX + 1, 40));
        EXPECT_EQ(s.first->getFrame().right, c.firstRight) << c.flags << " to " << c.toX;
        EXPECT_EQ(s.second->getFrame().left, c.firstRight + 4);
        EXPECT_EQ(s.bar->getFrame().left, c.firstRight);
        // Without live dragging the views stay until the release, and a bar
        // of the feedback colour follows the mouse meanwhile.
        if (!(c.flags & USeparatorView::kLive))
        {
            EXPECT_EQ(seen.back(), 99);
            EXPECT_TRUE(feedbackShown) << c.toX;
        }
    }
}

TEST(SeparatorView, ADoubleClickResetsUnlessTheParentKeepsIt)
{
    SideBySide s(USeparatorView::kResetOnDoubleClick | USeparatorView::kLive);
    EXPECT_EQ(s.bar->getResetPosition(), 99);
    s.bar->moveBy(40, true);
    EXPECT_EQ(s.bar->getPosition(), 139);
    EXPECT_EQ(s.first->getFrame().right, 139);
    {
        DoubleClickDesktop desktop(s.host, {});
        // The bar now covers 139 to 143, so the press at 140 hits it. The reset has to bring back
        // both the position 99 and the second view's edge at 103.
        s.host.mouseDown(Point(140, 40));
        s.host.mouseUp(Point(140, 40));
    }
    EXPECT_EQ(s.bar->getPosition(), 99);
    EXPECT_EQ(s.second->getFrame().left, 103);
}

TEST(SeparatorView, ThePositionIsStoredAndRestored)
{
    SideBySide s;
    FAttributes stored;
    s.bar->moveBy(21, true);
    ASSERT_TRUE(s.bar->storeAttributes(&stored));
    // Moving back to 99 first makes sure that the 120 read below comes from the restored
    // attributes and not from the earlier move.
    s.bar->moveBy(-21, true);
    ASSERT_TRUE(s.bar->restoreAttributes(&stored));
    EXPECT_EQ(s.bar->getPosition(), 120);
    EXPECT_EQ(s.first->getFrame().right, 120);
    // A stored position far outside the parent is held to it.
    FAttributes wild;
    // This number does not fit into 32 bits, and it is far beyond the parent's width of 300.
    wild.setInt64("Position", 1LL << 40);
    ASSERT_TRUE(s.bar->restoreAttributes(&wild));
    EXPECT_LE(s.bar->getPosition(), 300);
    FAttributes none;
    // Attributes without a stored position are refused with false.
    EXPECT_FALSE(s.bar->restoreAttributes(&none));
}

TEST(SeparatorView, LinkedStackedBarsMoveTogether)
{
    ViewTestHost host(200, 300);
    auto* a = host.add(new ProbeView(Rect(0, 0, 200, 90)));
    auto* b = host.add(new ProbeView(Rect(0, 95, 200, 190)));
    auto* c = host.add(new ProbeView(Rect(0, 195, 200, 300)));
    const std::uint32_t flags = USeparatorView::kStacked | USeparatorView::kLinked;
    auto* upper = host.add(new USeparatorView(a, b, flags, nullptr));
    auto* lower = host.add(new USeparatorView(b, c, flags, nullptr));
    // Read after both bars are built, because they share the view b and building a bar can move
    // the edges of its views.
    const std::int32_t upperTop = upper->getPosition();
    lower->moveBy(-20, true);
    EXPECT_EQ(upper->getPosition(), upperTop - 20);
    EXPECT_EQ(a->getFrame().bottom, upperTop - 20);
    // Moving the upper one leaves the lower one.
    const std::int32_t lowerTop = lower->getPosition();
    // The link works in one direction here: the lower bar took the upper one along, but the upper
    // one moves alone.
    upper->moveBy(10, true);
    EXPECT_EQ(lower->getPosition(), lowerTop);
}

// A "separated" element of a template puts a bar between each two
// neighbouring views it built, with its style and smallest sizes, after all
// of them; views outside it get none.
TEST(SeparatorView, SeparatedTemplateElementsPutBarsBetweenTheirViews)
{
    ViewTestHost host(400, 100);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(
        "<template name=\"t\" size=\"0,0,400,100\">"
        "<view name=\"before\" size=\"300,0,100,80\"/>"
        "<separated style=\"keep-tl reset-dclick\" min-topleft=\"20\" min-bottomright=\"30\">"
        "<view size=\"0,0,100,80\"/><view size=\"102,0,98,80\"/><view size=\"202,0,98,80\"/>"
        "</separated></template>"))
        << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", nullptr);
    ASSERT_TRUE(top);
    host.add(top);
    const std::vector<UView*> views = top->getSubViews();
    // One view outside the element, three inside and two bars. The indexes used below rely on this
    // count, so the test stops here if it differs.
    ASSERT_EQ(views.size(), 6u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(views[i]->isTypeOf("USeparatorView", true)) << i;
    for (std::size_t i = 0; i < 2; ++i)
    {
        auto* bar = dynamic_cast<USeparatorView*>(views[4 + i]);
        ASSERT_TRUE(bar) << i;
        // Bar 0 stands between views 1 and 2, bar 1 between views 2 and 3. View 0 starts at x 300,
        // just where view 3 ends, and still gets no bar.
        EXPECT_EQ(bar->getFirstView(0), views[1 + i]);
        EXPECT_EQ(bar->getSecondView(0), views[2 + i]);
        EXPECT_EQ(bar->getSeparatorFlags(), USeparatorView::kKeepFirst | USeparatorView::kResetOnDoubleClick);
        EXPECT_EQ(bar->getMinFirst(), 20);
        EXPECT_EQ(bar->getMinSecond(), 30);
    }
}
