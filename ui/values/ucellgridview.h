#pragma once

// CellGridLayout: where the cells of a grid of equal cells lie, filled row
// by row, or column by column (kByColumns), with a given number of columns
// (rows, when filled by columns: the cells per line).
//
// UCellGridView: a view that shows such a grid; subclasses draw each cell,
// plain or highlighted. The cell-grid popup of the shell (trackCellGrid)
// shows one and highlights the cell under the mouse.
//
// Threads: main thread only.

#include "base/rect.h"
#include "ui/values/uview.h"

#include <cstdint>

struct CellGridLayout
{
    static constexpr std::int16_t kByColumns = 1;

    std::int16_t columns = 1;
    std::int16_t cellCount = 0;
    std::int16_t cellWidth = 0;
    std::int16_t cellHeight = 0;
    std::int16_t orientation = 0;

    // The cell's rectangle; a layout without columns has its cells at the
    // origin.
    [[nodiscard]] Rect cellRect(std::int16_t index) const;
    // The union of every cell; empty without cells.
    [[nodiscard]] Rect bounds() const;
};

class UCellGridView : public UView
{
public:
    // The frame is the layout's bounds.
    UCellGridView(std::int16_t columns, std::int16_t cellCount, std::int16_t cellWidth, std::int16_t cellHeight,
                  std::int16_t orientation);

    const CellGridLayout& getLayout() const { return layout; }

    // Draws every cell unhighlighted.
    bool drawContent(Rect& update) override;
    // Draws one cell (through a draw port of its own) at the layout's
    // cell rectangle.
    virtual void drawCell(std::int16_t index, bool highlighted) = 0;

private:
    CellGridLayout layout;
};
