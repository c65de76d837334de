#pragma once

// UMatrixPopupSelector: a popup selector whose choices are the rows of a
// matrix view. The row under the mouse is selected as the highlight, and
// the choice is the first selected row.
//
// Threads: main thread only.

#include "ui/shell/upopupselector.h"

class UMatrixView;

class UMatrixPopupSelector : public UPopupSelector
{
public:
    // Holds the view (as the selector's content) and the owner.
    UMatrixPopupSelector(UMatrixView* view, UView* owner);

    // The cell under a point of the view.
    bool hitTest(const Point& contentPoint, std::int32_t& row, std::int32_t& column) override;
    // Selects the row (on) or deselects it.
    void setHighlight(std::int32_t row, std::int32_t column, bool on) override;
    // The first selected row; false when none.
    bool getSelection(std::int32_t& row, std::int32_t& column) override;

    UMatrixView* getMatrixView() const { return matrixView; }

protected:
    // For selectors whose owner also listens to the popup's life.
    UMatrixPopupSelector(UMatrixView* view, UView* owner, CmObject* listener);

private:
    UMatrixView* matrixView;
};
