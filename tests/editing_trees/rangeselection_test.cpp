// Range selection in the tree viewers: Shift-clicks, Shift with the arrow
// keys and drags over the rows. The first entry selected is the anchor of
// the range, whichever way the range grows.

#include "tests/editing_trees/viewertesting.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/viewtesthost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The leaves A to E under a hidden root, in a viewer with multiple
// selection shown in a host window.
class RangeFixture
{
public:
    RangeFixture() : f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect, 0, false)
    {
        for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
            ViewerFixture::leaf(f.tree->insertTitle(f.tree->getRoot(), name, -1));
        f.viewer->addRef();
        host.add(f.viewer);
        host.runIdle();
    }
    ~RangeFixture() { host.window().removeAllViews(); }
    RangeFixture(const RangeFixture&) = delete;
    RangeFixture& operator=(const RangeFixture&) = delete;

    void click(std::int32_t row, std::int32_t modifiers = 0)
    {
        host.click(f.onRow(row), UView::kLeftButton, modifiers);
    }
    // A press on the row that the mouse drags over the rows of the path
    // before the button goes up.
    void drag(std::int32_t row, const std::vector<std::int32_t>& over, std::int32_t modifiers = 0)
    {
        std::vector<Point> path;
        for (std::int32_t at : over)
            path.push_back(f.onRow(at));
        ScriptedMouseDesktop desktop(host, path);
        host.mouseDown(f.onRow(row), UView::kLeftButton, modifiers);
        host.mouseUp(path.empty() ? f.onRow(row) : path.back(), UView::kLeftButton, modifiers);
    }

    ViewTestHost host{200, 150};
    ViewerFixture f;
};

constexpr std::int32_t kShift = UKeyCode::kShift;
constexpr std::int32_t kCtrl = UKeyCode::kControl;

// Rows A B C D E: the selection in the order added after each step.
TEST(RangeSelectionTest, ShiftClicksRangeFromTheFirstSelectedRow)
{
    struct Step
    {
        std::int32_t row;
        std::int32_t modifiers;
        const char* selected;
        const char* focus;
    };
    const Step steps[] = {
        {2, 0, "C", "C"},
        {0, kShift, "C B A", "A"}, // upwards: the anchor C stays first
        {3, kShift, "C D", "D"},   // a second Shift-click ranges from C again
        {1, kShift, "C B", "B"},
    };
    RangeFixture r;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.selected);
        r.click(step.row, step.modifiers);
        EXPECT_EQ(r.f.selectedNames(), step.selected);
        EXPECT_EQ(r.f.focusName(), step.focus);
    }
}

// After a Shift-click upwards the clicked row is the moving end: Shift with
// the arrows moves it and never deselects the anchor.
TEST(RangeSelectionTest, ShiftArrowsAfterAShiftClickMoveTheClickedEnd)
{
    RangeFixture r;
    r.click(2);
    r.click(0, kShift);
    struct Step
    {
        std::uint8_t key;
        const char* selected;
    };
    const Step steps[] = {
        {UKeyCode::kUp, "C B A"}, // nothing above the first row
        {UKeyCode::kDown, "C B"},
        {UKeyCode::kDown, "C"},
        {UKeyCode::kDown, "C D"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.selected);
        r.f.key(step.key, UKeyCode::kShift);
        EXPECT_EQ(r.f.selectedNames(), step.selected);
    }
}

// A Shift range keeps the rows inside it that were selected before, even
// when the drag shrinks the range past them; rows the drag leaves that were
// not selected before leave the selection.
TEST(RangeSelectionTest, DraggingAShiftRangeKeepsRowsSelectedBefore)
{
    RangeFixture r;
    r.click(0);
    r.click(2, kCtrl);
    ASSERT_EQ(r.f.selectedNames(), "A C");
    r.drag(4, {3, 2, 1}, kShift);
    EXPECT_EQ(r.f.selectedNames(), "A C B");
    EXPECT_EQ(r.f.focusName(), "B");
}

// A drag from an unselected row ranges from it, both ways, and turns round
// when it passes back over it.
TEST(RangeSelectionTest, ADragRangesFromThePressedRowBothWays)
{
    RangeFixture r;
    r.drag(1, {2, 3});
    EXPECT_EQ(r.f.selectedNames(), "B C D");
    r.click(4);
    r.drag(3, {2, 1, 0});
    EXPECT_EQ(r.f.selectedNames(), "D C B A");
    r.click(4);
    r.drag(2, {1, 2, 3, 4});
    EXPECT_EQ(r.f.selectedNames(), "C D E");
}

// Without an informer that mixes depths, a drag selects only rows of the
// pressed row's depth, whatever the depth of the row under the mouse.
TEST(RangeSelectionTest, ADragSelectsOnlyRowsOfThePressedRowsDepth)
{
    struct Case
    {
        std::int32_t options;
        const char* selected;
    };
    const Case cases[] = {
        {0, "B"},
        {GTreeInformer::kMixedSelection, "B A2 A1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selected);
        ViewTestHost host(200, 150);
        ViewerFixture f(GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect, c.options);
        f.viewer->addRef();
        host.add(f.viewer);
        f.select(u"A");
        f.key(0, 0, u'+');
        ASSERT_EQ(f.rowNames(), "A A1 A2 B C");
        {
            ScriptedMouseDesktop desktop(host, {f.onRow(2), f.onRow(1)});
            host.mouseDown(f.onRow(3));
            host.mouseUp(f.onRow(1));
        }
        EXPECT_EQ(f.selectedNames(), c.selected);
        host.window().removeAllViews();
    }
}
} // namespace
