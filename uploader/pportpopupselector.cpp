/*
 * Limits the popup's hits to rows that can be chosen. The cell is looked up first, so row and
 * column may be filled in although the answer is false for a separator.
 */
#include "uploader/pportpopupselector.h"

#include "ui/controls/umatrixview.h"
#include "uploader/pportselectiondef.h"
#include "uploader/pportvalue.h"

PPortPopupSelector::PPortPopupSelector(UMatrixView* view, UView* owner)
    : UMatrixPopupSelector(view, owner, owner)
{
}

bool PPortPopupSelector::hitTest(const Point& contentPoint, std::int32_t& row, std::int32_t& column)
{
    if (!getMatrixView()->getCellAt(contentPoint, column, row))
        return false;
    UMatrixDef* definition = getMatrixView()->getMatrixDef();
    // The type check guards the cast below; with another definition every cell counts as a hit.
    if (!definition || !definition->isTypeOf("PPortSelectionDef", true))
        return true;
    return static_cast<PPortSelectionDef*>(definition)->getValue()->isChoosable(row);
}
