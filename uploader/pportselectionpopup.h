#pragma once

// PPortSelectionPopup: the popup of a port chooser (PPortValue), a list of
// the value's menu in one or two columns, put into the owner control's
// window. Column 0 holds the port's text with a check mark in front of the
// port the value names (bold), in red when the port's first connection is
// exclusive; column 1 the names of the port's partners. Separator rows are
// lines.
//
// A click on a port row or "Not Connected", or Return or Enter on the selected row,
// edits the value to that row's tag and closes the popup; a click on a
// separator or beside the cells chooses nothing; Escape closes it without
// a choice. The keys move the selection over the separators; the wheel and
// the keys scroll a popup whose rows do not all fit (its right edge keeps a
// scroll bar's width free).
//
// The popup holds the value and the owner while it is open; closing takes
// it out of the window, tells the value, which empties its menu and keeps
// the closed popup for a while, and lets go of both.
//
// Threads: main thread only.

#include "ui/values/uview.h"

#include <cstdint>
#include <vector>

class PPortValue;
class UDrawDevice;

class PPortSelectionPopup : public UView
{
public:
    DECLARE_CLASS_NAMES(PPortSelectionPopup, UView)

    // The scheme's list font, which the rows draw with.
    static constexpr std::int32_t kListFont = 9;

    // Holds the value and the owner (counted) until it closes.
    PPortSelectionPopup(const Rect& frame, PPortValue* value, UView* owner, std::vector<std::int32_t> columns,
                        bool scrolls);
    PPortSelectionPopup(const PPortSelectionPopup&) = delete;
    PPortSelectionPopup& operator=(const PPortSelectionPopup&) = delete;
    ~PPortSelectionPopup() override;
    CmObject* clone() const override { return nullptr; }

    // Selects the row, scrolls it into view and takes the focus.
    void start(std::int32_t row);
    // Out of the window, the value told; the owner gets the focus back when
    // the popup had it. Does nothing the second time.
    void close();

    std::int32_t getSelectedRow() const { return selectedRow; }
    std::int32_t getTopRow() const { return topRow; }
    bool isScrolling() const { return scrolls; }
    const std::vector<std::int32_t>& getColumns() const { return columns; }
    std::int32_t rowHeight();
    // The row under a local point; -1 beside the cells.
    std::int32_t rowAt(const Point& local);
    // The cell of a row (its visible position) and column, in local
    // coordinates.
    Rect cellRect(std::int32_t row, std::int32_t column);

    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onKeyDown(UKeyCode& key) override;
    bool wantsFocus() override { return true; }
    std::int32_t receiveMessage(FMessage* message) override;

    // The check mark inside the rectangle, as a standard list draws it.
    static void drawCheckMark(UDrawDevice& device, const Rect& rect);

private:
    // A row that a choice may take: it exists and is not a separator.
    bool isChoosable(std::int32_t row) const;
    void choose(std::int32_t row);
    // Moves the selection by a step (+1 or -1) to the next choosable row.
    void moveSelection(std::int32_t step);
    void scrollTo(std::int32_t row);
    std::int32_t visibleRows();
    void drawRow(UDrawDevice& device, std::int32_t row);

    PPortValue* value;
    UView* owner;
    std::vector<std::int32_t> columns;
    bool scrolls;
    std::int32_t selectedRow = -1;
    std::int32_t topRow = 0;
    bool closed = false;
};
