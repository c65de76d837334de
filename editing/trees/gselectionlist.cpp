/*
 * Keeps selected objects in a non-owning linked list, where each successful add or remove, and
 * every removeAll, first brings storageSize in line and then announces the change.
 */
#include "editing/trees/gselectionlist.h"

static FUnknown* createSelectionList()
{
    return static_cast<CmObject*>(new GSelectionList());
}

MetaClass GSelectionList::metaClassRecord("GSelectionList", createSelectionList, nullptr,
                                          &GSelection::metaClassRecord);

GSelectionList::GSelectionList(CmObject* owner) : GSelection(owner)
{
    // The list must not delete what it drops, since deselecting an object leaves it alive.
    objects.setOwnership(CmContainer::kNotOwning);
}

GSelectionList::GSelectionList(const GSelectionList& other) : GSelection(other)
{
    objects.setOwnership(CmContainer::kNotOwning);
    objects.addAll(other.objects);
    storageSize = objects.count();
}

bool GSelectionList::add(CmObject* object)
{
    if (!object || objects.contains(object) || !objects.append(object))
        return false;
    storageSize = objects.count();
    announceChange();
    return true;
}

bool GSelectionList::remove(CmObject* object)
{
    if (!objects.unlink(object))
        return false;
    storageSize = objects.count();
    announceChange();
    return true;
}

bool GSelectionList::removeCurrent(CmIterator& iterator)
{
    CmObject* current = iterator.current();
    if (!current)
        return false;
    // Steps past the object before it is unlinked, so the iterator does not stand on an entry that
    // is gone.
    iterator.next();
    return remove(current);
}

void GSelectionList::removeAll()
{
    objects.removeAll();
    storageSize = 0;
    announceChange();
}
