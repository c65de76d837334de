/*
 * Gives neutral answers to the questions a tree and its viewers ask, keeps the list of viewers,
 * and passes changes of an entry on to them. A change enters at updateEntry, which finds the
 * entry, reloads or re-sorts it, then sends a message to each listed viewer. The second class
 * hands questions to its own list of sub-informers: most go through anyInformer, which stops at
 * the first yes, while the sub-object and rename questions ask the whole list. Both lists are
 * walked by index until a null comes back, so neither may hold a null.
 */
#include "editing/trees/gtreeinformer.h"

#include "base/cmcontainer.h"
#include "base/fstring.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gviewer.h"
#include "editing/trees/gselection.h"

#include <memory>

GTreeInformer::GTreeInformer(GTree* tree, std::int32_t options) : tree(tree), options(options)
{
    // A null tree is allowed; the methods that use the tree test for it first.
    if (tree)
    {
        tree->addRef();
        if (!tree->getInformer())
            tree->setInformer(this);
    }
}

GTreeInformer::GTreeInformer() : options(kClickSelectsAlone) {}

// The copy does not call setInformer, so the tree goes on asking the informer it already had.
GTreeInformer::GTreeInformer(const GTreeInformer& other)
    : CmObject(other), tree(other.tree), dropTarget(other.dropTarget), options(other.options),
      appearance(other.appearance)
{
    // Balances the release in the destructor, which runs for copies too; without it the tree would
    // lose one reference too many.
    if (tree)
        tree->addRef();
    viewers.addAll(other.viewers);
}

GTreeInformer::~GTreeInformer()
{
    if (tree)
    {
        // Whichever informer of the tree goes, the tree is left without
        // one rather than with a pointer that may dangle.
        tree->setInformer(nullptr);
        // Comes last, since this may be the final reference to the tree.
        tree->release();
    }
}

bool GTreeInformer::getDisplayName(CmObject*, String&)
{
    return false;
}

bool GTreeInformer::renameObject(GTreeEntry*, const String&)
{
    return false;
}

std::int32_t GTreeInformer::getObjectIcon(CmObject*, bool, UBitmap*&)
{
    // The icon argument is left untouched, so a caller may read it only after an answer above 0.
    return 0;
}

bool GTreeInformer::getEntryIcon(GTreeEntry*, bool, UBitmap*& icon)
{
    icon = nullptr;
    return false;
}

bool GTreeInformer::handleKey(GTreeEntry*, UView*, const UKeyCode&)
{
    return false;
}

bool GTreeInformer::isExpandable(CmObject*, GTreeEntry*)
{
    return false;
}

bool GTreeInformer::isEntryShown(GTreeEntry*)
{
    return true;
}

bool GTreeInformer::getSubObjects(CmObject*, CmContainer&, std::int32_t&)
{
    return false;
}

bool GTreeInformer::getSubEntries(GTreeEntry*, CmContainer&, std::int32_t&)
{
    return false;
}

std::int32_t GTreeInformer::hasSubObjects(CmObject*, bool)
{
    // A plain informer cannot tell whether there are sub-objects; 0 would claim that there are
    // none.
    return -1;
}

bool GTreeInformer::prepareInsert(CmContainer&, GTreeEntry*)
{
    return false;
}

bool GTreeInformer::removeObjects(CmContainer&, CmObject*)
{
    return true;
}

bool GTreeInformer::moveObjects(CmContainer&, CmObject*, CmObject*)
{
    return true;
}

std::int32_t GTreeInformer::deleteEntries(CmContainer&)
{
    // Leaves the deletion to the viewer, so an override that has deleted the entries itself must
    // answer 1.
    return 0;
}

bool GTreeInformer::moveEntries(CmContainer&, GTreeEntry*)
{
    return false;
}

bool GTreeInformer::copyEntries(CmContainer&, GTreeEntry*)
{
    return false;
}

std::int32_t GTreeInformer::insertObjects(CmContainer&, GTreeEntry*, CmObject*)
{
    return 0;
}

bool GTreeInformer::convertObjects(CmContainer& in, CmContainer& out)
{
    // Hands on the same pointers in their order. The loop takes a null as the end of the list.
    std::unique_ptr<CmIterator> it(in.newIterator());
    while (CmObject* object = it->next())
        out.add(object);
    return true;
}

bool GTreeInformer::acceptsObject(CmObject*, CmObject*)
{
    // An override must cope with a null object, because the first question comes without one.
    return true;
}

bool GTreeInformer::canRemove(CmObject*, bool)
{
    return true;
}

bool GTreeInformer::canRename(CmObject*)
{
    return true;
}

bool GTreeInformer::blocksToggle(GTreeEntry*)
{
    return false;
}

std::int32_t GTreeInformer::compareEntries(GTreeEntry* a, GTreeEntry* b)
{
    // Folders are settled before any name is fetched: a folder "zeta" against a plain entry
    // "alpha" gives -1, while two folders or two plain entries go on to their names. Neither entry
    // may be null.
    const bool aFolder = a->hasSubEntries();
    if (aFolder != b->hasSubEntries())
        return aFolder ? -1 : 1;
    // A name stays empty when its entry has no data object. getDisplayName is virtual, so
    // overriding it changes the sort order as well.
    String aName;
    String bName;
    if (a->getDataObject())
        getDisplayName(a->getDataObject(), aName);
    if (b->getDataObject())
        getDisplayName(b->getDataObject(), bName);
    return aName.compare(0, bName, -1, true);
}

std::int32_t GTreeInformer::getFocusKey(GTreeEntry*)
{
    return 0;
}

GTreeEntry* GTreeInformer::findEntryByKey(GTreeEntry*, std::int32_t)
{
    return nullptr;
}

void GTreeInformer::mouseOverEntry(GTreeEntry*, std::int32_t, std::int32_t) {}

void GTreeInformer::selectionChanged(CmObject*) {}

bool GTreeInformer::drawCell(GTreeEntry*, UDrawDevice&, const Rect&, std::int32_t, std::int32_t)
{
    return false;
}

bool GTreeInformer::setupColumns(CmObject*, UColumnList&, std::int32_t)
{
    return false;
}

bool GTreeInformer::isColumnSelectable(std::int32_t)
{
    return true;
}

bool GTreeInformer::editCell(GTreeEntry*, const Rect&, std::int32_t, UView*, std::int32_t)
{
    return false;
}

bool GTreeInformer::cellEdited(GTreeEntry*, std::int32_t, UValue*, const Rect*)
{
    return false;
}

void GTreeInformer::saveSelection(CmContainer&, CmContainer&) {}

void GTreeInformer::restoreSelection(GTreeEntry*, CmContainer&, CmContainer&) {}

bool GTreeInformer::collectSelection(CmContainer& container, bool objectsMode, CmObject* viewer)
{
    const std::int32_t before = container.count();
    for (std::int32_t i = 0; CmObject* shown = getViewer(i); ++i)
    {
        // A given viewer contributes only if it is in the list; the others are passed over.
        if (viewer && shown != viewer)
            continue;
        auto* asViewer = dynamic_cast<GViewer*>(shown);
        GSelection* selection = asViewer ? asViewer->getSelection() : nullptr;
        if (!selection || selection->isEmpty())
            continue;
        std::unique_ptr<CmIterator> it(objectsMode ? selection->newIterator() : selection->newEntryIterator());
        while (!it->isDone())
        {
            CmObject* object = it->next();
            // The contains test also covers what the caller had put in beforehand. With 2 objects
            // in the container and 3 distinct ones selected, one of them already there, the count
            // goes from 2 to 4 and the answer is true.
            if (!object || (objectsMode && dynamic_cast<GTreeEntry*>(object)) || container.contains(object))
                continue;
            container.add(object);
        }
    }
    return container.count() > before;
}

void GTreeInformer::addViewer(CmObject* viewer)
{
    // A null would end the loops over getViewer early, and a viewer listed twice would get each
    // update message twice.
    if (viewer && !viewers.contains(viewer))
        viewers.add(viewer);
}

void GTreeInformer::removeViewer(CmObject* viewer)
{
    std::unique_ptr<CmIterator> it(viewers.newIterator());
    it->moveTo(viewer);
    // Reached only when moveTo found the viewer, so removing one that never joined does nothing.
    if (!it->isDone())
        viewers.removeCurrent(*it);
}

CmObject* GTreeInformer::getViewer(std::int32_t index) const
{
    return viewers.at(index);
}

void GTreeInformer::updateEntry(CmObject* objectOrEntry, bool redraw, bool reload)
{
    if (!objectOrEntry || !tree)
        return;
    // An entry is taken as it is; any other object is looked up in the tree as a data object.
    auto* entry = dynamic_cast<GTreeEntry*>(objectOrEntry);
    if (!entry)
        entry = tree->findEntry(objectOrEntry);
    if (!entry)
        return;
    // The viewers may drop their last hold on entries while they are told.
    entry->addRef();
    // A reload asked for an entry that is not loaded takes the sorting branch instead, yet the
    // message further down still carries kUpdateReload.
    if (reload && entry->hasFlags(GTreeEntry::kLoaded))
    {
        // The viewers get message 0 while the old sub-entries are still in place, so this round
        // must come before reloadEntry. kReloading marks just this round.
        entry->setFlags(GTreeEntry::kReloading, true);
        for (std::int32_t i = 0; CmObject* viewer = getViewer(i); ++i)
            viewer->updateFrom(entry, 0);
        entry->setFlags(GTreeEntry::kReloading, false);
        tree->reloadEntry(entry);
        // A root found closed after its reload is opened, provided some viewer shows the tree.
        if (entry == tree->getRoot() && !entry->hasFlags(GTreeEntry::kOpen) && countViewers() > 0)
            tree->openEntry(entry, true);
    }
    else if (tree->getFlags() & GTree::kSortsEntries)
    {
        GTreeEntry* parent = entry->getParentEntry();
        if (parent && parent->hasFlags(GTreeEntry::kSorted))
        {
            // Whether the entry moved is judged by its neighbours. Among A, B, C in name order,
            // renaming B to D gives A, C, D: the next sibling changes from C to null and
            // kMovedPlace is set. Renaming B to Bb keeps both neighbours, so the flag stays off.
            GTreeEntry* nextBefore = entry->getNextSibling();
            GTreeEntry* previousBefore = entry->getPreviousSibling();
            parent->resort(tree, entry);
            if (entry->getNextSibling() != nextBefore || entry->getPreviousSibling() != previousBefore)
                entry->setFlags(GTreeEntry::kMovedPlace, true);
        }
    }
    // Both requests together give 0x200 | 0x100 = 0x300.
    const std::int32_t message = (reload ? kUpdateReload : 0) | (redraw ? kUpdateRedraw : 0);
    for (std::int32_t i = 0; CmObject* viewer = getViewer(i); ++i)
        viewer->updateFrom(entry, message);
    // Cleared only after the round, so that viewers can read the flag while they handle the
    // message.
    entry->setFlags(GTreeEntry::kMovedPlace, false);
    entry->release();
}

CmObject* GTreeInformer::findParentObject(CmObject* object, const char* className)
{
    if (!tree)
        return nullptr;
    // The search starts at the parent, so the object's own entry is never the answer.
    GTreeEntry* parent = tree->findParentEntry(object);
    return parent ? GTreeEntry::findParentObject(parent, className) : nullptr;
}

// ---- GTreeObjectsInformer ----

GTreeObjectsInformer::GTreeObjectsInformer(GTree* tree, std::int32_t options) : GTreeInformer(tree, options)
{
    // Set before anything is added, so that the list gives back the references addInformer takes
    // over.
    informers.setOwnership(CmContainer::kOwning);
}

GTreeObjectsInformer::GTreeObjectsInformer()
{
    informers.setOwnership(CmContainer::kOwning);
}

GTreeObjectsInformer::GTreeObjectsInformer(const GTreeObjectsInformer& other) : GTreeInformer(other)
{
    informers.setOwnership(CmContainer::kOwning);
    // The extra reference lets the original and the copy each release the shared sub-informers.
    informers.addAllRetained(other.informers, true);
}

GTreeObjectsInformer::~GTreeObjectsInformer()
{
    // Runs before the base destructor, so the sub-informers are let go while this informer still
    // holds its tree.
    informers.removeAll();
}

bool GTreeObjectsInformer::addInformer(GTreeInformer* informer)
{
    return informer && informers.add(informer);
}

namespace
{
// Calls ask for each sub-informer in order until it answers true.
template <class Ask> bool anyInformer(const CmLinkedList& informers, Ask ask)
{
    // The cast relies on addInformer accepting nothing but GTreeInformer pointers. List order is
    // priority: an earlier sub-informer that answers true keeps later ones from being asked.
    for (std::int32_t i = 0; CmObject* item = informers.at(i); ++i)
        if (ask(static_cast<GTreeInformer*>(item)))
            return true;
    return false;
}
} // namespace

bool GTreeObjectsInformer::getDisplayName(CmObject* dataObject, String& out)
{
    return dataObject && anyInformer(informers, [&](GTreeInformer* informer)
                                     { return informer->getDisplayName(dataObject, out); });
}

bool GTreeObjectsInformer::renameObject(GTreeEntry* entry, const String& text)
{
    return entry && anyInformer(informers,
                                [&](GTreeInformer* informer) { return informer->renameObject(entry, text); });
}

std::int32_t GTreeObjectsInformer::getObjectIcon(CmObject* dataObject, bool open, UBitmap*& icon)
{
    // Answers of -1, 0 and 2 stop at 2, with the icon from that sub-informer. Answers of -1 and 0
    // alone end as 0, which sends the caller on to getEntryIcon.
    std::int32_t answer = 0;
    if (dataObject)
        anyInformer(informers, [&](GTreeInformer* informer)
                    { return (answer = informer->getObjectIcon(dataObject, open, icon)) > 0; });
    return answer > 0 ? answer : 0;
}

bool GTreeObjectsInformer::getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& icon)
{
    icon = nullptr;
    if (entry && anyInformer(informers, [&](GTreeInformer* informer)
                             { return informer->getEntryIcon(entry, open, icon); }))
        return true;
    // Drops whatever a sub-informer may have written to icon before answering false.
    icon = nullptr;
    return false;
}

bool GTreeObjectsInformer::drawCell(GTreeEntry* entry, UDrawDevice& port, const Rect& rect, std::int32_t column,
                                    std::int32_t row)
{
    return entry && anyInformer(informers, [&](GTreeInformer* informer)
                                { return informer->drawCell(entry, port, rect, column, row); });
}

bool GTreeObjectsInformer::setupColumns(CmObject* objectOrEntry, UColumnList& columns, std::int32_t mode)
{
    // No null test here, because a null object stands for a viewer's first set-up.
    return anyInformer(informers, [&](GTreeInformer* informer)
                       { return informer->setupColumns(objectOrEntry, columns, mode); });
}

bool GTreeObjectsInformer::editCell(GTreeEntry* entry, const Rect& rect, std::int32_t column, UView* viewer,
                                    std::int32_t mode)
{
    return entry && viewer && anyInformer(informers, [&](GTreeInformer* informer)
                                          { return informer->editCell(entry, rect, column, viewer, mode); });
}

bool GTreeObjectsInformer::cellEdited(GTreeEntry* entry, std::int32_t column, UValue* value, const Rect* context)
{
    return entry && anyInformer(informers, [&](GTreeInformer* informer)
                                { return informer->cellEdited(entry, column, value, context); });
}

bool GTreeObjectsInformer::isExpandable(CmObject* dataObject, GTreeEntry* parentEntry)
{
    return dataObject && anyInformer(informers, [&](GTreeInformer* informer)
                                     { return informer->isExpandable(dataObject, parentEntry); });
}

bool GTreeObjectsInformer::isEntryShown(GTreeEntry* entry)
{
    if (entry)
        anyInformer(informers, [&](GTreeInformer* informer) { return informer->isEntryShown(entry); });
    return true;
}

bool GTreeObjectsInformer::getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags)
{
    if (!dataObject)
        return false;
    // Does not stop at the first yes, since several sub-informers may each add sub-objects to the
    // same entry. They share outFlags too, so a flag set by one applies to the whole list.
    bool any = false;
    for (std::int32_t i = 0; CmObject* item = informers.at(i); ++i)
        if (static_cast<GTreeInformer*>(item)->getSubObjects(dataObject, list, outFlags))
            any = true;
    return any;
}

std::int32_t GTreeObjectsInformer::hasSubObjects(CmObject* dataObject, bool onlyExpandable)
{
    if (!dataObject)
        return 0;
    bool any = false;
    // An unknown answer counts as no: -1 and 0 give 0, while -1 and 1 give 1.
    for (std::int32_t i = 0; CmObject* item = informers.at(i); ++i)
        if (static_cast<GTreeInformer*>(item)->hasSubObjects(dataObject, onlyExpandable) > 0)
            any = true;
    return any ? 1 : 0;
}

bool GTreeObjectsInformer::canRename(CmObject* dataObject)
{
    if (!dataObject)
        return false;
    // One yes is enough, and the base default is yes, so a sub-informer that does not override
    // canRename allows renaming for every object. With no sub-informers the answer is false.
    bool any = false;
    for (std::int32_t i = 0; CmObject* item = informers.at(i); ++i)
        if (static_cast<GTreeInformer*>(item)->canRename(dataObject))
            any = true;
    return any;
}
