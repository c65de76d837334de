/*
 * Lists one level of a tree as rows of equal height and turns keys and presses on them into
 * selection, edits and navigation. Rows are not stored: counting, sizing and painting walk a fresh
 * iterator over the current folder, so a row number holds only until the entries change. With a
 * followed viewer the current folder is read from it, and ownFolder remembers the one last set up
 * here, which lets updateFrom notice a move. A reload of the shown folder comes as two updates,
 * with reloadedFolder set in between.
 */
#include "editing/trees/gfolderviewer.h"

#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeiterator.h"
#include "editing/trees/gtreeselection.h"
#include "editing/trees/gtreeviewer.h"
#include "base/fmessage.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/ukeycode.h"
#include "ui/shell/ucontroller.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
// The rows: the shown sub-entries of the folder, one level.
constexpr std::int32_t kFolderWalk = GTreeIterator::kRootWalk | GTreeIterator::kAskInformer;

// Equal entries count as contained, so a reload of the shown folder itself passes the test in
// updateFrom. Null on either side gives false.
bool contains(const GTreeEntry* outer, const GTreeEntry* entry)
{
    return outer && entry && (outer == entry || outer->contains(entry, true));
}
} // namespace

GFolderViewer::GFolderViewer(const Rect& frame, GTreeViewer* followed)
    : GTreeViewerBase(frame, followed ? followed->getInformer() : nullptr, 1), followed(followed)
{
    style = kMultiSelect;
    setViewerOptions(getViewerOptions() | kWholeRowSelection);
    savedSelection.setOwnership(CmContainer::kSharing);
    if (followed)
    {
        followed->addRef();
        followed->addDependent(this);
        // The followed viewer may already have a current folder, and nothing need announce it
        // again, so it is taken over here.
        setFolder(followed->getCurrentFolder());
    }
}

GFolderViewer::GFolderViewer(const Rect& frame, GTreeInformer* informer) : GTreeViewerBase(frame, informer, 1)
{
    style = kMultiSelect;
    setViewerOptions(getViewerOptions() | kWholeRowSelection);
    savedSelection.setOwnership(CmContainer::kSharing);
}

GFolderViewer::~GFolderViewer()
{
    if (followed)
    {
        followed->removeDependent(this);
        followed->release();
    }
    setOwnFolder(nullptr);
    // Still held if the viewer goes away between the two updates of a reload.
    if (reloadedFolder)
        reloadedFolder->release();
}

void GFolderViewer::setOwnFolder(GTreeEntry* folder)
{
    if (folder == ownFolder)
        return;
    // The new folder is counted before the old one is released, so it stays alive even if dropping
    // the old one would have freed it.
    if (folder)
        folder->addRef();
    if (ownFolder)
        ownFolder->release();
    ownFolder = folder;
}

GTreeEntry* GFolderViewer::getCurrentFolder() const
{
    return followed ? followed->getCurrentFolder() : ownFolder;
}

// Selection and focus go first because they belong to the old rows; then come the folder, its
// first row as focus, its columns and its sort order. Calling it with the folder already shown
// starts over in the same way, so callers that want to keep the selection must compare first, as
// updateFrom does. Dependents are told at the end, for null too.
void GFolderViewer::setFolder(GTreeEntry* folder)
{
    getTreeSelection()->removeAll();
    setFocusEntry(nullptr);
    editColumn = 0;
    setOwnFolder(folder);
    bool columnsChanged = false;
    GTree* tree = getTree();
    if (folder && tree)
    {
        tree->markEntry(folder, true);
        RowRef first;
        if (firstRow(first))
            setFocusEntry(first.entry);
        GTreeInformer* informer = getInformer();
        if (columnList && informer)
        {
            CmObject* subject = folder->getDataObject() ? folder->getDataObject() : folder;
            if (informer->setupColumns(subject, *columnList, 1))
            {
                columnList->changed(1);
                columnsChanged = true;
            }
            if (columnList->hasFlag(UColumnList::kSort))
            {
                // The sort key is the column plus one, negative for descending: column 2 gives 3
                // or -3. Without the plus one, column 0 would have no descending form.
                std::int32_t key = columnList->getSortingColumn() + 1;
                if (columnList->hasFlag(UColumnList::kSortDescending))
                    key = -key;
                // The folder keeps its key, so coming back to one already sorted this way does not
                // sort it again.
                if (key != folder->getSortKey())
                {
                    folder->setSortKey(static_cast<std::int16_t>(key));
                    folder->sortSubEntries(tree);
                }
            }
        }
    }
    if (isAttached())
    {
        sizeToContent(true, true);
        if (!columnsChanged)
            invalidate();
    }
    changed(1);
}

GTreeEntry* GFolderViewer::getDropTarget()
{
    GTreeInformer* informer = getInformer();
    GTree* tree = getTree();
    GTreeEntry* target = informer ? informer->getDropTarget() : nullptr;
    // A target equal to the tree's root is set aside like a missing one, and the folder shown here
    // takes its place. Without a tree the informer's target stands.
    if (target && (!tree || target != tree->getRoot()))
        return target;
    return getCurrentFolder();
}

void GFolderViewer::openFolder(GTreeEntry* entry)
{
    if (!followed || !entry)
        return;
    GTreeEntry* parent = entry->getParentEntry();
    // An entry below a closed parent has no row to go to in the followed viewer, so the parent is
    // opened first, provided it has a row there itself. The new size is set before the entry is
    // located.
    if (parent && !parent->hasFlags(GTreeEntry::kOpen) && followed->rowOfEntry(parent) >= 0)
    {
        getTree()->openEntry(parent, true);
        followed->sizeToContent(true, true);
        followed->invalidate();
    }
    RowRef ref;
    ref.entry = entry;
    // This viewer's own folder is not touched here: it changes when the followed viewer announces
    // its new current folder to updateFrom.
    if (followed->locateRow(ref))
        followed->gotoRow(ref, true, true);
}

void GFolderViewer::gotoParent()
{
    if (followed)
        followed->gotoParent();
}

// Tries three things on the focus entry in turn: the informer's edit of the cell in editColumn, a
// rename if that is the name column, then opening the entry as a folder. An open edit control
// rules out the first two. False means that no edit started and the entry is not expandable.
bool GFolderViewer::activateFocus()
{
    GTreeEntry* focus = getFocusEntry();
    GTreeInformer* informer = getInformer();
    RowRef ref;
    ref.entry = focus;
    if (focus && informer && !editControl && cellEditAllowed() && locateRow(ref))
    {
        Rect cell;
        cellRect(ref, editColumn, cell);
        if (informer->editCell(focus, cell, editColumn, this, 0))
            return true;
        Rect rect;
        if (editColumn == informer->getNameColumn() && renameAllowed() && getRowRect(ref, rect) &&
            startRename(focus, rect))
            return true;
    }
    if (!focus || !focus->hasFlags(GTreeEntry::kExpandable))
        return false;
    openFolder(focus);
    return true;
}

void GFolderViewer::stepHorizontal(bool left)
{
    if (editControl || !hasColumns() || !getFocusEntry())
        return;
    const std::int32_t count = columnList->getVisibleCount();
    // An edit column that is not visible counts as the first one.
    std::int32_t index = std::max(columnList->getVisibleIndex(editColumn), 0);
    index += left ? -1 : 1;
    // With 3 visible columns, a step right from index 2 gives 3, so the focus moves a row down and
    // the index becomes 0. A step left from index 0 moves a row up and lands on index 2.
    if (index < 0 || index >= count)
    {
        // Wrapping moves a row, as Up or Down would.
        UKeyCode key(0, left ? UKeyCode::kUp : UKeyCode::kDown, 0);
        const GTreeEntry* before = getFocusEntry();
        // The base handler is called directly because the Up or Down key here stands for a plain
        // row move. If the focus stays where it was, there is no row to wrap to and the column
        // stays too.
        GTreeViewerBase::onKeyDown(key);
        if (getFocusEntry() == before)
            return;
        index = left ? count - 1 : 0;
    }
    editColumn = columnList->getColumnAtIndex(index);
    redrawEntry(getFocusEntry(), -1);
    scrollColumnVisible(editColumn);
}

// Walks from the focus cell in the given direction until the informer opens a cell edit or a
// rename starts. If the walk comes round to the starting cell, cannot move or finds no row, it
// ends without an edit and editColumn gets its old value back. Without columns the walk treats a
// row as one cell, the name.
void GFolderViewer::stepEditCell(std::int32_t direction)
{
    RowRef ref;
    ref.entry = getFocusEntry();
    Rect rect;
    GTreeInformer* informer = getInformer();
    if (!ref.entry || !informer || !locateRow(ref) || !getRowRect(ref, rect))
        return;
    const std::int32_t columns = hasColumns() ? columnList->getVisibleCount() : 1;
    const std::int32_t rows = countRows();
    const std::int32_t startColumn = editColumn;
    const std::int32_t startRow = ref.row;
    std::int32_t row = ref.row;
    std::int32_t index = hasColumns() ? std::max(columnList->getVisibleIndex(editColumn), 0) : 0;
    const std::int32_t firstIndex = index;
    for (;;)
    {
        const std::int32_t oldRow = row;
        const std::int32_t oldIndex = index;
        switch (direction)
        {
        case 0:
            // With 3 columns and 5 rows, the step back from index 0 of row 0 goes to index 2 of
            // row 4.
            if (--index < 0)
            {
                index = columns - 1;
                row = row > 0 ? row - 1 : rows - 1;
            }
            break;
        case 1:
            // The mirror case: from index 2 of row 4 the step goes to index 0 of row 0.
            if (++index >= columns)
            {
                index = 0;
                row = row + 1 < rows ? row + 1 : 0;
            }
            break;
        case 2:
            row = row > 0 ? row - 1 : rows - 1;
            break;
        case 3:
            row = row + 1 < rows ? row + 1 : 0;
            break;
        default:
            break;
        }
        // This is what ends the loop when no cell accepts an edit. The first test catches steps
        // that do not move, which are directions 4 and 5 and Up or Down in a folder of one row;
        // the second catches a full circle.
        if ((row == oldRow && index == oldIndex) || (row == startRow && index == firstIndex))
        {
            editColumn = startColumn;
            return;
        }
        RowRef at;
        // Just the number is known here; locateRow fills in the entry that the edit calls below
        // need.
        at.row = row;
        if (!locateRow(at))
        {
            editColumn = startColumn;
            return;
        }
        if (row != oldRow)
            gotoRow(at, true, true);
        editColumn = hasColumns() ? columnList->getColumnAtIndex(index) : informer->getNameColumn();
        if (!scrollColumnVisible(editColumn))
            return;
        Rect cell;
        cellRect(at, editColumn, cell);
        // The last argument differs by origin: 2 from a step, 1 from a double-click, 0 from a
        // single press or from activateFocus.
        if (cellEditAllowed() && informer->editCell(at.entry, cell, editColumn, this, 2))
            return;
        Rect name;
        if (editColumn == informer->getNameColumn() && renameAllowed() && getRowRect(at, name))
        {
            name.offset(leftMargin, 0);
            if (startRename(at.entry, name))
                return;
        }
    }
}

bool GFolderViewer::onKeyDown(UKeyCode& key)
{
    const std::uint8_t code = key.virtualKey;
    const bool stepKey = code == UKeyCode::kTab || code == UKeyCode::kUp || code == UKeyCode::kDown ||
                         code == UKeyCode::kPageUp || code == UKeyCode::kPageDown;
    // While an edit is open these keys close it and step on. Without one they go to the base,
    // apart from Tab, which is reported as not handled.
    if (stepKey && editControl)
    {
        std::int32_t direction = 0;
        // Tab gives 1 and Shift+Tab 0, Up 2, Down 3, Page Up 4 and Page Down 5. The last two close
        // the edit and open no other.
        if (code == UKeyCode::kTab)
            direction = (key.modifiers & UKeyCode::kShift) ? 0 : 1;
        else
            direction = code == UKeyCode::kUp ? 2 : code == UKeyCode::kDown ? 3 : code == UKeyCode::kPageUp ? 4 : 5;
        // The bit stays set from the closing of the old edit until the next has opened, so code
        // called in between can tell a step from an ordinary end of editing.
        style |= kSteppingEdit;
        setEditControl(nullptr);
        // Changes deferred while the edit closed are delivered now, so that the step below counts
        // and locates rows as they are after the edit.
        UpdateHandler::instance()->deliverDeferred(nullptr);
        stepEditCell(direction);
        style &= ~kSteppingEdit;
        return true;
    }
    if (code == UKeyCode::kTab)
        return false;
    return GTreeViewerBase::onKeyDown(key);
}

std::int32_t GFolderViewer::receiveMessage(FMessage* message)
{
    const bool perform = message && message->isNamed("Interpret");
    if (perform || (message && message->isNamed("CanInterpret")))
    {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        if (action && action->getCategory().equals8("Edit") && action->getName().equals8("Select All"))
        {
            // "CanInterpret" merely asks, so the selection must stay as it is; "Interpret" carries
            // the action out.
            if (!perform)
                return 0;
            selectAllRows(true);
            return 1;
        }
    }
    return GTreeViewerBase::receiveMessage(message);
}

// ---- Rows and geometry ----

std::unique_ptr<GTreeIterator> GFolderViewer::newRowIterator()
{
    GTree* tree = getTree();
    GTreeEntry* folder = getCurrentFolder();
    // The loops over rows in this class take a null iterator as a folder with no rows.
    if (!tree || !folder)
        return nullptr;
    return std::make_unique<GTreeIterator>(tree, folder, kFolderWalk);
}

// Walks the whole level on each call, so a loop should take the count once beforehand, as
// stepEditCell does.
std::int32_t GFolderViewer::countRows()
{
    std::unique_ptr<GTreeIterator> rows = newRowIterator();
    std::int32_t count = 0;
    for (GTreeEntry* entry = rows ? rows->current() : nullptr; entry; rows->next(), entry = rows->current())
        ++count;
    return count;
}

std::int32_t GFolderViewer::rowToY(std::int32_t row)
{
    return row * rowHeight;
}

// A y above the top gives -1. With rows 18 high, 35 lies in row 1 and 36 in row 2. There is no
// upper limit, so a y below the last row gives a number without an entry, and callers must check
// it with locateRow. The height is taken as at least 1 to avoid a division by zero.
std::int32_t GFolderViewer::yToRow(std::int32_t y)
{
    return y < 0 ? -1 : y / std::max(rowHeight, 1);
}

// Completes ref first if its entry or row is missing. With a name column the rectangle covers that
// column, otherwise it fits the icon and the name: with a left margin of 2, an icon 20 wide and a
// name 60 wide it runs from 2 to 86, the last 4 being extra room. An empty name adds no extra.
bool GFolderViewer::getRowRect(RowRef& ref, Rect& out)
{
    if ((!ref.entry || ref.row < 0) && !locateRow(ref))
        return false;
    const std::int32_t nameWidth = nameWidthOf(ref.entry);
    const std::int32_t y = rowToY(ref.row);
    std::int32_t left = 0;
    std::int32_t right = 0;
    if (getInformer() && columnRange(getInformer()->getNameColumn(), left, right))
    {
        out = Rect(left + leftMargin, y, right + leftMargin, y + rowHeight);
        return true;
    }
    out = Rect(leftMargin, y, leftMargin + iconWidthOf(ref.entry) + (nameWidth > 0 ? nameWidth + 4 : 0),
               y + rowHeight);
    return true;
}

void GFolderViewer::calcContentSize(Rect& out)
{
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::unique_ptr<GTreeIterator> it = newRowIterator();
    for (GTreeEntry* entry = it ? it->current() : nullptr; entry; it->next(), entry = it->current(), ++rows)
    {
        const std::int32_t nameWidth = nameWidthOf(entry);
        width = std::max(width, leftMargin + iconWidthOf(entry) + (nameWidth > 0 ? nameWidth + 4 : 0));
    }
    // Columns replace the width measured from the names. The height counts the top margin twice:
    // 10 rows of 18 with a margin of 2 give 184.
    if (hasColumns())
        width = columnList->getTotalWidth();
    out = Rect(0, 0, width, rows * rowHeight + 2 * topMargin);
}

// Joins the full-width bands of the selected rows; the container passed in plays no part. Selected
// entries that have no row here are skipped, and with none left the result is true with an empty
// rectangle.
bool GFolderViewer::getObjectsBounds(CmObject*, Rect& out)
{
    out = Rect();
    std::unique_ptr<CmIterator> it(getTreeSelection()->newEntryIterator());
    bool any = false;
    while (!it->isDone())
    {
        RowRef ref;
        ref.entry = static_cast<GTreeEntry*>(it->next());
        if (!locateRow(ref))
            continue;
        const Rect band(0, rowToY(ref.row), getWidth(), rowToY(ref.row) + rowHeight);
        // The first band is assigned, not joined, so that the empty starting rectangle takes no
        // part in the union.
        if (any)
            out.join(band);
        else
            out = band;
        any = true;
    }
    return true;
}

// ---- Selection ----

void GFolderViewer::selectRow(RowRef& ref, bool exclusive)
{
    if (!ref.entry && !locateRow(ref))
        return;
    GTreeSelection* selection = getTreeSelection();
    if (exclusive)
    {
        // The entry is already the whole selection; removing and adding it again would repaint the
        // entire view for nothing.
        if (selection->count() == 1 && selection->contains(ref.entry))
        {
            setFocusEntry(ref.entry);
            redrawRow(ref);
            return;
        }
        selection->removeAll();
        invalidate();
    }
    setFocusEntry(ref.entry);
    if (selection->add(ref.entry))
        redrawRow(ref);
}

// ---- Changes ----

void GFolderViewer::noteBeforeReload()
{
    GTreeEntry* folder = getCurrentFolder();
    // A reload may replace the entries, so what refers to them is turned into something that
    // outlasts them: the selection into the informer's notes, the focus into a key and a row. The
    // informer must read the selection before it is emptied.
    savedSelection.removeAll();
    if (GTreeInformer* informer = getInformer())
        informer->saveSelection(*getTreeSelection(), savedSelection);
    getTreeSelection()->removeAll();
    setEditControl(nullptr);
    // Two notes may come without a restore between them; the folder held by the earlier one is
    // released here.
    if (reloadedFolder)
        reloadedFolder->release();
    reloadedFolder = folder;
    if (reloadedFolder)
        reloadedFolder->addRef();
    GTreeEntry* focus = getFocusEntry();
    GTreeInformer* informer = getInformer();
    // Key 0 stands for none, and the restore then falls back on the row, which is therefore looked
    // up before the focus is cleared.
    reloadFocusKey = focus && informer ? informer->getFocusKey(focus) : 0;
    reloadFocusRow = rowOfEntry(focus);
    setFocusEntry(nullptr);
}

// Needs reloadedFolder to be set. Its reference passes to the local variable and is released at
// the end, and the member is cleared first so that an update arriving during the restore is not
// taken for the end of another reload.
void GFolderViewer::restoreAfterReload(std::int32_t message)
{
    GTreeEntry* folder = reloadedFolder;
    reloadedFolder = nullptr;
    if (folder == getCurrentFolder())
    {
        GTreeSelection* selection = getTreeSelection();
        selection->removeAll();
        sizeToContent(true, true);
        GTreeInformer* informer = getInformer();
        GTreeEntry* focus =
            reloadFocusKey != 0 && informer ? informer->findEntryByKey(folder, reloadFocusKey) : nullptr;
        RowRef ref;
        ref.entry = focus;
        // An entry found by its key gets row -1, which leaves its new place to locateRow.
        // Otherwise the old row is used, cut to the last one: row 7 with 5 entries left becomes 4.
        // An emptied folder gives -1, and so no focus.
        ref.row = focus ? -1 : std::min(reloadFocusRow, countRows() - 1);
        const bool found = (ref.entry || ref.row >= 0) && locateRow(ref);
        if (found)
            setFocusEntry(ref.entry);
        if (informer)
            informer->restoreSelection(folder, *selection, savedSelection);
        savedSelection.removeAll();
        if (found)
        {
            // The focus row is selected just when the informer restored nothing, so a restored
            // selection is not widened.
            if (selection->isEmpty())
                selection->add(ref.entry);
            scrollRowVisible(ref.row);
        }
        if (message & GTreeInformer::kUpdateRedraw)
            invalidate();
    }
    else if (followed)
        followed->deferChanged(1);
    folder->release();
}

// Sorts a change by its sender, and the branch that takes it returns: the selection, the followed
// viewer, a new sorting of the columns, then entries of this tree. Anything else goes to the base.
void GFolderViewer::updateFrom(CmObject* changed, std::int32_t message)
{
    GTree* tree = getTree();
    GTreeInformer* informer = getInformer();
    if (changed == getTreeSelection())
    {
        if (informer)
            informer->selectionChanged(this);
        return;
    }
    if (followed && changed == followed)
    {
        // The followed viewer also announces changes that leave its folder alone; without this
        // comparison they would clear the selection and focus here.
        if (followed->getCurrentFolder() != ownFolder)
            setFolder(followed->getCurrentFolder());
        return;
    }
    if (columnList && changed == columnList && columnList->hasFlag(UColumnList::kSortingChanged))
    {
        if (GTreeEntry* folder = getCurrentFolder(); folder && tree)
        {
            // When just the direction was switched, the entries are already in order and reversing
            // them is enough. Otherwise the key is built as in setFolder.
            if (columnList->hasFlag(UColumnList::kOrderToggled))
                folder->reverseOrder();
            else
            {
                std::int32_t key = columnList->getSortingColumn() + 1;
                if (columnList->hasFlag(UColumnList::kSortDescending))
                    key = -key;
                folder->setSortKey(static_cast<std::int16_t>(key));
                folder->sortSubEntries(tree);
            }
        }
        invalidate();
        if (followed)
            followed->invalidate();
        return;
    }
    auto* entry = dynamic_cast<GTreeEntry*>(changed);
    if (!entry || !tree || entry->getTree() != tree)
    {
        GTreeViewerBase::updateFrom(changed, message);
        // A shown folder that left the tree shows nothing.
        if (tree && changed == tree && ownFolder && !isInTree(ownFolder))
            setFolder(nullptr);
        return;
    }
    GTreeEntry* folder = getCurrentFolder();
    // First half of a reload. This test has to come before the one for reloadedFolder, or a
    // repeated update of a reloading entry would start the restore too early. A reload further up
    // the tree counts as well, since it takes the shown folder with it.
    if (entry->hasFlags(GTreeEntry::kReloading))
    {
        if (contains(entry, folder))
            noteBeforeReload();
        return;
    }
    // Second half: the next update from an entry of this tree that is not reloading ends the wait,
    // whichever entry it is.
    if (reloadedFolder)
    {
        restoreAfterReload(message);
        return;
    }
    if (entry == folder)
    {
        if (message & GTreeInformer::kUpdateReload)
        {
            getTreeSelection()->removeAll();
            setFocusEntry(nullptr);
            sizeToContent(true, true);
        }
        if (message & GTreeInformer::kUpdateRedraw)
            invalidate();
        return;
    }
    if (rowOfEntry(entry) < 0 || !(message & GTreeInformer::kUpdateRedraw))
        return;
    // A moved entry shifts the rows between its old and new place, so repainting its own row would
    // not be enough.
    if (entry->hasFlags(GTreeEntry::kMovedPlace))
        invalidate();
    else
        redrawEntry(entry, -1);
}

// ---- Mouse ----

bool GFolderViewer::onMouseDown(Point& local)
{
    if (!hasFocus() && canTakeFocus())
        takeFocus();
    // The press may end in a change that releases this viewer.
    addRef();
    handlePress(local);
    release();
    return true;
}

// The order of the tests decides what a press means: a tool, a change of the selection with Shift
// or Control, a drag, tracking the selection, activation, a cell edit, a rename, and last the
// opening of a folder. A stage that takes the press returns, so moving one changes which gesture
// wins.
void GFolderViewer::handlePress(const Point& local)
{
    // A tool's gesture takes the press first.
    if (pressWithTool(local) >= 0)
        return;
    setEditControl(nullptr);
    ViewDesktop& desktop = ViewDesktop::get();
    GTreeInformer* informer = getInformer();
    if (desktop.getModifiers() & (UKeyCode::kShift | UKeyCode::kControl))
    {
        trackSelection(local, false);
        return;
    }
    GTreeSelection* selection = getTreeSelection();
    // pendingEditRow is the row where a press last opened a cell edit. If the single selected
    // entry no longer sits in that row, this press is used up by closing the edit; otherwise it
    // goes on as usual. The mark is cleared in both cases.
    if (selection->count() == 1 && pendingEditRow >= 0)
    {
        const std::int32_t selectedRow = rowOfEntry(selection->firstAdded());
        const bool same = selectedRow == pendingEditRow;
        pendingEditRow = -1;
        if (!same)
            return;
    }
    RowRef ref;
    ref.row = yToRow(local.y);
    Rect rowRect;
    if (ref.row < 0 || !locateRow(ref) || !getRowRect(ref, rowRect))
        return;
    Rect iconArea = rowRect;
    // Where renaming is allowed, a drag starts from the icon alone, which leaves the name free for
    // the rename further down.
    if (renameAllowed())
        iconArea.right = iconArea.left + iconWidthOf(ref.entry);
    const bool inside = iconArea.pointInside(local) || hasStyle(kWholeRowIsName);
    // Read before selectRow and trackSelection can change it: the rename below needs a row that
    // was selected before this press.
    const bool wasSelected = selection->contains(ref.entry);
    if (ref.entry->hasFlags(GTreeEntry::kEditable) && dragAllowed(false) && inside)
    {
        // A row outside the selection becomes the whole of it before a drag; a press on a selected
        // row keeps the others selected, so they can be dragged together.
        if (!wasSelected)
            selectRow(ref, true);
        if (UController* controller = UController::get(); controller && controller->isDragStart())
        {
            startDrag();
            return;
        }
    }
    if (trackSelection(local, false))
        return;
    const bool doubleClick = desktop.isDoubleClick();
    if (hasStyle(kSendsActivation) && doubleClick)
    {
        sendActivation(1);
        return;
    }
    // Where the whole row counts as the name, a single press edits only in a row that was selected
    // before, so the first press merely selects.
    const bool mayStart = !hasStyle(kWholeRowIsName) || wasSelected;
    if (informer && cellEditAllowed())
    {
        const std::int32_t nameColumn = informer->getNameColumn();
        std::int32_t column = hasColumns() ? columnAtX(local.x) : nameColumn;
        // A press beside the columns counts for the name column.
        if (column < 0)
            column = nameColumn;
        const bool countsDouble = doubleClick && ((inside && column == nameColumn) || hasStyle(kWholeRowIsName));
        GTreeEntry* parent = ref.entry->getParentEntry();
        if (parent && parent->hasFlags(GTreeEntry::kLoaded))
        {
            // Tracking the selection ran other code, which may have changed the entries. Clearing
            // the entry makes locateRow fetch it afresh by its row.
            ref.entry = nullptr;
            if (!locateRow(ref))
                return;
        }
        if (ref.entry->getDataObject() && (mayStart || countsDouble))
        {
            Rect cell;
            cellRect(ref, column, cell);
            // The edit of a name starts 3 pixels after the icon, so the icon stays uncovered.
            if (column == nameColumn)
                cell.left += iconWidthOf(ref.entry) + 3;
            setEditTarget(ref.entry, column);
            if (informer->editCell(ref.entry, cell, column, this, countsDouble ? 1 : 0))
            {
                pendingEditRow = ref.row;
                return;
            }
        }
    }
    // A rename takes a single press beside the icon, in a row that was already selected.
    // Double-clicks are left for the opening below.
    if (renameAllowed() && !iconArea.pointInside(local) && rowRect.pointInside(local) && mayStart && wasSelected &&
        !doubleClick && startRename(ref.entry, rowRect))
        return;
    if (doubleClick && ref.entry->hasFlags(GTreeEntry::kExpandable))
        openFolder(ref.entry);
}

// ---- Drawing ----

bool GFolderViewer::sizeChanged(const Rect& oldBounds)
{
    // Selected rows are painted across the full width, so a new width affects them from edge to
    // edge; a change of height alone needs no full redraw here.
    if (getWidth() != oldBounds.width())
        invalidate();
    return GTreeViewerBase::sizeChanged(oldBounds);
}

bool GFolderViewer::drawContent(Rect& update)
{
    UDrawPort port(this);
    drawBackground(port, update);
    drawColumnLines(port, update);
    drawRowLines(port, update);
    if (!getInformer())
        return UView::drawContent(update);
    const std::int32_t right = std::min(getWidth(), update.right);
    std::unique_ptr<GTreeIterator> rows = newRowIterator();
    std::int32_t index = 0;
    for (GTreeEntry* entry = rows ? rows->current() : nullptr; entry;
         rows->next(), entry = rows->current(), ++index)
    {
        const std::int32_t top = rowToY(index);
        // Rows come in order from the top, so the first one below the update area ends the walk.
        // With rows 18 high and an update from 40 to 70, rows 0 and 1 are skipped, 2 and 3 are
        // drawn, and row 4 at 72 stops the loop. Skipped rows still count towards the index.
        if (top >= update.bottom)
            break;
        if (top + rowHeight <= update.top)
            continue;
        RowRef ref;
        ref.entry = entry;
        ref.row = index;
        drawRowColumns(port, ref, top, right);
    }
    return UView::drawContent(update);
}
