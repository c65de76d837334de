#pragma once

// UMatrixDef: the data source and behaviour of a matrix view (UMatrixView).
// The view knows rows by index and columns by number and asks its
// definition to draw each cell, to answer clicks and keys, to accept the
// focus cell, to hear of (or keep) the row selection, to take drag and
// drop and to tell a row's text for typing to select. Every answer of the
// base is neutral, so a subclass overrides only what it needs.
//
// Cell rectangles are in the cell area's local coordinates. When a cell is
// drawn the device already has the list font (bold for column 0 when the
// view asks) and the text colour of the cell, and is clipped to the row.
//
// The view holds one reference to its definition and tells it setView
// (view) when it installs it and setView (null) when it lets it go.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/rect.h"
#include "ui/graphics/ucolor.h"

#include <cstdint>

class UDrawDevice;
class UMatrixView;
struct UKeyCode;

class UMatrixDef : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UMatrixDef, CmObject)

    UMatrixDef() = default;
    UMatrixDef(const UMatrixDef& other) = default;
    CmObject* clone() const override { return new UMatrixDef(*this); }

    // The first time the cell area is attached to a window.
    virtual bool onFirstAttach() { return true; }
    virtual bool drawCell(UDrawDevice&, const Rect&, std::int32_t /*column*/, std::int32_t /*row*/)
    {
        return true;
    }
    // False lets the view lay its focus mark over the focus cell.
    virtual bool drawFocusCell(UDrawDevice&, const Rect&, std::int32_t, std::int32_t) { return false; }
    // False lets the view fill a selected row with the select colour.
    virtual bool drawRowSelection(UDrawDevice&, const Rect&, std::int32_t /*row*/) { return false; }
    // A click on a cell (byKey false), Return or Enter in the focus cell or
    // a keyboard move of the edit position (byKey true), a click outside
    // every cell (column and row -1). True: handled.
    virtual bool cellClicked(const Rect&, std::int32_t /*column*/, std::int32_t /*row*/, bool /*byKey*/)
    {
        return false;
    }
    // False refuses the cell as the focus cell.
    virtual bool acceptFocusCell(std::int32_t, std::int32_t) { return true; }
    // Mouse down on a cell (byMouse), outside cells (-1, -1), or the
    // keyboard moving the focus row (column -1).
    virtual bool cellPressed(std::int32_t /*row*/, std::int32_t /*column*/, bool /*byMouse*/) { return true; }
    // The text's width in the view scheme's list font; 0 without a view.
    virtual std::int32_t getTextWidth(const char16_t* text, bool bold);
    // Each attachment of the cell area (and enabling changes with the
    // view's kUpdateOnEnable).
    virtual void update() {}
    // The selection heard, or kept with the view's kDefinitionSelection.
    virtual bool rowSelected(std::int32_t) { return true; }
    virtual bool rowDeselected(std::int32_t) { return true; }
    virtual bool isRowSelected(std::int32_t) { return true; }
    // Before the keyboard selects a row that is not selected yet.
    virtual void rowActivated(std::int32_t) {}
    // A drag entering a drop-target view: the low byte of the answer is the
    // acceptance the view reports while the drag moves.
    virtual std::int32_t dragEnter(CmObject* /*data*/, std::int32_t, std::int32_t) { return 0; }
    virtual bool drop(CmObject* /*data*/, std::int32_t, std::int32_t) { return false; }
    // First on every key down in the cell area; true consumes it.
    virtual bool handleKey(UKeyCode&) { return false; }
    virtual bool mouseOverCell(std::int32_t, std::int32_t) { return false; }
    // The text typing to select compares with.
    virtual bool getRowText(std::int32_t /*row*/, String& /*out*/) { return false; }
    // Around a full draw of the rows: nextRow follows every row, the rows
    // above the drawn area included, so a subclass can step through its
    // data in row order.
    virtual void beginRows() {}
    virtual void nextRow() {}
    virtual void endRows() {}
    virtual void setView(UMatrixView* matrixView) { view = matrixView; }
    virtual void attachChanged(bool /*attached*/) {}
    virtual void focusChanged(bool /*focused*/) {}

    UMatrixView* getView() const { return view; }

    // The view's theme colours (the cell area's), by index 0-8; nothing
    // without a view.
    void setThemeColor(std::int32_t index, const UColor& color);
    // The colour the application scheme has for the key, when it has one.
    void setThemeColorFromScheme(std::int32_t index, const char* key);
    UColor getThemeColor(std::int32_t index) const;

protected:
    // Not counted: the view holds the definition.
    UMatrixView* view = nullptr;
};
