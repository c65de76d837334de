/*
 * Runs the dialog in which a user shows, hides, reorders and resizes the columns of a column list.
 * It holds two lists: in live mode it edits the caller's list and keeps a clone for Cancel,
 * otherwise it edits a clone and copies it back on OK. The matrix shows one row per column, so a
 * row is also a display index in the edited list. Buttons and the width field arrive as value
 * changes in updateFrom, which edits the list; the list's own notification returns to updateFrom
 * and repaints the matrix.
 */
#include "ui/controls/ucolumnscontroller.h"

#include "base/bitset.h"
#include "base/fmessage.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uielement.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/urootview.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <cstring>

const char* const UColumnsController::kTemplateText =
    R"(<template name="chooseColumnsDlg" title="Choose Columns">
  <col style="equalsize">
    <decor style="dialogframe">
      <col>
        <row><label title="Select the columns you want to display." style="autowidth"/></row>
        <row>
          <view name="columns" size="0,0,200,300"/>
          <col margin="0" style="equalsize">
            <button name="up" title="Move Up"/>
            <button name="down" title="Move Down"/>
            <button name="show" title="Show"/>
            <button name="hide" title="Hide"/>
          </col>
        </row>
        <row>
          <label title="Width of selected column (in pixels):" style="autowidth"/>
          <edit name="width" style="border" size="0,0,40,0"/>
        </row>
      </col>
    </decor>
    <align style="right" attach="all">
      <row attach="bottom left right" margin="0">
        <button name="ok" title="OK" attach="right"/>
        <button name="cancel" title="Cancel" attach="right"/>
      </row>
    </align>
  </col>
</template>
)";

namespace
{
// The check box of a row, 13 pixels square.
constexpr std::int32_t kBoxSize = 13;
// Taken off each side of the 13 pixel box, which leaves a mark of 7 by 7.
constexpr std::int32_t kMarkInset = 3;
constexpr std::int32_t kCheckColumnWidth = 20;
constexpr std::int32_t kTitleColumnWidth = 100;
constexpr std::int32_t kHeaderHeight = 16;
constexpr std::int32_t kMaxWidth = 10000;

// The rows of the columns matrix: one per column of the edited list, a
// check box (column 0) and the title (column 1).
class ColumnsMatrixDef : public UMatrixDef
{
public:
    explicit ColumnsMatrixDef(UColumnsController* owner) : owner(owner) {}

    bool drawCell(UDrawDevice& device, const Rect& rect, std::int32_t column, std::int32_t row) override
    {
        // The row counts hidden columns too, as they must stay listed to be shown again.
        const UColumn* shown = owner->getEditedList()->getColumnAt(row);
        if (!shown)
            return true;
        UScheme* scheme = UScheme::getCurrent();
        if (column == 0)
        {
            // Centres the box: in a cell 20 pixels wide starting at 0 it runs from 3 to 16.
            const std::int32_t left = rect.left + (rect.width() - kBoxSize) / 2;
            const std::int32_t top = rect.top + (rect.height() - kBoxSize) / 2;
            const Rect box(left, top, left + kBoxSize, top + kBoxSize);
            if (scheme)
            {
                scheme->drawStandard(device, box, 7, nullptr);
                if (shown->isVisible())
                {
                    // A column that cannot be hidden gets its mark in the inactive colour,
                    // matching toggleRow, which ignores it.
                    const std::int32_t colour = UScheme::schemeColorIndex(
                        shown->hasFlag(UColumn::kHideable) ? "datafieldfore" : "labelcolorinactive");
                    scheme->drawCheckMark(device,
                                          Rect(box.left + kMarkInset, box.top + kMarkInset,
                                               box.right - kMarkInset, box.bottom - kMarkInset),
                                          scheme->getColor(colour));
                }
            }
        }
        else
            device.drawStringInRect(shown->getTitle().text16(), rect, UDrawDevice::kAlignLeft, 0);
        return true;
    }
    bool cellClicked(const Rect&, std::int32_t column, std::int32_t row, bool byKey) override
    {
        if (row < 0 || row >= owner->getEditedList()->getCount())
            return false;
        owner->updateButtons();
        // The check box reacts to a single click or a key, the title only to a double click of the
        // mouse.
        if (column == 0 || (column == 1 && !byKey && ViewDesktop::get().isDoubleClick()))
            owner->toggleRow(row);
        return column == 1;
    }
    bool rowSelected(std::int32_t) override
    {
        owner->updateButtons();
        return true;
    }

private:
    UColumnsController* owner;
};
} // namespace

// The clone brings its own reference and the caller's list is given one, whichever role it plays.
// The destructor can therefore release both lists alike.
UColumnsController::UColumnsController(UColumnList* list, bool live)
    : editLive(live), editedList(live ? list : static_cast<UColumnList*>(list->clone())),
      otherList(live ? static_cast<UColumnList*>(list->clone()) : list)
{
    if (live)
        editedList->addRef();
    else
        otherList->addRef();
    editedList->addDependent(this);
    // The tags select the case in updateFrom, and the names tie the values to the controls of the
    // template.
    addValue(this, kUp, "up");
    addValue(this, kDown, "down");
    addValue(this, kShow, "show");
    addValue(this, kHide, "hide");
    addValue(this, kOk, "ok");
    addValue(this, kCancel, "cancel");
    addIntValue(0, kMaxWidth, this, kWidth, "width");
}

UColumnsController::~UColumnsController()
{
    // In live mode the caller's list can outlive this object, so it must stop notifying it before
    // the reference is given up.
    editedList->removeDependent(this);
    editedList->release();
    otherList->release();
}

UMatrixView* UColumnsController::makeMatrix(const Rect& frame)
{
    // This list lays out the matrix itself, a check box and a title column, and is separate from
    // the edited list.
    auto* list = new UColumnList(UColumnList::kMove | UColumnList::kSize);
    list->addColumn(kCheckColumnWidth, nullptr);
    list->addColumn(kTitleColumnWidth, nullptr);
    const std::uint64_t style = UScrollView::kVScroll | UScrollView::kBorder | UMatrixView::kSelect |
                                UMatrixView::kExclusive | UMatrixView::kSelectAlways |
                                UMatrixView::kClickSelection;
    matrixView = new UMatrixView(frame, style, new ColumnsMatrixDef(this), list, kHeaderHeight, 0);
    // Set once, since the dialog's own edits reorder, hide and resize columns but neither add nor
    // remove any.
    matrixView->setRowCount(editedList->getCount());
    return matrixView;
}

UView* UColumnsController::createView(UIElement* element, UIWizard*)
{
    // Only one matrix is made per controller; a second request, or an element of another name,
    // gets null.
    if (!element || matrixView || !element->getName().equals8("columns"))
        return nullptr;
    return makeMatrix(element->getRect());
}

std::int32_t UColumnsController::selectedRow()
{
    // -1 stands for no matrix or no selection; getColumnAt answers it with null, so callers stop
    // there.
    return matrixView ? matrixView->getFirstSelected() : -1;
}

void UColumnsController::toggleRow(std::int32_t row)
{
    const UColumn* column = editedList->getColumnAt(row);
    if (!column || !column->hasFlag(UColumn::kHideable) || column->getNumber() < 0)
        return;
    // The change goes through the list's bit set, so the list handles a hidden sorting column and
    // the notification. With numbers 0, 1 and 2 visible, toggling 1 leaves bits 0 and 2.
    BitSet visible;
    editedList->getVisibleColumns(visible);
    visible.toggle(static_cast<std::uint32_t>(column->getNumber()));
    editedList->setVisibleColumns(visible);
    updateButtons();
}

void UColumnsController::updateButtons()
{
    const std::int32_t row = selectedRow();
    const UColumn* column = editedList->getColumnAt(row);
    if (!column)
        return;
    setIntValue(kWidth, column->getWidth());
    // Exactly one of the two is enabled. Both end in toggleRow, so this is what makes each button
    // work in its own direction.
    setEnabled(kShow, !column->isVisible());
    setEnabled(kHide, column->isVisible());
    const bool movable = column->hasFlag(UColumn::kMovable);
    setEnabled(kUp, movable && row > 0);
    setEnabled(kDown, movable && row < editedList->getCount() - 1);
}

void UColumnsController::moveSelected(std::int32_t step)
{
    const std::int32_t row = selectedRow();
    const std::int32_t target = row + step;
    // A row of 0 or more implies that the matrix exists, so it is used below without a test.
    // moveColumn can still refuse because the neighbour is not movable, and the selection then
    // stays.
    if (row < 0 || target < 0 || target >= editedList->getCount() || !editedList->moveColumn(row, target))
        return;
    // The selection belongs to a row, not a column, so it has to follow the moved column.
    matrixView->selectRow(target);
    matrixView->makeCellVisible(0, target);
    updateButtons();
}

void UColumnsController::putBack()
{
    // When a clone is edited the caller's list has not been touched, so there is nothing to undo.
    if (!editLive)
        return;
    // assign replaces the column objects with new clones, so column pointers taken earlier must
    // not be used afterwards. It is silent, hence the change announced next.
    editedList->assign(*otherList);
    editedList->changed(1);
}

bool UColumnsController::supports(const char* name)
{
    return name && std::strcmp(name, "hasOwnButtons") == 0;
}

std::int32_t UColumnsController::receiveMessage(FMessage* message)
{
    // Closed without OK or Cancel (Escape, the window's close box): the
    // changes are dropped as Cancel drops them.
    if (message && message->isNamed("MsgCloseRequest"))
    {
        putBack();
        return 0;
    }
    return UValueContainer::receiveMessage(message);
}

void UColumnsController::updateFrom(CmObject* changed, std::int32_t message)
{
    // Any message from the edited list means a repaint; the rest of the method deals with the
    // dialog's values.
    if (changed == editedList)
    {
        if (matrixView)
        {
            matrixView->invalidate();
            if (URootView* root = matrixView->getRootView())
                root->invalidateAll();
        }
        return;
    }
    auto* value = dynamic_cast<UValue*>(changed);
    if (!value || message != 1)
        return;
    // A button counts as pressed above its minimum, so its return to the minimum moves or toggles
    // nothing.
    const bool set = value->getValue() > value->getMin();
    switch (value->getTag())
    {
    case kOk:
        // In live mode the caller's list already holds the edits, so OK only closes.
        if (!editLive)
        {
            otherList->assign(*editedList);
            otherList->changed(1);
        }
        if (close)
            close();
        break;
    case kCancel:
        putBack();
        if (close)
            close();
        break;
    case kUp:
    case kDown:
        if (set)
            moveSelected(value->getTag() == kUp ? -1 : 1);
        break;
    case kShow:
    case kHide:
        if (set)
            toggleRow(selectedRow());
        break;
    case kWidth:
        // setColumnWidth takes a number, not a row, and refuses a width below the column's
        // minimum: with a minimum of 50, an entry of 30 leaves the column as it was.
        if (const UColumn* column = editedList->getColumnAt(selectedRow()))
            editedList->setColumnWidth(column->getNumber(), value->getValue());
        break;
    default:
        break;
    }
}
