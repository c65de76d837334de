/*
 * Drives a matrix view, a table of rows and columns, through a test host window. Clicks, keys and
 * scripted drags go in through the host; the results are read from the view's selection and focus
 * cell and from what a recording definition logged. That definition stands between the view and
 * its data: the view asks it to draw cells, offers it clicks and can leave the selection to it.
 * Painting waits for the host's idle run, so tests that look at drawn cells or pixels run it first
 * and clear the log of earlier paints. The last tests cover the companion view for selecting all
 * or no rows and the actions that act as keys.
 */
#include "base/bitset.h"
#include "base/fstring.h"
#include "base/sharedref.h"
#include "base/upoint.h"
#include "tests/ui_controls/matrixtestdef.h"
#include "tests/ui_controls/recordingmenu.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "tests/ui_values/testaction.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucolumnview.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/controls/uscale.h"
#include "ui/controls/uselectallnoneview.h"
#include "ui/graphics/ubitmap.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr std::uint64_t kSelectStyle = UMatrixView::kSelect | UScrollView::kBorder;

// Three columns of 40, 50 and 60 pixels, numbered 0..2.
UColumnList* threeColumns(std::uint16_t flags = UColumnList::kMove | UColumnList::kSize)
{
    auto* list = new UColumnList(flags);
    list->addColumn(40, u"One");
    list->addColumn(50, u"Two");
    list->addColumn(60, u"Three");
    return list;
}

// A window with a matrix view of 10 rows on a recording definition.
struct MatrixFixture
{
    // The columns take 150 pixels and a row 16, so by default the frame leaves room to the right
    // of the last column.
    explicit MatrixFixture(std::uint64_t style, std::uint32_t matrixFlags = 0, std::int32_t rows = 10,
                           Rect frame = Rect(10, 10, 230, 130))
        : host(300, 200), def(new RecordingMatrixDef)
    {
        // The view takes over the reference that came with new. The fixture adds its own to keep
        // def readable, and the destructor gives it back before host, a member, is torn down with
        // the view.
        def->addRef();
        view = host.add(new UMatrixView(frame, style, def, threeColumns(), 16, matrixFlags));
        view->setRowCount(rows);
        host.runIdle();
    }
    ~MatrixFixture() { def->release(); }

    // The middle of a cell (visible column index, row) in window
    // coordinates.
    Point cell(std::int32_t visibleColumn, std::int32_t row)
    {
        Rect r;
        EXPECT_TRUE(view->getCellRect(visibleColumn, row, r));
        // The rectangle is in the cell area's coordinates, hence the conversion below. Cell (1, 5)
        // spans 40 to 90 across and 80 to 96 down, so its middle is (65, 88) before the
        // conversion.
        Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        view->getCellArea()->localToWindow(p);
        return p;
    }
    std::vector<std::int32_t> selected()
    {
        // Asks the view row by row instead of reading its bits, so the rows come in ascending
        // order whatever order they were selected in.
        std::vector<std::int32_t> rows;
        for (std::int32_t row = 0; row < view->getRowCount(); ++row)
            if (view->isRowSelected(row))
                rows.push_back(row);
        return rows;
    }
    // Keys go to the view that has the focus, and it is the cell area inside the matrix view that
    // handles them.
    void focusCells() { ViewDesktop::get().takeFocusView(view->getCellArea()); }

    ViewTestHost host;
    RecordingMatrixDef* def;
    UMatrixView* view = nullptr;
};

using Rows = std::vector<std::int32_t>;

TEST(MatrixView, WithoutAColumnListItShowsOneColumnOf100Pixels)
{
    ViewTestHost host(300, 200);
    auto* view = host.add(new UMatrixView(Rect(10, 10, 210, 110), UScrollView::kTitle, nullptr, nullptr, 16));
    ASSERT_EQ(view->getColumnCount(), 1);
    EXPECT_EQ(view->getColumnList()->getColumnAt(0)->getWidth(), 100);
    ASSERT_NE(view->getColumnView(), nullptr);
    EXPECT_EQ(view->getColumnView()->getColumnList(), view->getColumnList());
    EXPECT_TRUE(view->extendsLastColumn()) << "one visible column";
    // The title of the view becomes the title of the one column it made for itself.
    view->setTitle(u"Ports");
    EXPECT_EQ(std::u16string(view->getColumnList()->getColumnAt(0)->getTitle().text16()), u"Ports");
}

TEST(MatrixView, TheDefinitionIsInstalledAndLetGo)
{
    auto* first = new RecordingMatrixDef;
    // Keeps first readable after the view has let it go and after the host is destroyed at the end
    // of the block.
    first->addRef();
    {
        ViewTestHost host(300, 200);
        auto* view = host.add(new UMatrixView(Rect(0, 0, 200, 100), 0, first, nullptr, 16));
        EXPECT_EQ(first->getView(), view);
        auto* second = new RecordingMatrixDef;
        // Replacing the definition tells the old one that it has no view before the test goes on,
        // so it cannot keep a pointer to a view that no longer uses it.
        view->setMatrixDef(second);
        EXPECT_EQ(first->getView(), nullptr);
        EXPECT_EQ(second->getView(), view);
        EXPECT_EQ(first->getTextWidth(u"x", false), 0) << "no view, no width";
        EXPECT_GT(second->getTextWidth(u"x", false), 0);
    }
    // The view is destroyed by now, so the first entry is only compared with itself. What counts
    // is that exactly two calls came, the second with null.
    EXPECT_EQ(first->views, (std::vector<UMatrixView*>{first->views[0], nullptr}));
    first->release();
}

TEST(MatrixView, RowCountsAndSelectAlways)
{
    // Starts with no rows, so that the call below is the first fill. With the fixture's usual 10
    // rows it would already have happened.
    MatrixFixture f(kSelectStyle | UMatrixView::kSelectAlways, 0, 0);
    f.view->setRowCount(5);
    EXPECT_EQ(f.selected(), Rows{0}) << "the first fill selects row 0";
    f.view->deselectAll();
    f.view->selectRow(4);
    // Row 4 no longer exists with 2 rows. As one row has to stay selected, the selection moves to
    // the last one, 2 - 1 = 1.
    f.view->setRowCount(2);
    EXPECT_EQ(f.selected(), Rows{1}) << "the selected row went: the new last row";
    // A negative count is ignored and the 2 rows stay.
    f.view->setRowCount(-1);
    EXPECT_EQ(f.view->getRowCount(), 2);
}

TEST(MatrixView, SelectingRows)
{
    MatrixFixture exclusive(kSelectStyle | UMatrixView::kExclusive);
    exclusive.view->selectRow(2);
    exclusive.view->selectRow(5);
    EXPECT_EQ(exclusive.selected(), Rows{5});
    // An exclusive view holds one selected row at most, so selecting all of the rows 0 to 9 ends
    // with row 9 alone.
    exclusive.view->selectAll();
    EXPECT_EQ(exclusive.selected(), Rows{9});
    exclusive.view->selectRow(10);
    exclusive.view->selectRow(-1);
    EXPECT_EQ(exclusive.selected(), Rows{9}) << "rows outside are ignored";

    MatrixFixture many(kSelectStyle);
    ValueRecorder dependent;
    many.view->addDependent(&dependent);
    many.view->selectAll();
    EXPECT_EQ(many.selected().size(), 10u);
    // Has announcements that are still waiting delivered before the recorder is read.
    ValueRecorder::flush();
    EXPECT_FALSE(dependent.senders.empty()) << "selection changes are announced";
    // The recorder is declared after the fixture and so destroyed before it. It has to be taken
    // off the view first, or the view would keep a pointer to a dead object.
    many.view->removeDependent(&dependent);
    many.view->deselectAll();
    EXPECT_TRUE(many.selected().empty());
    EXPECT_EQ(many.view->getFocusRow(), -1);
}

TEST(MatrixView, DeselectingTheFocusRowClearsIt)
{
    MatrixFixture f(kSelectStyle);
    f.view->selectRow(3);
    EXPECT_EQ(f.view->getFocusRow(), 3) << "the first selection becomes the focus row";
    f.view->selectRow(6);
    EXPECT_EQ(f.view->getFocusRow(), 3);
    // The focus row becomes -1 and does not move on to row 6, although row 6 is still selected.
    f.view->deselectRow(3);
    EXPECT_EQ(f.view->getFocusRow(), -1);
}

TEST(MatrixView, TheDefinitionKeepsTheSelectionWhenAsked)
{
    // With kDefinitionSelection the view reports each change to these methods and asks
    // isRowSelected for the answer, so this set is the only record of the selection.
    struct KeepingDef : RecordingMatrixDef
    {
        bool rowSelected(std::int32_t row) override
        {
            rows.insert(row);
            return true;
        }
        bool rowDeselected(std::int32_t row) override
        {
            rows.erase(row);
            return true;
        }
        bool isRowSelected(std::int32_t row) override { return rows.count(row) != 0; }
        std::set<std::int32_t> rows;
    };
    ViewTestHost host(300, 200);
    auto* def = new KeepingDef;
    auto* view = host.add(new UMatrixView(
        Rect(0, 0, 200, 100), kSelectStyle | UMatrixView::kDefinitionSelection, def, nullptr, 16));
    view->setRowCount(4);
    view->selectRow(2);
    EXPECT_EQ(def->rows, (std::set<std::int32_t>{2}));
    EXPECT_TRUE(view->isRowSelected(2));
    // The search for the first selected row has to go through the definition as well, because the
    // view's own bits are empty.
    EXPECT_EQ(view->getFirstSelected(), 2);
    EXPECT_TRUE(view->getSelection().isEmpty()) << "the view keeps no bits of its own";

    // A bare definition answers every row as selected only in this mode.
    auto* bare = host.add(new UMatrixView(Rect(0, 100, 200, 200), UMatrixView::kDefinitionSelection,
                                          new UMatrixDef, nullptr, 16));
    bare->setRowCount(2);
    EXPECT_TRUE(bare->isRowSelected(1));
    // Without kDefinitionSelection the view goes by its own bits, which are empty here, whatever
    // the bare definition would answer.
    auto* plain =
        host.add(new UMatrixView(Rect(200, 0, 300, 100), kSelectStyle, new UMatrixDef, nullptr, 16));
    plain->setRowCount(2);
    EXPECT_FALSE(plain->isRowSelected(1));
}

TEST(MatrixView, CellsUnderPoints)
{
    MatrixFixture f(0, 0, 3);
    UMatrixClient* area = f.view->getCellArea();
    // Column 0 covers x 0 to 39, column 1 40 to 89 and column 2 90 to 149. Point (45, 20) is in
    // column 1 and row 20 / 16 = 1. The two misses use the first pixel outside: x = 150 and y = 3
    // * 16 = 48.
    const struct
    {
        Point local;
        bool hit;
        std::int32_t column;
        std::int32_t row;
    } cases[] = {
        {{5, 5}, true, 0, 0},    {{45, 20}, true, 1, 1},
        {{149, 40}, true, 2, 2}, {{150, 40}, false, 0, 0}, // right of the last column: all outputs 0
        {{5, 48}, false, 7, 7},                            // below the rows: outputs untouched
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.local.x << "," << c.local.y);
        // 7 is no valid column or row here, so it shows whether an output was written. Since a
        // miss may leave 0 or the old value, a caller must check the result before using the
        // outputs.
        std::int32_t column = 7;
        std::int32_t row = 7;
        Rect cell;
        EXPECT_EQ(area->getCellAt(c.local, column, row, cell), c.hit);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

TEST(MatrixView, HiddenAndReorderedColumnsAreHitAndDrawnByNumber)
{
    MatrixFixture f(0, 0, 2);
    f.view->getColumnList()->findColumn(1)->setFlag(UColumn::kVisible, false);
    // The order is now 2, 0, 1, and with column 1 hidden only 2 and 0 are shown.
    ASSERT_TRUE(f.view->getColumnList()->moveColumn(2, 0));
    // The edits above were made on the list itself; this announces them to the view.
    f.view->getColumnList()->changed(1);
    // Drops the cells logged by the fixture's first paint, which still had the old order.
    f.def->drawn.clear();
    f.view->getCellArea()->invalidate();
    f.host.runIdle();
    std::vector<std::int32_t> firstRowColumns;
    for (const auto& cell : f.def->drawn)
        if (cell.row == 0)
            firstRowColumns.push_back(cell.column);
    EXPECT_EQ(firstRowColumns, (std::vector<std::int32_t>{2, 0}));
    std::int32_t column = -1;
    std::int32_t row = -1;
    Rect cell;
    // Column 2 covers x 0 to 59 and column 0 follows from 60 to 99, so x = 65 hits column 0. The
    // result is the column's number and not its visible position, which is 1.
    ASSERT_TRUE(f.view->getCellArea()->getCellAt(Point(65, 5), column, row, cell));
    EXPECT_EQ(column, 0) << "column 0 now lies right of column 2 (60 wide)";
}

TEST(MatrixView, AFullDrawStepsThroughEveryRowAboveTheDrawnArea)
{
    // 30 rows need 480 pixels and the frame is 100 high, so reaching row 20 has to scroll.
    MatrixFixture f(UScrollView::kVScroll, 0, 30, Rect(10, 10, 230, 110));
    f.view->makeCellVisible(0, 20);
    f.host.runIdle();
    f.def->drawn.clear();
    // The counters start again after the scrolling has been painted, so that they cover a single
    // draw.
    f.def->begun = f.def->stepped = f.def->ended = 0;
    f.view->getCellArea()->invalidate();
    f.host.runIdle();
    ASSERT_FALSE(f.def->drawn.empty());
    EXPECT_GT(f.def->drawn.front().row, 0) << "the view scrolled down";
    EXPECT_EQ(f.def->begun, 1);
    EXPECT_EQ(f.def->ended, 1);
    // Rows count from 0, so a draw that ends with row 25 needs at least 26 steps. A definition can
    // therefore walk its rows in order from the first, even when the drawing starts further down.
    EXPECT_GE(f.def->stepped, f.def->drawn.back().row + 1) << "rows above the area are stepped over";
}

TEST(MatrixView, ClicksSelect)
{
    const struct
    {
        const char* what;
        // style joins kSelectStyle in the view's 64-bit style, while flags is the separate 32-bit
        // argument at the end of the constructor. UMatrixView has constants for both, and one put
        // in the wrong field would be read as some other bit.
        std::uint64_t style;
        std::uint32_t flags;
        Rows before;
        std::int32_t modifiers;
        std::int32_t row;
        Rows after;
    } cases[] = {
        {"plain click", 0, 0, {1, 2}, 0, 5, {5}},
        {"shift extends from the anchor", 0, 0, {2}, UKeyCode::kShift, 5, {2, 3, 4, 5}},
        {"shift without an anchor is a plain click", 0, 0, {}, UKeyCode::kShift, 4, {4}},
        {"control adds", 0, 0, {2}, UKeyCode::kControl, 5, {2, 5}},
        {"control removes", 0, 0, {2, 5}, UKeyCode::kControl, 5, {2}},
        {"control keeps the only row of exclusive selectAlways",
         UMatrixView::kExclusive | UMatrixView::kSelectAlways,
         0,
         {0},
         UKeyCode::kControl,
         0,
         {0}},
        {"toggling selects", 0, UMatrixView::kToggleSelection, {2}, 0, 5, {2, 5}},
        {"toggling deselects", 0, UMatrixView::kToggleSelection, {2, 5}, 0, 5, {2}},
        {"toggling clears first",
         0,
         UMatrixView::kToggleSelection | UMatrixView::kToggleClears,
         {2},
         0,
         5,
         {5}},
        {"click selection replaces", UMatrixView::kClickSelection, 0, {1, 2}, 0, 6, {6}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MatrixFixture f(kSelectStyle | c.style, c.flags);
        // Each case starts without a selection, so the shift click with no rows before it finds no
        // anchor.
        f.view->deselectAll();
        for (std::int32_t row : c.before)
            f.view->selectRow(row);
        f.host.click(f.cell(1, c.row), UView::kLeftButton, c.modifiers);
        EXPECT_EQ(f.selected(), c.after);
    }
}

TEST(MatrixView, AClickBelowTheRowsClearsOnlyWithKeepOnClick)
{
    const struct
    {
        std::uint64_t style;
        bool clears;
    } cases[] = {
        {0, false},
        {UMatrixView::kKeepOnClick, true},
        {UMatrixView::kKeepOnClick | UMatrixView::kSelectAlways, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        MatrixFixture f(kSelectStyle | c.style, 0, 3);
        f.view->selectRow(1);
        Point below = f.cell(0, 2);
        // The middle of row 2 is at 40 and the rows end at 48, so 20 more gives 60: below the last
        // row but still inside the cell area.
        below.y += 20;
        f.host.click(below);
        // With both styles set, the need for a selected row wins over the clearing click and row 1
        // stays.
        EXPECT_EQ(f.selected().empty(), c.clears);
        ASSERT_FALSE(f.def->clicked.empty());
        EXPECT_EQ(f.def->clicked.back().row, -1) << "the definition hears a click outside the cells";
    }
}

TEST(MatrixView, DraggingSelectsTheRowsPassed)
{
    MatrixFixture f(kSelectStyle);
    // The pointer jumps from row 3 to row 5 and returns to 4. The selection is the whole range
    // from the pressed row to the pointer, so row 4 is not missed by the jump and row 5 is dropped
    // again.
    ScriptedMouseDesktop desktop(f.host, {f.cell(0, 3), f.cell(0, 5), f.cell(0, 4)});
    f.host.mouseDown(f.cell(0, 2));
    f.host.mouseUp(f.cell(0, 4));
    EXPECT_EQ(f.selected(), (Rows{2, 3, 4})) << "the move back left row 5";
    // The drag state has to end with the button, or later moves would go on selecting.
    EXPECT_FALSE(f.view->isDragSelecting());
}

TEST(MatrixView, KeysMoveTheSelection)
{
    const struct
    {
        const char* what;
        std::uint64_t style;
        Rows before;
        std::uint8_t key;
        std::uint8_t modifiers;
        Rows after;
    } cases[] = {
        {"down", 0, {3}, UKeyCode::kDown, 0, {4}},
        {"up", 0, {3}, UKeyCode::kUp, 0, {2}},
        {"down from nothing", 0, {}, UKeyCode::kDown, 0, {0}},
        {"end", 0, {3}, UKeyCode::kEnd, 0, {9}},
        {"home", 0, {3}, UKeyCode::kHome, 0, {0}},
        {"shift down extends", 0, {3}, UKeyCode::kDown, UKeyCode::kShift, {3, 4}},
        {"shift up extends", 0, {3}, UKeyCode::kUp, UKeyCode::kShift, {2, 3}},
        {"exclusive ignores shift", UMatrixView::kExclusive, {3}, UKeyCode::kDown, UKeyCode::kShift, {4}},
        {"down stops at the end", 0, {9}, UKeyCode::kDown, 0, {9}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MatrixFixture f(kSelectStyle | c.style);
        // This also sets the focus row to -1, so in the case without rows Down has nothing to
        // start from and lands on row 0.
        f.view->deselectAll();
        for (std::int32_t row : c.before)
            f.view->selectRow(row);
        f.focusCells();
        // The key counts as handled even when the selection cannot move, as with Down on row 9.
        EXPECT_TRUE(f.host.key(c.key, 0, c.modifiers));
        EXPECT_EQ(f.selected(), c.after);
    }
}

TEST(MatrixView, KeyboardNavigationScrollsTheSelectionIntoView)
{
    MatrixFixture f(kSelectStyle | UScrollView::kVScroll, 0, 40, Rect(10, 10, 230, 110));
    f.view->selectRow(0);
    f.focusCells();
    EXPECT_TRUE(f.host.key(UKeyCode::kEnd));
    f.host.runIdle();
    EXPECT_EQ(f.selected(), Rows{39});
    Rect visible;
    f.view->getCellArea()->getVisibleRect(visible);
    // Row 40 is one past the last, so its top is the bottom edge of row 39: 40 * 16 = 640.
    EXPECT_GE(visible.bottom, f.view->getRowTop(40)) << "the last row is shown";
    EXPECT_GT(f.view->getScrollY(), 0);
}

TEST(MatrixView, PaintingTheFocusCellAsksForNoFurtherPaint)
{
    MatrixFixture f(UMatrixView::kCellFocus);
    f.focusCells();
    f.view->getCellArea()->invalidate();
    f.host.runIdle();
    // If drawing the focus mark invalidated the view, every paint would ask for the next and the
    // window would never come to rest.
    EXPECT_FALSE(f.host.window().hasInvalidArea());
}

TEST(MatrixView, TheFocusCellMovesAndSkipsRefusedCells)
{
    MatrixFixture f(UMatrixView::kCellFocus);
    // With kCellFocus the focus starts in the first cell as soon as there are rows; nothing needs
    // to be clicked or selected.
    EXPECT_EQ(f.view->getFocusColumn(), 0);
    EXPECT_EQ(f.view->getFocusRow(), 0);
    f.focusCells();
    // The pair is column, then row: only column 1 of row 0 refuses the focus.
    f.def->refused = {{1, 0}};
    EXPECT_TRUE(f.host.key(UKeyCode::kRight));
    EXPECT_EQ(f.view->getFocusColumn(), 2) << "column 1 of row 0 is refused";
    EXPECT_TRUE(f.host.key(UKeyCode::kRight));
    EXPECT_EQ(f.view->getFocusColumn(), 0) << "wraps to the next row";
    EXPECT_EQ(f.view->getFocusRow(), 1);
    // Left undoes the wrap: from column 0 of row 1 it goes back to the last column of row 0.
    EXPECT_TRUE(f.host.key(UKeyCode::kLeft));
    EXPECT_EQ(f.view->getFocusColumn(), 2);
    EXPECT_EQ(f.view->getFocusRow(), 0);
    EXPECT_TRUE(f.host.key(UKeyCode::kDown));
    EXPECT_TRUE(f.host.key(UKeyCode::kDown));
    EXPECT_EQ(f.view->getFocusRow(), 2);

    // Return offers the focus cell to the definition like a click, and the last argument of
    // cellClicked tells it that a key was used.
    f.host.key(UKeyCode::kReturn);
    ASSERT_FALSE(f.def->clicked.empty());
    EXPECT_EQ(f.def->clicked.back().column, 2);
    EXPECT_EQ(f.def->clicked.back().row, 2);
    EXPECT_TRUE(f.def->clickedByKey.back());
}

TEST(MatrixView, LeftInTheFirstColumnLetsTheFocusLeaveAndTheNeighbourPicksTheRow)
{
    ViewTestHost host(400, 200);
    auto* leftDef = new RecordingMatrixDef;
    auto* rightDef = new RecordingMatrixDef;
    const std::uint64_t style = kSelectStyle | UMatrixView::kExclusive;
    // Each view lets the focus out only on the side facing its neighbour: this one to the right,
    // the other to the left.
    auto* left = host.add(
        new UMatrixView(Rect(0, 0, 180, 160), style, leftDef, threeColumns(), 16, UMatrixView::kLeaveRight));
    auto* right = host.add(new UMatrixView(Rect(200, 0, 380, 160), style, rightDef, threeColumns(), 16,
                                           UMatrixView::kLeaveLeft));
    left->setRowCount(8);
    right->setRowCount(8);
    right->selectRow(3);
    right->setFocusColumn(0);
    ViewDesktop::get().takeFocusView(right->getCellArea());
    // The unhandled key leaves it to others to move the focus. The test does that by hand in the
    // next step.
    EXPECT_FALSE(host.key(UKeyCode::kLeft)) << "the key is not consumed";
    ViewDesktop::get().takeFocusView(left->getCellArea());
    // Both views start at the same height and are not scrolled, so the same height means the same
    // row number, 3. The left view had no selection of its own before.
    EXPECT_TRUE(left->isRowSelected(3)) << "the row at the same height";
    EXPECT_EQ(leftDef->activated, Rows{3});
}

TEST(MatrixView, TypingSelectsTheRowWhoseTextStartsSo)
{
    MatrixFixture f(kSelectStyle | UMatrixView::kKeySelection | UMatrixView::kExclusive);
    f.def->rowTexts = {u"Alpha", u"Beta", u"Bravo", u"Charlie"};
    // Cuts the fixture's 10 rows to 4, so that each row has a text.
    f.view->setRowCount(4);
    f.focusCells();
    // Beta and Bravo both start with "b"; the first of them, row 1, is taken.
    f.host.type(u"b");
    EXPECT_EQ(f.selected(), Rows{1});
    // Letters typed one after the other add up: "br" no longer fits Beta and moves on to Bravo in
    // row 2.
    f.host.type(u"r");
    EXPECT_EQ(f.selected(), Rows{2});
    f.host.type(u"c");
    EXPECT_EQ(f.selected(), Rows{3}) << "no row continues \"brc\": a new prefix";
}

TEST(MatrixView, EditingInACell)
{
    struct EditingDef : RecordingMatrixDef
    {
        // Opens an editor in columns 0 and 1 of rows 0 and 1 and refuses the other cells. The
        // result tells the view whether the cell was taken, which decides whether a walk with Tab
        // stops there.
        bool cellClicked(const Rect& rect, std::int32_t column, std::int32_t row, bool byKey) override
        {
            RecordingMatrixDef::cellClicked(rect, column, row, byKey);
            if (column == 2 || row > 1)
                return false;
            view->openEditControl(rect, u"text", &edits, 5, 0);
            return true;
        }
        // A member of the definition and not a local of cellClicked, because the editor stays open
        // after that call has returned.
        ValueRecorder edits;
    };
    ViewTestHost host(300, 200);
    auto* def = new EditingDef;
    auto* view = host.add(new UMatrixView(
        Rect(10, 10, 230, 130), UMatrixView::kCellFocus | UScrollView::kBorder, def, threeColumns(), 16));
    view->setRowCount(3);
    ViewDesktop::get().takeFocusView(view->getCellArea());
    // The focus cell is (0, 0), so Return leads to cellClicked, which opens the editor; the editor
    // then takes the focus.
    host.key(UKeyCode::kReturn);
    UView* editor = view->getCellView();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(host.focus(), editor);

    // Tab walks on: column 1 opens an editor again, then column 2 refuses
    // and the walk goes on to the next row.
    host.key(UKeyCode::kTab);
    EXPECT_EQ(view->getFocusColumn(), 1);
    // Moving on replaces the editor, so the view is asked again; the pointer kept above must not
    // be used after Tab.
    ASSERT_NE(view->getCellView(), nullptr);
    // From column 1 of row 0 the walk tries column 2, is refused, and stops at column 0 of row 1,
    // which the definition accepts.
    host.key(UKeyCode::kTab);
    EXPECT_EQ(view->getFocusRow(), 1);
    EXPECT_EQ(view->getFocusColumn(), 0);
    ASSERT_NE(view->getCellView(), nullptr);

    // A column list change closes the editor.
    view->getColumnList()->changed(1);
    EXPECT_EQ(view->getCellView(), nullptr);
}

TEST(MatrixView, TabFromTheLastCellStopsWhereItStarted)
{
    MatrixFixture f(UMatrixView::kCellFocus, 0, 2);
    f.view->setFocusRow(1);
    f.view->setFocusColumn(2);
    Rect cell;
    ASSERT_TRUE(f.view->getCellRect(2, 1, cell));
    // Opened directly and not through a click, so the test does not depend on the definition
    // accepting the cell.
    f.view->openEditControl(cell, u"x", nullptr, 0, 0);
    ASSERT_NE(f.view->getCellView(), nullptr);
    // No cell follows column 2 of row 1, the last of 2 rows. The walk ends without a new editor,
    // the old one closes and the focus cell stays.
    f.host.key(UKeyCode::kTab);
    EXPECT_EQ(f.view->getFocusRow(), 1);
    EXPECT_EQ(f.view->getFocusColumn(), 2);
    EXPECT_EQ(f.view->getCellView(), nullptr);
}

TEST(MatrixView, TheLastColumnFollowsTheViewsWidth)
{
    MatrixFixture f(UScrollView::kTitle | UMatrixView::kExtendLastColumn, 0, 3, Rect(0, 0, 200, 100));
    UColumn* last = f.view->getColumnList()->getColumnAt(2);
    last->setMinWidth(60);
    f.view->setFrame(Rect(0, 0, 260, 100), true);
    // The first two columns keep 40 + 50 = 90 pixels, so the last gets 260 - 90 = 170. In the 100
    // pixel view below only 10 would be left, and the smallest width of 60 wins; the columns are
    // then wider than the view.
    EXPECT_EQ(last->getWidth(), 170) << "the columns fill the wider view";
    EXPECT_EQ(f.view->getColumnList()->getTotalWidth(), 260);
    f.view->setFrame(Rect(0, 0, 100, 100), true);
    EXPECT_EQ(last->getWidth(), 60) << "never below its smallest width";
}

TEST(MatrixView, TheDragImageHoldsAtMostTwentyRows)
{
    MatrixFixture f(kSelectStyle, 0, 30);
    // Without selected rows there is nothing to drag, so callers must expect null.
    EXPECT_EQ(f.view->createDragImage(), nullptr);
    // Selects 25 rows, 5 more than the image takes.
    for (std::int32_t row = 0; row < 25; ++row)
        f.view->selectRow(row);
    f.def->drawn.clear();
    UBitmap* image = f.view->createDragImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getHeight(), 20 * f.view->getRowHeight());
    // One cell for each of the 20 rows: only the first column goes into the image.
    ASSERT_EQ(f.def->drawn.size(), 20u);
    EXPECT_EQ(f.def->drawn.back().row, 19);
    EXPECT_EQ(f.def->drawn.back().column, 0);
    // The caller owns the image and has to release it.
    image->release();
}

TEST(MatrixView, Picture)
{
    UColumnList* list = threeColumns(UColumnList::kSort);
    list->setSortingColumn(1);
    ViewTestHost host(320, 200);
    auto* def = new RecordingMatrixDef;
    auto* view = host.add(new UMatrixView(Rect(10, 10, 310, 190),
                                          kSelectStyle | UScrollView::kTitle | UScrollView::kVScroll |
                                              UMatrixView::kHLines | UMatrixView::kVLines |
                                              UMatrixView::kCellFocus | UMatrixView::kFocusMarkAlways,
                                          def, list, 16, UMatrixView::kStripedRows));
    view->setRowCount(14);
    view->selectRow(2);
    view->selectRow(3);
    view->setFocusRow(5);
    view->setFocusColumn(1);
    host.runIdle();
    // The file is for looking at. The test itself checks only that it was written and that the
    // selection colour shows in the right rows.
    EXPECT_TRUE(host.writePng(u"matrix_view.png"));
    // The selection fill lies under the selected rows only.
    Rect selectedCell;
    ASSERT_TRUE(view->getCellRect(2, 2, selectedCell));
    Point inSelection(selectedCell.right - 4, selectedCell.top + 3);
    view->getCellArea()->localToWindow(inSelection);
    // Two rows further down is row 4. Row 3 would not do because it is selected too, and an even
    // distance keeps alternating stripes from causing the difference in colour.
    Point outside(inSelection.x, inSelection.y + 2 * view->getRowHeight());
    EXPECT_NE(host.pixel(inSelection.x, inSelection.y), host.pixel(outside.x, outside.y));
}
} // namespace

// The companion view adds "Select All" and "Select None" after what the
// menu holds, enables each while it would change something, and selects
// the matrix view's rows or the bits it was given.
TEST(SelectAllNoneView, SelectsAllOrNoRowsFromTheContextMenu)
{
    RecordingMenus menus;
    MatrixFixture f(kSelectStyle);
    // With null instead of a bit set the companion works on the rows of the matrix view.
    auto* companion = new USelectAllNoneView(f.view, nullptr);
    EXPECT_EQ(companion->getFrame().width(), f.view->getWidth());
    f.view->addView(companion);

    SharedRef<RecordingMenu> menu(new RecordingMenu);
    menu->items.push_back("Copy/5");
    SharedRef<UPoint> where(new UPoint(1, 1));
    FMessage contextMenu("ContextMenu");
    contextMenu.setObject("Menu", menu.get(), false);
    contextMenu.setObject("Where", where.get(), false);
    EXPECT_EQ(companion->receiveMessage(&contextMenu), 2);
    // The entry that was there stays first, and a separator parts it from the two new ones.
    EXPECT_EQ(menu->items, std::vector<std::string>({"Copy/5", "~-~/0", "Select All/0", "Select None/1"}));

    // Sends the companion the questions and commands that a menu would send for one of its
    // entries.
    auto ask = [&](const char* name, std::int32_t tag)
    {
        FMessage message(name);
        message.setInt("Tag", tag);
        return companion->receiveMessage(&message);
    };
    // Nothing is selected yet, so only "Select All" would change something. Once all 10 rows are
    // selected the answers are the other way round.
    EXPECT_EQ(ask("MenuCanSelect", USelectAllNoneView::kSelectAllTag), 1);
    EXPECT_EQ(ask("MenuCanSelect", USelectAllNoneView::kSelectNoneTag), 0);
    EXPECT_EQ(ask("MenuSelect", USelectAllNoneView::kSelectAllTag), 1);
    EXPECT_EQ(f.selected().size(), 10u);
    EXPECT_EQ(ask("MenuCanSelect", USelectAllNoneView::kSelectAllTag), 0);
    EXPECT_EQ(ask("MenuCanSelect", USelectAllNoneView::kSelectNoneTag), 1);
    EXPECT_EQ(ask("MenuSelect", USelectAllNoneView::kSelectNoneTag), 1);
    EXPECT_TRUE(f.selected().empty());

    // Over a bit set of its own.
    BitSet bits(5);
    bits.set(2);
    // Shares the matrix view with the first companion but changes only the bits: all 5 end up set,
    // while the view's selection stays empty as the step before left it.
    USelectAllNoneView overBits(f.view, &bits);
    FMessage selectAll("MenuSelect");
    selectAll.setInt("Tag", USelectAllNoneView::kSelectAllTag);
    overBits.receiveMessage(&selectAll);
    EXPECT_EQ(bits.countSet(), 5);
    EXPECT_TRUE(f.selected().empty());
    // Without a position there is no menu.
    FMessage noWhere("ContextMenu");
    noWhere.setObject("Menu", menu.get(), false);
    // -1 means that the message was not handled, and the menu is left as it was.
    EXPECT_EQ(overBits.receiveMessage(&noWhere), -1);
}

// "Navigate" actions reach the cell area as "Interpret" and act as their
// keys; other categories are not the list's.
TEST(MatrixView, NavigateActionsActAsTheirKeys)
{
    // The reader is shared by the whole program, so the test sets it back to null at the end;
    // otherwise later tests would still use this one.
    setActionNamesReader(readTestAction);
    MatrixFixture f(kSelectStyle);
    f.view->deselectAll();
    f.view->selectRow(3);
    f.focusCells();
    auto interpret = [&](const char* category, const char* name)
    {
        SharedRef<TestAction> action(new TestAction(category, name));
        FMessage message("Interpret");
        message.setObject("Action", action.get(), false);
        return f.view->getCellArea()->receiveMessage(&message);
    };
    EXPECT_EQ(interpret("Navigate", "Down"), 1);
    EXPECT_EQ(f.selected(), Rows({4}));
    EXPECT_EQ(interpret("Navigate", "Up"), 1);
    // The second Up in a row: from row 4 the two lead over 3 to 2.
    EXPECT_EQ(interpret("Navigate", "Up"), 1);
    EXPECT_EQ(f.selected(), Rows({2}));
    // Category and name both have to fit. A known name in another category and an unknown name in
    // the right one each give 0, and the selection stays on row 2.
    EXPECT_EQ(interpret("Windows", "Down"), 0);
    EXPECT_EQ(interpret("Navigate", "Sideways"), 0);
    EXPECT_EQ(f.selected(), Rows({2}));
    setActionNamesReader(nullptr);
}
