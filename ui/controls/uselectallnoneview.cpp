/*
 * Offers "Select All" and "Select None" in a context menu and carries them out on a bit set or,
 * without one, on a matrix's selection. "ContextMenu" adds the two items with this view as their
 * receiver, "MenuCanSelect" tells which of them would change anything, and "MenuSelect" performs
 * the chosen one.
 */
#include "ui/controls/uselectallnoneview.h"

#include "base/bitset.h"
#include "base/fmessage.h"
#include "files/translatedtext.h"
#include "ui/controls/contextmenuitems.h"
#include "ui/controls/umatrixview.h"

USelectAllNoneView::USelectAllNoneView(UMatrixView* matrix, BitSet* bits) : matrix(matrix), bits(bits)
{
    // The view covers the full size of the matrix.
    if (matrix)
    {
        Rect all;
        matrix->getSizeRect(all);
        setFrame(all, false);
        resetBounds();
    }
    setAttachment(kAttachAll);
}

bool USelectAllNoneView::anySet() const
{
    if (bits)
        return !bits->isEmpty();
    return matrix && !const_cast<UMatrixView*>(matrix)->getSelection().isEmpty();
}

bool USelectAllNoneView::allSet() const
{
    if (bits)
        return bits->countSet() >= static_cast<std::int32_t>(bits->getSize());
    // With nothing to select, everything counts as selected, which turns "Select All" off.
    if (!matrix)
        return true;
    BitSet& selection = const_cast<UMatrixView*>(matrix)->getSelection();
    // Only bits below the row count matter. A matrix without rows counts as fully selected, as 0
    // >= 0.
    return selection.countSet(matrix->getRowCount()) >= matrix->getRowCount();
}

std::int32_t USelectAllNoneView::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("ContextMenu"))
    {
        CmObject* menu = message->getObject("Menu");
        if (!menu || !message->getObject("Where"))
            return -1;
        static TranslatedText selectAll("Select All");
        static TranslatedText selectNone("Select None");
        // A separator is added only after existing items, so the menu doesn't open with one.
        if (ContextMenuItems::countItems(menu) > 0)
            ContextMenuItems::addSeparator(menu);
        ContextMenuItems::addItem(menu, selectAll.text(), kSelectAllTag, this);
        ContextMenuItems::addItem(menu, selectNone.text(), kSelectNoneTag, this);
        return 2;
    }
    const std::int64_t tag = message->getInt("Tag");
    if (message->isNamed("MenuCanSelect"))
    {
        // With 3 of 5 rows selected both items are available; with none or all, just the one that
        // changes something.
        if (tag == kSelectAllTag)
            return allSet() ? 0 : 1;
        if (tag == kSelectNoneTag)
            return anySet() ? 1 : 0;
        return 0;
    }
    if (message->isNamed("MenuSelect"))
    {
        if (tag == kSelectAllTag)
        {
            if (bits)
                bits->setAll();
            else if (matrix)
                matrix->selectAll();
        }
        else if (tag == kSelectNoneTag)
        {
            if (bits)
                bits->clearAll();
            else if (matrix)
                matrix->deselectAll();
        }
        // Changing the bit set doesn't go through the matrix, so the matrix is told to redraw
        // here.
        if (matrix)
            matrix->invalidate();
        return 1;
    }
    return 0;
}
