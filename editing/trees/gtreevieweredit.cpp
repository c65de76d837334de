// The editing half of GTreeViewerBase: type-ahead, renaming in place, the
// selection operations, the commands, dragging out and dropping in.

#include "editing/trees/gtreeviewerbase.h"

#include "base/cmlinkedlist.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fstring.h"
#include "base/upoint.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreecommand.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeiterator.h"
#include "editing/trees/gtreeselection.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/utextedit.h"
#include "ui/shell/clipboardobjects.h"
#include "ui/shell/datacontainer.h"
#include "ui/shell/dragmodifierpolicy.h"
#include "ui/shell/udragpack.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The rectangle of the row being renamed, shared by all tree viewers.
Rect sharedEditRect;
// The tags of the inline edit fields run from -1000 down to -9999.
constexpr std::int32_t kFirstEditTag = -1000;
// This value itself is not handed out: setEditControl resets the counter once it gets here, so the
// field after tag -9999 gets -1000 again.
constexpr std::int32_t kLastEditTag = -10000;
std::int32_t nextEditTag = kFirstEditTag;
// setEditControl runs once at a time.
bool settingEditControl = false;
// The smallest width of the rename field.
constexpr std::int32_t kMinEditWidth = 60;
// The text edit's style: a frame, no title.
constexpr std::uint32_t kEditFieldStyle = 3;

constexpr const char* kEdit = "Edit";
constexpr const char* kNavigate = "Navigate";

bool named(const FString& text, const char* name)
{
    return text.equals8(name);
}

// The entries of a selection in the order added.
std::vector<GTreeEntry*> entriesOf(GTreeSelection* selection)
{
    // The result is a snapshot, so a caller can alter the selection or the tree while it walks the
    // vector. The iterator belongs to the caller and is freed by the unique_ptr.
    std::vector<GTreeEntry*> out;
    std::unique_ptr<CmIterator> it(selection->newEntryIterator());
    while (!it->isDone())
        out.push_back(static_cast<GTreeEntry*>(it->next()));
    return out;
}

// The drag modifiers of a tree viewer: the first test is a copy.
class TreeDragModifiers : public DragModifierPolicy
{
public:
    TreeDragModifiers(std::int32_t copy, std::int32_t second) : copy(copy), second(second) {}
    // The whole modifier value is compared, not a bit in it: with copy at 4, modifiers of 5 are
    // not a copy.
    bool isCopy(std::int32_t modifiers) override { return modifiers == copy; }
    bool isConstrained(std::int32_t modifiers) override { return modifiers == second; }

private:
    std::int32_t copy;
    std::int32_t second;
};
} // namespace

// ---- Permissions ----

bool GTreeViewerBase::dragAllowed(bool modified) const
{
    // This grant comes before the informer is looked at, so it holds even with no informer or with
    // kNoDragging set.
    if (modified && hasStyle(kModifiedDragAlways))
        return true;
    return informer && !(informer->getOptions() & GTreeInformer::kNoDragging);
}

bool GTreeViewerBase::renameAllowed() const
{
    return informer && !(informer->getOptions() & GTreeInformer::kNoRenameInPlace);
}

bool GTreeViewerBase::cellEditAllowed() const
{
    return informer && !(informer->getOptions() & GTreeInformer::kNoCellEditing);
}

// ---- Type-ahead ----

void GTreeViewerBase::setTypeAhead(bool on)
{
    // The style bit and the selector object are changed together. Asking for the state already in
    // force neither builds a second selector nor releases a missing one.
    style = on ? style | kTypeAhead : style & ~kTypeAhead;
    if (on && !keySelector)
        keySelector = new UKeySelector(this);
    else if (!on && keySelector)
    {
        keySelector->release();
        keySelector = nullptr;
    }
}

// Opens a type-ahead search at the focus entry and gives its row index and name. False has two
// meanings: with no rows the iterator is dropped, but with a missing or empty name it stays in
// place, so nextKeySearch can still go on from there.
bool GTreeViewerBase::beginKeySearch(std::int32_t& index, String& name)
{
    keySearch = newRowIterator();
    if (!keySearch || keySearch->done())
    {
        keySearch.reset();
        return false;
    }
    index = 0;
    // The index counts along with the iterator, so it ends as the row number: a focus entry on the
    // third row gives 2.
    while (!keySearch->done() && keySearch->current() != focusEntry)
    {
        keySearch->next();
        ++index;
    }
    // The focus entry is null or not among the rows, so the search starts at the top.
    if (keySearch->done())
    {
        keySearch->first();
        index = 0;
    }
    GTree* tree = getTree();
    return tree->getEntryName(keySearch->current(), name) && !name.isEmpty();
}

// Steps to the following row and wraps from the last to the first. It does not notice a full
// circle, so the caller has to stop, for instance when the index comes back to where it began.
bool GTreeViewerBase::nextKeySearch(std::int32_t& index, String& name)
{
    if (!keySearch)
        return false;
    keySearch->next();
    ++index;
    if (keySearch->done())
    {
        keySearch->first();
        index = 0;
    }
    // Still done after going back to the first row means there are no rows left.
    if (keySearch->done())
        return false;
    // Cleared first so that an entry without a name yields an empty string and not the name of the
    // row before. The step still counts as a success.
    name.assign(u"");
    getTree()->getEntryName(keySearch->current(), name);
    return true;
}

// Ends the search. A negative index means nothing was found and the focus stays; otherwise the
// iterator must still stand on the match, since the entry is taken from it and the index serves
// just as its row number.
void GTreeViewerBase::endKeySearch(std::int32_t index)
{
    if (index >= 0 && keySearch && !keySearch->done())
    {
        RowRef ref;
        ref.entry = keySearch->current();
        ref.row = index;
        ref.depth = ref.entry->getDepth();
        gotoRow(ref, true, true);
    }
    keySearch.reset();
}

// ---- Selection operations ----

void GTreeViewerBase::selectEntries(CmContainer& entries, bool scroll)
{
    // A single object goes through selectEntry with the selection's notification setting
    // untouched. If it is not a tree entry, the present selection is kept, whereas the path below
    // clears the selection even for an empty container.
    if (entries.count() == 1)
    {
        std::unique_ptr<CmIterator> it(entries.newIterator());
        if (auto* entry = dynamic_cast<GTreeEntry*>(it->next()))
            selectEntry(entry, false, scroll, true);
        return;
    }
    GTreeSelection* selection = getTreeSelection();
    // The former setting is put back at the end, so a caller that had already turned notification
    // off does not find it on again.
    const bool notified = selection->notifies();
    selection->setNotify(false);
    selection->removeAll();
    std::unique_ptr<CmIterator> it(entries.newIterator());
    bool first = true;
    while (!it->isDone())
    {
        auto* entry = dynamic_cast<GTreeEntry*>(it->next());
        // Objects that are not entries and duplicates are skipped. The first entry actually added
        // takes the focus.
        if (!entry || selection->contains(entry))
            continue;
        if (first)
            setFocusEntry(entry);
        first = false;
        selection->add(entry);
    }
    selection->setNotify(notified);
    Rect bounds;
    Rect visible;
    if (scroll && isAttached() && getObjectsBounds(selection, bounds) && !bounds.isEmpty() &&
        getVisibleRect(visible))
    {
        // With the visible left and right edges put in, the rectangle asks for vertical scrolling
        // and no sideways jump.
        bounds.left = visible.left;
        bounds.right = visible.right;
        makeRectVisible(bounds, false);
    }
    invalidate();
}

// Selects the entries the filter finds and folds the rest of the tree away: the open entries met
// on the walk are closed, apart from the root, then the ancestors of each match are opened again.
// The first match gets the focus and is scrolled into view.
bool GTreeViewerBase::selectMatching(CmObjectFilter& filter)
{
    GTree* tree = getTree();
    if (!tree)
        return false;
    CmLinkedList found;
    // Matches are collected before anything is touched, so a search without a result leaves the
    // selection and the open entries as they were.
    if (!tree->collectEntries(filter, found))
        return false;
    GTreeIterator all(tree, GTree::kDefaultWalk);
    for (GTreeEntry* entry = all.current(); entry; all.next(), entry = all.current())
        if (entry != tree->getRoot() && entry->hasFlags(GTreeEntry::kOpen))
            tree->openEntry(entry, false);
    GTreeSelection* selection = getTreeSelection();
    const bool notified = selection->notifies();
    selection->setNotify(false);
    selection->removeAll();
    GTreeEntry* first = nullptr;
    std::unique_ptr<CmIterator> it(found.newIterator());
    while (!it->isDone())
    {
        auto* entry = static_cast<GTreeEntry*>(it->next());
        if (!first)
            first = entry;
        selection->add(entry);
        // The climb runs from the match upwards, so the list is opened in reverse, outermost
        // first. For a match inside B inside A, both closed, it holds B, A, and A is opened before
        // B.
        std::vector<GTreeEntry*> closed;
        for (GTreeEntry* up = entry->getParentEntry(); up; up = up->getParentEntry())
            if (!up->hasFlags(GTreeEntry::kOpen))
                closed.push_back(up);
        for (auto at = closed.rbegin(); at != closed.rend(); ++at)
            tree->openEntry(*at, true);
    }
    selection->setNotify(notified);
    // Opening and closing has changed the number of rows, so the content size is renewed before
    // the scroll below relies on it.
    sizeToContent(true, true);
    setFocusEntry(first);
    invalidate();
    scrollEntryIntoView(first, false);
    return true;
}

// Toggles the rows the viewer lists at present. A selected entry that has no row, such as one
// under a closed parent, is not reached and keeps its state. The focus does not move.
void GTreeViewerBase::invertSelection()
{
    GTreeSelection* selection = getTreeSelection();
    const bool notified = selection->notifies();
    selection->setNotify(false);
    std::unique_ptr<GTreeIterator> rows = newRowIterator();
    // The rows are copied out first, so changing the selection cannot disturb the walk.
    std::vector<GTreeEntry*> entries;
    for (GTreeEntry* entry = rows ? rows->current() : nullptr; entry; rows->next(), entry = rows->current())
        entries.push_back(entry);
    // Entries are toggled by identity: an entry without a data object is
    // toggled like the others.
    for (GTreeEntry* entry : entries)
        if (selection->contains(entry))
            selection->remove(entry);
        else
            selection->add(entry);
    selection->setNotify(notified);
    invalidate();
}

// Does nothing for an entry without a row or a viewer that is not attached. With withOpenChildren
// set, an open entry is brought into view together with the rows below it that belong to it.
void GTreeViewerBase::scrollEntryIntoView(GTreeEntry* entry, bool withOpenChildren)
{
    const std::int32_t row = rowOfEntry(entry);
    if (row < 0 || !isAttached())
        return;
    if (!withOpenChildren || !entry->hasFlags(GTreeEntry::kOpen))
    {
        scrollRowVisible(row);
        return;
    }
    // The band covers the entry's own row plus its visible descendants: a row at y 100 with height
    // 20 and three descendants gives 100 to 180.
    Rect band(0, rowToY(row), getWidth(), rowToY(row) + rowHeight * (1 + visibleDescendants(entry)));
    Rect visible;
    if (getVisibleRect(visible) && (band.top < visible.top || band.bottom > visible.bottom))
    {
        band.left = visible.left;
        band.right = visible.right;
        makeRectVisible(band, false);
    }
}

// Tells the window of an activation through a temporary value that carries the tag. The value
// lives for this one call and is released right after it.
void GTreeViewerBase::sendActivation(std::int32_t tag)
{
    UView* window = getWindow();
    if (!window)
        return;
    auto* value = new UValue();
    value->setTag(tag);
    value->setValue(1);
    window->updateFrom(value, 1);
    value->release();
}

// ---- Renaming and cell edits ----

bool GTreeViewerBase::startRename(GTreeEntry* entry, const Rect& rect)
{
    GTree* tree = getTree();
    // The parameter is copied into the shared rectangle before the checks, so even a refused
    // rename overwrites it.
    sharedEditRect = rect;
    if (!tree || !entry || !entry->hasFlags(GTreeEntry::kEditable))
        return false;
    // An entry without a data object needs no consent from the informer; the kEditable flag is
    // enough.
    if (entry->getDataObject() && !informer->canRename(entry->getDataObject()))
        return false;
    String name;
    if (!tree->getEntryName(entry, name) || name.isEmpty())
        return false;
    editEntry = entry;
    editColumn = informer->getNameColumn();
    editState = kEditIdle;
    Rect field = rect;
    // The field begins next to the icon so that the icon stays visible. A row rectangle from 0 to
    // 100 with an icon width of 18 gives a field from 16 to 105.
    field.left += iconWidthOf(entry) - 2;
    field.right = rect.right + 5;
    // The field can grow here but not shrink: with columns up to the right edge of column 0,
    // without them up to the visible edge.
    if (columnList && columnList->getCount() > 0)
    {
        std::int32_t left = 0;
        std::int32_t right = 0;
        Rect visible;
        if (hasColumns() && columnList->getColumnRange(0, left, right))
            field.right = std::max(field.right, right);
        else if (!hasColumns() && getVisibleRect(visible))
            field.right = std::max(field.right, visible.right);
    }
    // A field from 16 to 50 is 34 wide, so its right edge moves to 76.
    if (field.width() < kMinEditWidth)
        field.right = field.left + kMinEditWidth;
    field.top -= 2;
    field.bottom += 2;
    auto* edit = new UTextEdit(field, kEditFieldStyle, name.text16(), nullptr);
    setEditControl(nullptr);
    editEntry = entry;
    editColumn = informer->getNameColumn();
    // Closing an earlier field clears editRect and editState, so both are filled in after that
    // call and before the new field goes in. commitRename later refuses a state other than
    // kRenaming.
    editRect = &sharedEditRect;
    editState = kRenaming;
    setEditControl(edit);
    // Drops the creator's reference. setEditControl has taken one for the viewer and one for the
    // view tree.
    edit->release();
    return true;
}

// Renames an entry known without its row: the row is looked up and its rectangle is passed on.
// Fails for null, for an entry without a row and whenever startRename refuses.
bool GTreeViewerBase::renameEntry(GTreeEntry* entry)
{
    RowRef ref;
    ref.entry = entry;
    Rect rect;
    return entry && locateRow(ref) && getRowRect(ref, rect) && startRename(entry, rect);
}

// Records the cell that the next edit field belongs to. installEditControl takes no entry or
// column, so this has to be called before the informer is asked to edit a cell.
void GTreeViewerBase::setEditTarget(GTreeEntry* entry, std::int32_t column)
{
    editEntry = entry;
    editColumn = column;
    editState = kEditIdle;
}

void GTreeViewerBase::installEditControl(UTextEdit* edit, const Rect& rect, std::int32_t state)
{
    // The old field goes first, because its removal resets the rectangle and the state that are
    // set next. The rectangle is copied, so the caller's may go away; the caller also keeps its
    // own reference to the edit.
    setEditControl(nullptr);
    sharedEditRect = rect;
    editRect = &sharedEditRect;
    editState = state;
    setEditControl(edit);
}

// The one place where an edit field is put up or taken down. Null just closes the present field;
// otherwise the old field is finished first and the new one takes its place. Closing commits a
// rename or reports a cell edit to the informer, so it can change the tree.
void GTreeViewerBase::setEditControl(UTextEdit* edit)
{
    // Closing a field and moving the focus can call back into a viewer and end up here again. Such
    // a nested call is dropped, along with the edit passed to it. The flag is shared, so this also
    // holds between two viewers.
    if (settingEditControl)
        return;
    settingEditControl = true;
    // Keeps the viewer alive until the end, since the callbacks on the way may drop its last
    // outside reference.
    addRef();
    if (UTextEdit* old = editControl)
    {
        // A rename not yet taken (the edit ended before its value was
        // heard) is taken now.
        if (old->isEditing())
            old->closeEdit(true, false);
        UValue* value = old->getValueObject();
        // commitRename still needs editControl, editEntry and editRect, so it runs before these
        // are cleared. If the rename was already taken while the edit closed, the state is no
        // longer kRenaming.
        if (editState == kRenaming)
            commitRename();
        else if (value && editEntry && informer)
        {
            old->receiveMessage(std::make_unique<FMessage>("SyncValue").get());
            informer->cellEdited(editEntry, editColumn, value, editRect);
        }
        // Cleared before the view is removed, so code called from there no longer finds a field.
        editControl = nullptr;
        // The frame is read while the field still exists and painted after it is gone. It is
        // stretched to the left edge so that the start of the row is redrawn too.
        Rect frame = old->getFrame();
        frame.left = 0;
        removeView(old);
        old->release(); // the view tree's, handed back
        invalidRect(frame);
        if (value)
        {
            // An update still waiting would otherwise reach the viewer after the field is gone.
            value->removeDependent(this);
            UpdateHandler::instance()->cancelPending(static_cast<CmObject*>(value));
        }
        old->removeDependent(this);
        // Undoes the setWantsFocus(false) made when the field went in.
        setWantsFocus(true);
        // Has to be asked before the release below, which may destroy the field.
        const bool hadFocus = old->hasFocus();
        old->release();
        // A viewer that is going away does not take the focus.
        if (!destroying && (hadFocus || ViewDesktop::get().getFocusView() == nullptr))
            takeFocus();
        editState = kEditIdle;
        editRect = nullptr;
    }
    if (edit)
    {
        if (nextEditTag <= kLastEditTag)
            nextEditTag = kFirstEditTag;
        // The viewer's own reference, given back by the last release when the field is closed.
        edit->addRef();
        editControl = edit;
        UValue* value = edit->getValueObject();
        if (value)
            UpdateHandler::instance()->cancelPending(static_cast<CmObject*>(value));
        if (informer)
            edit->setFont(informer->getAppearance().getEntryFont());
        // The view tree takes a reference of its own.
        edit->addRef();
        addView(edit);
        edit->setTarget(this, nextEditTag--);
        edit->addDependent(this);
        if (value)
        {
            // Set before the viewer starts listening, so that its first notification already comes
            // without delay.
            value->setImmediateNotify(true);
            value->addDependent(this);
        }
        // While the field is up, it holds the focus and the viewer does not want it; closing the
        // field turns this round.
        edit->takeFocus();
        setWantsFocus(false);
    }
    // This may destroy the viewer. Clearing the flag afterwards is still possible because it is a
    // variable of the file, not a member.
    release();
    settingEditControl = false;
}

// Takes the text of the rename field as the entry's new name. It needs the field still in place
// and the name column as the target; in other cases it returns without a change.
void GTreeViewerBase::commitRename()
{
    GTree* tree = getTree();
    UTextEdit* edit = editControl;
    GTreeEntry* entry = editEntry;
    if (!tree || !edit || !entry || editState != kRenaming || !informer || editColumn != informer->getNameColumn())
        return;
    // Leaving kRenaming before the work starts means a second call, for example from a callback,
    // finds nothing to commit.
    editState = kEditIdle;
    String text;
    edit->UTextDisplay::getText(text);
    String old;
    tree->getEntryName(entry, old);
    // An empty or unchanged name ends the rename quietly, with no repaint.
    if (text.isEmpty() || text.equals(old))
        return;
    // With a data object the informer does the renaming and may refuse, which leaves the order and
    // the display alone. Without one the title is held by the entry itself.
    if (entry->getDataObject())
    {
        if (!informer->renameObject(entry, text))
            return;
    }
    else
        entry->setTitle(text);
    bool resorted = false;
    // The new name may belong elsewhere among the siblings, so a sorting tree puts the entry in
    // its place again.
    if ((tree->getFlags() & GTree::kSortsEntries) && entry->getParentEntry())
    {
        entry->getParentEntry()->resort(tree, entry);
        resorted = true;
    }
    sizeToContent(true, true);
    // A move in the order shifts other rows as well, so then the whole viewer is redrawn.
    // Otherwise the band of the edited row is enough.
    const bool whole = entry->hasFlags(GTreeEntry::kLoaded) || resorted;
    if (!whole && editRect)
    {
        Rect band(0, editRect->top, getWidth(), editRect->bottom);
        invalidRect(band);
    }
    // The other viewers of the informer are repainted in full, as editRect describes a place in
    // this viewer. The loop ends at the first null viewer.
    for (std::int32_t i = 0; CmObject* viewer = informer->getViewer(i); ++i)
        if (auto* view = dynamic_cast<UView*>(viewer); view && (view != this || whole))
            view->invalidate();
}

// ---- Commands ----

bool GTreeViewerBase::perform(GAction* action, const char16_t* description)
{
    return GViewer::perform(action, description);
}

// Deletes the selected entries and puts the focus on a nearby row. Zero means there is nothing to
// delete; 1 means the command was dealt with, even if the informer or the tree kept the entries.
// With queryOnly nothing is changed.
std::int32_t GTreeViewerBase::deleteSelection(GAction* action, bool queryOnly)
{
    GTree* tree = getTree();
    GTreeSelection* selection = getTreeSelection();
    if (!tree || !selection || selection->isEmpty())
        return 0;
    if (queryOnly)
        return 1;
    // Noted before the removal, because the entry has no row afterwards.
    const std::int32_t firstRow = rowOfEntry(selection->firstAdded());
    CmLinkedList list;
    GTreeEntry* parent = nullptr;
    bool mixed = false;
    for (GTreeEntry* entry : entriesOf(selection))
    {
        if (entry == tree->getRoot())
            continue;
        GTreeEntry* itsParent = entry->getParentEntry();
        // The first parent is the yardstick. Different parents are fine as long as neither is
        // kLoaded; once one of the two is, the selection is mixed and is not removed here, since
        // loaded and other entries go by different routes.
        if (!parent)
            parent = itsParent;
        else if (itsParent != parent &&
                 ((parent && parent->hasFlags(GTreeEntry::kLoaded)) ||
                  (itsParent && itsParent->hasFlags(GTreeEntry::kLoaded))))
            mixed = true;
        list.add(entry);
    }
    if (list.isEmpty())
        return 1;
    // Zero leaves the removal to the code below, and 1 goes straight to the clean-up at the end.
    // Another answer stops here with the selection intact.
    const std::int32_t decided = informer->deleteEntries(list);
    if (decided != 0 && decided != 1)
        return 1;
    if (decided == 0)
    {
        std::vector<GTreeEntry*> removable;
        std::unique_ptr<CmIterator> it(list.newIterator());
        while (!it->isDone())
            if (auto* entry = static_cast<GTreeEntry*>(it->next()); tree->canRemove(entry, false))
                removable.push_back(entry);
        if (mixed || removable.empty())
            return 1;
        // Children of a loaded parent are taken out of the tree directly, without commands in an
        // action.
        if (parent && parent->hasFlags(GTreeEntry::kLoaded))
        {
            CmLinkedList entries;
            for (GTreeEntry* entry : removable)
                entries.add(entry);
            if (!tree->removeEntries(entries))
                return 1;
            tree->deferChanged(1);
        }
        else
        {
            // The commands go into the action that asked for the deletion.
            GAction* remove = action;
            // The caller's action gets an extra reference and a new one comes with its own, so the
            // single release below fits both cases.
            if (remove)
                remove->addRef();
            else
                remove = new GAction();
            for (GTreeEntry* entry : removable)
                remove->addObject(new GTreeRemoveCommand(tree, entry, false), false);
            perform(remove, u"Remove");
            remove->release();
        }
    }
    // Waiting updates are delivered first, so that the rows counted below are those left after the
    // removal.
    UpdateHandler::instance()->deliverDeferred(nullptr);
    selection->setNotify(false);
    selection->removeAll();
    setFocusEntry(nullptr);
    selection->setNotify(true);
    RowRef ref;
    // The row that moved up takes the focus, or the last row if the end was deleted: with firstRow
    // 7 and 7 rows left, row 6. An empty tree gives -1 and no focus.
    ref.row = std::min(firstRow, countRows() - 1);
    if (ref.row >= 0 && locateRow(ref))
        gotoRow(ref, true, true);
    return 1;
}

// Adds an untitled-object entry under the parent by way of a command, then goes to its row and
// opens the rename field. The result tells whether the entry was created; it stays true if the
// entry has no row or cannot be renamed.
bool GTreeViewerBase::createFolder(GTreeEntry* parent)
{
    GTree* tree = getTree();
    if (!tree || !parent)
        return false;
    auto* command = new GTreeInsertCommand(tree, parent, nullptr, ConstString(kNewFolderTitle), false);
    // This extra reference keeps the command alive after the action is released, so that it can
    // still be asked for the entry it made.
    command->addRef();
    auto* action = new GAction();
    action->addObject(command, false);
    perform(action, u"Create Folder");
    action->release();
    GTreeEntry* created = command->getEntry();
    command->release();
    // A command that was not carried out leaves no entry in the tree, so there is nothing to show
    // or rename.
    if (!created || !isInTree(created))
        return false;
    // The new entry needs its row before locateRow can find it, so waiting updates and the content
    // size come first.
    UpdateHandler::instance()->deliverDeferred(nullptr);
    sizeToContent(true, true);
    RowRef ref;
    ref.entry = created;
    if (locateRow(ref))
    {
        gotoRow(ref, true, true);
        renameEntry(created);
    }
    return true;
}

// Handles the end of an inline edit, the context menu and the commands. Interpret carries a
// command out, while CanInterpret asks whether it is possible; both run through the same branches.
// What is not recognised goes on to GViewer.
std::int32_t GTreeViewerBase::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("ResetEditControl"))
    {
        std::int64_t tag = 0;
        message->getInt("Tag", &tag);
        UValue* value = editControl ? editControl->getValueObject() : nullptr;
        // The tag ties the message to one field. A late message from an earlier field does not
        // match and is swallowed, so it cannot close the field now open.
        if (!editControl || !value || value->getTag() != tag)
            return 1;
        std::int64_t canceled = 0;
        message->getInt("Canceled", &canceled);
        // Leaving kRenaming before the field is closed keeps setEditControl from calling
        // commitRename for a canceled edit.
        if (canceled > 0)
            editState = kEditIdle;
        setEditControl(nullptr);
        // With a button still down, the pending row is kept for the click in progress.
        if (ViewDesktop::get().getMouseButtons() == 0)
            pendingEditRow = -1;
        return 1;
    }
    if (message->isNamed("ContextMenu"))
    {
        auto* where = dynamic_cast<UPoint*>(message->getObject("Where"));
        if (where && ViewDesktop::get().getLastMouseButton() == kRightButton)
        {
            if (canTakeFocus())
                takeFocus();
            GTreeEntry* entry = nullptr;
            std::int32_t row = -1;
            // A right click on an unselected row selects it first, so the menu applies to what was
            // clicked. On a selected row the whole selection is kept.
            if (entryAtPoint(*where, entry, row) && !getTreeSelection()->contains(entry))
                trackSelection(*where, false);
        }
        return 0;
    }
    // This local hides the method perform for the rest of the function. Each command below has to
    // answer before it changes anything when this is false.
    const bool perform = message->isNamed("Interpret");
    if (!perform && !message->isNamed("CanInterpret"))
        return GViewer::receiveMessage(message);
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    GTree* tree = getTree();
    if (!action || !tree || !informer)
        return GViewer::receiveMessage(message);
    const FString& category = action->getCategory();
    const FString& name = action->getName();
    GTreeSelection* selection = getTreeSelection();
    const bool multi = hasStyle(kMultiSelect);
    const bool clipboard = (informer->getOptions() & GTreeInformer::kClipboardCommands) != 0;
    if (named(category, kEdit))
    {
        if (named(name, "Delete"))
        {
            if (selection->isEmpty())
                return 0;
            // The action is passed along so that the remove commands are gathered in it.
            return perform ? deleteSelection(action, false) : 1;
        }
        // Without kMultiSelect this name matches no branch and the message goes on to GViewer.
        if (named(name, "Select All") && multi)
        {
            if (!perform)
                return 1;
            selectAllRows(true);
            return 2;
        }
        if (named(name, "Invert Selection") && multi)
        {
            if (!perform)
                return 1;
            invertSelection();
            return 2;
        }
        if (named(name, "Select None"))
        {
            if (!perform)
                return selection->isEmpty() ? 0 : 1;
            selectAllRows(false);
            return 1;
        }
        if (named(name, "Copy"))
        {
            // Clipboard commands switched off in the options give -1, as opposed to 0 when there
            // is merely nothing to copy.
            if (!clipboard)
                return -1;
            std::vector<CmObject*> objects;
            std::unique_ptr<CmIterator> it(selection->newIterator());
            while (!it->isDone())
                if (CmObject* object = it->next(); object && object->isTypeOf("CmObject", true))
                    objects.push_back(object);
            if (objects.empty())
                return 0;
            if (!perform)
                return 1;
            IDataContainer* data = newDataContainer();
            if (!data)
                return 0;
            for (CmObject* object : objects)
                data->addObject(object);
            setClipboardObject(data);
            return 1;
        }
        if (named(name, "Paste"))
        {
            if (!clipboard || !focusEntry)
                return -1;
            IDataSource* data = getClipboardObject();
            CmLinkedList allowed;
            // Without a data source the loop starts at -1 and does not run, which leaves the list
            // empty. Objects are taken from last to first, and those the focus entry cannot accept
            // are left out.
            for (std::int32_t i = data ? data->countObjects() - 1 : -1; i >= 0; --i)
                if (CmObject* object = data->getObject(i); object && tree->canAccept(focusEntry, object))
                    allowed.add(object);
            if (!perform)
                return allowed.isEmpty() ? 0 : 1;
            // There is no drag pack when pasting, so null is passed. The results 1 and 2 both
            // count as handled.
            return insertDropped(allowed, focusEntry, nullptr) != 0 ? 1 : 0;
        }
        if (named(name, "Open") && focusEntry && cellEditAllowed())
        {
            if (!perform)
                return 1;
            const std::int32_t column = informer->getNameColumn();
            RowRef ref;
            ref.entry = focusEntry;
            Rect cell;
            if (locateRow(ref))
                cellRect(ref, column, cell);
            // The target is recorded before the informer is called, since the field it may install
            // relies on it.
            setEditTarget(focusEntry, column);
            informer->editCell(focusEntry, cell, column, this, 4);
            return 1;
        }
        if (named(name, "Rename") && focusEntry && renameAllowed())
        {
            // Asking only answers; the rename starts when it is performed.
            if (!perform)
                return 1;
            return renameEntry(focusEntry) ? 1 : 0;
        }
    }
    // Flips the selection of the focus row and leaves the other rows selected as they are. Without
    // multiple selection it is refused with 0.
    if (named(category, kNavigate) && named(name, "Toggle Selection"))
    {
        if (!multi)
            return 0;
        // Asking only answers; the selection changes when it is performed.
        if (!perform)
            return 1;
        RowRef ref;
        ref.entry = focusEntry;
        if (focusEntry && locateRow(ref))
        {
            if (selection->contains(focusEntry))
                deselectRow(ref);
            else
                selectRow(ref, false);
        }
        return 2;
    }
    return GViewer::receiveMessage(message);
}

// ---- Dragging out ----

std::int32_t GTreeViewerBase::startDrag()
{
    GTreeSelection* selection = getTreeSelection();
    // A drag needs something selected; zero also tells the caller that none was started.
    if (selection->isEmpty())
        return 0;
    auto* pack = new UDragPack(selection, this, hasStyle(kModifiedDragAlways) ? UDragPack::kCopyAllowed : 0);
    pack->setModifierPolicy(new TreeDragModifiers(dragCopyModifiers, secondDragModifiers));
    Rect bounds;
    Rect visible;
    // The feedback rectangle surrounds the selected rows and is cut down to the part on screen, so
    // a long selection does not give an outline far beyond the viewer.
    getObjectsBounds(selection, bounds);
    if (getVisibleRect(visible))
        bounds.bound(visible);
    pack->setFeedbackRect(bounds);
    // The viewer may be let go while the drag runs, yet it is still needed to clear the highlight
    // afterwards.
    addRef();
    const std::int32_t result = pack->startPlatformDrag(nullptr, nullptr);
    setDropHighlight(nullptr);
    pack->release();
    release();
    return result;
}

// ---- Dropping in ----

void GTreeViewerBase::collectDragObjects(UDragPack* pack, CmContainer& out)
{
    // Without a pack the output stays empty, which trackDrop treats as a drag of unknown content.
    if (!pack)
        return;
    auto addAll = [&out](GSelection* selection)
    {
        std::unique_ptr<CmIterator> it(selection->newIterator());
        while (!it->isDone())
            if (CmObject* object = it->next())
                out.add(object);
    };
    // For a drag that began here, the live selection is read and the pack's contents are not
    // unpacked.
    if (pack->isSourceView(this))
    {
        addAll(getTreeSelection());
        return;
    }
    for (std::int32_t i = pack->countObjects() - 1; i >= 0; --i)
    {
        // A selection inside the pack is flattened into its objects; other items are added if they
        // are available as a CmObject.
        if (auto* selection = dynamic_cast<GSelection*>(pack->getObject(i, nullptr)))
            addAll(selection);
        else if (CmObject* object = pack->getObject(i, "CmObject"))
            out.add(object);
    }
}

// Moves the drop mark to an entry, or removes it with null. The mark is kept in the informer, and
// this is also where onDrop finds its target. An unchanged target returns early, which avoids
// repainting on each mouse move.
void GTreeViewerBase::setDropHighlight(GTreeEntry* entry)
{
    if (!informer || informer->getDropTarget() == entry)
        return;
    GTreeEntry* old = informer->getDropTarget();
    informer->setDropTarget(entry);
    if (old)
        invalidateEntry(old);
    if (entry)
        invalidateEntry(entry);
}

// Finds the entry that would take the drop and marks it. The result says whether that entry was
// found from a row; a drop on the root from outside the rows gives false although a target is set,
// so callers that need the target must ask for the drop target itself.
bool GTreeViewerBase::trackDrop(const Point& local, UDragPack* pack)
{
    GTree* tree = getTree();
    if (!tree || !informer || countRows() == 0)
        return false;
    CmLinkedList objects;
    collectDragObjects(pack, objects);
    auto accepts = [&](GTreeEntry* entry)
    {
        if (!entry || !(entry->hasSubEntries() || entry->getDataObject()))
            return false;
        CmObject* target = entry->getDataObject() ? entry->getDataObject() : entry;
        // Asked first without an object, as a general question about the target. After that one
        // acceptable object is enough, and an empty list passes.
        if (!informer->acceptsObject(nullptr, target))
            return false;
        std::unique_ptr<CmIterator> it(objects.newIterator());
        while (!it->isDone())
            if (informer->acceptsObject(it->next(), target))
                return true;
        return objects.isEmpty();
    };
    GTreeEntry* accepting = nullptr;
    bool onRow = false;
    const std::int32_t row = yToRow(local.y);
    // Beside or below the rows the root is the one candidate.
    if (row < 0 || row >= countRows())
    {
        if (accepts(tree->getRoot()))
            accepting = tree->getRoot();
    }
    else
    {
        std::unique_ptr<GTreeIterator> rows = newRowIterator();
        std::vector<GTreeEntry*> above;
        // Gathers the rows from the top down to the one under the pointer: row 3 gives four
        // entries, which are then tried in the order 3, 2, 1, 0.
        for (GTreeEntry* entry = rows->current(); entry && static_cast<std::int32_t>(above.size()) <= row;
             rows->next(), entry = rows->current())
            above.push_back(entry);
        for (auto at = above.rbegin(); at != above.rend(); ++at)
        {
            if (accepts(*at))
            {
                accepting = *at;
                onRow = true;
                break;
            }
            // With this style the row under the pointer is the sole candidate. Without it the
            // search climbs row by row, which can reach an earlier sibling and not just a parent.
            if (hasStyle(kDropOnRowOnly))
                break;
        }
    }
    // When nothing accepts, this is null and takes away an earlier mark.
    setDropHighlight(accepting);
    return onRow;
}

bool GTreeViewerBase::onDragEnter(Point& local, CmObject* data)
{
    // Data that is not a UDragPack becomes null here, so acceptance then rests on the general
    // question alone.
    return trackDrop(local, dynamic_cast<UDragPack*>(data));
}

bool GTreeViewerBase::onDragOver(Point& local, CmObject* data)
{
    return trackDrop(local, dynamic_cast<UDragPack*>(data));
}

bool GTreeViewerBase::onDragLeave(Point&, CmObject*)
{
    setDropHighlight(nullptr);
    return true;
}

// Puts objects under a target, for drops and for Paste. Returns 0 when there was nothing to
// insert, 1 when the informer did it and 2 when it was handled here. The target must not be null,
// and pack is null for Paste.
std::int32_t GTreeViewerBase::insertDropped(CmContainer& objects, GTreeEntry* target, UDragPack* pack)
{
    GTree* tree = getTree();
    if (objects.isEmpty())
        return 0;
    if (informer->insertObjects(objects, target, pack) != 0)
        return 1;
    CmLinkedList converted;
    // The informer turns the objects into what the tree stores; an empty result ends the
    // insertion.
    informer->convertObjects(objects, converted);
    if (converted.isEmpty())
        return 0;
    // A loaded target is filled directly, without commands.
    if (target->hasFlags(GTreeEntry::kLoaded))
    {
        if (tree->insertObjects(target, converted))
            tree->deferChanged(1);
        return 2;
    }
    auto* action = new GAction();
    std::unique_ptr<CmIterator> it(converted.newIterator());
    // Each object gets its own insert command, but they share one action and are performed
    // together.
    while (!it->isDone())
        action->addObject(new GTreeInsertCommand(tree, target, it->next(), ConstString(), false), false);
    perform(action, u"Insert");
    action->release();
    return 2;
}

// Completes a drop. A drag from this viewer moves or copies its selected entries; one from
// elsewhere inserts objects. Zero means nothing was done.
std::int32_t GTreeViewerBase::onDrop(Point& local, CmObject* data)
{
    auto* pack = dynamic_cast<UDragPack*>(data);
    GTree* tree = getTree();
    if (!tree || !informer || !pack)
        return 0;
    GTreeEntry* target = getDropTarget();
    // With no mark set yet, the target is worked out from the drop point. The result of trackDrop
    // is ignored, because it is false for a valid drop on the root.
    if (!target)
    {
        trackDrop(local, pack);
        target = getDropTarget();
    }
    // The mark is removed once the target has been read from it, so it is gone however the drop
    // ends.
    setDropHighlight(nullptr);
    if (!target)
        return 0;
    const bool copy = pack->isCopy();
    if (pack->isSourceView(this))
    {
        CmLinkedList list;
        bool loaded = false;
        for (GTreeEntry* entry : entriesOf(getTreeSelection()))
        {
            GTreeEntry* parent = entry->getParentEntry();
            // An entry without a parent, such as the root, cannot be dragged elsewhere, and its
            // presence cancels the whole drop.
            if (!parent)
                return 0;
            if (loaded && !parent->hasFlags(GTreeEntry::kLoaded))
                return 0;
            loaded = loaded || parent->hasFlags(GTreeEntry::kLoaded);
            if (copy ? tree->canMove(entry, target) : tree->canMoveInto(entry, target))
                list.add(entry);
        }
        if (list.isEmpty())
            return 0;
        if (copy && informer->copyEntries(list, target))
            return 2;
        // The informer gets the first chance to move the entries; the tree does it below if the
        // informer declines.
        if (!copy && informer->moveEntries(list, target))
            return 1;
        if (loaded)
        {
            if (tree->moveEntries(list, target))
                tree->deferChanged(1);
            return 1;
        }
        auto* action = new GAction();
        std::unique_ptr<CmIterator> it(list.newIterator());
        while (!it->isDone())
            action->addObject(
                new GTreeMoveCommand(tree, static_cast<GTreeEntry*>(it->next()), target, false), false);
        perform(action, u"Move");
        action->release();
        return 1;
    }
    CmLinkedList dragged;
    collectDragObjects(pack, dragged);
    CmLinkedList allowed;
    std::unique_ptr<CmIterator> it(dragged.newIterator());
    // One acceptable object was enough to mark the target, so the others are checked one by one
    // here and those refused are left out.
    while (!it->isDone())
        if (CmObject* object = it->next(); tree->canAccept(target, object))
            allowed.add(object);
    return insertDropped(allowed, target, pack);
}

// ---- Mouse over ----

bool GTreeViewerBase::onMouseEnter(Point&)
{
    // False while a rename or cell edit field is open.
    return editControl == nullptr;
}

bool GTreeViewerBase::onMouseMove(Point& local)
{
    if (hasStyle(kMouseOver) && informer)
    {
        GTreeEntry* entry = nullptr;
        std::int32_t row = -1;
        // Over empty space the informer is not called, so it keeps the last entry it was told
        // about until the pointer leaves.
        if (entryAtPoint(local, entry, row))
            informer->mouseOverEntry(entry, row, columnAtX(local.x));
    }
    return editControl == nullptr;
}

bool GTreeViewerBase::onMouseLeave(Point&)
{
    if (hasStyle(kMouseOver) && informer)
        informer->mouseOverEntry(nullptr, -1, -1);
    return true;
}
