/*
 * Overrides push their arguments into public vectors or raise a counter, in call order, and take
 * their answers from fields a test can change between calls. Nothing is cleared here, so a test
 * that wants only the latest calls empties the vectors itself. Only setView passes its call on to
 * the base class.
 */
#pragma once

// RecordingMatrixDef: a matrix definition for tests. It draws each cell's
// column number and row as text ("c1 r2"), records the calls the view makes
// and answers clicks, focus cells and row texts as the test sets.

#include "base/fstring.h"
#include "ui/controls/umatrixdef.h"
#include "ui/graphics/udrawdevice.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class RecordingMatrixDef : public UMatrixDef
{
public:
    struct Cell
    {
        std::int32_t column;
        std::int32_t row;
        Rect rect;
    };

    bool drawCell(UDrawDevice& device, const Rect& rect, std::int32_t column, std::int32_t row) override
    {
        drawn.push_back({column, row, rect});
        String text;
        text.printf8("c%d r%d", column, row);
        device.drawStringInRect(text.text16(), rect, UDrawDevice::kAlignLeft, 3);
        return true;
    }
    bool cellClicked(const Rect& rect, std::int32_t column, std::int32_t row, bool byKey) override
    {
        clicked.push_back({column, row, rect});
        // Kept in step with clicked: entry i of both belongs to the same click.
        clickedByKey.push_back(byKey);
        return clickAnswer;
    }
    bool acceptFocusCell(std::int32_t column, std::int32_t row) override
    {
        // With refused empty every cell takes the focus; putting {1, 2} in it turns away column 1,
        // row 2 alone.
        return refused.count({column, row}) == 0;
    }
    void rowActivated(std::int32_t row) override { activated.push_back(row); }
    bool getRowText(std::int32_t row, String& out) override
    {
        // With two texts, rows 0 and 1 answer, while -1 and 2 return false and leave out as it
        // was.
        if (row < 0 || row >= static_cast<std::int32_t>(rowTexts.size()))
            return false;
        out.assign16(rowTexts[static_cast<std::size_t>(row)].c_str());
        return true;
    }
    void beginRows() override { ++begun; }
    void nextRow() override { ++stepped; }
    void endRows() override { ++ended; }
    void setView(UMatrixView* matrixView) override
    {
        views.push_back(matrixView);
        UMatrixDef::setView(matrixView);
    }

    std::vector<Cell> drawn;
    std::vector<Cell> clicked;
    std::vector<bool> clickedByKey;
    std::set<std::pair<std::int32_t, std::int32_t>> refused;
    std::vector<std::int32_t> activated;
    std::vector<std::u16string> rowTexts;
    std::vector<UMatrixView*> views;
    bool clickAnswer = false;
    int begun = 0;
    int stepped = 0;
    int ended = 0;
};
