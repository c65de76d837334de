/*
 * Answers a popup selector's questions about hits, highlight and choice from the selection of a
 * matrix view, where whole rows count and columns hardly matter.
 */
#include "ui/shell/umatrixpopupselector.h"

#include "ui/controls/umatrixview.h"

UMatrixPopupSelector::UMatrixPopupSelector(UMatrixView* view, UView* owner)
    : UMatrixPopupSelector(view, owner, nullptr)
{
}

UMatrixPopupSelector::UMatrixPopupSelector(UMatrixView* view, UView* owner, CmObject* listener)
    : UPopupSelector(view, owner, listener), matrixView(view)
{
}

bool UMatrixPopupSelector::hitTest(const Point& contentPoint, std::int32_t& row, std::int32_t& column)
{
    // getCellAt takes the column before the row, the reverse of this method's order.
    return matrixView->getCellAt(contentPoint, column, row);
}

void UMatrixPopupSelector::setHighlight(std::int32_t row, std::int32_t, bool on)
{
    if (on)
        matrixView->selectRow(row);
    else
        matrixView->deselectRow(row);
}

bool UMatrixPopupSelector::getSelection(std::int32_t& row, std::int32_t& column)
{
    row = matrixView->getFirstSelected();
    // A selected row is reported with column 0, none as -1 for both.
    column = row >= 0 ? 0 : -1;
    return row >= 0;
}
