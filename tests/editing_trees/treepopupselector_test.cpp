// The tree popup selector: a tree viewer in a selector popup, driven with
// keys and the mouse.

#include "editing/trees/treepopupselector.h"
#include "tests/editing_trees/viewertesting.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Both helpers go straight to the popup that is open at that moment, so they may run only while
// one is up. The tests therefore call them from the step handler, which acts during the selector's
// open().
class TreePopupSelectorTest : public WindowTest
{
protected:
    static void press(std::uint8_t code)
    {
        UKeyCode k;
        k.virtualKey = code;
        UPopupSelector::getOpenPopup()->onKeyDown(k);
    }
    // A press on the row's name (in the popup's coordinates).
    static void click(GTreeViewer* viewer, std::int32_t row)
    {
        // The middle of the row in the viewer's own coordinates. The popup expects its own, so
        // localToWindow has to convert the point before it is sent.
        Point p(60, viewer->rowToY(row) + viewer->getRowHeight() / 2);
        viewer->localToWindow(p);
        UPopupSelector::getOpenPopup()->onMouseMove(p);
        UPopupSelector::getOpenPopup()->onMouseDown(p);
    }
};

// Each case scripts the input that the popup gets while open() runs, then checks the answer, the
// picked position and where the focus ended. Rows count what is visible under the hidden root: B
// is row 1 while A is closed, but with A open row 1 is A1.
TEST_F(TreePopupSelectorTest, PicksTheFocusRowWithKeysOrAPressAndAnswersFalseWithoutAChoice)
{
    struct Case
    {
        const char* name;
        bool withEntries;
        std::function<void(ViewerFixture&)> act;
        bool accepted;
        // Compared only in the cases that accept a choice; the focus name is compared in every
        // case.
        std::int32_t row;
        const char* focus;
    };
    const Case cases[] = {
        {"Down, Down, Return", true,
         [](ViewerFixture&) { press(UKeyCode::kDown), press(UKeyCode::kDown), press(UKeyCode::kReturn); },
         true, 1, "B"},
        {"a folder opened with Right, then Down and Enter", true,
         [](ViewerFixture&) {
             // The first Down focuses A, Right opens it in place, and the second Down therefore
             // reaches A1 instead of B. Enter accepts just as Return does.
             press(UKeyCode::kDown), press(UKeyCode::kRight), press(UKeyCode::kDown), press(UKeyCode::kEnter);
         },
         true, 1, "A1"},
        {"a press on a row, then Return", true,
         [](ViewerFixture& f)
         {
             // The press only moves the focus to C. The popup is still open afterwards, and Return
             // makes the choice.
             click(f.viewer, 2);
             press(UKeyCode::kReturn);
         },
         true, 2, "C"},
        {"Down, then Escape", true, [](ViewerFixture&) { press(UKeyCode::kDown), press(UKeyCode::kEscape); },
         false, 0, "A"},
        {"the focus entry leaves the tree", true,
         [](ViewerFixture& f)
         {
             // Down puts the focus on A, so the removal takes away the very entry that Return
             // would pick. The viewer must hear of the change before Return arrives.
             press(UKeyCode::kDown);
             f.tree->removeEntry(f.a);
             f.tree->changed(1);
             press(UKeyCode::kReturn);
             // Nothing to pick: the popup stays until Escape.
             ASSERT_NE(UPopupSelector::getOpenPopup(), nullptr);
             press(UKeyCode::kEscape);
         },
         false, -1, "(null)"},
        {"an empty tree", false,
         [](ViewerFixture& f)
         {
             press(UKeyCode::kDown);
             // With no entries there is nothing at row 0 to focus, so neither this press nor the
             // Return after it closes the popup.
             click(f.viewer, 0);
             press(UKeyCode::kReturn);
             ASSERT_NE(UPopupSelector::getOpenPopup(), nullptr);
             press(UKeyCode::kEscape);
         },
         false, -1, "(null)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewerFixture f(GTreeViewer::kHideRoot, 0, c.withEntries);
        TreePopupSelector selector(f.viewer, nullptr);
        // Set before open(), which answers only once the script has closed the popup. The
        // references to the case and the fixture stay valid for that whole time.
        handler.step = [&](int) { c.act(f); };
        // Start values that no case expects, so an accepted choice passes only if open() really
        // writes both.
        std::int32_t row = 7;
        std::int32_t column = 7;
        EXPECT_EQ(selector.open(Point(100, 100), row, column, 0), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, 0);
        }
        EXPECT_EQ(f.focusName(), c.focus);
        EXPECT_EQ(UPopupSelector::getOpenPopup(), nullptr);
    }
}

// Asks the selector directly, with no popup open, so the points are in the viewer's coordinates.
// The three entries fill rows 0 to 2, and rowToY(3) is the first position below them.
TEST_F(TreePopupSelectorTest, HitsOnlyRowsAndTakesPressesOnlyOnEntries)
{
    ViewerFixture f;
    TreePopupSelector selector(f.viewer, nullptr);
    std::int32_t row = -1;
    std::int32_t column = -1;
    EXPECT_FALSE(selector.getSelection(row, column));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
    EXPECT_TRUE(selector.hitTest(Point(60, f.viewer->rowToY(2) + 1), row, column));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 0);
    EXPECT_FALSE(selector.hitTest(Point(60, f.viewer->getTopMargin() - 1), row, column));
    EXPECT_FALSE(selector.hitTest(Point(60, f.viewer->rowToY(3)), row, column));
    EXPECT_FALSE(selector.handleClick(Point(60, f.viewer->rowToY(3))));
    // A press on an entry sets the focus, and getSelection, which answered false at the start, now
    // reports that row.
    EXPECT_TRUE(selector.handleClick(Point(60, f.viewer->rowToY(1) + 1)));
    EXPECT_TRUE(selector.getSelection(row, column));
    EXPECT_EQ(row, 1);
}
} // namespace
