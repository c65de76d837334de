#pragma once

// UColorCellArray: the 33 standard colours as a grid of colour cells in two
// rows (0-15 above, 16-32 below), each in a group frame. A press chooses
// the standard colour under the mouse: the value (a standard colour index)
// takes it as an edit, so the value's target hears of it.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

#include <cstdint>

class UColorCellArray : public UControl
{
public:
    DECLARE_CLASS_NAMES(UColorCellArray, UControl)

    static constexpr std::int32_t kFirstRowCount = 16;

    // value: an integer 0..32 (the control's own when null).
    UColorCellArray(const Rect& frame, UValue* value);
    UColorCellArray(const UColorCellArray& other) = default;
    CmObject* clone() const override { return new UColorCellArray(*this); }

    std::int32_t getCellWidth() const { return cellWidth; }
    // The standard colour index at a local point, kept within 0..32.
    [[nodiscard]] std::int32_t indexAt(const Point& local) const;

    bool onMouseDown(Point& local) override;

private:
    std::int32_t cellWidth = 1;
};
