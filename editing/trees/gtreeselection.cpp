/*
 * Keeps the selected tree entries in a linked list and tells of each change to it. Every method
 * that changes the list first brings storageSize, which it shares with the base, in step with the
 * list's count, and only then calls announceChange, so a listener reads the right count. Iteration
 * from outside goes through StandInIterator, which turns each entry into its data object or the
 * informer's answer for it.
 */
#include "editing/trees/gtreeselection.h"

#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeviewerbase.h"

#include <memory>

MetaClass GTreeSelection::metaClassRecord("GTreeSelection", nullptr, nullptr, &GSelection::metaClassRecord);

namespace
{
// Walks the selected entries and answers, for each, the object it stands
// for.
class StandInIterator : public CmIterator
{
public:
    // Owns the entry iterator it wraps; the informer is only borrowed and may be null.
    StandInIterator(CmIterator* entries, GTreeInformer* informer) : entries(entries), informer(informer) {}

    bool isDone() const override { return entries->isDone(); }
    CmObject* next() override { return standIn(entries->next()); }
    CmObject* previous() override { return standIn(entries->previous()); }
    CmObject* current() const override { return standIn(entries->current()); }
    void first() override { entries->first(); }
    void last() override { entries->last(); }

private:
    CmObject* standIn(CmObject* object) const
    {
        auto* entry = static_cast<GTreeEntry*>(object);
        // An entry without a data object stands for itself, and a null from an iterator at its end
        // passes through as null.
        if (!entry || !entry->getDataObject())
            return entry;
        CmObject* data = entry->getDataObject();
        if (informer)
            if (CmObject* answer = informer->getObjectFor(data))
                return answer;
        return data;
    }

    std::unique_ptr<CmIterator> entries;
    GTreeInformer* informer;
};
} // namespace

GTreeSelection::GTreeSelection(CmObject* owner) : GSelection(owner)
{
    entries.setOwnership(CmContainer::kSharing);
}

GTreeSelection::GTreeSelection(const GTreeSelection& other) : GSelection(other)
{
    entries.setOwnership(CmContainer::kSharing);
    entries.addAll(other.entries);
    storageSize = entries.count();
}

bool GTreeSelection::add(CmObject* entry)
{
    if (!dynamic_cast<GTreeEntry*>(entry))
        return false;
    // The duplicate test walks the list, so adding n entries with it costs about n*n/2
    // comparisons; bulk callers switch notifications off to skip it.
    if (notifies() && entries.contains(entry))
        return false;
    if (!entries.append(entry))
        return false;
    storageSize = entries.count();
    announceChange();
    return true;
}

bool GTreeSelection::remove(CmObject* entry)
{
    if (!entries.unlink(entry))
        return false;
    storageSize = entries.count();
    announceChange();
    return true;
}

std::int32_t GTreeSelection::removeWhere(const std::function<bool(const GTreeEntry*)>& leaves)
{
    // The staying list holds its own references, so those entries survive the removeAll below.
    // With five selected and two leaving, it holds three and the answer is 2.
    CmLinkedList staying;
    staying.setOwnership(CmContainer::kSharing);
    std::unique_ptr<CmIterator> it(entries.newIterator());
    while (!it->isDone())
    {
        CmObject* entry = it->next();
        if (!leaves(static_cast<const GTreeEntry*>(entry)))
            staying.append(entry);
    }
    const std::int32_t removed = entries.count() - staying.count();
    if (removed == 0)
        return 0;
    entries.removeAll();
    entries.appendAll(staying);
    storageSize = entries.count();
    announceChange();
    return removed;
}

bool GTreeSelection::removeCurrent(CmIterator& iterator)
{
    CmObject* current = iterator.current();
    if (!current)
        return false;
    // Steps on before the removal, so that the iterator doesn't stand on the node being unlinked.
    iterator.next();
    return remove(current);
}

void GTreeSelection::removeAll()
{
    if (storageSize <= 0)
        return;
    entries.removeAll();
    storageSize = 0;
    announceChange();
}

bool GTreeSelection::containsEqual(const CmObject* object) const
{
    std::unique_ptr<CmIterator> it(entries.newIterator());
    while (!it->isDone())
    {
        auto* entry = static_cast<GTreeEntry*>(it->next());
        // The null test on object keeps an entry without a data object from matching a null
        // argument.
        if (entry == object || (object && entry->getDataObject() == object))
            return true;
    }
    return false;
}

CmIterator* GTreeSelection::newIterator() const
{
    // An owner that is no tree viewer gives no informer; the iterator then answers the plain data
    // objects.
    auto* viewer = dynamic_cast<GTreeViewerBase*>(getOwner());
    return new StandInIterator(entries.newIterator(), viewer ? viewer->getInformer() : nullptr);
}

GTreeEntry* GTreeSelection::firstAdded() const
{
    return static_cast<GTreeEntry*>(entries.at(0));
}

GTreeEntry* GTreeSelection::lastAdded() const
{
    return static_cast<GTreeEntry*>(entries.at(entries.count() - 1));
}
