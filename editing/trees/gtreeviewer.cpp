/*
 * Shows the open part of a tree as rows and turns keys, presses and model changes into changes of
 * focus, selection, current folder and open state. Rows aren't stored: a walk of the tree with
 * rowWalkFlags defines them, so opening or closing an entry renumbers those below it and calls for
 * relayout. Several methods switch the selection's notifications off while they rebuild it and
 * then restore the earlier setting. Changes in the tree and the selection come back through
 * updateFrom, which repairs folder, focus and selection before it lays out or redraws.
 */
#include "editing/trees/gtreeviewer.h"

#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeiterator.h"
#include "editing/trees/gtreeselection.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/shell/ucontroller.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <vector>

namespace
{
// The constructor flags that become style bits as they are.
constexpr std::uint32_t kCopiedFlags = 0x7FA | 0xFF000 | 0x800;

// Whether the application sees the press become a drag.
bool controllerSeesDrag()
{
    UController* controller = UController::get();
    return controller && controller->isDragStart();
}

// Whether the entry is the other or lies below it.
bool liesWithin(const GTreeEntry* entry, const GTreeEntry* other)
{
    return entry && other && (entry == other || other->contains(entry, true));
}
} // namespace

GTreeViewer::GTreeViewer(const Rect& frame, GTreeInformer* informer, std::uint32_t flags)
    : GTreeViewerBase(frame, informer)
{
    // Type-ahead is kept out of the copied bits because setTypeAhead sets it below. kHideLeaves is
    // turned round into kShowLeaves, the bit that the rest of the class tests.
    style = (flags & kCopiedFlags & ~kTypeAhead) | ((flags & kHideLeaves) ? 0 : kShowLeaves);
    // Column and row lines together form a grid, which is drawn without margins.
    if ((style & kColumnLines) && (style & kRowLines))
        setMargins(0, 0);
    setTypeAhead((flags & kTypeAhead) != 0);
    if (GTree* tree = getTree())
    {
        // Only open entries are walked for rows, so at least the root must be open for its
        // sub-entries to show.
        if (hasStyle(kAllOpen))
            tree->openAll(true);
        else
            tree->openEntry(tree->getRoot(), true);
    }
}

GTreeViewer::~GTreeViewer()
{
    // Both members hold a reference of their own: this one taken in updateFrom, the current
    // folder's in setCurrentFolderMarked.
    if (reselectAfterReload)
        reselectAfterReload->release();
    if (currentFolder)
        currentFolder->release();
}

// ---- Rows and geometry ----

std::int32_t GTreeViewer::rowWalkFlags() const
{
    // These flags decide what counts as a row. Counting and measuring both use them, so that row
    // numbers and content height agree.
    return GTreeIterator::kDescend | GTreeIterator::kOnlyOpen | GTreeIterator::kAskInformer |
           (hasStyle(kShowLeaves) ? GTreeIterator::kRootWalk : GTreeIterator::kOnlyExpandable);
}

std::unique_ptr<GTreeIterator> GTreeViewer::newRowIterator()
{
    GTree* tree = getTree();
    if (!tree)
        return nullptr;
    // A hidden root is no row, so the walk is started from the root entry instead of over the
    // whole tree.
    if (hasStyle(kHideRoot))
        return std::make_unique<GTreeIterator>(tree, tree->getRoot(), rowWalkFlags());
    return std::make_unique<GTreeIterator>(tree, rowWalkFlags());
}

std::int32_t GTreeViewer::countRows()
{
    std::unique_ptr<GTreeIterator> rows = newRowIterator();
    std::int32_t count = 0;
    // Each call walks all the rows; avoid calling it once per row.
    for (GTreeEntry* entry = rows ? rows->current() : nullptr; entry; rows->next(), entry = rows->current())
        ++count;
    return count;
}

std::int32_t GTreeViewer::rowToY(std::int32_t row)
{
    // With a row height of 18 and a top margin of 2, row 3 starts at 56; yToRow gives 3 for 56 to
    // 73.
    return row * rowHeight + topMargin;
}

// There is no upper limit: a point below the last row gives a number past the end, so callers must
// let locateRow confirm it. The max keeps a row height of 0 from dividing by zero.
std::int32_t GTreeViewer::yToRow(std::int32_t y)
{
    // Above the first row (in the top margin) there is no row.
    return y < topMargin ? -1 : (y - topMargin) / std::max(rowHeight, 1);
}

bool GTreeViewer::getRowRect(RowRef& ref, Rect& out)
{
    // The caller may bring a row number or an entry; what is missing is filled into ref and stays
    // there for later use.
    if (!ref.entry && !locateRow(ref))
        return false;
    const std::int32_t nameWidth = nameWidthOf(ref.entry);
    // An entry without a name width has no rectangle, so false doesn't always mean that the row is
    // missing.
    if (nameWidth == 0)
        return false;
    if (ref.row < 0 && !locateRow(ref))
        return false;
    const std::int32_t x = indent * ref.depth + leftMargin + nameColumnOffset();
    const std::int32_t y = rowToY(ref.row);
    // With indent 16, depth 2, left margin 2 and no name column offset, x is 34; an icon of 18 and
    // a name of 60 put the right edge at 34 + 18 + 60 + 4 = 116.
    out = Rect(x, y, x + iconWidthOf(ref.entry) + nameWidth + 4, y + rowHeight);
    return true;
}

void GTreeViewer::calcContentSize(Rect& out)
{
    std::int32_t width = 0;
    std::int32_t rows = 0;
    GTreeIterator it(getTree(), rowWalkFlags());
    for (GTreeEntry* entry = getTree() ? it.first() : nullptr; entry; it.next(), entry = it.current(), ++rows)
    {
        const std::int32_t nameWidth = nameWidthOf(entry);
        width = std::max(width, it.getDepth() * indent + leftMargin + iconWidthOf(entry) +
                                    (nameWidth > 0 ? nameWidth + 4 : 0));
    }
    // This walk includes a hidden root, unlike newRowIterator, so its row is taken off again: six
    // entries walked make five rows.
    if (hasStyle(kHideRoot) && rows > 0)
        --rows;
    if (hasColumns())
    {
        // The name column is at least as wide as the names.
        if (UColumn* name = columnList->findColumn(getInformer()->getNameColumn()))
            columnList->setMinWidth(name->getNumber(), width + leftMargin);
        // With columns, the total of their widths replaces the measured width, which served only
        // as the name column's minimum.
        width = columnList->getTotalWidth();
    }
    // The top margin is counted twice to leave the same space below the last row: ten rows of 18
    // with a margin of 2 make 184.
    out = Rect(0, 0, width, rows * rowHeight + 2 * topMargin);
}

// ---- Current folder ----

void GTreeViewer::setCurrentFolderMarked(GTreeEntry* entry)
{
    // The folder is referenced and marked once per change, so setting the same one again must do
    // nothing. Callers that want the mark set anew pass null first.
    if (entry == currentFolder)
        return;
    GTree* tree = getTree();
    if (currentFolder)
    {
        if (tree)
            tree->markEntry(currentFolder, false);
        currentFolder->release();
    }
    currentFolder = entry;
    if (currentFolder)
    {
        currentFolder->addRef();
        if (tree)
            tree->markEntry(currentFolder, true);
    }
}

void GTreeViewer::openAncestors(GTreeEntry* entry)
{
    GTree* tree = getTree();
    // Parents are collected from the bottom up and opened from the top down: for a/b/c with c
    // given, the chain is b, a, and a opens before b. The entry itself isn't opened.
    std::vector<GTreeEntry*> chain;
    for (GTreeEntry* at = entry ? entry->getParentEntry() : nullptr; at; at = at->getParentEntry())
        chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!(*it)->hasFlags(GTreeEntry::kOpen))
            tree->openEntry(*it, true);
}

void GTreeViewer::setLineStyle(std::uint32_t lines, bool on)
{
    constexpr std::uint32_t grid = kColumnLines | kRowLines;
    lines &= grid;
    // Margins change only when the grid as a whole comes or goes. Adding row lines to column lines
    // saves the margins and sets them to 0; taking either kind away brings the saved ones back.
    const bool wasGrid = (style & grid) == grid;
    style = on ? style | lines : style & ~lines;
    const bool isGrid = (style & grid) == grid;
    if (isGrid && !wasGrid)
    {
        marginsBeforeGrid[0] = getLeftMargin();
        marginsBeforeGrid[1] = getTopMargin();
        setMargins(0, 0);
    }
    else if (wasGrid && !isGrid)
        setMargins(marginsBeforeGrid[0], marginsBeforeGrid[1]);
    // New margins move every row and need a layout; a single kind of line needs only a redraw.
    if (isGrid != wasGrid)
        relayout();
    else
        invalidate();
}

void GTreeViewer::relayout()
{
    sizeToContent(true, true);
    invalidate();
}

GTreeEntry* GTreeViewer::setCurrentFolder(GTreeEntry* entry, bool force)
{
    GTreeEntry* previous = currentFolder;
    // Null never clears the folder here. Force repeats all the steps for the folder that is
    // already current, as after a reload.
    if (!entry || (entry == currentFolder && !force))
        return previous;
    // The caller's answer must stay valid while the old folder is replaced.
    if (previous)
        previous->addRef();
    if (!force && previous && !hasStyle(kAllOpen))
    {
        GTree* tree = getTree();
        tree->markEntry(previous, false);
        // Closes the old folder's ancestors, but stops before the root, which has no parent. This
        // comes before openAncestors, so ancestors shared with the new folder are opened again.
        for (GTreeEntry* at = previous->getParentEntry(); at && at->getParentEntry();
             at = at->getParentEntry())
            tree->openEntry(at, false);
    }
    // Clearing first makes the next call take effect even when a forced call names the same entry.
    setCurrentFolderMarked(nullptr);
    setCurrentFolderMarked(entry);
    openAncestors(entry);
    setFocusEntry(entry);
    GTreeSelection* selection = getTreeSelection();
    const bool notified = selection->notifies();
    // With notifications off, emptying and refilling aren't told as two changes; the deferChanged
    // below stands for both.
    selection->setNotify(false);
    selection->removeAll();
    selection->add(entry);
    selection->setNotify(notified);
    deferChanged(1);
    // An unattached viewer skips layout and scrolling. Once attached, the layout must come before
    // the scrolling, since the opened ancestors have moved the rows.
    if (isAttached())
    {
        sizeToContent(true, true);
        scrollRowVisible(rowOfEntry(entry));
        invalidate();
    }
    if (previous)
        previous->release();
    return previous;
}

// ---- Selection ----

void GTreeViewer::selectEntry(GTreeEntry* entry, bool collapseOld, bool scroll, bool select)
{
    GTreeEntry* oldFocus = getFocusEntry();
    if (entry && entry == oldFocus)
        return;
    if (!entry)
    {
        // Clearing the focus takes the folder mark away only if the focus was that folder; the
        // selection is left alone.
        if (currentFolder == oldFocus)
            setCurrentFolderMarked(nullptr);
        setFocusEntry(nullptr);
        return;
    }
    GTree* tree = getTree();
    const bool hadFolder = currentFolder != nullptr;
    setCurrentFolderMarked(nullptr);
    // Closing comes before openAncestors below, so ancestors common to the old and new focus end
    // up open.
    if (collapseOld && oldFocus && !hasStyle(kAllOpen))
        for (GTreeEntry* at = oldFocus->getParentEntry(); at && at->getParentEntry();
             at = at->getParentEntry())
            tree->openEntry(at, false);
    setFocusEntry(entry);
    if (entry->hasFlags(GTreeEntry::kExpandable))
        setCurrentFolderMarked(entry);
    openAncestors(entry);
    if (!hadFolder && !currentFolder)
        setCurrentFolderMarked(entry->getParentEntry());
    GTreeSelection* selection = getTreeSelection();
    const bool notified = selection->notifies();
    selection->setNotify(false);
    if (select)
    {
        selection->removeAll();
        selection->add(entry);
    }
    invalidate();
    deferChanged(1);
    selection->setNotify(notified);
    if (isAttached() && scroll)
    {
        sizeToContent(true, true);
        scrollRowVisible(rowOfEntry(entry));
        invalidate();
    }
}

void GTreeViewer::selectRow(RowRef& ref, bool exclusive)
{
    if (!ref.entry && !locateRow(ref))
        return;
    GTreeEntry* entry = ref.entry;
    GTreeEntry* focus = getFocusEntry();
    GTreeInformer* informer = getInformer();
    const bool mixing = informer && (informer->getOptions() & GTreeInformer::kMixedSelection);
    // Unless the informer allows a mixed selection, a row can join only when it shares the focus's
    // parent; otherwise, or with no focus, the request becomes an exclusive one.
    if (!focus || (!mixing && entry->getParent() != focus->getParent()))
        exclusive = true;
    GTreeSelection* selection = getTreeSelection();
    if (!exclusive)
    {
        setFocusEntry(entry);
        selection->add(entry);
        invalidate();
        return;
    }
    if (entry == focus && selection->contains(entry))
    {
        // If the focus row is already the only one selected, nothing changes and no listener is
        // told; otherwise the selection shrinks to it.
        if (selection->count() == 1)
            return;
        selection->removeAll();
        selection->add(entry);
        invalidate();
        return;
    }
    const bool notified = selection->notifies();
    selection->setNotify(false);
    selection->removeAll();
    setFocusEntry(nullptr);
    if (entry->hasFlags(GTreeEntry::kExpandable))
        setCurrentFolderMarked(entry);
    setFocusEntry(entry);
    selection->add(entry);
    invalidate();
    selection->setNotify(notified);
}

// ---- Opening, closing and moving ----

bool GTreeViewer::toggleFocus()
{
    GTreeEntry* focus = getFocusEntry();
    GTree* tree = getTree();
    // The root can't be toggled here, nor can anything in a tree that is kept all open.
    if (hasStyle(kAllOpen) || !focus || !tree || focus == tree->getRoot())
        return false;
    if (!tree->openEntry(focus, !focus->hasFlags(GTreeEntry::kOpen)))
        return false;
    relayout();
    return true;
}

bool GTreeViewer::activateFocus()
{
    GTreeEntry* focus = getFocusEntry();
    GTreeInformer* informer = getInformer();
    RowRef ref;
    ref.entry = focus;
    Rect rect;
    // Tries editing the cell in column 0 first, then renaming, and toggles the entry only when
    // neither starts.
    if (focus && informer && cellEditAllowed() && locateRow(ref) && getRowRect(ref, rect))
    {
        std::int32_t left = 0;
        std::int32_t right = 0;
        if (columnList && columnList->getColumnRangeAt(0, left, right))
        {
            rect.left = left;
            rect.right = right;
        }
        if (informer->editCell(focus, rect, 0, this, 0))
            return true;
        // The rectangle may have been widened to the column for the cell editor, so the name's own
        // is computed again.
        if (renameAllowed() && getRowRect(ref, rect) && startRename(focus, rect))
            return true;
    }
    return toggleFocus();
}

GTreeEntry* GTreeViewer::getDropTarget()
{
    GTreeInformer* informer = getInformer();
    return informer ? informer->getDropTarget() : nullptr;
}

void GTreeViewer::selectAllRows(bool all)
{
    GTreeInformer* informer = getInformer();
    GTree* tree = getTree();
    if (!all || !tree || (informer && (informer->getOptions() & GTreeInformer::kMixedSelection)))
    {
        GTreeViewerBase::selectAllRows(all);
        return;
    }
    // Only the members of one folder may be selected together.
    GTreeSelection* selection = getTreeSelection();
    GTreeEntry* first = selection->firstAdded();
    GTreeEntry* folder = nullptr;
    // A first entry with a data object is taken as a member, so its parent is the folder. One
    // without, but with loaded sub-entries, is itself the folder; it then leaves the selection,
    // which is to hold its members only.
    if (first && first->getDataObject())
        folder = first->getParentEntry();
    else if (first && first->hasLoadedSubEntries())
    {
        folder = first;
        selection->removeAll();
        if (!folder->hasFlags(GTreeEntry::kOpen))
        {
            tree->openEntry(folder, true);
            sizeToContent(true, true);
        }
    }
    if (!folder)
        return;
    const bool notified = selection->notifies();
    selection->setNotify(false);
    for (GTreeEntry* sub = folder->getFirstSubEntry(); sub; sub = sub->getNextSibling())
    {
        // Leaves that have no row must not become selected unseen.
        if (!hasStyle(kShowLeaves) && !sub->hasFlags(GTreeEntry::kExpandable))
            continue;
        if (!getFocusEntry())
            setFocusEntry(sub);
        // Since notifications are off, add doesn't look for duplicates, so the test has to be made
        // here.
        if (!selection->contains(sub))
            selection->add(sub);
    }
    selection->setNotify(notified);
    invalidate();
}

void GTreeViewer::gotoParent()
{
    GTreeEntry* focus = getFocusEntry();
    RowRef ref;
    ref.entry = focus ? focus->getParentEntry() : nullptr;
    // If the parent has no row, focus and selection stay as they are.
    if (ref.entry && locateRow(ref))
        gotoRow(ref, true, true);
}

void GTreeViewer::stepHorizontal(bool left)
{
    setEditControl(nullptr);
    GTreeEntry* focus = getFocusEntry();
    GTree* tree = getTree();
    if (!focus || !tree)
        return;
    // An open entry whose sub-entries aren't loaded counts as closed, so a step to the right tries
    // to open it instead of moving on.
    const bool open = focus->hasFlags(GTreeEntry::kOpen) && focus->hasLoadedSubEntries();
    if (left)
    {
        // A step to the left closes an open entry, and on a closed one goes to the parent. With
        // everything kept open it goes straight to the parent.
        if (!open || hasStyle(kAllOpen))
            gotoParent();
        else if (focus != tree->getRoot() && tree->openEntry(focus, false))
            relayout();
        return;
    }
    if (!open)
    {
        if (tree->hasChildren(focus, !hasStyle(kShowLeaves)) && tree->openEntry(focus, true))
            relayout();
        return;
    }
    RowRef next;
    next.row = rowOfEntry(focus) + 1;
    // A focus without a row gives -1 + 1 = 0, which the test for more than 0 rejects; row 0 can't
    // follow another row.
    if (next.row > 0 && next.row < countRows() && locateRow(next))
        gotoRow(next, true, true);
}

void GTreeViewer::stepExpand(bool plus)
{
    setEditControl(nullptr);
    GTreeEntry* focus = getFocusEntry();
    GTree* tree = getTree();
    if (!focus || !tree || hasStyle(kAllOpen))
        return;
    const bool open = focus->hasFlags(GTreeEntry::kOpen);
    // Unlike stepHorizontal, this never moves the focus. The root may be opened here but not
    // closed.
    if (plus && !open && tree->hasChildren(focus, !hasStyle(kShowLeaves)) && tree->openEntry(focus, true))
        relayout();
    else if (!plus && open && focus != tree->getRoot() && tree->openEntry(focus, false))
        relayout();
}

bool GTreeViewer::clickExpander(const Point& local, RowRef& ref)
{
    GTree* tree = getTree();
    // Entries at depth 0 have no expander, nor do those without children that could be shown.
    if (!tree || !ref.entry || ref.depth < 1 || hasStyle(kAllOpen) ||
        !tree->hasChildren(ref.entry, !hasStyle(kShowLeaves)))
        return false;
    Rect box = expanderRect(indent * ref.depth + leftMargin + nameColumnOffset(), rowToY(ref.row));
    // A negative inset grows the box by 2 on each side, so a near miss still counts: a box 9 wide
    // takes presses over 13.
    box.inset(-2);
    if (!box.pointInside(local))
        return false;
    GTreeInformer* informer = getInformer();
    // A blocked toggle still answers true, so the press isn't treated as a click on the row as
    // well.
    if (informer && informer->blocksToggle(ref.entry))
        return true;
    GTreeEntry* entry = ref.entry;
    if (entry->hasFlags(GTreeEntry::kOpen) && getFocusEntry() != entry && liesWithin(getFocusEntry(), entry))
    {
        // The focus would vanish into the closed entry: the entry takes it.
        GTreeSelection* selection = getTreeSelection();
        const bool notified = selection->notifies();
        selection->setNotify(false);
        selection->removeAll();
        setFocusEntry(entry);
        setCurrentFolderMarked(entry);
        selection->add(entry);
        selection->setNotify(notified);
        // The selection was changed with notifications off, so the change is told here, once.
        changed(1);
    }
    tree->openEntry(entry, !entry->hasFlags(GTreeEntry::kOpen));
    relayout();
    return true;
}

// ---- Mouse ----

bool GTreeViewer::onMouseDown(Point& local)
{
    if (!hasFocus() && canTakeFocus())
        takeFocus();
    // The press may end in a change that releases this viewer.
    addRef();
    const bool answer = handlePress(local);
    release();
    return answer;
}

bool GTreeViewer::handlePress(const Point& local)
{
    // A tool's gesture takes the press first.
    if (pressWithTool(local) >= 0)
        return true;
    // Any open edit control is put away before the press can change focus or rows.
    setEditControl(nullptr);
    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t modifiers = desktop.getModifiers();
    GTreeInformer* informer = getInformer();
    if (hasStyle(kMultiSelect) && (modifiers & (UKeyCode::kShift | UKeyCode::kControl)))
    {
        bool drag = false;
        // All the bits of dragCopyModifiers must be down, not just one. The controller is asked
        // only when a copying drag is allowed.
        if ((modifiers & dragCopyModifiers) == dragCopyModifiers && dragAllowed(true))
            drag = controllerSeesDrag();
        // Selecting comes before startDrag, so the drag begins with the selection as this press
        // left it.
        trackSelection(local, drag);
        if (drag)
            startDrag();
        return true;
    }
    RowRef ref;
    ref.row = yToRow(local.y);
    Rect rowRect;
    // A press off the rows clears focus and selection and answers false, as not handled.
    if (ref.row < 0 || !locateRow(ref))
    {
        setFocusEntry(nullptr);
        selectAllRows(false);
        return false;
    }
    // The expander goes first, so that opening or closing an entry doesn't also select, drag or
    // rename it.
    if (clickExpander(local, ref))
        return true;
    const bool hasRect = getRowRect(ref, rowRect);
    const std::int32_t column = hasColumns() ? columnAtX(local.x) : 0;
    const std::int32_t nameColumn = informer ? informer->getNameColumn() : 0;
    Rect nameArea = rowRect;
    // The area without the icon is what starts a rename; a drag may also begin on the icon.
    nameArea.left += iconWidthOf(ref.entry);
    const bool doubleClick = desktop.isDoubleClick();
    GTreeSelection* selection = getTreeSelection();
    if (!informer || informer->isColumnSelectable(column))
    {
        // Taken before the drag and tracking code can select the row: renaming below needs a row
        // that was selected before this press.
        const bool wasSelected = selection->contains(ref.entry);
        if (ref.entry->hasFlags(GTreeEntry::kEditable) && dragAllowed(false) &&
            ((hasRect && rowRect.pointInside(local)) || hasStyle(kWholeRowIsName)))
        {
            if (!wasSelected)
                selectRow(ref, true);
            // The row was selected above if need be, so a drag doesn't start without the pressed
            // entry.
            if (controllerSeesDrag())
            {
                startDrag();
                return true;
            }
        }
        if (!wasSelected && trackSelection(local, false))
            return true;
        if (hasStyle(kSendsActivation) && doubleClick)
        {
            sendActivation(1);
            return true;
        }
        GTreeEntry* parent = ref.entry->getParentEntry();
        if (parent && parent->hasFlags(GTreeEntry::kLoaded))
        {
            // The tracking may have rebuilt the rows.
            ref.entry = nullptr;
            // With the entry cleared, locateRow goes by the row number and finds whichever entry
            // is there now. If the row is gone, the press ends.
            if (!locateRow(ref))
                return true;
        }
        if (wasSelected && hasRect && nameArea.pointInside(local) && !doubleClick)
        {
            const bool selectsAlone = informer && (informer->getOptions() & GTreeInformer::kClickSelectsAlone);
            // With this option, a press on one of several selected names reduces the selection to
            // it; a rename then takes another press.
            if (selectsAlone && selection->count() > 1)
            {
                selectRow(ref, true);
                return true;
            }
            if (renameAllowed())
                return startRename(ref.entry, rowRect);
            return true;
        }
    }
    if (!cellEditAllowed())
    {
        // Without cell editing, a double click in the name column toggles the entry, but only once
        // it has the focus.
        if (doubleClick && ref.entry == getFocusEntry() && column == nameColumn)
            toggleFocus();
        else if ((!informer || informer->isColumnSelectable(column)) && hasStyle(kMultiSelect))
            selectRow(ref, true);
        return true;
    }
    if (column == nameColumn && !doubleClick)
    {
        if ((!informer || informer->isColumnSelectable(column)) && hasStyle(kMultiSelect))
            selectRow(ref, true);
        return true;
    }
    Rect cell;
    cellRect(ref, column, cell);
    // The target is set before editCell, so it is in place while the informer sets up the edit.
    setEditTarget(ref.entry, column);
    if (informer && informer->editCell(ref.entry, cell, column, this, doubleClick && column == nameColumn ? 1 : 0))
        return true;
    if (doubleClick && ref.entry == getFocusEntry())
        toggleFocus();
    return true;
}

// ---- Changes ----

void GTreeViewer::updateFrom(CmObject* changed, std::int32_t message)
{
    GTree* tree = getTree();
    GTreeInformer* informer = getInformer();
    if (changed == getTreeSelection())
    {
        if (informer)
            informer->selectionChanged(this);
        this->changed(1);
        return;
    }
    if (tree && changed == tree)
    {
        // The marked folder may have been removed from the tree; its mark and reference are
        // dropped before the base handles the change.
        if (currentFolder && !isInTree(currentFolder))
            setCurrentFolderMarked(nullptr);
        GTreeViewerBase::updateFrom(changed, message);
        // A focus hidden in a closed folder moves up to the closed folder
        // just below the first open one.
        GTreeEntry* focus = getFocusEntry();
        GTreeEntry* parent = focus ? focus->getParentEntry() : nullptr;
        if (parent && !parent->hasFlags(GTreeEntry::kOpen))
        {
            // With the root open, a and b closed and the focus on c in a/b/c, the climb starts at
            // b and stops at a, the deepest entry that still has a row.
            while (parent->getParentEntry() && !parent->getParentEntry()->hasFlags(GTreeEntry::kOpen))
                parent = parent->getParentEntry();
            GTreeViewerBase::selectEntry(parent, false, true, true);
        }
        return;
    }
    auto* entry = dynamic_cast<GTreeEntry*>(changed);
    if (!entry || !tree || entry->getTree() != tree)
    {
        GTreeViewerBase::updateFrom(changed, message);
        return;
    }
    if (entry->hasFlags(GTreeEntry::kReloading))
    {
        // The sub-entries are about to be replaced: nothing below the entry
        // may stay selected or focused, and a current folder below it is
        // found again after the reload.
        if (liesWithin(currentFolder, entry))
        {
            if (reselectAfterReload)
                reselectAfterReload->release();
            reselectAfterReload = entry;
            entry->addRef();
        }
        // The entry being reloaded may itself keep the focus, since only what lies below it is
        // replaced.
        if (getFocusEntry() != entry && liesWithin(getFocusEntry(), entry))
            setFocusEntry(nullptr);
        GTreeSelection* selection = getTreeSelection();
        // The entries are collected first and removed afterwards, because removing one during the
        // walk would unlink nodes under the iterator.
        std::vector<GTreeEntry*> below;
        std::unique_ptr<CmIterator> it(selection->newEntryIterator());
        while (!it->isDone())
            if (auto* selected = static_cast<GTreeEntry*>(it->next());
                selected != entry && liesWithin(selected, entry))
                below.push_back(selected);
        for (GTreeEntry* selected : below)
            selection->remove(selected);
        return;
    }
    if (reselectAfterReload)
    {
        GTreeEntry* again = reselectAfterReload;
        // The member is cleared before the folder is set, so an update arriving during that work
        // doesn't start the same step again. The local pointer keeps the reference until the
        // release below.
        reselectAfterReload = nullptr;
        // The remembered entry may have left the tree in the meantime; then it is only released.
        if (isInTree(again))
        {
            setCurrentFolderMarked(nullptr);
            setCurrentFolder(again, true);
        }
        again->release();
    }
    bool layout = false;
    // A hidden root has no row, yet a change to it can affect the rows under it, so it mustn't
    // fall into the test for a missing row.
    if (entry == tree->getRoot() && hasStyle(kHideRoot))
        layout = true;
    else if (rowOfEntry(entry) < 0)
        return;
    const bool reloaded = entry->hasFlags(GTreeEntry::kLoaded) && (message & GTreeInformer::kUpdateReload);
    if (reloaded)
        layout = true;
    if (layout)
        sizeToContent(true, true);
    // Layout is done even when no redraw is asked for; only the painting depends on this bit.
    if (!(message & GTreeInformer::kUpdateRedraw))
        return;
    // When rows may have moved, the whole view is redrawn; otherwise the entry's own row is
    // enough.
    if (reloaded || entry->hasFlags(GTreeEntry::kMovedPlace) || layout)
        invalidate();
    else
        redrawEntry(entry, -1);
}

// ---- Drawing ----

bool GTreeViewer::showsOpen(GTreeEntry* entry)
{
    // With everything kept open, the open state tells the user nothing, so no entry is shown as
    // open.
    if (hasStyle(kAllOpen))
        return false;
    if (hasStyle(kShowLeaves) && entry->hasSubEntries())
        return entry->hasFlags(GTreeEntry::kOpen);
    return GTreeViewerBase::showsOpen(entry);
}

bool GTreeViewer::drawContent(Rect& update)
{
    UDrawPort port(this);
    // The background comes first and the rows last, so that lines and names aren't painted over.
    drawBackground(port, update);
    drawColumnLines(port, update);
    drawRowLines(port, update);
    if (!hasColumns())
        drawRows(port, update);
    else
    {
        // One pass per column, each clipped to its column.
        Rect saved;
        port.getClipRect(saved);
        std::int32_t x = 0;
        // Stops at the first column that begins right of the update area.
        for (std::int32_t i = 0; i < columnList->getVisibleCount() && x <= update.right; ++i)
        {
            UColumn* column = columnList->getVisibleColumn(i);
            // One pixel at the right is left to the column line: a column 100 wide starting at 0
            // draws its rows in 0 to 99, and the next starts at 100.
            Rect cell(x, update.top, x + column->getWidth() - (hasStyle(kColumnLines) ? 1 : 0), update.bottom);
            x += column->getWidth();
            cell.bound(update);
            if (cell.isEmpty())
                continue;
            port.setClipRect(cell);
            drawRows(port, cell, column->getNumber());
        }
        // The saved clip is put back, so the last column's doesn't stay on the port.
        port.setClipRect(saved);
    }
    return UView::drawContent(update);
}
