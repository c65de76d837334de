/*
 * Ties a scrolled cell area to a column list, a row table and a definition. Row positions come
 * from the table and widths from the columns; the view is a dependent of both, so their changes
 * arrive in updateFrom, which refits the cell area and repaints. The row selection is kept in a
 * bit set here or, with kDefinitionSelection, by the definition, while the focus and anchor rows
 * are kept in the cell area. Changes of selection run through selectRow and deselectRow, which
 * keep these in step and tell the definition.
 */
#include "ui/controls/umatrixview.h"

#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucolumnview.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/uscale.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/urootview.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// One closer shared by all matrix views; until it is set, closeWindowWithOK answers false.
UMatrixView::WindowCloser windowCloser = nullptr;

// At most this many rows go into a drag image.
constexpr std::int32_t kMaxDragRows = 20;

// The current scheme's: the view asks before it is built.
std::int32_t schemeMetric(const char* name, std::int32_t fallback)
{
    UScheme* scheme = UScheme::getCurrent();
    const std::int32_t index = UScheme::schemeMetricIndex(name);
    return scheme && index >= 0 ? scheme->getMetric(index) : fallback;
}

// Adds the styles that others imply before the base class sees them: full-height lines need
// vertical lines, and a title has to move with the content.
std::uint64_t matrixStyle(std::uint64_t style)
{
    if (style & UMatrixView::kFullHeightLines)
        style |= UMatrixView::kVLines;
    if (style & UScrollView::kTitle)
        style |= UScrollView::kMoveTitle;
    return style;
}
} // namespace

void UMatrixView::setWindowCloser(WindowCloser closer)
{
    windowCloser = closer;
}

// The list and the definition are stored without taking a further reference and released in the
// destructor, so the caller's references pass to the view. A negative header height asks for the
// scheme's.
UMatrixView::UMatrixView(const Rect& frame, std::uint64_t style, UMatrixDef* matrixDef, UColumnList* list,
                         std::int32_t headerHeight, std::uint32_t flags)
    : UScrollView(frame, matrixStyle(style), nullptr,
                  headerHeight < 0 ? schemeMetric("columnheaderheight", 16) : headerHeight),
      rowTable(new UScale(1.0, 0.0, 1.0)), columns(list), matrixFlags(flags)
{
    if (!columns)
    {
        columns = new UColumnList(UColumnList::kMove | UColumnList::kSize);
        columns->addColumn(100, nullptr);
    }
    columns->addDependent(this);
    rowTable->setDefaultSize(std::max(schemeMetric("listrowheight", 16), 1));
    rowTable->addDependent(this);

    const std::int32_t width = std::max(columns->getTotalWidth(), innerWidth());
    // The height of 100 is provisional; refitCellArea below sets the real frame once the header is
    // in place.
    cellArea = new UMatrixClient(Rect(0, 0, width, 100), this, hasStyle(kKeySelection));
    setScrolledView(cellArea);
    if (!hasStyle(kSelect) && !hasStyle(kCellFocus))
        cellArea->setWantsFocus(false);
    // Asks the parameter, since the definition is not installed yet: acceptFocusCell runs here
    // before its setView call and must not count on having this view.
    if (hasStyle(kCellFocus) && (!matrixDef || matrixDef->acceptFocusCell(0, 0)))
    {
        cellArea->setFocusColumn(0);
        cellArea->setFocusRow(0);
    }
    if (hasStyle(kTitle))
    {
        Rect size;
        getSizeRect(size);
        Rect headerFrame(0, 0, size.width(),
                         headerHeight < 0 ? schemeMetric("columnheaderheight", 16) : headerHeight);
        columnView = new UColumnView(headerFrame, columns, cellArea);
        if (hasStyle(kExtendLastColumn))
            columnView->setAttachment(kAttachLeft | kAttachTop | kAttachRight);
        setHeaderView(columnView);
    }
    refitCellArea();
    updateScrollRanges();
    // Installed last, so that a definition overriding setView finds the cell area, header and
    // scroll ranges ready.
    setMatrixDef(matrixDef);
}

UMatrixView::~UMatrixView()
{
    // The header stores its arrangement and the cell area tells the
    // definition it leaves while the list and the definition are there.
    setHeaderView(nullptr);
    columnView = nullptr;
    if (UView* content = setScrolledView(nullptr))
        content->release();
    cellArea = nullptr;
    if (definition)
    {
        definition->setView(nullptr);
        definition->release();
    }
    // Other holders may keep the table and the list alive, so the view stops being their dependent
    // before it lets them go.
    rowTable->removeDependent(this);
    rowTable->release();
    columns->removeDependent(this);
    columns->release();
}

// Takes over the caller's reference. Null is ignored, so a definition can be replaced but not
// taken out; the old one loses its view pointer before the release that may delete it.
void UMatrixView::setMatrixDef(UMatrixDef* matrixDef)
{
    if (!matrixDef || matrixDef == definition)
        return;
    if (definition)
    {
        definition->setView(nullptr);
        definition->release();
    }
    definition = matrixDef;
    definition->setView(this);
}

void UMatrixView::setColumnList(UColumnList* list)
{
    if (!list || list == columns)
        return;
    columns->removeDependent(this);
    columns->release();
    columns = list;
    columns->addDependent(this);
    // The new list has not announced any change, so the view acts as if it had, which refits the
    // cell area to the new widths.
    updateFrom(columns, 1);
    if (columnView)
        columnView->setColumnList(columns);
}

void UMatrixView::setTitle(const char16_t* text)
{
    if (columnView && columns->getCount() == 1)
    {
        columns->getColumnAt(0)->setTitle(text);
        columnView->invalidate();
    }
    UScrollView::setTitle(text);
}

void UMatrixView::setEnabled(bool on)
{
    UScrollView::setEnabled(on);
    if (definition && hasMatrixFlag(kUpdateOnEnable))
        definition->update();
}

std::int32_t UMatrixView::getColumnCount() const
{
    return columns->getCount();
}

std::int32_t UMatrixView::innerWidth()
{
    return getClientWidth();
}

// Picks the row to select while the old count is still known, and selects it after the new count
// is stored, because selectRow refuses rows at or beyond rowCount.
void UMatrixView::setRowCount(std::int32_t count)
{
    if (count < 0 || count == rowCount)
        return;
    std::int32_t chosen = -1;
    if (count >= 1)
    {
        if (hasStyle(kDefinitionSelection))
        {
            // When the definition keeps the selection, the first row it reports as selected
            // becomes the focus row. If there is none and the view was empty, kSelectAlways picks
            // row 0.
            if (getFocusRow() < 0 && definition)
            {
                for (std::int32_t row = 0; row < count; ++row)
                    if (definition->isRowSelected(row))
                    {
                        cellArea->setFocusRow(row);
                        break;
                    }
                if (getFocusRow() < 0 && hasStyle(kSelectAlways) && rowCount == 0)
                    chosen = 0;
            }
        }
        else if (hasStyle(kSelectAlways))
        {
            if (rowCount == 0)
                chosen = 0;
            else if (count < rowCount)
            {
                // The lowest selected row decides: if it is cut off, so are all the others. Going
                // from 10 rows to 5 with row 7 the first selected picks row 4; with row 2 selected
                // nothing needs picking.
                const std::int32_t first = selection.firstSet();
                if (first >= count)
                    chosen = count - 1;
            }
        }
    }
    rowCount = count;
    selection.setSize(static_cast<std::uint32_t>(count));
    // Focus row 9 with a new count of 5 becomes 4, and with 0 becomes -1. This moves the anchor as
    // well, so the next check matters when the focus row was still in range but the anchor was
    // not.
    if (cellArea->getFocusRow() >= count)
        cellArea->setFocusRow(count > 0 ? count - 1 : -1);
    if (cellArea->getAnchorRow() >= count)
        cellArea->setAnchorRow(-1);
    if (chosen >= 0)
    {
        // selectRow moves the focus row only when there is none, so it is cleared first to land on
        // the chosen row.
        cellArea->setFocusRow(-1);
        selectRow(chosen);
    }
    refitCellArea();
    updateScrollRanges();
    cellArea->invalidate();
    deferChanged(1);
}

void UMatrixView::setRowHeight(std::int32_t height)
{
    rowTable->setDefaultSize(std::max(height, 1));
}

std::int32_t UMatrixView::getRowHeight() const
{
    return rowTable->getDefaultSize();
}

std::int32_t UMatrixView::getRowTop(std::int32_t row) const
{
    return rowTable->getPosition(row);
}

// A y above the rows counts as 0. The result is not limited to the row count, so callers have to
// check it.
std::int32_t UMatrixView::getRowAtY(std::int32_t y) const
{
    std::int32_t row = 0;
    rowTable->indexAt(std::max(y, 0), row);
    return row;
}

void UMatrixView::setRowTable(UScale* table)
{
    if (!table || table == rowTable)
        return;
    rowTable->removeDependent(this);
    rowTable->release();
    rowTable = table;
    rowTable->addDependent(this);
    updateFrom(rowTable, 1);
}

bool UMatrixView::isRowSelected(std::int32_t row)
{
    if (row < 0)
        return false;
    if (hasStyle(kDefinitionSelection))
        return definition && definition->isRowSelected(row);
    return static_cast<std::uint32_t>(row) < selection.getSize() &&
           selection.test(static_cast<std::uint32_t>(row));
}

// With kExclusive, deselectAll also clears the focus row, which is why the focus then follows to
// the new row through the checks for a negative focus row below.
void UMatrixView::selectRow(std::int32_t row)
{
    if (row < 0 || row >= rowCount)
        return;
    if (hasStyle(kExclusive))
        deselectAll();
    if (hasStyle(kDefinitionSelection))
    {
        if (definition)
            definition->rowSelected(row);
        if (cellArea->getFocusRow() < 0)
            cellArea->setFocusRow(row);
        redrawRow(row);
        return;
    }
    // The first row of a selection becomes the anchor and later ones leave it: selecting 3 and
    // then 6 keeps the anchor at 3.
    if (selection.isEmpty())
        cellArea->setAnchorRow(row);
    selection.set(static_cast<std::uint32_t>(row));
    if (definition)
        definition->rowSelected(row);
    if (cellArea->getFocusRow() < 0)
    {
        // The cell area's setFocusRow sets the anchor too, so the anchor is saved and put back
        // around it.
        const std::int32_t anchor = cellArea->getAnchorRow();
        cellArea->setFocusRow(row);
        cellArea->setAnchorRow(anchor);
    }
    redrawRow(row);
    deferChanged(1);
}

void UMatrixView::deselectRow(std::int32_t row)
{
    if (row < 0)
        return;
    if (hasStyle(kDefinitionSelection))
    {
        if (definition)
            definition->rowDeselected(row);
        redrawRow(row);
        return;
    }
    if (static_cast<std::uint32_t>(row) < selection.getSize())
        selection.clear(static_cast<std::uint32_t>(row));
    // Deselecting the focus row leaves the view without one, but keeps the anchor for range
    // selection. With kDefinitionSelection the focus row stays, as that path has returned above.
    if (cellArea->getFocusRow() == row)
    {
        const std::int32_t anchor = cellArea->getAnchorRow();
        cellArea->setFocusRow(-1);
        cellArea->setAnchorRow(anchor);
    }
    if (definition)
        definition->rowDeselected(row);
    redrawRow(row);
    deferChanged(1);
}

void UMatrixView::selectAll()
{
    for (std::int32_t row = 0; row < rowCount; ++row)
        if (!isRowSelected(row))
            selectRow(row);
}

// Goes through deselectRow so that the definition hears of each row it loses. The focus row is
// then cleared even if it was not selected, while the anchor stays.
void UMatrixView::deselectAll()
{
    for (std::int32_t row = 0; row < rowCount; ++row)
        if (isRowSelected(row))
            deselectRow(row);
    const std::int32_t focus = cellArea->getFocusRow();
    const std::int32_t anchor = cellArea->getAnchorRow();
    cellArea->setFocusRow(-1);
    cellArea->setAnchorRow(anchor);
    // If deselectRow has already cleared the focus row this passes -1, which repaints the whole
    // cell area.
    redrawRow(focus);
}

std::int32_t UMatrixView::getFirstSelected()
{
    if (!hasStyle(kDefinitionSelection))
        return selection.firstSet();
    for (std::int32_t row = 0; row < rowCount; ++row)
        if (isRowSelected(row))
            return row;
    return -1;
}

void UMatrixView::setFocusRow(std::int32_t row)
{
    cellArea->setFocusRow(row);
}

void UMatrixView::setFocusColumn(std::int32_t number)
{
    cellArea->setFocusColumn(number);
}

std::int32_t UMatrixView::getFocusRow() const
{
    return cellArea->getFocusRow();
}

std::int32_t UMatrixView::getFocusColumn() const
{
    return cellArea->getFocusColumn();
}

void UMatrixView::makeCellVisible(std::int32_t columnNumber, std::int32_t row)
{
    cellArea->makeCellVisible(columnNumber, row);
}

// Row -1 stands for the whole area; other rows out of range are ignored.
void UMatrixView::redrawRow(std::int32_t row)
{
    if (row == -1)
        cellArea->invalidate();
    else if (row >= 0 && row < rowCount)
        cellArea->redrawRow(row);
}

bool UMatrixView::getCellRect(std::int32_t visibleColumn, std::int32_t row, Rect& out)
{
    return cellArea->getCellRect(visibleColumn, row, out);
}

// Outside the scrolled view the outputs are left untouched, so they are valid only after a true
// answer.
bool UMatrixView::getCellAt(const Point& local, std::int32_t& column, std::int32_t& row)
{
    Point p = local;
    if (!isInsideScrolledView(p))
        return false;
    Rect cell;
    return cellArea->getCellAt(p, column, row, cell);
}

UView* UMatrixView::getCellView() const
{
    return cellArea->getCellView();
}

void UMatrixView::setCellView(UView* view, bool takeFocus)
{
    cellArea->setCellView(view, takeFocus);
}

// The editor takes the list font and the theme's back colour to match the cells around it, and is
// fully set up before the cell area shows it and gives it the focus.
void UMatrixView::openEditControl(const Rect& rect, const char16_t* text, CmObject* target, std::int32_t tag,
                                  std::int32_t alignment)
{
    auto* edit = new UTextEdit(rect, UTextDisplay::kSizeDisplay, text, nullptr, rect.width());
    if (UScheme* scheme = getScheme())
        edit->setFont(scheme->getFont(UScheme::schemeFontIndex("list")));
    edit->setBrush(UBrush(cellArea->getTheme(UMatrixClient::kBackColor)));
    edit->setTextAlign(static_cast<std::uint8_t>(alignment));
    edit->setTarget(target, tag);
    cellArea->setCellView(edit, true);
}

// A single visible column fills the width even without the style.
bool UMatrixView::extendsLastColumn() const
{
    return hasStyle(kExtendLastColumn) || columns->getVisibleCount() == 1;
}

void UMatrixView::updateLayout()
{
    refitCellArea();
    invalidate();
}

// Keeps the current left and top, so a refit does not scroll. The top of row rowCount is the
// height of all rows: 10 rows of 16 make 160, but with a client height of 300 the area becomes 284
// high, the larger of 160 and 300 - 16.
void UMatrixView::computeClientRect(Rect& out)
{
    const URect& current = cellArea->getFrame();
    const std::int32_t width = std::max(columns->getTotalWidth(), innerWidth());
    const std::int32_t height = std::max(getRowTop(rowCount), getClientHeight() - getRowHeight());
    out = Rect(current.left, current.top, current.left + width, current.top + height);
}

// True when the frame changed. An unchanged frame is left alone, which spares the layout and the
// scroll range update.
bool UMatrixView::refitCellArea()
{
    if (!cellArea)
        return false;
    Rect wanted;
    computeClientRect(wanted);
    if (wanted == Rect(cellArea->getFrame()))
        return false;
    cellArea->setFrame(wanted, true);
    updateScrollRanges();
    return true;
}

// Stacks the selected rows without gaps: rows 2, 5 and 9 at height 16 give a bitmap 48 high with
// tops 0, 16 and 32. Column 0 alone is drawn, across the view's full width. Null without a
// selection; otherwise the caller owns the bitmap.
UBitmap* UMatrixView::createDragImage()
{
    std::vector<std::int32_t> rows;
    for (std::int32_t row = 0; row < rowCount && static_cast<std::int32_t>(rows.size()) < kMaxDragRows; ++row)
        if (isRowSelected(row))
            rows.push_back(row);
    if (rows.empty())
        return nullptr;
    const std::int32_t height = getRowHeight();
    auto* bitmap = new UBitmap(Point(getWidth(), height * static_cast<std::int32_t>(rows.size())));
    if (definition)
    {
        UOffscreen offscreen(bitmap, nullptr);
        if (UScheme* scheme = getScheme())
            offscreen.setFont(scheme->getFont(UScheme::schemeFontIndex("list")));
        std::int32_t top = 0;
        for (std::int32_t row : rows)
        {
            definition->drawCell(offscreen, Rect(0, top, getWidth(), top + height), 0, row);
            top += height;
        }
    }
    return bitmap;
}

bool UMatrixView::closeWindowWithOK(bool ok)
{
    URootView* window = getRootView();
    return window && windowCloser && windowCloser(window, ok);
}

// The definition hears of changes in other objects, but of the column list only when its sorting
// changed, and of the row table not at all.
void UMatrixView::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed != columns && changed != rowTable)
    {
        UScrollView::updateFrom(changed, message);
        if (definition)
            definition->updateFrom(changed, message);
        return;
    }
    if (changed == columns && columns->hasFlag(UColumnList::kSortingChanged) && definition)
        definition->updateFrom(changed, message);
    if (!cellArea)
        return;
    refitCellArea();
    // A transparent view repaints as a whole, as its background has to be drawn again too;
    // otherwise the cell area handles the change itself.
    if (hasStyle(kTransparent))
        invalidate();
    else
        cellArea->updateFrom(changed, message);
}

bool UMatrixView::sizeChanged(const Rect& oldBounds)
{
    const bool result = UScrollView::sizeChanged(oldBounds);
    if (columns && cellArea && extendsLastColumn() && columnView)
    {
        // The last visible column takes up the whole difference: at inner width 400 and a total of
        // 350, a last column of 100 grows to 150. A negative difference shrinks it, down to its
        // minimum width, after which the content is wider than the view.
        const std::int32_t difference = innerWidth() - columns->getTotalWidth();
        UColumn* last = columns->getVisibleColumn(columns->getVisibleCount() - 1);
        if (difference != 0 && last && !last->hasFlag(UColumn::kFixedWidth))
        {
            last->setWidth(std::max(last->getWidth() + difference, last->getMinWidth()));
            columnView->invalidate();
        }
    }
    refitCellArea();
    return result;
}
