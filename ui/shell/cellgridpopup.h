#pragma once

// The cell-grid popup: trackCellGrid shows a grid view (UCellGridView) in
// a borderless popup at a screen point while the mouse button that opened
// it stays pressed, highlights the cell under the mouse and answers the
// cell under the mouse when the button state changes (-1 when none).
//
// UGridOptionPopup: an option menu whose choices are the cells of a grid
// view; pressing it tracks the grid below it and sets the value to the cell
// let go over.
//
// Threads: main thread only.

#include "ui/controls/uoptionmenu.h"

#include <cstdint>

class UCellGridView;

// The grid view gains a reference while shown.
std::int16_t trackCellGrid(UCellGridView* gridView, const Point& point);

class UGridOptionPopup : public UOptionMenu
{
public:
    // Holds a reference to the grid view; the value's range becomes its
    // cells (0 .. count - 1).
    UGridOptionPopup(const Rect& frame, const char16_t* title, UCellGridView* gridView, UValue* value);
    UGridOptionPopup(const UGridOptionPopup& other);
    ~UGridOptionPopup() override;
    CmObject* clone() const override { return new UGridOptionPopup(*this); }

    UCellGridView* getGridView() const { return gridView; }

    // Tracks the grid 18 pixels below the control's top-left; a cell let go
    // over becomes the value. True.
    bool onMouseDown(Point& local) override;

private:
    UCellGridView* gridView;
};
