#pragma once

// GActionProcessorDef: the table of the history window, one row per action
// of the shown line and an empty last row for the position after them.
// Columns "#", "Action", "Time", "State" and "Details"; done actions in the
// table's text colour, the others dimmed; a line marks the history
// position between the last done row and the next. A click moves the
// position there, and a drag scrubs through the history (above the rows
// counts as the first row, below them as the empty last row); a double-click in "Details" edits the action's
// description.
//
// Threads: main thread only.

#include "ui/controls/umatrixdef.h"

#include <cstdint>
#include <vector>

class GAction;
class GActionProcessorController;
class UColumnList;

class GActionProcessorDef : public UMatrixDef
{
public:
    enum Column : std::int32_t
    {
        kNumber,
        kAction,
        kTime,
        kState,
        kDetails,
    };

    // Holds a reference on the controller and listens to it. Without a
    // controller the table has only its empty row and clicks do nothing.
    explicit GActionProcessorDef(GActionProcessorController* controller);
    ~GActionProcessorDef() override;

    // The table's columns with their titles and widths (one reference for
    // the caller).
    [[nodiscard]] static UColumnList* createHistoryColumns();

    // The table's cells are brought up to date at once.
    void setView(UMatrixView* matrixView) override;
    // With focus the cells become their window's focus view; the table is
    // redrawn in every case. Nothing without a table.
    void focusList(bool focus);

    void rebuild();
    std::int32_t countRows() const { return static_cast<std::int32_t>(rows.size()) + 1; }
    std::int32_t getLastDoneRow() const { return lastDoneRow; }
    // The text of a cell as it is drawn.
    String cellText(std::int32_t column, std::int32_t row) const;

    bool drawCell(UDrawDevice& device, const Rect& rect, std::int32_t column, std::int32_t row) override;
    bool cellClicked(const Rect& rect, std::int32_t column, std::int32_t row, bool byKey) override;
    bool handleKey(UKeyCode& key) override;
    void attachChanged(bool attached) override;

    // The controller's notifications.
    void controllerChanged(std::int32_t message);

private:
    class Listener;

    // While the mouse button stays down the history follows the row under
    // the pointer (scrubbing) until the button is released or a step fails.
    void followDrag(std::int32_t row);
    // The table shows the active line of a controller's processor: the
    // history position can be shown and moved.
    bool showsActiveLine() const;

    GActionProcessorController* controller;
    Listener* listener;
    std::vector<GAction*> rows; // borrowed from the history
    std::int32_t lastDoneRow = -1;
};
