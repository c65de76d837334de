/*
 * Builds a tree of commands or macros, shows it in a tree view and links it to the key command
 * editor. makeInformer creates the tree and its informer before the base view exists, and the
 * constructor then fetches both back from the viewer. The viewer's selection messages arrive in
 * updateFrom, which passes the focused object and its parent to the client. rebuild and
 * focusObject raise the focusing flag around their own selection changes, so the editor does not
 * hear an echo of its own request.
 */
#include "editing/trees/gcommandtreeview.h"

#include "base/fstring.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/trees/gcommandinformer.h"
#include "editing/trees/gmacrocommandinformer.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeiterator.h"
#include "editing/trees/gtreeviewer.h"
#include "ui/controls/ucolumnlist.h"

namespace
{
// The viewers of both trees: no root, several entries may be selected.
constexpr std::uint32_t kViewerFlags = GTreeViewerBase::kHideRoot | GTreeViewerBase::kMultiSelect;
// Both trees scroll with bars inside a border: the command list is far
// longer than the tree is high, and the header's columns may be widened
// past the tree's width.
constexpr std::uint64_t kScrollFlags = UScrollView::kHScroll | UScrollView::kVScroll | UScrollView::kBorder;

GTreeInformer* makeInformer(CommandEditorTree::Kind kind, GCommandManager* manager)
{
    auto* tree = new GTree(String(), static_cast<CmObject*>(manager), GTree::kRetainsData);
    GTreeInformer* informer = kind == CommandEditorTree::kMacros
                                  ? static_cast<GTreeInformer*>(new GMacroCommandInformer(tree, manager))
                                  : static_cast<GTreeInformer*>(new GCommandInformer(tree, manager));
    // The informer holds the tree by now, so the reference from new can go and the tree remains
    // usable below.
    tree->release();
    tree->loadAll();
    // The viewers hide the root, so the user has no row to open it with; left closed, it would
    // keep its sub-entries out of sight.
    tree->openEntry(tree->getRoot(), true);
    return informer;
}

// The editor's trees come from here.
const bool registered = (CommandEditorTree::setMaker(&GCommandTreeView::make), true);
} // namespace

GCommandTreeView::GCommandTreeView(Kind treeKind, const Rect& frame, GCommandManager* commands,
                                   Client* treeClient)
    : GTreeView(frame, makeInformer(treeKind, commands), kViewerFlags | GTreeView::kColumnHeader,
                kScrollFlags),
      kind(treeKind), client(treeClient)
{
    // Counts as a use of the constant, which exists for the side effect of its initializer:
    // installing make as the editor's maker.
    static_cast<void>(registered);
    informer = getTreeViewer()->getInformer();
    tree = informer->getTree();
    getTreeViewer()->addDependent(this);
}

GCommandTreeView::~GCommandTreeView()
{
    getTreeViewer()->removeDependent(this);
    // The reference makeInformer returned; the tree pointer must not be used after this, as the
    // informer is what holds the tree.
    informer->release();
}

CommandEditorTree* GCommandTreeView::make(Kind kind, const Rect& frame, GCommandManager* manager, Client* client)
{
    return manager ? new GCommandTreeView(kind, frame, manager, client) : nullptr;
}

void GCommandTreeView::updateFrom(CmObject* changed, std::int32_t message)
{
    GTreeView::updateFrom(changed, message);
    if (changed != getTreeViewer() || message != 1 || focusing || !client)
        return;
    // When nothing has the focus the client is still called, with two nulls.
    GTreeEntry* entry = getTreeViewer()->getFocusEntry();
    GTreeEntry* parent = entry ? entry->getParentEntry() : nullptr;
    client->treeFocusChanged(this, entry ? entry->getDataObject() : nullptr,
                             parent ? parent->getDataObject() : nullptr);
}

void GCommandTreeView::rebuild()
{
    // A rename in progress ends (and is taken) before its entry goes.
    getTreeViewer()->setEditControl(nullptr);
    focusing = true;
    // Selection is dropped while the old entries still exist, before the update below may replace
    // them.
    getTreeViewer()->selectEntry(nullptr, false, false, false);
    informer->updateEntry(tree->getRoot(), true, true);
    tree->loadAll();
    tree->openEntry(tree->getRoot(), true);
    // Macros show their steps straight away; the command tree comes back with its root opened and
    // does not restore which categories were open.
    if (kind == kMacros)
        tree->openAll(true);
    focusing = false;
    invalidate();
}

GTreeEntry* GCommandTreeView::findEntry(const CmObject* object, const CmObject* parent) const
{
    if (!object)
        return nullptr;
    GTreeIterator walk(tree, GTree::kDefaultWalk);
    for (GTreeEntry* entry = walk.current(); entry; entry = (walk.next(), walk.current()))
    {
        if (entry->getDataObject() != object)
            continue;
        // The parent tells apart entries that show the same object in different places. Without
        // one the first match in walking order is taken; the root has no parent and matches just
        // in that case.
        GTreeEntry* above = entry->getParentEntry();
        if (!parent || (above && above->getDataObject() == parent))
            return entry;
    }
    return nullptr;
}

bool GCommandTreeView::focusObject(CmObject* object, CmObject* parent)
{
    GTreeEntry* entry = findEntry(object, parent);
    if (!entry)
        return false;
    focusing = true;
    getTreeViewer()->selectEntry(entry, false, true, true);
    focusing = false;
    invalidate();
    return true;
}

void GCommandTreeView::openAll(bool open)
{
    tree->openAll(open);
    // Closing everything closes the hidden root too, so it is opened again to keep the top level
    // visible.
    if (!open)
        tree->openEntry(tree->getRoot(), true);
    invalidate();
}

void GCommandTreeView::redraw()
{
    invalidate();
}

bool GCommandTreeView::startRename()
{
    GTreeViewer* viewer = getTreeViewer();
    GTreeEntry* entry = viewer->getFocusEntry();
    if (!entry)
        return false;
    GTreeViewerBase::RowRef ref;
    ref.entry = entry;
    ref.row = viewer->rowOfEntry(entry);
    Rect cell;
    // The order matters: each step runs after the one before it succeeded, and a negative row, for
    // an entry not listed at present, ends the attempt first.
    if (ref.row < 0 || !viewer->locateRow(ref) || !viewer->getRowRect(ref, cell))
        return false;
    return viewer->startRename(entry, cell);
}

void GCommandTreeView::setStorageFilter(bool on)
{
    auto* commands = dynamic_cast<GCommandInformer*>(informer);
    // An informer of another kind has no "Store" column to switch. An unchanged setting returns as
    // well, so the present column list is not replaced for nothing.
    if (!commands || commands->hasStoreColumn() == on)
        return;
    // Must come before setupColumns, which reads this flag to decide on the third column.
    commands->setStoreColumn(on);
    // The marks sit in a grid, so that a mark is seen in its command's row.
    getTreeViewer()->setLineStyle(GTreeViewerBase::kColumnLines | GTreeViewerBase::kRowLines, on);
    auto* columns = new UColumnList(3);
    commands->setupColumns(nullptr, *columns, 0);
    setColumnList(columns);
    columns->release();
    invalidate();
}

bool GCommandTreeView::isMarked(const CmObject* object)
{
    GTreeEntry* entry = findEntry(object, nullptr);
    // An object without an entry counts as unmarked.
    return entry && entry->hasFlags(GTreeEntry::kChecked);
}
