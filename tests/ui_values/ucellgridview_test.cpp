/*
 * Checks how a grid turns a cell's index into a rectangle and how a view on such a grid draws its
 * cells. The layout is tested by itself first, from a table covering both orientations, then
 * through a view that notes its drawing calls instead of painting.
 */
#include "ui/values/ucellgridview.h"

#include <gtest/gtest.h>

// Cells fill rows, or columns with orientation 1; the bounds hold them all.
TEST(CellGridLayoutTest, PlacesCellsByRowsOrByColumns)
{
    const struct
    {
        std::int16_t orientation;
        std::int16_t index;
        Rect expected;
    } cases[] = {
        {0, 0, Rect(0, 0, 20, 10)},
        {0, 6, Rect(40, 10, 60, 20)},
        {0, 9, Rect(20, 20, 40, 30)},
        {CellGridLayout::kByColumns, 6, Rect(20, 20, 40, 30)},
        {CellGridLayout::kByColumns, 9, Rect(40, 10, 60, 20)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", cell " << c.index);
        // Ten cells of 20 by 10, four to a line. Cell 6 lies one full line and two cells on: by
        // rows at x = 2 * 20, y = 1 * 10, by columns at x = 1 * 20, y = 2 * 10.
        const CellGridLayout layout{4, 10, 20, 10, c.orientation};
        EXPECT_EQ(layout.cellRect(c.index), c.expected);
    }
    // Ten cells at four to a line need three lines, the last one partly filled.
    EXPECT_EQ((CellGridLayout{4, 10, 20, 10, 0}.bounds()), Rect(0, 0, 80, 30));
    EXPECT_EQ((CellGridLayout{4, 10, 20, 10, CellGridLayout::kByColumns}.bounds()), Rect(0, 0, 60, 40));
    EXPECT_TRUE((CellGridLayout{4, 0, 20, 10, 0}.bounds()).isEmpty());
}

namespace
{
class RecordingGrid : public UCellGridView
{
public:
    using UCellGridView::UCellGridView;
    CmObject* clone() const override { return nullptr; }
    void drawCell(std::int16_t index, bool highlighted) override { drawn.emplace_back(index, highlighted); }
    std::vector<std::pair<std::int16_t, bool>> drawn;
};
} // namespace

// The view's frame is the grid; drawing draws every cell plain.
TEST(CellGridLayoutTest, GridViewDrawsEveryCellPlain)
{
    // Five cells at three to a row take two rows, so the frame is 3 * 16 by 2 * 12.
    auto* grid = new RecordingGrid(3, 5, 16, 12, 0);
    EXPECT_EQ(grid->getFrame(), Rect(0, 0, 48, 24));
    Rect update(0, 0, 48, 24);
    grid->drawContent(update);
    ASSERT_EQ(grid->drawn.size(), 5u);
    EXPECT_EQ(grid->drawn[4], std::make_pair(std::int16_t(4), false));
    grid->release();
}
