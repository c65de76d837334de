/*
 * Checks where an align view puts its sub-views, and when it hides them or changes its own size,
 * for different alignment flags. Most tests add the view to a ViewTestHost, give it ProbeView
 * children and read the frames straight back, with no idle pass, so the layout has to be done by
 * the time addView, setFrame or setSubViewFrame returns. Child frames are relative to the align
 * view. The last test reaches the same view class through a wizard description.
 */
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ualignview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/fcontroller.h"

#include <gtest/gtest.h>

#include <string>

using A = UAlignView;

TEST(AlignView, PlacesItsFirstSubViewAsTheFlagsSay)
{
    struct Case
    {
        std::uint32_t alignment;
        Rect child;
        Rect expected;
    };
    // The view is 200 by 100. A 40 by 20 child is centred at (200 - 40) / 2 = 80 and (100 - 20) /
    // 2 = 40, and right and bottom give 160 and 80. An axis without a flag keeps the child's own
    // coordinate, such as the 7. A child wider than the view gets a negative start: (200 - 300) /
    // 2 = -50.
    const Case cases[] = {
        {A::kHCenter | A::kVCenter, Rect(0, 0, 40, 20), Rect(80, 40, 120, 60)},
        {A::kRight | A::kBottom, Rect(0, 0, 40, 20), Rect(160, 80, 200, 100)},
        {A::kHCenter | A::kRight, Rect(5, 7, 45, 27), Rect(80, 7, 120, 27)}, // centring wins
        {0, Rect(5, 7, 45, 27), Rect(5, 7, 45, 27)},
        {A::kHCenter, Rect(0, 0, 300, 20), Rect(-50, 0, 250, 20)},
        {A::kVCenter, Rect(0, 0, 40, 101), Rect(0, 0, 40, 101)}, // (100 - 101) / 2 truncates to 0
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(300, 200);
        // The view's origin is deliberately not zero: an expected frame that included the 10, 10
        // offset would fail.
        auto* view = host.add(new UAlignView(Rect(10, 10, 210, 110), c.alignment, nullptr));
        auto* child = new ProbeView(c.child);
        view->addView(child);
        EXPECT_EQ(child->getFrame(), c.expected) << "alignment " << c.alignment;
    }
}

TEST(AlignView, KeepsTheAlignmentWhenResizedOrWhenTheChildMovesItself)
{
    ViewTestHost host(300, 200);
    auto* view = host.add(new UAlignView(Rect(0, 0, 200, 100), A::kHCenter | A::kVCenter, nullptr));
    auto* child = new ProbeView(Rect(0, 0, 40, 20));
    view->addView(child);
    // Centred again in 100 by 60: (100 - 40) / 2 = 30 and (60 - 20) / 2 = 20.
    view->setFrame(Rect(0, 0, 100, 60), true);
    EXPECT_EQ(child->getFrame(), Rect(30, 20, 70, 40));
    // Of the requested frame only the size survives. The origin is worked out anew from the flags:
    // (100 - 60) / 2 = 20.
    EXPECT_TRUE(view->setSubViewFrame(child, Rect(0, 0, 60, 20), true));
    EXPECT_EQ(child->getFrame(), Rect(20, 20, 80, 40));
}

TEST(AlignView, HidesAClippedSubViewAndShowsItWhenItFits)
{
    ViewTestHost host(400, 200);
    auto* view = host.add(new UAlignView(Rect(0, 0, 200, 100), A::kHCenter | A::kHideClipped, nullptr));
    auto* child = new ProbeView(Rect(0, 0, 300, 20));
    view->addView(child);
    EXPECT_FALSE(child->hasFlag(UView::kVisible));
    // At 300 the child fits exactly, so equal widths do not count as clipped.
    view->setFrame(Rect(0, 0, 300, 100), true);
    EXPECT_TRUE(child->hasFlag(UView::kVisible));
}

TEST(AlignView, GrowsToItsChildWithResizeToChild)
{
    ViewTestHost host(400, 200);
    // The view starts 100 by 30. The child's 150 widens it, while its 20 is less than 30 and
    // leaves the height alone. Centring then uses the new width, which puts the child at 0.
    auto* view = host.add(new UAlignView(Rect(10, 10, 110, 40), A::kResizeToChild | A::kHCenter, nullptr));
    auto* child = new ProbeView(Rect(0, 0, 150, 20));
    view->addView(child);
    EXPECT_EQ(view->getFrame(), Rect(10, 10, 160, 40)) << "wider, not lower";
    EXPECT_EQ(child->getFrame(), Rect(0, 0, 150, 20));
}

TEST(AlignView, AdjustModeFillsTheRestWithTheSecondOfExactlyTwo)
{
    struct Case
    {
        std::uint32_t alignment;
        int count;
        Rect expectedSecond;
    };
    // A frame that no adjustment here produces, so finding it again proves the view was left
    // alone.
    const Rect untouched(1, 2, 3, 4);
    // The second view starts after the first one's size and ends at the view's far edge. Across,
    // that is the first's width of 50, not its right edge at 57.
    const Case cases[] = {
        {A::kVAdjust, 2, Rect(0, 20, 200, 100)},
        {A::kHAdjust, 2, Rect(50, 0, 200, 100)},
        {A::kHAdjust | A::kVAdjust, 2, Rect(50, 20, 200, 100)},
        {A::kVAdjust, 3, untouched}, // a third view ends adjusting
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(300, 200);
        auto* view = host.add(new UAlignView(Rect(0, 0, 200, 100), c.alignment, nullptr));
        auto* first = new ProbeView(Rect(7, 0, 57, 20));
        view->addView(first);
        ProbeView* last = nullptr;
        // Starts at 1 because the first view is already in. A count below 2 would leave last null
        // for the checks that follow.
        for (int k = 1; k < c.count; ++k)
        {
            last = new ProbeView(untouched);
            view->addView(last);
        }
        EXPECT_EQ(last->getFrame(), c.expectedSecond) << "case " << (&c - cases);
        EXPECT_EQ(first->getFrame(), Rect(7, 0, 57, 20)) << "the first keeps its frame";
    }
}

TEST(AlignView, TellsItsGroupByName)
{
    // This view never joins a host, so the test has to release it itself.
    auto* view = new UAlignView(Rect(0, 0, 10, 10), 3, "buttons");
    EXPECT_TRUE(view->isGroup("buttons"));
    EXPECT_FALSE(view->isGroup("fields"));
    view->setGroup("fields");
    EXPECT_TRUE(view->isGroup("fields"));
    view->release();
    auto* plain = new UAlignView(Rect(0, 0, 10, 10), 3, nullptr);
    EXPECT_FALSE(plain->isGroup("buttons"));
    plain->release();
}

// The descriptions' "align" element becomes an align view with its style and
// group; with "resizeToChild" it takes the size of the row it holds, and
// only the variants whose condition holds are in that row.
TEST(AlignView, TheDescriptionsAlignElementMakesOne)
{
    class Conditions : public FController
    {
    public:
        // Only "hasSecond" holds, so the variant for "hasThird" must add nothing to the row.
        bool supports(const char* name) override { return std::string(name) == "hasSecond"; }
    };
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(
        R"(<template name="t" size="0,0,300,100">
             <align style="hcenter|resizeToChild" group="buttons">
               <rowcol style="horizontal" spacing="0,0,5,0">
                 <view size="0,0,40,20"/>
                 <variant condition="hasSecond"><view size="0,0,40,20"/></variant>
                 <variant condition="hasThird"><view size="0,0,40,20"/></variant>
               </rowcol>
             </align>
           </template>)"))
        << wizard.getErrorText().text8();
    Conditions conditions;
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", &conditions);
    ASSERT_NE(top, nullptr);
    UView* align = top->getFirstSubView();
    ASSERT_NE(align, nullptr);
    // Has to stop the test on a mismatch, since the static_cast that follows is unchecked.
    ASSERT_STREQ(align->className(), "UAlignView");
    auto* view = static_cast<UAlignView*>(align);
    EXPECT_EQ(view->getAlignment(), A::kHCenter | A::kResizeToChild);
    EXPECT_TRUE(view->isGroup("buttons"));
    UView* row = view->getFirstSubView();
    ASSERT_NE(row, nullptr);
    // The unconditional view plus the "hasSecond" variant.
    EXPECT_EQ(row->countSubViews(), 2);
    EXPECT_EQ(view->getFrame().width(), row->getFrame().width());
    top->release();
}
