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

void GTreeCommand::noteParent(GTreeEntry* parent)
{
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
    for (CmObject* object : objects)
        if (object && filter->matches(object))
            return true;
    return false;
}

// ---- Insert ----

GTreeInsertCommand::GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* dataObject,
                                       const ConstString& title, bool forceUndoable)
    : GTreeCommand(tree, forceUndoable), parent(parent), dataObject(dataObject)
{
    this->title.assign(title);
}

GTreeInsertCommand::GTreeInsertCommand(const GTreeInsertCommand& other)
    : GTreeCommand(other), parent(other.parent), entry(other.entry), dataObject(other.dataObject)
{
    title.assign(other.title);
    if (entry && getState() == kActionUndone)
        entry->addRef();
}

GTreeInsertCommand::~GTreeInsertCommand()
{
    if (entry && getState() == kActionUndone)
        entry->release();
}

bool GTreeInsertCommand::doIt()
{
    if (!tree || !parent)
        return false;
    noteParent(parent);
    if (auto* given = dynamic_cast<GTreeEntry*>(dataObject))
    {
        given->addRef(); // the parent's list takes this one
        if (!tree->addEntry(parent, given, -1))
        {
            given->release();
            return false;
        }
        entry = given;
    }
    else
    {
        entry = parent->insertObject(tree, title, dataObject, -1);
        if (!entry)
            return false;
        tree->setModified(true);
    }
    if (parent->hasLoadedSubEntries() || tree->loadSubEntries(parent))
        if (!parent->hasFlags(GTreeEntry::kOpen))
        {
            parent->setFlags(GTreeEntry::kOpen, true);
            parent->invalidateCounts();
        }
    announce();
    return true;
}

bool GTreeInsertCommand::undoIt()
{
    if (!entry)
        return false;
    entry->addRef();
    if (!tree->removeEntry(entry))
    {
        entry->release();
        return false;
    }
    announce();
    return true;
}

bool GTreeInsertCommand::redoIt()
{
    if (!entry)
        return false;
    applyExpandableTest(tree, entry, parent);
    if (!parent->insertEntry(tree, entry, -1))
        return false;
    // The list took over the command's reference.
    tree->setModified(true);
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
    : GTreeCommand(tree, forceUndoable), entry(entry)
{
}

GTreeRemoveCommand::GTreeRemoveCommand(const GTreeRemoveCommand& other)
    : GTreeCommand(other), entry(other.entry), parent(other.parent)
{
    if (holdsEntry())
        entry->addRef();
}

GTreeRemoveCommand::~GTreeRemoveCommand()
{
    if (holdsEntry())
        entry->release();
}

bool GTreeRemoveCommand::holdsEntry()
{
    return entry && (getState() == kActionDone || getState() == kActionNotUndoable);
}

bool GTreeRemoveCommand::doIt()
{
    parent = entry ? entry->getParentEntry() : nullptr;
    if (!tree || !parent)
        return false;
    noteParent(parent);
    entry->addRef();
    if (!tree->removeEntry(entry))
    {
        entry->release();
        return false;
    }
    announce();
    return true;
}

bool GTreeRemoveCommand::undoIt()
{
    if (!entry || !parent)
        return false;
    applyExpandableTest(tree, entry, parent);
    if (!parent->insertEntry(tree, entry, -1))
        return false;
    // The list took over the command's reference.
    tree->setModified(true);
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
    : GTreeCommand(tree, forceUndoable), entry(entry), target(target)
{
}

bool GTreeMoveCommand::doIt()
{
    GTreeEntry* former = entry ? entry->getParentEntry() : nullptr;
    if (!tree || !former || !target)
        return false;
    noteParent(former);
    if (!tree->moveEntry(entry, target))
        return false;
    target = former;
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
    return GTreeCommand::matchesFilter(filter, mode) ||
           anyMatches(filter, {entry, entry ? entry->getDataObject() : nullptr, target,
                               target ? target->getDataObject() : nullptr});
}
