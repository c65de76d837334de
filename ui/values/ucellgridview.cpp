/*
 * Computes where equal cells lie in a grid and draws them one after another. The view takes its
 * frame from the layout once, at construction, and leaves the look of a cell to drawCell.
 */
#include "ui/values/ucellgridview.h"

Rect CellGridLayout::cellRect(std::int16_t index) const
{
    // Fewer than one column counts as one, which also keeps the divisions below valid. With 3 per
    // line, cell 5 lies in the third column of the second row, or by columns in the second column
    // and third row.
    const std::int32_t perLine = columns > 0 ? columns : 1;
    std::int32_t x;
    std::int32_t y;
    if (orientation == kByColumns)
    {
        x = (index / perLine) * cellWidth;
        y = (index % perLine) * cellHeight;
    }
    else
    {
        x = (index % perLine) * cellWidth;
        y = (index / perLine) * cellHeight;
    }
    return Rect(x, y, x + cellWidth, y + cellHeight);
}

Rect CellGridLayout::bounds() const
{
    Rect all;
    for (std::int16_t i = 0; i < cellCount; ++i)
    {
        const Rect cell = cellRect(i);
        if (i == 0)
            all = cell;
        else
            all.join(cell);
    }
    return all;
}

UCellGridView::UCellGridView(std::int16_t columns, std::int16_t cellCount, std::int16_t cellWidth,
                             std::int16_t cellHeight, std::int16_t orientation)
    : UView(Rect()), layout{columns, cellCount, cellWidth, cellHeight, orientation}
{
    // The base is built before the layout exists, so the real frame can be set no earlier than
    // here.
    setFrame(layout.bounds(), false);
}

bool UCellGridView::drawContent(Rect& update)
{
    (void)update;
    for (std::int16_t i = 0; i < layout.cellCount; ++i)
        drawCell(i, false);
    return true;
}
