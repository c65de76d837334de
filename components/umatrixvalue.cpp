/*
 * Backs a matrix view with data that a plug-in supplies, and presents the selected row as an
 * integer value. UMatrixValue forwards row and selection calls to the view bound to its
 * definition. The view asks that definition to draw cells and take clicks, and the definition
 * fetches text or state from the plug-in by row number and column name. Edits go back by the same
 * path, and the row is redrawn only once the plug-in has answered 0. Without a view, selection
 * calls do nothing, while setRowCount keeps its count for the next view.
 */
#include "components/umatrixvalue.h"

#include "base/metaclass.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/viewdesktop.h"

namespace
{
constexpr std::int32_t kDisabledColor = 14;
constexpr std::int32_t kCheckBoxColor = 18;
// Tag of the inline editor's value.
constexpr std::int32_t kEditTag = 1;

FUnknown* createMatrixValue()
{
    return static_cast<IValue2*>(new UMatrixValue);
}

MetaClass matrixValueByID(nullptr, createMatrixValue, &UMatrixValue::classID);
} // namespace

// ---- UPlugColDef ----

UPlugColDef::UPlugColDef(const char* columnName, std::uint32_t columnFlags, std::int32_t columnAlignment,
                         UBitmap* columnBitmap)
    : name(columnName ? columnName : ""), flags(columnFlags), alignment(columnAlignment), bitmap(columnBitmap)
{
    if (bitmap)
        bitmap->addRef();
}

UPlugColDef::UPlugColDef(const UPlugColDef& other)
    : CmObject(other), name(other.name), flags(other.flags), alignment(other.alignment), bitmap(other.bitmap)
{
    // Each copy holds its own reference, so a copy and its original can be destroyed in either
    // order.
    if (bitmap)
        bitmap->addRef();
}

UPlugColDef::~UPlugColDef()
{
    if (bitmap)
        bitmap->release();
}

// ---- UPlugMatrixDef ----

UPlugMatrixDef::UPlugMatrixDef(UMatrixValue& value) : owner(value) {}

UPlugMatrixDef::~UPlugMatrixDef()
{
    setMatrixData(nullptr);
    for (UPlugColDef* column : columns)
        column->release();
}

void UPlugMatrixDef::addColumn(const char* name, std::uint32_t flags, std::int32_t alignment, UBitmap* bitmap)
{
    // The list owns the first reference of the new column, and the destructor gives it back.
    columns.push_back(new UPlugColDef(name, flags, alignment, bitmap));
}

std::int32_t UPlugMatrixDef::findColumn(const char* name) const
{
    // A null name finds nothing, and of two columns with the same name the first one added is
    // found.
    for (std::size_t i = 0; name && i < columns.size(); ++i)
        if (columns[i]->name.equals8(name))
            return static_cast<std::int32_t>(i);
    return -1;
}

UPlugColDef* UPlugMatrixDef::columnAt(std::int32_t index) const
{
    return index >= 0 && index < countColumns() ? columns[static_cast<std::size_t>(index)] : nullptr;
}

void UPlugMatrixDef::setMatrixData(IPlugMatrixData* data)
{
    // Counting before releasing makes it harmless to hand over the data object that is already
    // held.
    if (data)
        data->addRef();
    if (matrixData)
        matrixData->release();
    matrixData = data;
}

void UPlugMatrixDef::setView(UMatrixView* matrixView)
{
    // The comparison has to come before the base call, which takes over the new view. Setting the
    // current view again leaves its row count alone; a different view starts with the remembered
    // count.
    const bool attached = matrixView && matrixView != getView();
    UMatrixDef::setView(matrixView);
    if (attached)
        matrixView->setRowCount(rowCount);
}

bool UPlugMatrixDef::drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row)
{
    UPlugColDef* definition = columnAt(column);
    UMatrixView* view = getView();
    if (!matrixData || !view || !definition)
        return false;
    UScheme* scheme = view->getScheme();
    const bool disabled = !owner.isEnabled();
    // A copy of the device's font in the disabled colour is set on the device, so the text, row
    // numbers and marks drawn below all take that colour.
    if (disabled && scheme)
    {
        UFont font(device.getFont());
        font.setColor(scheme->getColor(kDisabledColor));
        device.setFont(font);
    }
    const char* name = definition->name.text8();
    // The type is compared as a whole number, not bit by bit. Flags of 0x10004 mean an editable
    // check box, but kText and kCheckBox together give 5, which matches no case and draws nothing.
    switch (definition->type())
    {
    case UPlugColDef::kText:
    {
        const char16_t* text = nullptr;
        if (matrixData->getCellText(row, name, &text) != 0)
            return false;
        // Success without a text still counts as drawn, and the cell stays blank.
        if (text)
            device.drawStringInRect(text, cell, definition->alignment, 0);
        return true;
    }
    case UPlugColDef::kRowNumber:
    {
        String number;
        // Rows count from 0 inside and from 1 on the screen, so row 0 shows 1.
        number.printf8("%d", row + 1);
        device.drawStringInRect(number.text16(), cell, definition->alignment, 0);
        return true;
    }
    case UPlugColDef::kCheckBox:
    case UPlugColDef::kMark:
    case UPlugColDef::kBitmap:
    {
        bool state = false;
        if (matrixData->getCellState(row, name, &state) != 0)
            return false;
        // The box is the largest square that fits, centred in the cell. A cell at left 100, top
        // 40, 60 wide and 20 high has a side of 20 and gives the box 120, 40, 140, 60.
        const std::int32_t side = std::min(cell.width(), cell.height());
        const Rect box(cell.left + (cell.width() - side) / 2, cell.top + (cell.height() - side) / 2,
                       cell.left + (cell.width() - side) / 2 + side, cell.top + (cell.height() - side) / 2 + side);
        // A check box is drawn in both states, a mark or a bitmap only when the state is set. A
        // cell left empty for that reason still answers true.
        if (definition->type() == UPlugColDef::kCheckBox && scheme)
        {
            const UColor& color = scheme->getColor(disabled ? kDisabledColor : kCheckBoxColor);
            scheme->drawCheckBox(device, box, state ? 1 : 0, color, scheme->getColor(1), color, side);
        }
        else if (definition->type() == UPlugColDef::kMark && state && scheme)
        {
            // The mark is drawn like the row's text: the matrix gives the
            // font the colour that shows on the row (selected or not), and
            // the disabled colour was set above. The scheme's button
            // colours would draw it white on the white list.
            scheme->drawCheckMark(device, box, device.getFont().getColor());
        }
        else if (definition->type() == UPlugColDef::kBitmap && state && definition->bitmap)
        {
            UBitmap* bitmap = definition->bitmap;
            const std::int32_t width = bitmap->getWidth();
            const std::int32_t height = bitmap->getHeight();
            // The bitmap keeps its own size. One that is wider than the cell starts left of it: 30
            // in a cell of 20 gives an offset of -5.
            const Point at(cell.left + (cell.width() - width) / 2, cell.top + (cell.height() - height) / 2);
            device.drawBitmapAt(bitmap, at, kBitmapTransparent);
        }
        return true;
    }
    default:
        return false;
    }
}

bool UPlugMatrixDef::cellClicked(const Rect& cell, std::int32_t column, std::int32_t row, bool byKey)
{
    UPlugColDef* definition = columnAt(column);
    if (!owner.isEnabled() || !matrixData || !definition || !(definition->flags & UPlugColDef::kEditable))
        return false;
    const bool needsDoubleClick = (definition->flags & UPlugColDef::kDoubleClickEdits) != 0;
    // A key never counts as a double click, so columns with kDoubleClickEdits can be edited by
    // mouse only.
    const bool doubleClick = !byKey && ViewDesktop::get().isDoubleClick();
    const char* name = definition->name.text8();
    if (definition->type() == UPlugColDef::kRowNumber)
        return false;
    if (definition->type() == UPlugColDef::kText)
    {
        const char16_t* text = nullptr;
        // The editor is given this definition, and the edited text comes back through updateFrom.
        // The click answers true even when no editor opens, as on the first click in a column that
        // needs two.
        if (matrixData->getCellText(row, name, &text) == 0 && text && (!needsDoubleClick || doubleClick) &&
            getView())
            getView()->openEditControl(cell, text, this, kEditTag, definition->alignment);
        return true;
    }
    bool state = false;
    // The order matters: the state is read, its opposite is offered to the plug-in, and the row is
    // redrawn only if the plug-in accepts. A refused change leaves the cell as it was drawn. Marks
    // and bitmaps toggle just like check boxes.
    if (matrixData->getCellState(row, name, &state) == 0 && (!needsDoubleClick || doubleClick) &&
        matrixData->setCellState(row, name, !state) == 0 && getView())
        getView()->redrawRow(row);
    return true;
}

bool UPlugMatrixDef::rowSelected(std::int32_t row)
{
    // The base class is named on purpose: this value's own setValue would tell the view to select
    // the row again instead of storing it.
    owner.UIntValue::setValue(row);
    owner.valueEdited();
    return true;
}

void UPlugMatrixDef::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* text = dynamic_cast<UStringValue*>(changed);
    UMatrixView* view = getView();
    if (!text || message != 1 || !view || !matrixData)
        return;
    // The target is the cell that has the focus when the text arrives, not one remembered from
    // opening the editor. The focus must therefore stay on the edited cell until the text is
    // delivered.
    const std::int32_t row = view->getFocusRow();
    UPlugColDef* definition = columnAt(view->getFocusColumn());
    if (!definition || definition->type() != UPlugColDef::kText)
        return;
    String edited;
    text->toString(edited);
    if (matrixData->setCellText(row, definition->name.text8(), edited.text16()) == 0)
        view->redrawRow(row);
}

// ---- UMatrixValue ----

UMatrixValue::UMatrixValue() : UIntValue(0, 1), matrixDef(new UPlugMatrixDef(*this)) {}

UMatrixValue::~UMatrixValue()
{
    // The definition refers back to this value without counting it, so anyone who keeps the
    // definition longer must not make calls on it that reach the owner.
    matrixDef->release();
}

std::int32_t UMatrixValue::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IMatrixValue::iid)
    {
        addRef();
        *obj = static_cast<IMatrixValue*>(this);
        return 0;
    }
    return UIntValue::queryInterface(iid, obj);
}

UMatrixView* UMatrixValue::view() const
{
    // The definition holds the link to the view, so a change of view is seen at the next call;
    // null means none is bound.
    return matrixDef->getView();
}

std::int32_t UMatrixValue::getValue()
{
    // With a view but no selection the answer is -1, which lies below getMin; without a view it is
    // 0.
    return view() ? getFirstSelected() : 0;
}

void UMatrixValue::setValue(std::int32_t row)
{
    if (view())
        view()->selectRow(row);
}

std::int32_t UMatrixValue::getMax()
{
    // The highest row index: 5 rows give 4, and an empty matrix gives -1.
    return getRowCount() - 1;
}

void UMatrixValue::setMax(std::int32_t value)
{
    // The reverse of getMax, so 4 makes 5 rows. This goes to the view alone and leaves the
    // remembered count as it is.
    if (view())
        view()->setRowCount(value + 1);
}

void UMatrixValue::setEnabled(bool on)
{
    const bool was = isEnabled();
    UIntValue::setEnabled(on);
    // Repainting is needed only when the state really changes, as drawCell picks its colours from
    // it.
    if (was != on && view())
        view()->invalidate();
}

void UMatrixValue::setRowCount(std::int32_t count)
{
    if (count == getRowCount())
    {
        updateRow(-1);
        return;
    }
    // The count is stored even when a view is bound, so a different view set later starts with the
    // same number of rows.
    matrixDef->setRememberedRowCount(count);
    if (view())
        view()->setRowCount(count);
}

void UMatrixValue::updateRow(std::int32_t row)
{
    if (view())
        view()->redrawRow(row);
}

void UMatrixValue::selectRow(std::int32_t row)
{
    if (!view())
        return;
    // Any negative row stands for all rows here, whereas setValue passes its row on unchanged.
    if (row < 0)
        view()->selectAll();
    else
        view()->selectRow(row);
}

void UMatrixValue::deselectRow(std::int32_t row)
{
    if (!view())
        return;
    if (row < 0)
        view()->deselectAll();
    else
        view()->deselectRow(row);
}

std::int32_t UMatrixValue::getRowCount()
{
    // A bound view's own count takes precedence over the remembered one.
    return view() ? view()->getRowCount() : matrixDef->getRememberedRowCount();
}

bool UMatrixValue::isRowSelected(std::int32_t row)
{
    return view() && view()->isRowSelected(row);
}

std::int32_t UMatrixValue::getFirstSelected()
{
    // The view's selection answers some negative number for none.
    const std::int32_t first = view() ? view()->getFirstSelected() : -1;
    return first < 0 ? -1 : first;
}

void UMatrixValue::showCell(const char* column, std::int32_t row)
{
    if (!view())
        return;
    // A null name also ends at column 0, so a caller can bring a row into sight without naming a
    // column.
    const std::int32_t index = matrixDef->findColumn(column);
    view()->makeCellVisible(index < 0 ? 0 : index, row);
}
