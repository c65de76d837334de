#pragma once

// PPortSelectionDef: the matrix definition of a port chooser's popup. Its
// rows are the menu of a PPortValue: "Not Connected", the ports and the
// separators between their groups. Column 0 holds the row's text behind a
// square with the check mark of the port the value names (bold), in red
// when the port's first connection is exclusive; column 1 the names of the
// port's partners. A separator row is a line across its cells.
//
// The keys that move the choice step over the separators; typing selects
// by the rows' texts.
//
// The value is not counted: the popup lives shorter than the value.
//
// Threads: main thread only.

#include "ui/controls/umatrixdef.h"

#include <cstdint>

class PPortValue;

class PPortSelectionDef : public UMatrixDef
{
public:
    DECLARE_CLASS_NAMES(PPortSelectionDef, UMatrixDef)

    // The scheme's list font, which the rows draw with.
    static constexpr std::int32_t kListFont = 9;

    explicit PPortSelectionDef(PPortValue* value) : value(value) {}
    CmObject* clone() const override;

    PPortValue* getValue() const { return value; }

    bool drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row) override;
    // Up, Down, Home and End select the next row that is no separator.
    bool handleKey(UKeyCode& key) override;
    bool getRowText(std::int32_t row, String& out) override;
    // A view given gets a row for each menu item.
    void setView(UMatrixView* matrixView) override;

    // The check mark inside the rectangle, as a standard list draws it.
    static void drawCheckMark(UDrawDevice& device, const Rect& rect);

private:
    // Selects the row and shows it.
    void selectRow(std::int32_t row);

    PPortValue* value;
};
