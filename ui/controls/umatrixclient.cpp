/*
 * Paints the cells of a UMatrixView and turns mouse, keys and drags into changes of selection,
 * focus cell and editor. Column widths, row positions, selection and styles come from the matrix
 * view, while the UMatrixDef draws the cells and may refuse or take over an action; it can be
 * null, so calls to it are guarded. Columns have two numberings that must not be mixed: the
 * visible index from the left, and the column's number, which focusColumn and the definition use.
 * focusRow, focusColumn and anchorRow carry the state between clicks and keys. One editor at a
 * time lies in the view.
 */
#include "ui/controls/umatrixclient.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/upoint.h"
#include "base/urect.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

// This table and kThemeDefaults share the order of the theme entries, so an entry added or moved
// in one needs the same in the other: entry 3 is selectTextColor and starts from listselecttext.
// foreColor and sortedTextColor both start from listfore and look alike until one is set.
const char* const UMatrixClient::kThemeNames[kThemeCount] = {
    "backColor",  "foreColor",  "selectColor", "selectTextColor", "sortedTextColor",
    "lineColor1", "lineColor2", "focusColor",  "stripedRowColor",
};

namespace
{
// The scheme colours the theme starts from, by entry.
constexpr const char* kThemeDefaults[UMatrixClient::kThemeCount] = {
    "listback",    "listfore", "listselect", "listselecttext", "listfore",
    "framebottom", "frametop", "focus",      "framebottom",
};

// The screen y of the focus row of the cell area the keyboard focus last
// left sideways, for the neighbour that takes it; -1 none.
std::int32_t leftFocusY = -1;

// The translucent mark over the focus cell: standard colour 19 drawn at
// this opacity.
constexpr std::int32_t kFocusMarkWidth = 256;
constexpr std::int32_t kFocusMarkHeight = 24;
constexpr std::uint8_t kFocusMarkOpacity = 96;
constexpr std::int32_t kFocusMarkColor = 19;
// Standard colours of the focus fill when the focus colour is the select
// colour, and when the cell area lacks the keyboard focus.
constexpr std::int32_t kFocusFillOnSelect = 12;
constexpr std::int32_t kFocusFillUnfocused = 15;

// Made on first use and kept for the run.
UBitmap* focusMark()
{
    static UBitmap* mark = []
    {
        auto* bitmap = new UBitmap(Point(kFocusMarkWidth, kFocusMarkHeight));
        UOffscreen offscreen(bitmap, nullptr);
        offscreen.setBrush(UBrush(kFocusMarkColor));
        // One plain colour, so that drawRow can stretch the mark over a wider cell without a
        // visible change.
        offscreen.fillRect(Rect(0, 0, kFocusMarkWidth, kFocusMarkHeight));
        return bitmap;
    }();
    return mark;
}

std::int32_t schemeFontIndex(const char* name)
{
    return UScheme::schemeFontIndex(name);
}

void drawLine(UDrawDevice& device, const UColor& color, Point from, Point to)
{
    device.setPen(UPen(color));
    device.moveTo(from);
    device.lineTo(to);
}

bool isNavigationKey(std::uint8_t key)
{
    switch (key)
    {
    case UKeyCode::kTab:
    case UKeyCode::kEnd:
    case UKeyCode::kHome:
    case UKeyCode::kLeft:
    case UKeyCode::kUp:
    case UKeyCode::kRight:
    case UKeyCode::kDown:
    case UKeyCode::kPageUp:
    case UKeyCode::kPageDown:
        return true;
    default:
        return false;
    }
}
} // namespace

UMatrixClient::UMatrixClient(const Rect& frame, UMatrixView* view, bool withTypeAhead)
    : UView(frame), matrixView(view), typeAhead(withTypeAhead)
{
    setWantsFocus(true);
    UScheme* scheme = UScheme::getCurrent();
    for (std::int32_t i = 0; i < kThemeCount; ++i)
    {
        const std::int32_t index = UScheme::schemeColorIndex(kThemeDefaults[i]);
        // An entry keeps its default colour when there is no scheme or the name has no index.
        if (scheme && index >= 0)
            theme[static_cast<std::size_t>(i)] = scheme->getColor(index);
    }
    // The remembered height is shared by the cell areas of the process, so a new one drops what an
    // earlier one left.
    leftFocusY = -1;
}

UMatrixClient::~UMatrixClient()
{
    // updateFrom may have posted ResetEditControl to this object; the cancel keeps it from
    // arriving after destruction.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
    if (cellView)
    {
        cellView->removeDependent(this);
        cellView->release();
    }
    if (retiredEditor)
        retiredEditor->release();
}

const UColor& UMatrixClient::getTheme(std::int32_t index) const
{
    return theme[static_cast<std::size_t>(std::clamp(index, 0, kThemeCount - 1))];
}

// An index outside the table is ignored here, while getTheme clamps it. Nothing is repainted: rows
// use the colour at their next painting, and the client background takes the back colour in
// attached.
void UMatrixClient::setTheme(std::int32_t index, const UColor& color)
{
    if (index >= 0 && index < kThemeCount)
        theme[static_cast<std::size_t>(index)] = color;
}

// ---- Geometry ----

std::int32_t UMatrixClient::visibleColumnCount() const
{
    return matrixView->getColumnList()->getVisibleCount();
}

std::int32_t UMatrixClient::visibleColumnNumber(std::int32_t index) const
{
    return matrixView->getColumnList()->getColumnAtIndex(index);
}

// Two columns of 100 and 50 in a view 400 wide: the last one ends at 150, or at 400 when the
// matrix view extends it.
std::int32_t UMatrixClient::cellRight(std::int32_t left, std::int32_t width, bool last) const
{
    return last && matrixView->extendsLastColumn() ? getWidth() : left + width;
}

// Finds the cell by adding up the widths of the visible columns from the left. The two misses
// differ: above or below the rows the outputs stay as the caller set them, beside the last column
// they become 0. Callers therefore start with -1 and must go by the result.
bool UMatrixClient::getCellAt(const Point& local, std::int32_t& column, std::int32_t& row, Rect& cell)
{
    const std::int32_t rows = matrixView->getRowCount();
    if (rows <= 0 || local.y < 0 || local.y >= matrixView->getRowTop(rows))
        return false;
    const std::int32_t hitRow = matrixView->getRowAtY(local.y);
    UColumnList* list = matrixView->getColumnList();
    const std::int32_t count = list->getVisibleCount();
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const UColumn* c = list->getVisibleColumn(i);
        const std::int32_t right = cellRight(x, c->getWidth(), i == count - 1);
        if (local.x < right)
        {
            column = c->getNumber();
            row = hitRow;
            Rect visible;
            getVisibleRect(visible);
            // The cell is cut at the visible right edge: 300 to 900 with an edge at 500 becomes
            // 300 to 500. The inner max keeps the edge from falling left of x.
            cell = Rect(x, matrixView->getRowTop(hitRow), std::min(right, std::max(visible.right, x)),
                        matrixView->getRowTop(hitRow + 1));
            return true;
        }
        x = right;
    }
    column = row = 0;
    cell = Rect();
    return false;
}

// Takes the visible index, not the column number. The cell is not cut at the visible edge as in
// getCellAt, and the row is not checked. A cell without width gives false.
bool UMatrixClient::getCellRect(std::int32_t visibleColumn, std::int32_t row, Rect& out)
{
    UColumnList* list = matrixView->getColumnList();
    const std::int32_t count = list->getVisibleCount();
    if (visibleColumn < 0 || visibleColumn >= count)
        return false;
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < visibleColumn; ++i)
        x += list->getVisibleColumn(i)->getWidth();
    const std::int32_t right =
        cellRight(x, list->getVisibleColumn(visibleColumn)->getWidth(), visibleColumn == count - 1);
    if (right <= x)
        return false;
    out = Rect(x, matrixView->getRowTop(row), right, matrixView->getRowTop(row + 1));
    return true;
}

void UMatrixClient::makeCellVisible(std::int32_t columnNumber, std::int32_t row)
{
    Rect cell;
    // A column without a visible index falls back to the first visible one, so the row still
    // scrolls into view.
    const std::int32_t index = std::max(matrixView->getColumnList()->getVisibleIndex(columnNumber), 0);
    if (getCellRect(index, row, cell))
        makeRectVisible(cell, false);
}

// ---- The editor ----

void UMatrixClient::setCellView(UView* view, bool takeFocus)
{
    // The former editor goes first, since cellView and editorOpen describe one editor. A null view
    // therefore just closes it.
    removeEditor();
    if (!view)
        return;
    cellView = view;
    editorOpen = true;
    // This reference belongs to cellView. removeEditor releases one reference after removeView and
    // hands this one to retiredEditor.
    view->addRef();
    view->addDependent(this);
    addView(view);
    if (takeFocus)
        view->takeFocus();
}

void UMatrixClient::removeEditor()
{
    if (!cellView)
        return;
    UView* editor = cellView;
    // Cleared before the focus or the view changes: those steps can lead back to this method, and
    // the second call must find no editor.
    cellView = nullptr;
    editorOpen = false;
    editor->removeDependent(this);
    if (editor->hasFocus())
        ViewDesktop::get().takeFocusView(nullptr);
    if (removeView(editor))
        editor->release();
    // The editor just closed is held until the next one is closed or the cell area goes, because
    // the call that led here may still be running inside it.
    if (retiredEditor)
        retiredEditor->release();
    retiredEditor = editor;
    invalidate();
}

// ---- Drawing ----

bool UMatrixClient::hasCellFocus() const
{
    return matrixView->hasStyle(UMatrixView::kCellFocus);
}

bool UMatrixClient::isFocusMarked()
{
    return hasCellFocus() && !editorOpen &&
           (hasFocus() || matrixView->hasStyle(UMatrixView::kFocusMarkAlways));
}

bool UMatrixClient::drawContent(Rect& update)
{
    UDrawPort port(this);
    port.setBrush(UBrush(theme[kBackColor]));
    port.fillRect(update);
    UMatrixDef* definition = matrixView->getMatrixDef();
    const std::int32_t rows = matrixView->getRowCount();
    if (definition)
        definition->beginRows();
    for (std::int32_t row = 0; row < rows; ++row)
    {
        const std::int32_t top = matrixView->getRowTop(row);
        const std::int32_t bottom = matrixView->getRowTop(row + 1);
        if (top >= update.bottom)
            break;
        if (bottom > update.top)
            drawRow(port, update, row, top, bottom);
        // Rows above the update area are stepped over as well, or the definition's own row
        // position would fall behind the row number passed to drawRow.
        if (definition)
            definition->nextRow();
    }
    if (definition)
        definition->endRows();

    if (matrixView->hasStyle(UMatrixView::kVLines))
    {
        const bool doubled = matrixView->hasStyle(UMatrixView::kDoubleLines);
        const std::int32_t end =
            matrixView->hasStyle(UMatrixView::kFullHeightLines) ? getHeight() : matrixView->getRowTop(rows);
        UColumnList* list = matrixView->getColumnList();
        const std::int32_t count = list->getVisibleCount();
        std::int32_t x = 0;
        for (std::int32_t i = 0; i < count; ++i)
        {
            // x becomes the right edge of this column: for widths 100 and 50 the first line is at
            // 99 and its double at 100, the first pixel of the next column. The first column's
            // left pixel is drawn after the loop.
            x += list->getVisibleColumn(i)->getWidth();
            if (i == count - 1 && matrixView->extendsLastColumn())
                break;
            drawLine(port, theme[kLineColor1], Point(x - 1, update.top), Point(x - 1, end));
            if (doubled)
                drawLine(port, theme[kLineColor2], Point(x, update.top), Point(x, end));
        }
        if (doubled && update.left <= 0)
            drawLine(port, theme[kLineColor2], Point(0, update.top), Point(0, end));
    }
    return UView::drawContent(update);
}

// Builds the row in layers, each painted over the one before: lines, stripe, selection, then the
// cells with the focus mark. With horizontal lines, area gives up the bottom pixel so that fills
// and cells leave the line there visible.
void UMatrixClient::drawRow(UDrawDevice& device, const Rect& update, std::int32_t row, std::int32_t top,
                            std::int32_t bottom)
{
    UMatrixDef* definition = matrixView->getMatrixDef();
    const bool hlines = matrixView->hasStyle(UMatrixView::kHLines);
    Rect area(0, top, getWidth(), bottom);
    if (hlines)
    {
        const bool doubled = matrixView->hasStyle(UMatrixView::kDoubleLines);
        if (doubled)
            drawLine(device, theme[kLineColor1], Point(0, top), Point(getWidth(), top));
        drawLine(device, theme[doubled ? kLineColor2 : kLineColor1], Point(0, bottom - 1),
                 Point(getWidth(), bottom - 1));
        area.bottom -= 1;
    }
    if (matrixView->hasMatrixFlag(UMatrixView::kStripedRows) && (row & 1))
    {
        device.setBrush(UBrush(theme[kStripedRowColor]));
        device.fillRect(area);
    }
    const bool selected = matrixView->isRowSelected(row);
    // The definition is asked for selected rows alone; true means it has drawn the selection
    // itself, and the plain fill is left out.
    if (selected && !(definition && definition->drawRowSelection(device, area, row)))
    {
        Rect fill = area;
        if (matrixView->hasMatrixFlag(UMatrixView::kShortFills))
            fill.bottom -= 1;
        device.setBrush(UBrush(theme[kSelectColor]));
        device.fillRect(fill);
    }

    UScheme* scheme = getScheme();
    const UFont listFont = scheme ? scheme->getFont(schemeFontIndex("list")) : UFont();
    UColumnList* list = matrixView->getColumnList();
    const std::int32_t sorting = std::max<std::int32_t>(list->getSortingColumn(), 0);
    const bool focusMarked = isFocusMarked() && row == focusRow;
    Rect savedClip;
    device.getClipRect(savedClip);
    const std::int32_t count = list->getVisibleCount();
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const UColumn* column = list->getVisibleColumn(i);
        const bool last = i == count - 1;
        const std::int32_t right = cellRight(x, column->getWidth(), last);
        Rect cell(x, area.top, right - (hlines ? 1 : 0), area.bottom);
        x = right;
        if (cell.left >= update.right)
            break;
        const std::int32_t number = column->getNumber();
        Rect clip = cell;
        // The cell's clip stays within the one the caller set, which is put back after the loop;
        // without that the next row would be limited to the last cell drawn here.
        clip.bound(savedClip);
        device.setClipRect(clip);

        UFont font = listFont;
        if (number == 0 && matrixView->hasMatrixFlag(UMatrixView::kBoldFirstColumn))
            font.setStyle(static_cast<std::uint16_t>(font.getStyle() | UFont::kBold));
        // foreColor comes into play when the flag is set, the list sorts and this is not the
        // sorted column. In the other cases an unselected cell takes sortedTextColor, so that
        // entry also colours the text of a list that does not sort.
        const bool plainColor = matrixView->hasMatrixFlag(UMatrixView::kSortedColumnColor) &&
                                list->hasFlag(UColumnList::kSort) && number != sorting;
        font.setColor(selected     ? theme[kSelectTextColor]
                      : plainColor ? theme[kForeColor]
                                   : theme[kSortedTextColor]);
        device.setFont(font);

        if (focusMarked && number == focusColumn)
        {
            Rect mark = cell;
            if (!(last && matrixView->extendsLastColumn()))
                mark.right += 1;
            if (matrixView->hasMatrixFlag(UMatrixView::kFillFocusCell))
            {
                // The fill comes before the content, which it would otherwise cover. Its colour is
                // changed when it equals the select colour, as the focus cell would vanish in a
                // selected row, and when the area lacks the keyboard focus.
                UColor fill = theme[kFocusColor];
                if (!hasFocus())
                    fill = UColor::standard(kFocusFillUnfocused);
                else if (fill == theme[kSelectColor])
                    fill = UColor::standard(kFocusFillOnSelect);
                device.setBrush(UBrush(fill));
                device.fillRect(mark);
                if (definition)
                {
                    definition->drawCell(device, cell, number, row);
                    definition->drawFocusCell(device, cell, number, row);
                }
            }
            else
            {
                if (definition)
                    definition->drawCell(device, cell, number, row);
                // The mark is translucent, so it goes over the finished cell; true from
                // drawFocusCell leaves it out.
                if (!(definition && definition->drawFocusCell(device, cell, number, row)))
                {
                    // At most 24 pixels high and centred: a cell 40 high gets the mark 8 pixels
                    // below its top. A cell 400 wide stretches the 256 pixels of the bitmap.
                    const std::int32_t height = std::min(mark.height(), kFocusMarkHeight);
                    const std::int32_t y = mark.top + (mark.height() - height) / 2;
                    device.drawBitmapAlpha(
                        focusMark(), Rect(0, 0, std::min(mark.width(), kFocusMarkWidth), height),
                        Rect(mark.left, y, mark.right, y + height), kFocusMarkOpacity, kBitmapBlend);
                }
            }
        }
        else if (definition)
            definition->drawCell(device, cell, number, row);
    }
    device.setClipRect(savedClip);
}

// Besides repainting, this repairs the focus row: with focus row 9 and 5 rows left it becomes 4,
// and with toggling selection an unset one becomes 0. A row outside the table paints nothing, so
// callers may pass an unset focus row.
void UMatrixClient::redrawRow(std::int32_t row)
{
    const std::int32_t rows = matrixView->getRowCount();
    // Without rows the focus cell waits for them.
    if (rows > 0 && focusRow >= rows)
        focusRow = rows - 1;
    if (focusRow < 0 && rows > 0 && matrixView->hasMatrixFlag(UMatrixView::kToggleSelection))
        focusRow = 0;
    if (row < 0 || row >= rows)
        return;
    Rect rect(0, matrixView->getRowTop(row), getWidth(), matrixView->getRowTop(row + 1));
    invalidRect(rect);
}

void UMatrixClient::drawFocus(bool focused)
{
    if (focused == focusShown)
        return;
    focusShown = focused;
    if (hasCellFocus())
        redrawRow(focusRow);
}

// ---- Mouse ----

bool UMatrixClient::onMouseDown(Point& local)
{
    if (UView::onMouseDown(local))
        return true;
    if (!matrixView->isEnabled())
        return true;
    UMatrixDef* definition = matrixView->getMatrixDef();
    std::int32_t column = -1;
    std::int32_t row = -1;
    Rect cell;
    if (!getCellAt(local, column, row, cell))
    {
        // A miss closes the editor and is still reported, with -1 for the row. Unless the
        // definition handles it, the selection is cleared for kKeepOnClick without kSelectAlways.
        removeEditor();
        if (definition)
            definition->cellPressed(-1, -1, false);
        const bool handled =
            definition && definition->cellClicked(Rect(), column < 0 ? -1 : column, -1, false);
        if (!handled && matrixView->hasStyle(UMatrixView::kKeepOnClick) &&
            !matrixView->hasStyle(UMatrixView::kSelectAlways))
            matrixView->deselectAll();
        return false;
    }
    if (canTakeFocus() && !hasFocus())
        takeFocus();
    // cellPressed takes the row before the column, while cellClicked, drawCell and acceptFocusCell
    // take the column first.
    if (definition)
        definition->cellPressed(row, column, true);
    removeEditor();

    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t modifiers = desktop.getModifiers();
    const bool shift = (modifiers & UKeyCode::kShift) != 0;
    const bool control = (modifiers & UKeyCode::kControl) != 0;
    const std::int32_t selectColumn = matrixView->getSelectColumn();
    const bool wasSelected = matrixView->isRowSelected(row);
    // A plain click on a row that is already selected can leave a multiple selection alone, for
    // kKeepOnClick or the right button, so that the definition's cellClicked still finds it. With
    // one of the two click styles, an unhandled click narrows it further down.
    const bool clickKeeps = wasSelected && (matrixView->hasStyle(UMatrixView::kKeepOnClick) ||
                                            desktop.getLastMouseButton() == kRightButton);
    // A negative select column lets a click in any column select the row; otherwise clicks
    // elsewhere skip the selection and go on to the focus cell and the definition.
    if (matrixView->hasStyle(UMatrixView::kSelect) && (selectColumn < 0 || selectColumn == column))
    {
        const bool exclusive = matrixView->hasStyle(UMatrixView::kExclusive);
        bool ended = false;
        if (matrixView->hasStyle(UMatrixView::kClickSelection) && !shift && !control)
        {
            if (!clickKeeps)
            {
                matrixView->deselectAll();
                matrixView->selectRow(row);
            }
        }
        else if (matrixView->hasMatrixFlag(UMatrixView::kToggleSelection))
        {
            if (wasSelected)
                matrixView->deselectRow(row);
            else
            {
                if (exclusive || (!control && matrixView->hasMatrixFlag(UMatrixView::kToggleClears)))
                    matrixView->deselectAll();
                matrixView->selectRow(row);
            }
        }
        else if (control)
        {
            if (wasSelected)
            {
                if (!(matrixView->hasStyle(UMatrixView::kSelectAlways) && exclusive))
                    matrixView->deselectRow(row);
            }
            else
            {
                if (exclusive)
                    matrixView->deselectAll();
                matrixView->selectRow(row);
            }
            ended = true;
        }
        else
        {
            const std::int32_t before = row;
            // Runs until the button is released. The mouse position afterwards tells a drag from a
            // click: pressed on row 3 and released on row 5 ends here with true, and cellClicked
            // is not called.
            trackSelection(row, shift, clickKeeps);
            std::int32_t now = row;
            Point where;
            if (getMousePosition(where) && where.y >= 0)
                now = std::min(matrixView->getRowAtY(where.y), matrixView->getRowCount() - 1);
            ended = now != before || shift;
        }
        if (ended || shift || control)
            return true;
    }
    else if (hasCellFocus() && !matrixView->hasStyle(UMatrixView::kSelect))
    {
        // Without row selection the click moves the focus cell, and the definition can refuse the
        // cell. The cell that already has the focus is not asked about again.
        if ((column != focusColumn || row != focusRow) && definition &&
            !definition->acceptFocusCell(column, row))
            return true;
        const std::int32_t oldRow = focusRow;
        focusColumn = column;
        focusRow = row;
        redrawRow(oldRow);
        redrawRow(row);
    }

    if (matrixView->hasStyle(UMatrixView::kClose) && desktop.isDoubleClick())
    {
        matrixView->closeWindowWithOK(true);
        return true;
    }
    if (focusColumn != column)
    {
        focusColumn = column;
        redrawRow(row);
    }
    const std::int32_t anchor = anchorRow;
    focusRow = row;
    anchorRow = anchor;
    if (definition && definition->cellClicked(cell, column, row, false))
        return true;
    if (clickKeeps && (matrixView->hasStyle(UMatrixView::kKeepOnClick) ||
                       matrixView->hasStyle(UMatrixView::kClickSelection)))
    {
        // Reached when the press kept the selection and nobody took the click. With rows 2 to 5
        // selected, a click on row 3 leaves just row 3 selected. Counting stops at two, which is
        // enough to know.
        std::int32_t selected = 0;
        for (std::int32_t r = 0; r < matrixView->getRowCount() && selected < 2; ++r)
            if (matrixView->isRowSelected(r))
                ++selected;
        if (selected > 1)
        {
            matrixView->deselectAll();
            matrixView->selectRow(row);
        }
    }
    return false;
}

// The ends may come in either order. Rows that already have the wanted state are not touched, so
// the matrix view gets calls for real changes alone.
void UMatrixClient::selectRange(std::int32_t from, std::int32_t to)
{
    const std::int32_t low = std::min(from, to);
    const std::int32_t high = std::max(from, to);
    for (std::int32_t r = 0; r < matrixView->getRowCount(); ++r)
    {
        const bool inside = r >= low && r <= high;
        if (inside && !matrixView->isRowSelected(r))
            matrixView->selectRow(r);
        else if (!inside && matrixView->isRowSelected(r))
            matrixView->deselectRow(r);
    }
}

// Tracks the mouse until the button goes up, growing or shrinking the selection between the anchor
// and the row under the mouse. The drag flag set here must be cleared on the way out, so a new
// early return would have to clear it too.
void UMatrixClient::trackSelection(std::int32_t startRow, bool shift, bool keepsSelection)
{
    matrixView->setDragSelecting(true);
    const std::int32_t rows = matrixView->getRowCount();
    // Rows selected inside the range before the drag, which a move back
    // leaves selected.
    std::vector<bool> remembered(static_cast<std::size_t>(rows), false);
    if (shift && anchorRow >= 0)
    {
        const std::int32_t anchor = anchorRow;
        // With anchor 2 and row 4 selected, Shift+click on row 5 selects 2 to 5. Dragging back to
        // row 3 then deselects row 5, but row 4 stays, as it was selected before.
        for (std::int32_t r = std::min(anchor, startRow); r <= std::max(anchor, startRow); ++r)
            remembered[static_cast<std::size_t>(r)] = matrixView->isRowSelected(r);
        selectRange(anchor, startRow);
        anchorRow = anchor;
    }
    else if (!keepsSelection)
    {
        matrixView->deselectAll();
        matrixView->selectRow(startRow);
        anchorRow = startRow;
    }
    // Without an anchor, as can happen after a press that kept the selection, the range starts at
    // the pressed row.
    const std::int32_t anchor = anchorRow >= 0 ? anchorRow : startRow;
    std::int32_t current = startRow;
    ViewDesktop& desktop = ViewDesktop::get();
    while (getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        Point where;
        if (!getMousePosition(where))
            continue;
        // Positions above or below the table count as its first or last row, so the drag goes on
        // outside it.
        std::int32_t under = std::clamp(matrixView->getRowAtY(std::max(where.y, 0)), 0, rows - 1);
        if (under == current)
            continue;
        current = under;
        if (matrixView->hasStyle(UMatrixView::kExclusive))
            matrixView->selectRow(current);
        else
        {
            const std::int32_t low = std::min(anchor, current);
            const std::int32_t high = std::max(anchor, current);
            for (std::int32_t r = 0; r < rows; ++r)
            {
                const bool inside = r >= low && r <= high;
                if (inside && !matrixView->isRowSelected(r))
                    matrixView->selectRow(r);
                else if (!inside && matrixView->isRowSelected(r) && !remembered[static_cast<std::size_t>(r)])
                    matrixView->deselectRow(r);
            }
        }
        makeCellVisible(focusColumn < 0 ? 0 : focusColumn, current);
    }
    anchorRow = anchor;
    matrixView->setDragSelecting(false);
}

bool UMatrixClient::onMouseMove(Point& local)
{
    if (!matrixView->isEnabled())
        return true;
    std::int32_t column = -1;
    std::int32_t row = -1;
    Rect cell;
    if (getCellAt(local, column, row, cell))
        if (UMatrixDef* definition = matrixView->getMatrixDef())
            return definition->mouseOverCell(column, row);
    return true;
}

void UMatrixClient::checkMouseOver()
{
    if (!matrixView->hasStyle(UScrollView::kKeepEditControl))
        removeEditor();
    UView::checkMouseOver();
}

// ---- Keys ----

std::int32_t UMatrixClient::rowsPerPage() const
{
    // With a client height of 95 and rows 20 high a page is 4 rows. The two limits of 1 prevent a
    // division by zero and a page of no rows.
    const std::int32_t height = std::max(matrixView->getRowHeight(), 1);
    return std::max(matrixView->getClientHeight() / height, 1);
}

std::int32_t UMatrixClient::pageTarget(bool down) const
{
    // Scrolling moves this view's frame upwards, so -top is the y of the first visible row. With
    // top at -200, rows 20 high and 5 rows a page, down gives 10 + 5 = 15 and up gives 10 - 5 + 1
    // = 6. Both count from the scroll position, not from the selected row.
    const std::int32_t top = matrixView->getRowAtY(-getFrame().top);
    const std::int32_t last = matrixView->getRowCount() - 1;
    if (down)
        return std::min(top + rowsPerPage(), last);
    return std::max(top - rowsPerPage() + 1, 0);
}

bool UMatrixClient::typeAheadKey(const UKeyCode& key)
{
    if (!typeAhead || key.character < 0x20 || key.modifiers & (UKeyCode::kControl | UKeyCode::kAlt))
        return false;
    UMatrixDef* definition = matrixView->getMatrixDef();
    const std::int32_t rows = matrixView->getRowCount();
    if (!definition || rows <= 0)
        return false;
    const char16_t typedChar[2] = {key.character, 0};
    // The typed prefix grows while some row starts with it; a character no
    // row continues with starts a new prefix.
    for (const bool extend : {true, false})
    {
        String prefix = extend ? typed : String(u"");
        prefix.append16(typedChar);
        // The search starts at the first selected row and wraps, so that row stays chosen while it
        // still matches the longer prefix.
        const std::int32_t first = std::max(matrixView->getFirstSelected(), 0);
        for (std::int32_t i = 0; i < rows; ++i)
        {
            const std::int32_t row = (first + i) % rows;
            String text;
            if (!definition->getRowText(row, text))
                continue;
            if (text.compare(0, prefix, prefix.length(), true) != 0)
                continue;
            typed = prefix;
            matrixView->deselectAll();
            makeCellVisible(0, row);
            matrixView->selectRow(row);
            return true;
        }
    }
    // No row matches even the single character: the prefix is dropped, but the key counts as used.
    typed.assign16(u"");
    return true;
}

bool UMatrixClient::onKeyDown(UKeyCode& key)
{
    UMatrixDef* definition = matrixView->getMatrixDef();
    // The order matters: the definition can take a key first, then type-ahead takes printable
    // characters, and a key without a use here goes to the matrix view at the end.
    if (definition && definition->handleKey(key))
        return true;
    if (typeAheadKey(key))
        return true;
    const std::uint8_t code = key.virtualKey;
    const bool control = (key.modifiers & UKeyCode::kControl) != 0;
    if (code == UKeyCode::kReturn || code == UKeyCode::kEnter)
    {
        if (matrixView->hasStyle(UMatrixView::kClose))
        {
            matrixView->closeWindowWithOK(true);
            return true;
        }
        Rect cell;
        const std::int32_t index = matrixView->getColumnList()->getVisibleIndex(focusColumn);
        // Return acts as a click on the focus cell, with true as the last argument where the mouse
        // passes false.
        if (hasCellFocus() && focusRow >= 0 && index >= 0 && getCellRect(index, focusRow, cell) && definition)
            return definition->cellClicked(cell, focusColumn, focusRow, true);
        return false;
    }
    if (code == UKeyCode::kSpace && control && matrixView->hasMatrixFlag(UMatrixView::kToggleSelection))
    {
        if (focusRow >= 0)
        {
            if (matrixView->isRowSelected(focusRow))
                matrixView->deselectRow(focusRow);
            else
            {
                // The row is kept in a local and written back, so the focus stays on the toggled
                // row whatever the selection calls do to focusRow.
                const std::int32_t row = focusRow;
                if (matrixView->hasStyle(UMatrixView::kExclusive) ||
                    matrixView->hasMatrixFlag(UMatrixView::kToggleClears))
                    matrixView->deselectAll();
                matrixView->selectRow(row);
                focusRow = row;
            }
            makeCellVisible(focusColumn, focusRow);
        }
        return true;
    }
    if (code == UKeyCode::kEscape && matrixView->hasStyle(UMatrixView::kClose))
    {
        matrixView->closeWindowWithOK(false);
        return true;
    }
    if (isNavigationKey(code) && (key.modifiers & ~UKeyCode::kShift) == 0)
    {
        if (matrixView->getRowCount() <= 0)
            return !((code == UKeyCode::kLeft && matrixView->hasMatrixFlag(UMatrixView::kLeaveLeft)) ||
                     (code == UKeyCode::kRight && matrixView->hasMatrixFlag(UMatrixView::kLeaveRight)));
        return navigate(key);
    }
    return matrixView->onKeyDown(key);
}

bool UMatrixClient::onKeyUp(UKeyCode& key)
{
    return matrixView->onKeyUp(key);
}

bool UMatrixClient::navigate(UKeyCode& key)
{
    // While an editor is open, keys other than Left and Right carry the editing to another cell.
    // Otherwise the focus cell moves if rows are not selected or are toggled one by one, and in a
    // plain selecting table the selection itself moves.
    if (editorOpen && key.virtualKey != UKeyCode::kLeft && key.virtualKey != UKeyCode::kRight)
        return moveEditPosition(key);
    if (hasCellFocus() && (!matrixView->hasStyle(UMatrixView::kSelect) ||
                           matrixView->hasMatrixFlag(UMatrixView::kToggleSelection)))
        return moveFocusCell(key);
    if (matrixView->hasStyle(UMatrixView::kSelect))
        return moveSelection(key);
    return true;
}

// Closes the editor and clicks on through the cells until the definition takes one, for example by
// opening an editor there. The focus cell and, with row selection, the selected row move along.
bool UMatrixClient::moveEditPosition(UKeyCode& key)
{
    removeEditor();
    takeFocus();
    UMatrixDef* definition = matrixView->getMatrixDef();
    const std::int32_t rows = matrixView->getRowCount();
    const std::int32_t columns = visibleColumnCount();
    if (columns <= 0)
        return true;
    const bool back = (key.modifiers & UKeyCode::kShift) != 0;
    const std::int32_t startRow = focusRow;
    const std::int32_t startColumn = std::max(matrixView->getColumnList()->getVisibleIndex(focusColumn), 0);
    std::int32_t row = std::max(focusRow, 0);
    std::int32_t index = startColumn;
    for (;;)
    {
        const std::int32_t oldRow = row;
        const std::int32_t oldIndex = index;
        switch (key.virtualKey)
        {
        case UKeyCode::kUp:
            row = std::max(row - 1, 0);
            break;
        case UKeyCode::kDown:
            row = std::min(row + 1, rows - 1);
            break;
        case UKeyCode::kPageUp:
            row = pageTarget(false);
            break;
        case UKeyCode::kPageDown:
            row = pageTarget(true);
            break;
        default:
            // Tab, and the other keys without a case, go cell by cell and wrap at the row's end:
            // in a table of 3 columns Tab from the last column of row 4 goes to the first column
            // of row 5. Shift goes backwards.
            if (back)
            {
                if (index > 0)
                    --index;
                else if (row > 0)
                {
                    --row;
                    index = columns - 1;
                }
            }
            else if (index < columns - 1)
                ++index;
            else if (row < rows - 1)
            {
                ++row;
                index = 0;
            }
            break;
        }
        // A step that changes nothing has met the edge of the table, which ends the search. Coming
        // back to the start ends it below, and a page key is tried once.
        if (row == oldRow && index == oldIndex)
            break;
        const std::int32_t previous = focusRow;
        focusRow = row;
        focusColumn = visibleColumnNumber(index);
        if (matrixView->hasStyle(UMatrixView::kSelect) && previous != row)
        {
            matrixView->deselectAll();
            matrixView->selectRow(row);
        }
        redrawRow(previous);
        redrawRow(row);
        Rect cell;
        if (definition && getCellRect(index, row, cell) &&
            definition->cellClicked(cell, focusColumn, row, true))
            break;
        if (row == startRow && index == startColumn)
            break;
        if (key.virtualKey == UKeyCode::kPageUp || key.virtualKey == UKeyCode::kPageDown)
            break;
    }
    return true;
}

bool UMatrixClient::moveFocusCell(UKeyCode& key)
{
    UMatrixDef* definition = matrixView->getMatrixDef();
    const std::int32_t rows = matrixView->getRowCount();
    const std::int32_t columns = visibleColumnCount();
    const std::uint8_t code = key.virtualKey;
    std::int32_t row = std::max(focusRow, 0);
    std::int32_t index = std::max(matrixView->getColumnList()->getVisibleIndex(focusColumn), 0);
    // Steps until a cell the definition accepts, in the direction of travel.
    for (std::int32_t guard = 0; guard <= rows * std::max(columns, 1); ++guard)
    {
        const std::int32_t oldRow = row;
        const std::int32_t oldIndex = index;
        switch (code)
        {
        // The first pass jumps and later ones walk on from there: if row 9 of 10 rows refuses the
        // focus, End goes on to row 8, then 7. Home walks down instead, and the page keys keep
        // their own direction.
        case UKeyCode::kEnd:
            row = guard == 0 ? rows - 1 : row - 1;
            break;
        case UKeyCode::kHome:
            row = guard == 0 ? 0 : row + 1;
            break;
        case UKeyCode::kUp:
            row -= 1;
            break;
        case UKeyCode::kDown:
            row += 1;
            break;
        case UKeyCode::kPageUp:
            row = guard == 0 ? pageTarget(false) : row - 1;
            break;
        case UKeyCode::kPageDown:
            row = guard == 0 ? pageTarget(true) : row + 1;
            break;
        case UKeyCode::kLeft:
            if (index > 0)
                --index;
            else if (matrixView->hasMatrixFlag(UMatrixView::kLeaveLeft))
            {
                // The row's screen y is left for the neighbour, whose onFocusTaken turns it back
                // into a row. The false result marks the key as unused here, so the focus can move
                // on.
                Point origin(0, matrixView->getRowTop(focusRow));
                localToScreen(origin);
                leftFocusY = origin.y;
                return false;
            }
            else if (row > 0 && columns > 1)
            {
                --row;
                index = columns - 1;
            }
            break;
        case UKeyCode::kRight:
        case UKeyCode::kTab:
            if (index < columns - 1)
                ++index;
            else if (code == UKeyCode::kRight && matrixView->hasMatrixFlag(UMatrixView::kLeaveRight))
            {
                Point origin(0, matrixView->getRowTop(focusRow));
                localToScreen(origin);
                leftFocusY = origin.y;
                return false;
            }
            else if (row < rows - 1 && columns > 1)
            {
                ++row;
                index = 0;
            }
            break;
        default:
            return true;
        }
        // Past the edge the focus cell stays where it was, even when cells were tried on the way,
        // since focusRow and focusColumn are set on acceptance.
        if (row < 0 || row >= rows || (row == oldRow && index == oldIndex))
            return true;
        const std::int32_t number = visibleColumnNumber(index);
        // The next pass steps on from the refused cell, as row and index keep its position.
        if (definition && !definition->acceptFocusCell(number, row))
            continue;
        const std::int32_t previous = focusRow;
        focusRow = row;
        focusColumn = number;
        makeCellVisible(number, row);
        redrawRow(previous);
        redrawRow(row);
        return true;
    }
    return true;
}

bool UMatrixClient::moveSelection(UKeyCode& key)
{
    UMatrixDef* definition = matrixView->getMatrixDef();
    const std::int32_t rows = matrixView->getRowCount();
    const std::uint8_t code = key.virtualKey;
    const bool shift = (key.modifiers & UKeyCode::kShift) != 0;
    // Sideways keys leave the selection alone and move the focus column within the row, wrapping
    // at both ends unless a leave flag lets the key out.
    if (code == UKeyCode::kLeft || code == UKeyCode::kRight || code == UKeyCode::kTab)
    {
        const std::int32_t columns = visibleColumnCount();
        std::int32_t index = std::max(matrixView->getColumnList()->getVisibleIndex(focusColumn), 0);
        if (code == UKeyCode::kLeft)
        {
            if (index == 0 && matrixView->hasMatrixFlag(UMatrixView::kLeaveLeft))
            {
                Point origin(0, matrixView->getRowTop(std::max(focusRow, 0)));
                localToScreen(origin);
                leftFocusY = origin.y;
                return false;
            }
            index = index > 0 ? index - 1 : columns - 1;
        }
        else
        {
            if (index == columns - 1 && code == UKeyCode::kRight &&
                matrixView->hasMatrixFlag(UMatrixView::kLeaveRight))
            {
                Point origin(0, matrixView->getRowTop(std::max(focusRow, 0)));
                localToScreen(origin);
                leftFocusY = origin.y;
                return false;
            }
            index = index < columns - 1 ? index + 1 : 0;
        }
        focusColumn = visibleColumnNumber(index);
        redrawRow(focusRow);
        return true;
    }

    // The moving end of the selection: the selected row farthest from the
    // anchor.
    std::int32_t first = -1;
    std::int32_t last = -1;
    for (std::int32_t r = 0; r < rows; ++r)
        if (matrixView->isRowSelected(r))
        {
            if (first < 0)
                first = r;
            last = r;
        }
    // With anchor 5 and rows 2 to 5 selected the moving end is 2; with 5 to 8 it is 8. Shift+Up
    // and Shift+Down move that end, so a range can shrink as well as grow.
    const std::int32_t movingEnd = first < 0 ? -1 : (anchorRow >= 0 && first < anchorRow ? first : last);
    std::int32_t target = -1;
    switch (code)
    {
    case UKeyCode::kEnd:
        target = rows - 1;
        if (!shift && first == target && last == target)
            return true;
        break;
    case UKeyCode::kHome:
        target = 0;
        if (!shift && first == target && last == target)
            return true;
        break;
    case UKeyCode::kUp:
        target = movingEnd < 0 ? 0 : std::max(movingEnd - 1, 0);
        break;
    case UKeyCode::kDown:
        target = movingEnd < 0 ? 0 : std::min(movingEnd + 1, rows - 1);
        break;
    case UKeyCode::kPageUp:
        target = pageTarget(false);
        break;
    case UKeyCode::kPageDown:
        target = pageTarget(true);
        break;
    default:
        return true;
    }
    if (definition && !matrixView->isRowSelected(target))
        definition->rowActivated(target);
    const std::int32_t anchor = anchorRow;
    if (matrixView->hasStyle(UMatrixView::kExclusive) || !shift || anchor < 0)
    {
        matrixView->deselectAll();
        matrixView->selectRow(target);
        anchorRow = target;
    }
    else
    {
        // The anchor is put back after the range is selected, so that the next Shift key extends
        // from the same row.
        selectRange(anchor, target);
        anchorRow = anchor;
    }
    const std::int32_t keptAnchor = anchorRow;
    focusRow = target;
    anchorRow = keptAnchor;
    if (definition)
        definition->cellPressed(target, -1, false);
    makeCellVisible(focusColumn < 0 ? 0 : focusColumn, target);
    return true;
}

// ---- Focus ----

void UMatrixClient::onFocusTaken()
{
    removeEditor();
    UMatrixDef* definition = matrixView->getMatrixDef();
    if (definition)
        definition->focusChanged(true);
    const std::int32_t rows = matrixView->getRowCount();
    if (leftFocusY >= 0 && rows > 0 &&
        matrixView->hasMatrixFlag(UMatrixView::kLeaveLeft | UMatrixView::kLeaveRight))
    {
        // Lines the focus up with the table it came from: with a kept screen y of 340 and a table
        // whose top is at 300, local y is 40, which is row 2 when rows are 20 high. The y is used
        // once and then dropped.
        Point where(0, leftFocusY);
        screenToLocal(where);
        std::int32_t row = std::clamp(matrixView->getRowAtY(std::max(where.y, 0)), 0, rows - 1);
        leftFocusY = -1;
        if (matrixView->hasStyle(UMatrixView::kSelect))
        {
            if (definition && !matrixView->isRowSelected(row))
                definition->rowActivated(row);
            matrixView->deselectAll();
            matrixView->selectRow(row);
        }
        focusRow = row;
        makeCellVisible(focusColumn < 0 ? 0 : focusColumn, row);
    }
    redrawRow(focusRow);
}

void UMatrixClient::onFocusLost()
{
    if (UMatrixDef* definition = matrixView->getMatrixDef())
        definition->focusChanged(false);
    redrawRow(focusRow);
}

// ---- Attachment ----

bool UMatrixClient::attached(UView* parentView)
{
    const bool result = UView::attached(parentView);
    UMatrixDef* definition = matrixView->getMatrixDef();
    // onFirstAttach runs at the first attachment alone, since detached leaves wasAttached set;
    // update runs each time.
    if (definition && !wasAttached)
        definition->onFirstAttach();
    wasAttached = true;
    if (definition)
        definition->update();
    matrixView->setClientBackground(UBrush(theme[kBackColor]));
    // Takes the focus if no view has it, so keys reach the table as soon as it appears.
    if (!ViewDesktop::get().getFocusView() && canTakeFocus())
        ViewDesktop::get().takeFocusView(this);
    if (definition)
        definition->attachChanged(true);
    return result;
}

bool UMatrixClient::detached(UView* parentView)
{
    if (UMatrixDef* definition = matrixView->getMatrixDef())
        definition->attachChanged(false);
    return UView::detached(parentView);
}

// ---- Drag and drop ----

bool UMatrixClient::onDragEnter(Point& local, CmObject* data)
{
    if (!matrixView->hasStyle(UMatrixView::kDropTarget))
        return false;
    std::int32_t column = -1;
    std::int32_t row = -1;
    Rect cell;
    if (!getCellAt(local, column, row, cell))
        column = row = -1;
    UMatrixDef* definition = matrixView->getMatrixDef();
    // The low byte of the definition's answer is kept for the drag: onDragOver and onDragLeave go
    // by it without asking again. An answer of 0x100 counts as a refusal, since its low byte is 0.
    dropAcceptance =
        definition ? static_cast<std::uint8_t>(definition->dragEnter(data, column, row) & 0xFF) : 0;
    return dropAcceptance != 0;
}

bool UMatrixClient::onDragLeave(Point&, CmObject*)
{
    return matrixView->hasStyle(UMatrixView::kDropTarget) && dropAcceptance != 0;
}

bool UMatrixClient::onDragOver(Point&, CmObject*)
{
    return matrixView->hasStyle(UMatrixView::kDropTarget) && dropAcceptance != 0;
}

std::int32_t UMatrixClient::onDrop(Point& local, CmObject* data)
{
    if (!matrixView->hasStyle(UMatrixView::kDropTarget))
        return 0;
    std::int32_t column = -1;
    std::int32_t row = -1;
    Rect cell;
    // A miss can leave 0 in column and row, which would look like the first cell; -1 tells the
    // definition there is none.
    if (!getCellAt(local, column, row, cell))
        column = row = -1;
    if (UMatrixDef* definition = matrixView->getMatrixDef())
        definition->drop(data, column, row);
    return 2;
}

// ---- Notifications ----

void UMatrixClient::updateFrom(CmObject* changed, std::int32_t message)
{
    if (cellView && changed == cellView)
    {
        // The editor reports a change while its own code is running, so closing is left to a
        // message that comes later. A change of size does not close it.
        if (message != kSizeChanged)
        {
            if (FMessenger* messenger = FMessenger::instance())
                messenger->post(this, new FMessage("ResetEditControl"), true);
        }
        return;
    }
    // The column list or the row table changed.
    removeEditor();
    invalidate();
}

std::int32_t UMatrixClient::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("ResetEditControl"))
    {
        removeEditor();
        return 1;
    }
    if (message->isNamed("RequestFocus"))
    {
        takeFocus();
        return 1;
    }
    if (message->isNamed("Interpret"))
        return interpretNavigation(message->getObject("Action")) ? 1 : 0;
    UMatrixDef* definition = matrixView->getMatrixDef();
    if (message->isNamed("ContextMenu"))
    {
        auto* point = dynamic_cast<UPoint*>(message->getObject("Where"));
        std::int32_t column = -1;
        std::int32_t row = -1;
        Rect cell;
        if (!definition || !point || !getCellAt(Point(point->x, point->y), column, row, cell))
            return 0;
        // The menu message goes on to the definition with the cell added. CellPoint is relative to
        // the cell: a click at 130, 45 in a cell that starts at 100, 40 gives 30, 5.
        message->setInt("Column", column);
        message->setInt("Row", row);
        message->setObject("CellPoint", new UPoint(point->x - cell.left, point->y - cell.top), true);
        message->setObject("CellRect", new URect(cell.left, cell.top, cell.right, cell.bottom), true);
        return definition->receiveMessage(message);
    }
    if (message->isNamed("MenuSelect"))
        return definition ? definition->receiveMessage(message) : 0;
    return 0;
}

bool UMatrixClient::interpretNavigation(CmObject* action)
{
    FString category;
    FString name;
    if (!readActionNames(action, category, name) || !category.equals8("Navigate"))
        return false;
    // The actions act as their keys: the arrows without modifiers, "Toggle
    // Selection" as Control+Space.
    const struct
    {
        const char* name;
        std::uint8_t key;
        std::uint8_t modifiers;
    } keys[] = {
        {"Left", UKeyCode::kLeft, 0},
        {"Right", UKeyCode::kRight, 0},
        {"Up", UKeyCode::kUp, 0},
        {"Down", UKeyCode::kDown, 0},
        {"Toggle Selection", UKeyCode::kSpace, UKeyCode::kControl},
    };
    for (const auto& entry : keys)
        if (name.equals8(entry.name))
        {
            // The key goes through onKeyDown like a typed one, so the definition's handleKey sees
            // it first.
            UKeyCode key;
            key.virtualKey = entry.key;
            key.modifiers = entry.modifiers;
            return onKeyDown(key);
        }
    return false;
}
