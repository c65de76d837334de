/*
 * Performs insertions, removals and moves of single tree entries as actions that can be reversed.
 * Each command holds counted references to its entries, so an entry taken out of the tree stays
 * alive until it is linked again or the command goes. doIt checks its operands, lets noteParent
 * decide whether undo is possible, changes the tree and calls announce once that has succeeded.
 * Undoing an insertion or redoing it, and undoing a removal, work on the entry held since doIt, so
 * doIt has to come first.
 */
#include "editing/trees/gtreecommand.h"

#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"

MetaClass GTreeCommand::metaClassRecord("GTreeCommand", nullptr, nullptr, &GActionTarget::metaClassRecord);
MetaClass GTreeInsertCommand::metaClassRecord("GTreeInsertCommand", nullptr, nullptr,
                                              &GTreeCommand::metaClassRecord);
MetaClass GTreeRemoveCommand::metaClassRecord("GTreeRemoveCommand", nullptr, nullptr,
                                              &GTreeCommand::metaClassRecord);
MetaClass GTreeMoveCommand::metaClassRecord("GTreeMoveCommand", nullptr, nullptr,
                                            &GTreeCommand::metaClassRecord);

namespace
{
// An entry going (back) into a parent is a folder only when the informer
// says its data object is one.
void applyExpandableTest(GTree* tree, GTreeEntry* entry, GTreeEntry* parent)
{
    // Can only clear kExpandable, not set it; without an informer or a data object the flag stays
    // as it was.
    GTreeInformer* informer = tree->getInformer();
    if (informer && entry->getDataObject() && !informer->isExpandable(entry->getDataObject(), parent))
        entry->setFlags(GTreeEntry::kExpandable, false);
}
} // namespace

// ---- GTreeCommand ----

GTreeCommand::GTreeCommand(GTree* tree, bool forceUndoable)
    : tree(tree), flags(forceUndoable ? kForceUndoable : 0)
{
}

void GTreeCommand::hold(GTreeEntry*& slot, GTreeEntry* entry)
{
    // Adding the new reference before dropping the old one keeps an entry alive when it is already
    // in the slot. A null entry just empties the slot, as the destructors do.
    if (entry)
        entry->addRef();
    if (slot)
        slot->release();
    slot = entry;
}

bool GTreeCommand::relinkInto(GTreeEntry* parent, GTreeEntry* entry)
{
    applyExpandableTest(tree, entry, parent);
    // This reference is for the parent's list, apart from the one in the command's slot; a failed
    // insertion gives it back.
    entry->addRef();
    if (!parent->insertEntry(tree, entry, -1))
    {
        entry->release();
        return false;
    }
    tree->setModified(true);
    return true;
}

void GTreeCommand::noteParent(GTreeEntry* parent)
{
    // Called before the tree changes, so the state stays set even when the change then fails.
    // kForceUndoable overrides a loaded parent.
    if (parent && parent->hasFlags(GTreeEntry::kLoaded) && !(flags & kForceUndoable))
        setState(kActionNotUndoable);
}

void GTreeCommand::announce()
{
    tree->deferChanged(1);
}

bool GTreeCommand::anyMatches(IActionFilter* filter, std::initializer_list<CmObject*> objects)
{
    if (!filter)
        return false;
    // Null objects are skipped, so callers can list entries and data objects they may not have.
    for (CmObject* object : objects)
        if (object && filter->matches(object))
            return true;
    return false;
}

// ---- Insert ----

GTreeInsertCommand::GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* dataObject,
                                       const ConstString& title, bool forceUndoable)
    : GTreeCommand(tree, forceUndoable), dataObject(dataObject)
{
    // Only the parent gets a reference; the data object stays a plain pointer and must outlive its
    // use here.
    hold(this->parent, parent);
    this->title.assign(title);
}

GTreeInsertCommand::GTreeInsertCommand(const GTreeInsertCommand& other)
    : GTreeCommand(other), dataObject(other.dataObject)
{
    hold(parent, other.parent);
    hold(entry, other.entry);
    title.assign(other.title);
}

GTreeInsertCommand::~GTreeInsertCommand()
{
    hold(entry, nullptr);
    hold(parent, nullptr);
}

bool GTreeInsertCommand::doIt()
{
    if (!tree || !parent)
        return false;
    noteParent(parent);
    // An object that is itself an entry is linked as it is. Anything else, null included, goes to
    // the other branch, which makes a new entry.
    if (auto* given = dynamic_cast<GTreeEntry*>(dataObject))
    {
        given->addRef(); // the parent's list takes this one
        if (!tree->addEntry(parent, given, -1))
        {
            given->release();
            return false;
        }
        hold(entry, given);
    }
    else
    {
        GTreeEntry* made = parent->insertObject(tree, title, dataObject, -1);
        if (!made)
            return false;
        hold(entry, made);
        // This branch inserts through the parent entry instead of the tree, so it sets the
        // modified flag itself.
        tree->setModified(true);
    }
    if (parent->hasLoadedSubEntries() || tree->loadSubEntries(parent))
        if (!parent->hasFlags(GTreeEntry::kOpen))
        {
            parent->setFlags(GTreeEntry::kOpen, true);
            // Opening the parent changes how many rows it shows, so counts taken while it was
            // closed no longer hold.
            parent->invalidateCounts();
        }
    announce();
    return true;
}

bool GTreeInsertCommand::undoIt()
{
    // A non-null entry means that doIt succeeded, here or in the command this was copied from, and
    // so that the tree was checked.
    if (!entry || !tree->removeEntry(entry))
        return false;
    announce();
    return true;
}

bool GTreeInsertCommand::redoIt()
{
    // Links the same entry again; running doIt instead would make a second one from the title and
    // data object.
    if (!entry || !relinkInto(parent, entry))
        return false;
    announce();
    return true;
}

bool GTreeInsertCommand::matchesFilter(IActionFilter* filter, std::int32_t mode)
{
    return GTreeCommand::matchesFilter(filter, mode) ||
           anyMatches(filter, {dataObject, entry, entry ? entry->getDataObject() : nullptr, parent,
                               parent ? parent->getDataObject() : nullptr});
}

// ---- Remove ----

GTreeRemoveCommand::GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, bool forceUndoable)
    : GTreeCommand(tree, forceUndoable)
{
    hold(this->entry, entry);
}

GTreeRemoveCommand::GTreeRemoveCommand(const GTreeRemoveCommand& other) : GTreeCommand(other)
{
    hold(entry, other.entry);
    hold(parent, other.parent);
}

GTreeRemoveCommand::~GTreeRemoveCommand()
{
    hold(entry, nullptr);
    hold(parent, nullptr);
}

bool GTreeRemoveCommand::doIt()
{
    // The parent is read while the entry is still linked, as undoIt needs it afterwards. An entry
    // without parent, such as the root, ends in false.
    hold(parent, entry ? entry->getParentEntry() : nullptr);
    if (!tree || !parent)
        return false;
    noteParent(parent);
    if (!tree->removeEntry(entry))
        return false;
    announce();
    return true;
}

bool GTreeRemoveCommand::undoIt()
{
    if (!entry || !parent || !relinkInto(parent, entry))
        return false;
    announce();
    return true;
}

bool GTreeRemoveCommand::matchesFilter(IActionFilter* filter, std::int32_t mode)
{
    return GTreeCommand::matchesFilter(filter, mode) ||
           anyMatches(filter, {entry, entry ? entry->getDataObject() : nullptr});
}

// ---- Move ----

GTreeMoveCommand::GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* target, bool forceUndoable)
    : GTreeCommand(tree, forceUndoable)
{
    hold(this->entry, entry);
    hold(this->target, target);
}

GTreeMoveCommand::GTreeMoveCommand(const GTreeMoveCommand& other) : GTreeCommand(other)
{
    hold(entry, other.entry);
    hold(target, other.target);
}

GTreeMoveCommand::~GTreeMoveCommand()
{
    hold(entry, nullptr);
    hold(target, nullptr);
}

bool GTreeMoveCommand::doIt()
{
    // Read before the move, which gives the entry a different parent.
    GTreeEntry* former = entry ? entry->getParentEntry() : nullptr;
    if (!tree || !former || !target)
        return false;
    noteParent(former);
    if (!tree->moveEntry(entry, target))
        return false;
    // Swaps the direction for the next run: after a move from A to B the target is A, so another
    // doIt takes the entry back to A and makes B the target.
    hold(target, former);
    // A parent that lost its last sub-entry has nothing left to show open.
    if (!former->hasLoadedSubEntries())
    {
        former->setFlags(GTreeEntry::kOpen, false);
        former->setFlags(GTreeEntry::kMarked, false);
    }
    announce();
    return true;
}

bool GTreeMoveCommand::matchesFilter(IActionFilter* filter, std::int32_t mode)
{
    // After a successful doIt, target is the parent the entry left, so the filter is then tested
    // against that one.
    return GTreeCommand::matchesFilter(filter, mode) ||
           anyMatches(filter, {entry, entry ? entry->getDataObject() : nullptr, target,
                               target ? target->getDataObject() : nullptr});
}
