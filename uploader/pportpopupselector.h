#pragma once

// PPortPopupSelector: the popup selector of a port chooser, around the
// matrix view of a PPortSelectionDef. A row takes the mouse's highlight
// only when it is a choice: a separator, like the room beside the cells,
// is none. Made for one popup; the owner control listens to the popup's
// life.
//
// Threads: main thread only.

#include "ui/shell/umatrixpopupselector.h"

class PPortPopupSelector : public UMatrixPopupSelector
{
public:
    // Holds the view and the owner.
    PPortPopupSelector(UMatrixView* view, UView* owner);

    // The cell under the point, when its row is "Not Connected" or a port.
    bool hitTest(const Point& contentPoint, std::int32_t& row, std::int32_t& column) override;
};
