/*
 * Carries the work that viewers of GTree entries share: finding rows, selecting by mouse and
 * keyboard, sizing the view and drawing. A row is passed around as a RowRef that locateRow
 * completes from an entry or a row number, by walking the iterator that newRowIterator supplies.
 * Keys run from onKeyDown through moveByKey to gotoRow or extendByKey; a mouse press runs through
 * trackSelection, which keeps one range up to date until the button is let go. Announcements from
 * the tree, the column list and the edit field arrive in updateFrom, which repairs selection and
 * focus before it sizes the view again. The informer, the column list and the focus entry are held
 * by reference count, and the drawing methods that use the informer directly need one to be set.
 */
#include "editing/trees/gtreeviewerbase.h"

#include "base/bitset.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fstring.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeiterator.h"
#include "editing/trees/gtreeselection.h"
#include "editing/trees/urubberband.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upolygon.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// The scheme's size of an expander box.
constexpr std::int32_t kExpanderWidthMetric = 16;
constexpr std::int32_t kExpanderHeightMetric = 17;
// The standard colours of the folder picture's frame, highlight and shade.
constexpr std::int32_t kFolderFrameColor = 10;
constexpr std::int32_t kFolderHighlightColor = 1;
constexpr std::int32_t kFolderShadeColor = 0;
// The standard colour of the expander's sign.
constexpr std::int32_t kExpanderSignColor = 0;

// Treats an empty name like a failed lookup, so that drawName needs a single test for entries that
// show just their icon.
bool entryName(GTree* tree, GTreeEntry* entry, String& out)
{
    return tree && tree->getEntryName(entry, out) && !out.isEmpty();
}

// Leaves the pen at the second point. drawFolder counts on this when it goes on with a bare
// lineTo.
void line(UDrawDevice& port, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    port.moveTo(Point(x1, y1));
    port.lineTo(Point(x2, y2));
}
} // namespace

// Registers the viewer with the informer and with the informer's tree, so that changes of the tree
// reach updateFrom. The destructor undoes these links one by one; a link added here needs its
// counterpart there.
GTreeViewerBase::GTreeViewerBase(const Rect& frame, GTreeInformer* informer, std::int32_t columnMode)
    : GViewer(frame), informer(informer)
{
    if (informer)
    {
        informer->addRef();
        informer->addViewer(this);
        if (GTree* tree = informer->getTree())
            tree->addDependent(this);
    }
    setWantsFocus(true);
    // While the constructor runs this reaches the createSelection of this class, whatever a
    // derived class may override. A derived viewer with a selection of its own has to install it
    // later.
    setSelection(createSelection());
    if (informer)
    {
        // The new list comes with a reference that becomes the viewer's own, so there is no addRef
        // here as there is in setColumnList. When the informer sets up no columns, that reference
        // is given back and columnList stays null.
        auto* list = new UColumnList(3);
        if (informer->setupColumns(nullptr, *list, columnMode))
        {
            columnList = list;
            columnList->addDependent(this);
        }
        else
            list->release();
    }
}

GTreeViewerBase::~GTreeViewerBase()
{
    destroying = true;
    // The edit control goes first, while the informer, the columns and the focus entry are still
    // held.
    setEditControl(nullptr);
    // A ResetEditControl message posted by updateFrom may still be waiting for this viewer, so it
    // is cancelled before the viewer is gone.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
    if (columnList)
    {
        columnList->removeDependent(this);
        columnList->release();
    }
    if (keySelector)
        keySelector->release();
    if (informer)
    {
        // The tree is reached through the informer, so this link has to be cut before the
        // informer's reference is given back.
        if (GTree* tree = informer->getTree())
            tree->removeDependent(this);
        informer->removeViewer(this);
        informer->release();
    }
    setFocusEntry(nullptr);
}

GTree* GTreeViewerBase::getTree() const
{
    return informer ? informer->getTree() : nullptr;
}

GTreeSelection* GTreeViewerBase::getTreeSelection()
{
    // The cast holds as long as the viewer's selection is a GTreeSelection, which is what
    // createSelection makes.
    return static_cast<GTreeSelection*>(getSelection());
}

GSelection* GTreeViewerBase::createSelection()
{
    return new GTreeSelection(this);
}

// Just stores the values. Neither the size nor the picture follows until sizeToContent and
// invalidate are called.
void GTreeViewerBase::setMargins(std::int32_t left, std::int32_t top)
{
    leftMargin = left;
    topMargin = top;
}

// Swaps the counted focus entry without redrawing anything; callers redraw or invalidate
// themselves.
void GTreeViewerBase::setFocusEntry(GTreeEntry* entry)
{
    if (entry == focusEntry)
        return;
    // The new entry is counted before the old one is released, so that an entry kept alive by the
    // old focus can't vanish in between.
    if (entry)
        entry->addRef();
    if (focusEntry)
        focusEntry->release();
    focusEntry = entry;
}

// Compares pointers along a walk of the tree and doesn't look inside the given entry, so an entry
// that has left the tree simply isn't found. The cost grows with the size of the tree.
bool GTreeViewerBase::isInTree(const GTreeEntry* entry)
{
    GTree* tree = getTree();
    if (!tree || !entry)
        return false;
    GTreeIterator it(tree, GTree::kDefaultWalk);
    for (GTreeEntry* at = it.first(); at; it.next(), at = it.current())
        if (at == entry)
            return true;
    return false;
}

// ---- Rows ----

bool GTreeViewerBase::locateRow(RowRef& ref)
{
    // An entry wins over a row number when both are given: with row 5 and an entry that stands at
    // row 2, the row becomes 2. On success row, entry and depth are all filled in; on failure the
    // reference is left as it was. The walk starts at the top, so a lookup costs as many steps as
    // there are rows above.
    if (!ref.entry && ref.row < 0)
        return false;
    std::unique_ptr<GTreeIterator> rows = newRowIterator();
    if (!rows)
        return false;
    std::int32_t index = 0;
    // Reads current() without calling first(), so newRowIterator has to hand out an iterator that
    // already stands on the first row.
    for (GTreeEntry* entry = rows->current(); entry; rows->next(), entry = rows->current(), ++index)
    {
        if (ref.entry ? entry == ref.entry : index == ref.row)
        {
            ref.row = index;
            ref.entry = entry;
            ref.depth = entry->getDepth();
            return true;
        }
    }
    return false;
}

// Answers -1 for null and for an entry that the row walk doesn't meet.
std::int32_t GTreeViewerBase::rowOfEntry(GTreeEntry* entry)
{
    RowRef ref;
    ref.entry = entry;
    return entry && locateRow(ref) ? ref.row : -1;
}

// Looks at the vertical position alone; the point may lie anywhere across the row. The two results
// are left untouched when no row is hit.
bool GTreeViewerBase::entryAtPoint(const Point& local, GTreeEntry*& entry, std::int32_t& row)
{
    RowRef ref;
    ref.row = yToRow(local.y);
    if (ref.row < 0 || !locateRow(ref))
        return false;
    entry = ref.entry;
    row = ref.row;
    return true;
}

bool GTreeViewerBase::firstRow(RowRef& ref)
{
    // Cleared first because an entry left in the reference would win over the row number in
    // locateRow.
    ref = RowRef{};
    ref.row = 0;
    return locateRow(ref);
}

bool GTreeViewerBase::lastRow(RowRef& ref)
{
    ref = RowRef{};
    // Without rows this becomes -1, and the test below answers false before a lookup is tried.
    ref.row = countRows() - 1;
    return ref.row >= 0 && locateRow(ref);
}

bool GTreeViewerBase::selectOrRedrawRow(std::int32_t row, bool select)
{
    RowRef ref;
    ref.row = row;
    if (!locateRow(ref))
        return false;
    // With multiple selection the row joins the selected ones, otherwise it replaces them.
    if (select)
        selectRow(ref, !hasStyle(kMultiSelect));
    else
        redrawRow(ref);
    return true;
}

void GTreeViewerBase::scrollRowVisible(std::int32_t row)
{
    if (row < 0)
        return;
    Rect visible;
    if (!getVisibleRect(visible))
        return;
    const std::int32_t top = rowToY(row);
    // The band takes its left and right from the visible part, so that bringing it into view
    // scrolls vertically and leaves the horizontal position alone.
    const Rect band(visible.left, top, visible.right, top + rowHeight);
    if (!visible.rectInside(band))
        makeRectVisible(band, false);
}

std::int32_t GTreeViewerBase::iconWidthOf(GTreeEntry* entry)
{
    if (hasStyle(kNoIcons) || !entry)
        return 0;
    if (CmObject* data = entry->getDataObject(); data && informer)
    {
        UBitmap* icon = nullptr;
        // An answer of 1 means the object has an icon, and another non-zero answer means it shows
        // none. Zero leaves the question open: then the entry's own icon counts, and last the
        // folder picture of an entry with sub entries.
        const std::int32_t answer = informer->getObjectIcon(data, false, icon);
        if (answer != 0)
            return answer == 1 ? kIconWidth : 0;
        if (informer->getEntryIcon(entry, false, icon))
            return kIconWidth;
    }
    return entry->hasSubEntries() ? kIconWidth : 0;
}

std::int32_t GTreeViewerBase::nameWidthOf(GTreeEntry* entry)
{
    GTree* tree = getTree();
    if (!informer || !tree || !entry)
        return 0;
    // A title is read where it is; a data object's name is asked for.
    const String* title = entry->getTitle();
    String name;
    if (!title)
    {
        if (!tree->getEntryName(entry, name))
            return 0;
        title = &name;
    }
    if (title->isEmpty())
        return 0;
    // Within a pass sizeToContent has already handed over the font. Outside one the font is handed
    // over again with each call, as it may have changed since the last measurement.
    if (!nameWidths.inPass())
        nameWidths.useFont(informer->getAppearance().getEntryFont());
    return nameWidths.widthOf(entry, title->text16());
}

// Takes the width from the rows or from the columns, then grows the result to at least the
// container's size, so that the view fills it. Content of 180 by 900 in a container of 300 by 400
// gives 300 by 900. The view's top left corner stays where it is.
void GTreeViewerBase::sizeToContent(bool useContentWidth, bool withRowHeight)
{
    Rect size;
    if (!columnList || useContentWidth)
    {
        // The pass brackets calcContentSize so that the names measured there share one font
        // setting. It has to be ended before single names are measured again.
        if (informer)
            nameWidths.beginPass(informer->getAppearance().getEntryFont());
        calcContentSize(size);
        nameWidths.endPass();
    }
    else
    {
        size = Rect(0, 0, columnList->getTotalWidth(), getHeight());
        // The top margin is counted at both ends: 20 rows of 18 with a margin of 4 give 20 * 18 +
        // 8 = 368.
        if (withRowHeight)
            size.bottom = countRows() * rowHeight + 2 * topMargin;
    }
    // Without withRowHeight the present height is kept, whatever the content asked for; the
    // container may still raise it below.
    if (!withRowHeight)
        size.bottom = size.top + getHeight();
    std::int32_t width = size.width();
    std::int32_t height = size.height();
    UView* container = getParent();
    if (container)
    {
        width = std::max(width, container->getWidth());
        height = std::max(height, container->getHeight());
    }
    const Rect& at = getFrame();
    const Rect wanted(at.left, at.top, at.left + width, at.top + height);
    // Stops here when nothing changes, which spares the container a needless frame change on
    // frequent calls.
    if (wanted == at)
        return;
    if (container)
        container->setSubViewFrame(this, wanted, false);
    else
        setFrame(wanted, false);
}

// Counts the rows shown below the entry, without the entry itself; a closed entry has none. A
// negative number in the entry's cache means that it has to be counted again.
std::int32_t GTreeViewerBase::visibleDescendants(GTreeEntry* entry)
{
    // The entry's cache holds 16 bits; a count that fills it is kept here,
    // valid while the entry's cache stays full (a change empties it).
    if (entry->getVisibleRows() >= 0 && entry->getVisibleRows() < INT16_MAX)
        return entry->getVisibleRows();
    // A full cache without a count in largeCounts falls through to a fresh walk, since the number
    // in the entry is then just a lower bound.
    if (entry->getVisibleRows() == INT16_MAX)
        if (auto large = largeCounts.find(entry); large != largeCounts.end())
            return large->second;
    std::int32_t count = 0;
    if (entry->hasFlags(GTreeEntry::kOpen))
    {
        // The walk has to meet the same entries as the one in drawRows, which uses this count to
        // pass over blocks of rows and to find the end of the tree lines.
        const std::int32_t flags = GTreeIterator::kDescend | GTreeIterator::kOnlyOpen |
                                   GTreeIterator::kAskInformer |
                                   (hasStyle(kShowLeaves) ? 0 : GTreeIterator::kOnlyExpandable);
        GTreeIterator it(getTree(), entry, flags);
        for (GTreeEntry* at = it.first(); at; it.next(), at = it.current())
            ++count;
    }
    // With 40000 rows the entry stores 32767, the largest value it can hold, and largeCounts keeps
    // the 40000.
    entry->setVisibleRows(static_cast<std::int16_t>(std::min<std::int32_t>(count, INT16_MAX)));
    if (count >= INT16_MAX)
        largeCounts[entry] = count;
    return count;
}

// ---- Columns ----

void GTreeViewerBase::setColumnList(UColumnList* list)
{
    // Needed for more than speed: further down the old list is released before the new one is
    // counted, which could free a list that is set a second time.
    if (list == columnList)
        return;
    if (columnList)
    {
        columnList->removeDependent(this);
        columnList->release();
    }
    columnList = list;
    if (columnList)
    {
        // The tree's lines and expanders live in a tree viewer's first
        // column: it stays in place.
        if (UColumn* first = columnList->findColumn(0); first && isTypeOf("GTreeViewer", true))
            first->setFlags(first->getFlags() & ~UColumn::kMovable);
        // The viewer takes a reference of its own here, so the caller keeps, and still has to
        // release, the one it came with.
        columnList->addRef();
        columnList->addDependent(this);
    }
    // Before it is attached the viewer has nothing to lay out; attached does the sizing then.
    if (isAttached())
    {
        sizeToContent(true, false);
        invalidate();
    }
}

// Answers 0 without columns and when the name column is hidden, so callers can add the result
// without a test.
std::int32_t GTreeViewerBase::nameColumnOffset() const
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    if (informer && columnRange(informer->getNameColumn(), left, right))
        return left;
    return 0;
}

// A single visible column counts as none. Rows are then drawn as a plain tree across the view,
// columnAtX answers -1 and columnRange answers false.
bool GTreeViewerBase::hasColumns() const
{
    return columnList && columnList->getVisibleCount() > 1;
}

std::int32_t GTreeViewerBase::columnAtX(std::int32_t x) const
{
    if (!hasColumns())
        return -1;
    const std::int32_t column = columnList->getColumnAtX(x);
    if (column >= 0)
        return column;
    // A point that hits no column still gets one, so that a press beside the columns has a cell to
    // act on.
    if (hasStyle(kPastLastColumnIsFirst))
        return 0;
    return columnList->getColumnAtIndex(columnList->getVisibleCount() - 1);
}

bool GTreeViewerBase::columnRange(std::int32_t column, std::int32_t& left, std::int32_t& right) const
{
    if (!hasColumns())
        return false;
    UColumn* at = columnList->findColumn(column);
    return at && at->isVisible() && columnList->getColumnRange(column, left, right);
}

// Answers whether the column fits into the visible width. Without such a column, or with nothing
// visible, the answer is true and nothing scrolls.
bool GTreeViewerBase::scrollColumnVisible(std::int32_t column)
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    Rect visible;
    if (!columnRange(column, left, right) || !getVisibleRect(visible))
        return true;
    // The wanted rectangle starts at the column and is as wide as the visible part, which brings
    // the column to the left edge. For a column from 250 to 400 in a view showing 100 to 300, it
    // runs from 250 to 450.
    if (left < visible.left || right > visible.right)
        makeRectVisible(Rect(left, visible.top, left + visible.width(), visible.bottom), false);
    return right - left <= visible.width();
}

bool GTreeViewerBase::cellRect(RowRef& ref, std::int32_t column, Rect& out)
{
    // When the viewer has no rectangle for the row, a band across the view is built from the row
    // number, so ref.row has to be set. A visible column then replaces left and right, and top and
    // bottom stay the row's.
    if (!getRowRect(ref, out))
    {
        const std::int32_t top = rowToY(ref.row);
        out = Rect(leftMargin, top, getWidth(), top + rowHeight);
    }
    std::int32_t left = 0;
    std::int32_t right = 0;
    if (columnRange(column, left, right))
    {
        out.left = left;
        out.right = right;
    }
    return true;
}

void GTreeViewerBase::drawRowColumns(UDrawDevice& port, RowRef& ref, std::int32_t top, std::int32_t right)
{
    GTreeAppearance& appearance = informer->getAppearance();
    GTreeEntry* entry = ref.entry;
    const bool wholeRow = (getViewerOptions() & kWholeRowSelection) != 0;
    const bool rowFilled = wholeRow && getTreeSelection()->contains(entry);
    // The fill comes before the cells because they are drawn over it. drawName is told not to
    // highlight in this mode, so the name doesn't get a second fill of its own.
    if (rowFilled)
    {
        port.setBrush(UBrush(appearance.getColor(GTreeAppearance::kSelection)));
        port.fillRect(Rect(0, top, right, top + rowHeight));
    }
    if (!hasColumns())
    {
        const std::int32_t used =
            drawName(port, Rect(leftMargin, top, right, top + rowHeight), entry, wholeRow, true);
        // The informer gets the space behind the name, with column -1 to say that there is no
        // column. With a left margin of 4 and 84 pixels used, that space starts at 99.
        Rect rest(leftMargin + used + 11, top, right, top + rowHeight);
        setEntryFont(port, rowFilled);
        informer->drawCell(entry, port, rest, -1, ref.row);
        return;
    }
    const std::int32_t nameColumn = informer->getNameColumn();
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < columnList->getVisibleCount() && x < right; ++i)
    {
        UColumn* column = columnList->getVisibleColumn(i);
        const std::int32_t width = column->getWidth();
        // The last pixel of the column's width is left out for the line that drawColumnLines puts
        // there: a first column 100 wide has its cell from 0 to 99 and its line at 99.
        const Rect cell(x, top, x + width - 1, top + rowHeight);
        x += width;
        const std::int32_t number = column->getNumber();
        // This cell is covered by the edit control, so it isn't drawn beneath it.
        if (editControl && entry == editEntry && number == editColumn)
            continue;
        Rect saved;
        port.getClipRect(saved);
        Rect clip = cell;
        // The cell's clip is cut down to the clip that was set before, so that drawing a cell
        // can't reach outside the area being updated.
        clip.bound(saved);
        port.setClipRect(clip);
        // The informer draws its cells' text with the port's font.
        setEntryFont(port, rowFilled);
        if (number == nameColumn)
        {
            const std::int32_t iconWidth = iconWidthOf(entry);
            // When the informer says that it drew the name cell itself, just the icon is added.
            // Otherwise the usual icon and name are drawn.
            if (informer->drawCell(entry, port, cell, number, ref.row))
            {
                if (iconWidth > 0)
                    drawIcon(port, entry, Point(cell.left + leftMargin, cell.top));
            }
            else
                drawName(port, Rect(cell.left + leftMargin, cell.top, cell.right, cell.bottom), entry, wholeRow,
                         false);
        }
        else
            informer->drawCell(entry, port, cell, number, ref.row);
        port.setClipRect(saved);
        // The clip is restored before this, as the frame runs along the cell's border and belongs
        // to the viewer, not to the cell's content.
        if (entry == focusEntry && number == editColumn && hasFocus())
        {
            port.setPen(UPen(appearance.getColor(GTreeAppearance::kFocus)));
            port.frameRect(cell);
        }
    }
}

void GTreeViewerBase::drawColumnLines(UDrawDevice& port, const Rect& area)
{
    if (!hasStyle(kColumnLines) || !hasColumns())
        return;
    port.setPen(UPen(informer->getAppearance().getColor(GTreeAppearance::kLine)));
    const std::int32_t count = columnList->getVisibleCount();
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // x is the left edge of the next column, so the line stands at x - 1, the last pixel of
        // this one. Widths of 100 and 50 give lines at 99 and 149, the second just with
        // kPastLastColumnIsFirst, where the space behind the last column needs its own border.
        x += columnList->getVisibleColumn(i)->getWidth();
        if (x > area.right + 1)
            break;
        if (i == count - 1 && !hasStyle(kPastLastColumnIsFirst))
            break;
        if (x - 1 >= area.left)
            line(port, x - 1, area.top, x - 1, area.bottom);
    }
}

// ---- Row operations ----

void GTreeViewerBase::gotoRow(RowRef& ref, bool scroll, bool select)
{
    // Either an entry or a row number will do. A reference with an entry may still lack its row,
    // which is why the scrolling below looks it up when needed.
    if (!ref.entry && !locateRow(ref))
        return;
    if (scroll && isAttached())
        scrollRowVisible(ref.row >= 0 ? ref.row : rowOfEntry(ref.entry));
    if (select)
        selectRow(ref, true);
    else
    {
        // Without select the focus moves and the selection stays as it is. The whole view is
        // invalidated because the row that had the focus loses its frame as well.
        setFocusEntry(ref.entry);
        invalidate();
    }
    sendEntrySelected(ref.entry);
}

void GTreeViewerBase::selectEntry(GTreeEntry* entry, bool, bool scroll, bool select)
{
    // Null clears the focus but leaves the selection alone. An entry without a row is ignored:
    // unlike the override in GTreeViewer, this version opens no ancestors.
    if (!entry)
    {
        setFocusEntry(nullptr);
        return;
    }
    RowRef ref;
    ref.entry = entry;
    if (locateRow(ref))
        gotoRow(ref, scroll, select);
}

void GTreeViewerBase::selectAllRows(bool all)
{
    GTreeSelection* selection = getTreeSelection();
    // Notification is turned off for the many single changes and then set back to its earlier
    // state rather than simply on, since a caller may have turned it off already.
    const bool notified = selection->notifies();
    selection->setNotify(false);
    selection->removeAll();
    if (all)
    {
        std::unique_ptr<GTreeIterator> rows = newRowIterator();
        for (GTreeEntry* entry = rows ? rows->current() : nullptr; entry;
             rows->next(), entry = rows->current())
            selection->add(entry);
    }
    selection->setNotify(notified);
    invalidate();
}

void GTreeViewerBase::deselectRow(RowRef& ref)
{
    // Redraws just when the entry really was selected, so that deselecting twice costs no drawing.
    if (ref.entry && getTreeSelection()->remove(ref.entry))
        redrawRow(ref);
}

void GTreeViewerBase::redrawRow(RowRef& ref)
{
    if (ref.row < 0 && !locateRow(ref))
        return;
    const std::int32_t top = rowToY(ref.row);
    Rect band(0, top, getWidth(), top + rowHeight);
    // While updates are deferred the band is merely marked for a later redraw; otherwise it is
    // drawn at once.
    if (isUpdateDeferred())
        invalidRect(band);
    else
        redrawRect(band);
}

// With both an entry and a row number the walk is saved, but then the number has to be current, as
// it isn't checked. With one of them missing the row is looked up.
void GTreeViewerBase::redrawEntry(GTreeEntry* entry, std::int32_t row)
{
    RowRef ref;
    ref.entry = entry;
    ref.row = row;
    if (!entry || row < 0)
    {
        if (!locateRow(ref))
            return;
    }
    else
        ref.depth = entry->getDepth();
    redrawRow(ref);
}

void GTreeViewerBase::invalidateEntry(GTreeEntry* entry)
{
    RowRef ref;
    ref.entry = entry;
    Rect rect;
    if (!entry || !locateRow(ref) || !getRowRect(ref, rect))
        return;
    // Grown by one pixel on each side, so that a frame drawn along the row's border is refreshed
    // too.
    rect.inset(-1);
    if (isUpdateDeferred())
        invalidRect(rect);
    else
        redrawRect(rect);
}

void GTreeViewerBase::sendEntrySelected(GTreeEntry* entry)
{
    if (!(getViewerOptions() & kAnnounceSelection) || !entry)
        return;
    UView* window = getWindow();
    if (!window)
        return;
    // The message lives on the stack and is delivered directly, so a receiver must not hold on to
    // it after the call returns.
    FMessage message("Entry Selected");
    message.setObject("Viewer", this, false);
    message.setObject("Entry", entry, false);
    window->receiveMessage(&message);
}

// Ignores the object it is given and joins the rectangles of the selected entries that have a row.
// With none of them shown it still answers true, with an empty rectangle.
bool GTreeViewerBase::getObjectsBounds(CmObject*, Rect& out)
{
    out = Rect();
    GTreeSelection* selection = getTreeSelection();
    std::unique_ptr<CmIterator> it(selection->newEntryIterator());
    bool any = false;
    while (!it->isDone())
    {
        RowRef ref;
        ref.entry = static_cast<GTreeEntry*>(it->next());
        Rect rect;
        if (!locateRow(ref) || !getRowRect(ref, rect))
            continue;
        // The first rectangle replaces the empty one instead of joining it, so that the result
        // doesn't depend on where the empty rectangle lies.
        if (any)
            out.join(rect);
        else
            out = rect;
        any = true;
    }
    return true;
}

// A snapshot in which the index is the row number. The entries aren't counted, so it may be used
// just until the tree or its open state changes.
std::vector<GTreeEntry*> GTreeViewerBase::rowEntries()
{
    std::vector<GTreeEntry*> out;
    std::unique_ptr<GTreeIterator> rows = newRowIterator();
    for (GTreeEntry* entry = rows ? rows->current() : nullptr; entry; rows->next(), entry = rows->current())
        out.push_back(entry);
    return out;
}

namespace
{
// The selection's entries for lookups while rows are walked: the selection
// itself is a list and finds an entry only by walking it.
std::unordered_set<const CmObject*> selectedEntries(const GTreeSelection& selection)
{
    std::unordered_set<const CmObject*> entries;
    std::unique_ptr<CmIterator> it(selection.newEntryIterator());
    while (!it->isDone())
        entries.insert(it->next());
    return entries;
}
} // namespace

bool GTreeViewerBase::RangeTrack::takes(const GTreeEntry* entry) const
{
    // Without mixing, a range that passes over rows of other depths skips them instead of ending
    // there.
    return mixing || entry->getDepth() == depth;
}

// Makes the selection the range between the anchor and the pressed row. With 2, 4 and 9 selected,
// anchor 2 and row 5 pressed, 9 leaves, 2 and 4 are kept, and 3 and 5 are added. The selection's
// order is then 2, 4, 3, 5, with the pressed row last.
void GTreeViewerBase::startShiftRange(RangeTrack& range, const RowRef& pressed)
{
    GTreeSelection* selection = getTreeSelection();
    const std::vector<GTreeEntry*> rows = rowEntries();
    const std::unordered_set<const CmObject*> selected = selectedEntries(*selection);
    const std::int32_t from = std::min(range.anchorRow, pressed.row);
    const std::int32_t until = std::max(range.anchorRow, pressed.row);
    const bool notified = selection->notifies();
    selection->setNotify(false);
    range.kept.clearAll();
    // Rows outside the range leave; those inside that were selected stay,
    // and are remembered so that a drag that shrinks the range keeps them.
    std::unordered_set<const GTreeEntry*> leaving;
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(rows.size()); ++row)
    {
        GTreeEntry* entry = rows[row];
        const bool inRange = row >= from && row <= until && range.takes(entry);
        if (!selected.count(entry))
            continue;
        if (inRange)
            range.kept.set(static_cast<std::uint32_t>(row));
        else
            leaving.insert(entry);
    }
    if (!leaving.empty())
        (void)selection->removeWhere([&leaving](const GTreeEntry* entry) { return leaving.count(entry) != 0; });
    // The others are added walking from the anchor to the pressed row, so
    // that the anchor stays the first entry added and the pressed row ends
    // up the last: the moving end of Shift with the arrow keys.
    const std::int32_t step = pressed.row >= range.anchorRow ? 1 : -1;
    // The end is tested after the body, so the pressed row is handled as well, also when it is the
    // anchor itself and the loop runs once.
    for (std::int32_t row = range.anchorRow;; row += step)
    {
        if (row >= 0 && row < static_cast<std::int32_t>(rows.size()) &&
            !range.kept.test(static_cast<std::uint32_t>(row)) && range.takes(rows[row]))
            selection->add(rows[row]);
        if (row == pressed.row)
            break;
    }
    // A pressed row that was selected before keeps its old place in the order, so it is taken out
    // and added again to become the last. The anchor is left alone, as it has to stay first.
    if (pressed.row != range.anchorRow && range.kept.test(static_cast<std::uint32_t>(pressed.row)) &&
        selection->remove(pressed.entry))
        selection->add(pressed.entry);
    setFocusEntry(pressed.entry);
    selection->setNotify(notified);
    invalidate();
}

// Moves the loose end of the range from the row handled last to the row under the mouse. With
// anchor 3, previous row 6 and new row 1, rows 6 to 4 leave, 3 stays, and 2 and 1 are added in
// that order. Rows marked in range.kept stay selected when the range shrinks away from them.
void GTreeViewerBase::moveRangeEnd(const RangeTrack& range, std::int32_t previousRow, const RowRef& now)
{
    GTreeSelection* selection = getTreeSelection();
    const std::vector<GTreeEntry*> rows = rowEntries();
    auto between = [&range](std::int32_t row, std::int32_t end)
    { return row >= std::min(range.anchorRow, end) && row <= std::max(range.anchorRow, end); };
    // Taken before the changes, so that a row selected already isn't added twice.
    const std::unordered_set<const CmObject*> selected = selectedEntries(*selection);
    const bool notified = selection->notifies();
    selection->setNotify(false);
    // Only the rows the mouse passed over change; they are walked towards
    // the mouse, so that the row under it is added last. Those that leave
    // go in one walk of the selection after.
    std::unordered_set<const GTreeEntry*> leaving;
    const std::int32_t step = now.row >= previousRow ? 1 : -1;
    for (std::int32_t row = previousRow;; row += step)
    {
        if (row >= 0 && row < static_cast<std::int32_t>(rows.size()))
        {
            GTreeEntry* entry = rows[row];
            const bool wasIn = between(row, previousRow);
            const bool isIn = between(row, now.row);
            if (wasIn && !isIn && !range.kept.test(static_cast<std::uint32_t>(row)))
                leaving.insert(entry);
            else if (!wasIn && isIn && range.takes(entry) && !selected.count(entry))
                selection->add(entry);
        }
        if (row == now.row)
            break;
    }
    if (!leaving.empty())
        (void)selection->removeWhere([&leaving](const GTreeEntry* entry) { return leaving.count(entry) != 0; });
    // The focus follows the mouse even onto a row whose depth keeps it out of the range.
    setFocusEntry(now.entry);
    selection->setNotify(notified);
    invalidate();
}

// Handles a press and then stays in a loop of its own while a mouse button is held. The answer is
// true when the mouse ended on another row, and also when the press hit no row or was a Ctrl
// toggle; false means a plain press that stayed on its row.
bool GTreeViewerBase::trackSelection(const Point& local, bool dragRequested)
{
    RowRef pressed;
    pressed.row = yToRow(local.y);
    if (pressed.row < 0 || !locateRow(pressed))
        return true;
    // columnAtX answers -1 without columns, which counts as column 0 for editing.
    if (columnList)
        editColumn = std::max(columnAtX(local.x), 0);
    GTreeSelection* selection = getTreeSelection();
    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t modifiers = desktop.getModifiers();
    const bool multi = hasStyle(kMultiSelect);
    if (multi && (modifiers & (UKeyCode::kControl | UKeyCode::kMeta)))
    {
        if (!selection->contains(pressed.entry))
        {
            selectRow(pressed, false);
            sendEntrySelected(pressed.entry);
        }
        else if (!dragRequested)
            deselectRow(pressed);
        setFocusEntry(pressed.entry);
        invalidate();
        return true;
    }
    // The range runs from the anchor to the row under the mouse; only rows
    // of the pressed row's depth join it unless the informer mixes depths.
    RangeTrack range;
    range.anchorRow = pressed.row;
    range.depth = pressed.depth;
    range.mixing = informer && (informer->getOptions() & GTreeInformer::kMixedSelection);
    if (multi && (modifiers & UKeyCode::kShift))
    {
        // Without a selection, or when its first entry has no row now, there is no anchor to
        // extend from, and the pressed row set above remains the anchor.
        const std::int32_t first = rowOfEntry(selection->firstAdded());
        if (first >= 0)
            range.anchorRow = first;
        startShiftRange(range, pressed);
    }
    else
    {
        selectRow(pressed, true);
        sendEntrySelected(pressed.entry);
    }
    std::int32_t currentRow = pressed.row;
    // The band only shows the dragged area; the rows under the mouse make
    // the selection.
    std::unique_ptr<URubberBand, void (*)(URubberBand*)> band(
        hasStyle(kRubberSelect)
            ? new URubberBand(this, Rect(local.x, local.y, local.x, local.y), local,
                              URubberBand::kRightEdge | URubberBand::kBottomEdge | URubberBand::kMayCross)
            : nullptr,
        [](URubberBand* b)
        {
            // Runs on leaving the function by whichever way, so the band is taken off the screen
            // before its reference goes.
            b->hide();
            b->release();
        });
    if (band)
        band->show();
    Point where;
    // With kNoDragSelect the loop isn't entered and the press alone decides. Otherwise it ends
    // when the buttons are up or trackMouseStep refuses to go on.
    while (!hasStyle(kNoDragSelect) && desktop.getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        if (!getMousePosition(where))
            continue;
        Rect visible;
        if (getVisibleRect(visible) && !visible.pointInside(where))
        {
            // The band is taken down before the view scrolls beneath it and picks up again with
            // track.
            if (band)
                band->hide();
            makePointVisible(where);
        }
        if (band)
            band->track(where);
        RowRef now;
        // A negative row becomes 0 and a row past the end becomes the last, so a drag outside the
        // rows still selects. Without rows the result is -1 and the step is skipped.
        now.row = std::min(std::max(yToRow(where.y), 0), countRows() - 1);
        if (now.row < 0 || !locateRow(now))
            continue;
        const std::int32_t column = columnList ? std::max(columnAtX(where.x), 0) : editColumn;
        if (now.row == currentRow)
        {
            // Only the column changed: the focus row shows the edit column.
            if (column != editColumn)
            {
                editColumn = column;
                redrawRow(now);
            }
            continue;
        }
        editColumn = column;
        if (multi)
            moveRangeEnd(range, currentRow, now);
        else
            selectRow(now, true);
        // moveRangeEnd works out its changes from the row handled last, so this may advance just
        // after the selection has followed.
        currentRow = now.row;
    }
    return currentRow != pressed.row;
}

// ---- Changes ----

void GTreeViewerBase::updateFrom(CmObject* changed, std::int32_t message)
{
    // Sorts the announcement by its sender: the value being edited, the edit field, the column
    // list, then the tree. Anything else goes to GViewer.
    GTree* tree = getTree();
    if (editControl && changed == editControl->getValueObject())
    {
        // A change of the edited value ends the rename by committing it. When the value is being
        // destroyed there is nothing left to commit.
        if (message != UValue::kDestroyed)
            commitRename();
        return;
    }
    if (editControl && changed == editControl)
    {
        // The field closed: the edit ends once the field's own handling is
        // over.
        if (message == UValue::kChanged && !editControl->isEditing() && !hasStyle(kSteppingEdit))
        {
            // The tag tells the receiver which value the closed field belonged to. A field that
            // closes while the state is still kRenaming is reported as canceled.
            auto* reset = new FMessage("ResetEditControl");
            if (UValue* value = editControl->getValueObject())
                reset->setInt("Tag", value->getTag());
            if (editState == kRenaming)
                reset->setInt("Canceled", 1);
            // Posting hands the message over; without a messenger it has to be released here.
            if (FMessenger* messenger = FMessenger::instance())
                messenger->post(this, reset, true);
            else
                reset->release();
        }
        return;
    }
    if (columnList && changed == columnList)
    {
        if (columnList->hasFlag(UColumnList::kSortingChanged))
        {
            if (tree)
            {
                // The sort key is the column number plus one, so that its sign can carry the
                // direction even for column 0: column 0 gives 1 or -1, and column 2 descending
                // gives -3.
                std::int32_t key = columnList->getSortingColumn() + 1;
                if (columnList->hasFlag(UColumnList::kSortDescending))
                    key = -key;
                tree->getRoot()->setSortKey(static_cast<std::int16_t>(key));
                tree->sortAll();
            }
        }
        else
            sizeToContent(false, false);
        invalidate();
        return;
    }
    if (!tree || changed != tree)
    {
        GViewer::updateFrom(changed, message);
        return;
    }
    // Entries that left the tree leave the selection and the focus. One
    // walk over the tree looks for all of them at once, so that a change
    // costs the tree's size however many entries are selected.
    GTreeSelection* selection = getTreeSelection();
    // Starts with the selected entries and strikes out those that the walk meets. Just pointers
    // are compared, and the walk stops early once nothing is missing and the focus entry has been
    // found.
    std::unordered_set<const CmObject*> missing;
    {
        std::unique_ptr<CmIterator> it(selection->newEntryIterator());
        while (!it->isDone())
            missing.insert(it->next());
    }
    bool focusFound = focusEntry == nullptr;
    GTreeIterator walk(tree, GTree::kDefaultWalk);
    for (GTreeEntry* at = walk.first(); at && !(missing.empty() && focusFound);
         walk.next(), at = walk.current())
    {
        missing.erase(at);
        focusFound = focusFound || at == focusEntry;
    }
    if (!missing.empty())
        selection->removeAll();
    if (!focusFound)
        setFocusEntry(nullptr);
    // After a change of the tree both the longest name and the number of rows may differ, so width
    // and height are worked out from the content.
    sizeToContent(true, true);
    invalidate();
}

// ---- Keys and focus ----

bool GTreeViewerBase::onKeyDown(UKeyCode& key)
{
    // The key selector is asked before the viewer's own keys, and the informer gets just what is
    // left over at the end. True means that the key was used up.
    if (keySelector && keySelector->handleKey(key))
        return true;
    const std::uint8_t code = key.virtualKey;
    const bool plain = key.modifiers == 0;
    RowRef ref;
    if ((code == UKeyCode::kLeft || code == UKeyCode::kRight) && plain)
    {
        if (focusEntry)
            stepHorizontal(code == UKeyCode::kLeft);
        else if (firstRow(ref))
            gotoRow(ref, true, true);
        return true;
    }
    // Shift is let through because on many keyboards '+' can't be typed without it.
    if ((key.character == u'+' || key.character == u'-') && (key.modifiers & ~UKeyCode::kShift) == 0)
    {
        stepExpand(key.character == u'+');
        return true;
    }
    if ((code == UKeyCode::kHome || code == UKeyCode::kEnd) && plain)
    {
        // When the focus is there already nothing moves, but the key still counts as used.
        if ((code == UKeyCode::kHome ? firstRow(ref) : lastRow(ref)) && ref.entry != focusEntry)
            gotoRow(ref, true, true);
        return true;
    }
    if (code == UKeyCode::kReturn || code == UKeyCode::kEnter)
    {
        if (hasStyle(kSendsActivation))
        {
            // The activation is sent and the key is still reported as unused, so that it can
            // travel on to the views around this one.
            sendActivation(1);
            return false;
        }
        return focusEntry && activateFocus();
    }
    if (code == UKeyCode::kEscape)
    {
        UView* window = getWindow();
        // Escape is used up just inside a popup window, which it closes; elsewhere others can
        // still act on it.
        if (window && window->isTypeOf("UPopupWindow", true))
        {
            window->onActivate(false);
            return true;
        }
        return false;
    }
    if (code == UKeyCode::kUp || code == UKeyCode::kDown || code == UKeyCode::kPageUp ||
        code == UKeyCode::kPageDown)
        if (plain || (hasStyle(kMultiSelect) &&
                      (key.modifiers == UKeyCode::kShift || key.modifiers == UKeyCode::kControl)))
        {
            // An open edit field belongs to the focus entry, so it is closed before the focus
            // moves on.
            setEditControl(nullptr);
            return moveByKey(key);
        }
    if (focusEntry && informer)
        return informer->handleKey(focusEntry, this, key);
    return false;
}

bool GTreeViewerBase::moveByKey(const UKeyCode& key)
{
    const std::uint8_t code = key.virtualKey;
    RowRef ref;
    const std::int32_t focusRow = rowOfEntry(focusEntry);
    // Without a focus entry, or with one that has no row, movement starts at the first row
    // whichever key was pressed.
    if (focusRow < 0)
    {
        if (firstRow(ref))
            gotoRow(ref, true, true);
        return true;
    }
    if (key.modifiers == UKeyCode::kShift)
    {
        extendByKey(code);
        return true;
    }
    const std::int32_t last = countRows() - 1;
    if (key.modifiers == UKeyCode::kControl)
    {
        if (code == UKeyCode::kUp || code == UKeyCode::kDown)
        {
            // Moves the focus by one row and leaves the selection untouched, so that separate rows
            // can be reached. At the ends it stays put, and Ctrl with the page keys is used up
            // without effect.
            ref.row = std::clamp(focusRow + (code == UKeyCode::kUp ? -1 : 1), 0, last);
            if (locateRow(ref))
                selectEntry(ref.entry, false, false, false);
            invalidate();
        }
        return true;
    }
    Rect visible;
    // A page is the number of whole rows that fit: 200 pixels with rows of 18 give 11. It is at
    // least 1, so the key moves even in a tiny view, and the inner limit avoids a division by
    // zero.
    const std::int32_t page =
        std::max(getVisibleRect(visible) ? visible.height() / std::max(rowHeight, 1) : 1, 1);
    std::int32_t target = focusRow;
    switch (code)
    {
    case UKeyCode::kUp:
        if (focusRow == 0)
            return true;
        target = focusRow - 1;
        break;
    case UKeyCode::kDown:
        if (focusRow >= last)
            return true;
        target = focusRow + 1;
        break;
    case UKeyCode::kPageUp:
        target = std::max(focusRow - page, 0);
        break;
    default:
        target = std::min(focusRow + page, last);
        break;
    }
    ref.row = target;
    if (locateRow(ref))
        gotoRow(ref, true, true);
    return true;
}

// The entry added first is the fixed anchor and the one added last is the moving end. Moving
// towards the anchor deselects the end; moving away selects one more row. With anchor 2 and end 5,
// Up deselects 5 and puts the focus on 4, while Down adds 6. This rests on the order in which
// startShiftRange and moveRangeEnd add rows.
void GTreeViewerBase::extendByKey(std::uint8_t code)
{
    GTreeSelection* selection = getTreeSelection();
    GTreeEntry* anchor = selection->firstAdded();
    RowRef end;
    end.entry = selection->lastAdded();
    if (!end.entry || !locateRow(end))
    {
        invalidate();
        return;
    }
    const std::int32_t anchorRow = rowOfEntry(anchor);
    // Both flags are false when the anchor is itself the end or has no row. Up and Down then both
    // extend the range.
    const bool anchorAbove = anchorRow >= 0 && anchorRow < end.row;
    const bool anchorBelow = anchorRow > end.row;
    const std::int32_t last = countRows() - 1;
    RowRef next;
    if (code == UKeyCode::kUp && anchorAbove)
    {
        deselectRow(end);
        next.row = end.row - 1;
        if (locateRow(next))
            setFocusEntry(next.entry);
    }
    else if (code == UKeyCode::kUp)
    {
        next.row = end.row - 1;
        if (end.row > 0 && locateRow(next))
            selectRow(next, false);
    }
    else if (code == UKeyCode::kDown && !anchorBelow)
    {
        next.row = end.row + 1;
        if (end.row < last && locateRow(next))
            selectRow(next, false);
    }
    else if (code == UKeyCode::kDown)
    {
        deselectRow(end);
        next.row = end.row + 1;
        if (locateRow(next))
            setFocusEntry(next.entry);
    }
    else
    {
        // Page Up and Page Down keep the range and bring its end back into
        // focus.
        selection->remove(end.entry);
        selectRow(end, false);
    }
    scrollRowVisible(next.row >= 0 ? next.row : end.row);
    invalidate();
}

void GTreeViewerBase::onFocusTaken()
{
    // drawName draws the focus frame depending on whether the view has the focus, so the entry is
    // drawn again when that changes, here and in onFocusLost.
    if (focusEntry && !isUpdateDeferred())
        invalidateEntry(focusEntry);
    GViewer::onFocusTaken();
}

void GTreeViewerBase::onFocusLost()
{
    if (focusEntry && isVisible())
        invalidateEntry(focusEntry);
    GViewer::onFocusLost();
}

bool GTreeViewerBase::attached(UView* parent)
{
    sizeToContent(true, true);
    return GViewer::attached(parent);
}

// ---- Drawing ----

void GTreeViewerBase::drawBackground(UDrawDevice& port, const Rect& area)
{
    if (hasStyle(kTransparent) || !informer)
        return;
    // Without a brush nothing is filled and whatever lies behind the rows stays visible.
    if (const UBrush* brush = informer->getAppearance().getBrush())
    {
        port.setBrush(*brush);
        port.fillRect(area);
    }
}

void GTreeViewerBase::drawRowLines(UDrawDevice& port, const Rect& area)
{
    if (!hasStyle(kRowLines) || !informer)
        return;
    port.setPen(UPen(informer->getAppearance().getColor(GTreeAppearance::kLine)));
    const std::int32_t rows = countRows();
    for (std::int32_t i = std::max(yToRow(area.top), 0); i < rows; ++i)
    {
        // The line below row i stands where the next row begins, which is why drawRows makes its
        // cells one pixel taller with kRowLines.
        const std::int32_t y = rowToY(i + 1);
        if (y > area.bottom)
            break;
        if (y >= area.top)
            line(port, area.left, y, area.right, y);
    }
}

void GTreeViewerBase::drawRows(UDrawDevice& port, const Rect& area, std::int32_t column)
{
    GTree* tree = getTree();
    if (!tree || !informer)
        return;
    GTreeAppearance& appearance = informer->getAppearance();
    const bool treeLines = !hasStyle(kNoTreeLines);
    UPen dotted(appearance.getColor(GTreeAppearance::kTreeLine));
    dotted.style = 10;
    Rect all;
    getSizeRect(all);
    // The walk includes a hidden root, one row above the first.
    const std::int32_t flags =
        GTreeIterator::kDescend | GTreeIterator::kOnlyOpen | GTreeIterator::kAskInformer |
        (hasStyle(kShowLeaves) ? GTreeIterator::kRootWalk : GTreeIterator::kOnlyExpandable);
    // For a column other than the name column the rows are walked in the same way, but the
    // informer draws the cells and there are no lines, expanders or icons.
    const bool otherColumn = column >= 0 && column != informer->getNameColumn();
    std::int32_t columnLeft = 0;
    std::int32_t columnRight = 0;
    if (column >= 0)
        columnRange(column, columnLeft, columnRight);
    GTreeIterator it(tree, flags);
    // A hidden root starts one row above the margin as row -1, so that its first child lands on
    // the margin as row 0. With a margin of 4 and rows of 18 the root is at -14 and the child at
    // 4. The root takes part because the line to its children starts from it.
    std::int32_t y = topMargin - (hasStyle(kHideRoot) ? rowHeight : 0);
    std::int32_t row = hasStyle(kHideRoot) ? -1 : 0;
    // One row: its tree lines, expander and name (or its cell).
    auto drawRow = [&](GTreeEntry* entry, std::int32_t y, std::int32_t row)
    {
        if (otherColumn)
        {
            if (y + rowHeight > area.top && row >= 0)
                informer->drawCell(entry, port, Rect(columnLeft, y, columnRight, y + rowHeight), column, row);
            return;
        }
        const std::int32_t depth = entry->getDepth();
        const std::int32_t x = indent * depth + leftMargin + all.left + columnLeft;
        const std::int32_t middle = y + rowHeight / 2;
        if (treeLines)
        {
            port.setPen(dotted);
            // The dash begins at the parent's vertical line: the parent lies one indent to the
            // left, and its line runs 10 pixels into it. The extra pixel on odd rows keeps the
            // dots of both lines in step.
            if (depth > 0)
                line(port, x - (indent - 10) + (middle % 2 != 0 ? 1 : 0), middle, x - 1, middle);
            if (const std::int32_t below = visibleDescendants(entry); below > 0)
            {
                // Down to the middle of the last row below, both ends on even
                // rows so that the dots of neighbouring lines meet.
                // Only its part in the area is drawn; the cut ends stay on
                // even rows, so the dots keep their places.
                const std::int32_t from = std::max((y + rowHeight) & ~1, (area.top & ~1) - 2);
                // Clearing the lowest bit makes the ends even. For a row at y 0 with a height of
                // 18 and three rows below, the line runs from 18 to 62, as 54 + 9 = 63 is rounded
                // down.
                const std::int32_t to =
                    std::min((y + below * rowHeight + rowHeight / 2) & ~1, (area.bottom & ~1) + 2);
                if (from < to)
                    line(port, x + 10, from, x + 10, to);
            }
        }
        // A row above the area had to come this far because its vertical line can reach down into
        // it; its expander and name can't.
        if (y + rowHeight <= area.top)
            return;
        if (depth > 0 && !hasStyle(kAllOpen))
            drawExpander(port, entry, x, y);
        if (entry == tree->getRoot() && hasStyle(kHideRoot))
            return;
        Rect cell(x, y, all.right, y + rowHeight + (hasStyle(kRowLines) ? 1 : 0));
        drawName(port, cell, entry, false, true);
    };
    GTreeEntry* entry = it.first();
    while (entry && y < area.bottom)
    {
        // A block of rows that ends above the area is passed over whole: its
        // tree lines end inside it too. So a page deep down the tree costs
        // the rows of the blocks it passes, not every row above it.
        const std::int32_t below = entry->hasFlags(GTreeEntry::kOpen) ? visibleDescendants(entry) : 0;
        // The block is the entry's own row plus those below it. With y at -1000, 40 rows below and
        // a height of 20 it ends at -180, so an area starting at 0 passes over it. y, row and the
        // iterator have to jump together, or later rows land in the wrong place.
        if (below > 0 && y + (below + 1) * rowHeight <= area.top)
        {
            y += (below + 1) * rowHeight;
            row += below + 1;
            it.nextSkippingBelow();
        }
        else
        {
            drawRow(entry, y, row);
            y += rowHeight;
            ++row;
            it.next();
        }
        entry = it.current();
    }
}

// Centres the box in the icon's space of the row and then shifts it left by nearly one indent,
// towards the parent's vertical line. Without a scheme the box is 9 by 9.
Rect GTreeViewerBase::expanderRect(std::int32_t x, std::int32_t y)
{
    UScheme* scheme = getScheme();
    const std::int32_t width = scheme ? scheme->getMetric(kExpanderWidthMetric) : 9;
    const std::int32_t height = scheme ? scheme->getMetric(kExpanderHeightMetric) : 9;
    Rect box(0, 0, width, height);
    box.center(Rect(x, y, x + kIconWidth, y + rowHeight));
    box.offset(-(indent - 1), 0);
    return box;
}

void GTreeViewerBase::drawExpander(UDrawDevice& port, GTreeEntry* entry, std::int32_t x, std::int32_t y)
{
    GTree* tree = getTree();
    // The second argument follows kShowLeaves, so that hidden leaves are taken into account in
    // deciding whether a box is drawn.
    if (!tree->hasChildren(entry, !hasStyle(kShowLeaves)))
        return;
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    GTreeAppearance& appearance = informer->getAppearance();
    scheme->drawExpandBox(port, expanderRect(x, y), entry->hasFlags(GTreeEntry::kOpen),
                          appearance.getColor(GTreeAppearance::kTreeLine),
                          appearance.getColor(GTreeAppearance::kExpanderBox),
                          UColor::standard(kExpanderSignColor));
}

// Draws the icon and the name and answers the width used, counted from the cell's left edge. With
// an icon width of 20 and a name of 60, the fill and the frame run from 20 to 85, the text from 22
// to 84, and the answer is 84.
std::int32_t GTreeViewerBase::drawName(UDrawDevice& port, const Rect& cell, GTreeEntry* entry,
                                       bool noHighlight, bool withFocusFrame)
{
    const std::int32_t iconWidth = iconWidthOf(entry);
    String name;
    if (!entryName(getTree(), entry, name))
    {
        drawIcon(port, entry, Point(cell.left, cell.top));
        return iconWidth;
    }
    GTreeAppearance& appearance = informer->getAppearance();
    const bool selected = getTreeSelection()->contains(entry);
    const bool dropTarget = !noHighlight && entry == informer->getDropTarget();
    // The drop-target fill takes the place of the selection fill.
    setEntryFont(port, selected && !dropTarget);
    // Measured after the font is set, since the port measures with its current font.
    const std::int32_t nameWidth = port.getStringWidth(name.text16());
    const std::int32_t textLeft = cell.left + iconWidth;
    const Rect textArea(textLeft, cell.top, textLeft + nameWidth + 5, cell.top + rowHeight);
    if (!noHighlight && (dropTarget || selected))
    {
        port.setBrush(UBrush(
            appearance.getColor(dropTarget ? GTreeAppearance::kDropTarget : GTreeAppearance::kSelection)));
        port.fillRect(textArea);
    }
    drawIcon(port, entry, Point(cell.left, cell.top));
    port.drawStringInRect(name.text16(),
                          Rect(textLeft + 2, cell.top, textLeft + nameWidth + 4, cell.top + rowHeight),
                          UDrawDevice::kAlignLeft, 0);
    if (withFocusFrame && entry == focusEntry && (hasFocus() || hasStyle(kAlwaysFocusFrame)))
    {
        port.setPen(UPen(appearance.getColor(GTreeAppearance::kFocus)));
        port.frameRect(Rect(textLeft, cell.top, textLeft + nameWidth + 5, cell.top + rowHeight));
    }
    return iconWidth + nameWidth + 4;
}

void GTreeViewerBase::setEntryFont(UDrawDevice& port, bool onSelection)
{
    const GTreeAppearance& appearance = informer->getAppearance();
    if (!onSelection)
    {
        port.setFont(appearance.getEntryFont());
        return;
    }
    // Works on a copy, so that the selection's text colour doesn't stick to the font the
    // appearance hands out for other rows.
    UFont font(appearance.getEntryFont());
    font.setColor(appearance.getColor(GTreeAppearance::kSelectedText));
    port.setFont(font);
}

bool GTreeViewerBase::showsOpen(GTreeEntry* entry)
{
    // The mark decides, not whether the entry is expanded: an expanded folder without the mark
    // keeps its closed icon.
    return entry->hasFlags(GTreeEntry::kMarked);
}

void GTreeViewerBase::drawIcon(UDrawDevice& port, GTreeEntry* entry, const Point& at)
{
    if (hasStyle(kNoIcons))
        return;
    const bool open = showsOpen(entry);
    GTreeAppearance& appearance = informer->getAppearance();
    UBitmap* icon = nullptr;
    std::int32_t answer = 0;
    if (CmObject* data = entry->getDataObject())
        answer = informer->getObjectIcon(data, open, icon);
    // A negative answer means that the object wants no icon. On zero the entry's own icon is
    // tried, then the appearance's icons, and a positive answer uses the icon it came with.
    if (answer < 0)
        return;
    if (answer == 0 && !informer->getEntryIcon(entry, open, icon))
        icon = open && appearance.getOpenIcon() ? appearance.getOpenIcon() : appearance.getClosedIcon();
    if (icon)
    {
        Rect target(0, 0, icon->getWidth(), icon->getHeight());
        target.center(Rect(at.x, at.y, at.x + kIconWidth, at.y + rowHeight));
        port.drawBitmapAt(icon, Point(target.left, target.top), kBitmapNormal);
        return;
    }
    // With no picture found anywhere, entries with sub entries get a drawn folder and leaves stay
    // without one.
    if (entry->hasSubEntries())
        drawFolder(port, at, open);
}

void GTreeViewerBase::drawFolder(UDrawDevice& port, const Point& at, bool open)
{
    const std::int32_t x = at.x;
    // Centres the picture, which is 12 high, in the row: with rows of 18 it starts 3 below the
    // row's top.
    const std::int32_t c = at.y + (rowHeight - 12) / 2;
    const UColor fill = informer->getAppearance().getColor(GTreeAppearance::kFolder);
    auto fillAndFrame = [&](std::initializer_list<Point> points)
    {
        UPolygon polygon;
        for (const Point& p : points)
            polygon.addPoint(p);
        port.setBrush(UBrush(fill));
        port.fillPolygon(polygon);
        port.setPenColor(kFolderFrameColor);
        port.framePolygon(polygon);
    };
    // The body of the folder with its tab at the upper left. The first point is repeated at the
    // end to close the frame.
    fillAndFrame({{x + 3, c + 12},
                  {x + 17, c + 12},
                  {x + 17, c + 3},
                  {x + 8, c + 3},
                  {x + 8, c},
                  {x + 3, c},
                  {x + 3, c + 12}});
    if (!open)
    {
        port.setPenColor(kFolderHighlightColor);
        line(port, x + 17, c + 4, x + 4, c + 4);
        // Goes on from the end of the line before, so that the highlight runs along the top and
        // down the left side in one stroke.
        port.lineTo(Point(x + 4, c + 10));
    }
    port.setPenColor(kFolderShadeColor);
    line(port, x + 3, c + 11, x + 16, c + 11);
    port.lineTo(Point(x + 16, c + 4));
    // The opened front is drawn last because it has to cover the lower part of the body and its
    // shade.
    if (open)
        fillAndFrame({{x + 3, c + 12}, {x, c + 6}, {x + 14, c + 6}, {x + 17, c + 12}});
}
