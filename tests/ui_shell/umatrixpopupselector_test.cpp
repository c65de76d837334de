/*
 * Opens a popup selector around a matrix view of five rows and picks a row by key or mouse. Since
 * the answer of open is the outcome of the whole selection, the input is given from the handler's
 * step, which runs while the popup is up. Afterwards the answer, the row handed back and the
 * view's own selection must agree.
 */
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/shell/umatrixpopupselector.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class MatrixPopupSelectorTest : public WindowTest
{
protected:
    // Goes to the popup that is open at the moment, so it may be called from a step only, not
    // before open or after it.
    static void press(std::uint8_t code)
    {
        UKeyCode k;
        k.virtualKey = code;
        UPopupSelector::getOpenPopup()->onKeyDown(k);
    }
    // A point of the matrix view's row (in the popup's coordinates).
    static Point rowPoint(UMatrixView* view, std::int32_t row)
    {
        // Takes the cell in column 0, five units in from its left edge and halfway down, then
        // moves the point from the cell area to the window.
        Rect cell;
        view->getCellRect(0, row, cell);
        Point p(cell.left + 5, (cell.top + cell.bottom) / 2);
        view->getCellArea()->localToWindow(p);
        return p;
    }
};

TEST_F(MatrixPopupSelectorTest, PicksARowWithKeysOrTheMouseAndAnswersFalseOnEscape)
{
    struct Case
    {
        const char* name;
        std::function<void(UMatrixView*)> act;
        bool accepted;
        std::int32_t row;
    };
    // The first Down lands on row 0 and the second on row 1. A mouse move alone already marks the
    // row that Enter then takes.
    const Case cases[] = {
        {"Down, Down, Return",
         [](UMatrixView*) { press(UKeyCode::kDown), press(UKeyCode::kDown), press(UKeyCode::kReturn); }, true,
         1},
        {"a move, then Enter",
         [](UMatrixView* view)
         {
             Point p = rowPoint(view, 3);
             UPopupSelector::getOpenPopup()->onMouseMove(p);
             press(UKeyCode::kEnter);
         },
         true, 3},
        {"a click where the mouse moved",
         [](UMatrixView* view)
         {
             Point p = rowPoint(view, 2);
             UPopupSelector::getOpenPopup()->onMouseMove(p);
             // Button and location are set to fit the event, so the simulated mouse state and the
             // point passed in agree.
             ViewDesktop::get().setMouseState(UView::kLeftButton, 0, 0);
             UPopupSelector::getOpenPopup()->setMouseLocation(p);
             UPopupSelector::getOpenPopup()->onMouseDown(p);
         },
         true, 2},
        {"Down, then Escape", [](UMatrixView*) { press(UKeyCode::kDown), press(UKeyCode::kEscape); }, false,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* view = new UMatrixView(Rect(0, 0, 150, 120), UMatrixView::kSelect | UMatrixView::kExclusive,
                                     nullptr, nullptr, 16);
        view->setRowCount(5);
        UMatrixPopupSelector selector(view, nullptr);
        handler.step = [&](int) { c.act(view); };
        // 7 lies outside rows 0 to 4, so an accepted choice that failed to write the row would
        // show.
        std::int32_t row = 7;
        std::int32_t column = 7;
        EXPECT_EQ(selector.open(Point(100, 100), row, column, 0), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(view->getFirstSelected(), c.row);
        }
        EXPECT_EQ(UPopupSelector::getOpenPopup(), nullptr);
        view->release();
    }
}
} // namespace
