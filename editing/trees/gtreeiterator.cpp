/*
 * Walks a tree entry by entry, holding the current entry and a stack of the parents above it. The
 * public moves let stepForward, stepOver or stepBackward go one place at a time until visits
 * accepts an entry or the walk runs out. Descents push a parent and climbs pop it, which is how
 * the walk finds its way back up. The constructors already stand on the first visited entry.
 */
#include "editing/trees/gtreeiterator.h"

#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"

GTreeIterator::GTreeIterator(GTree* tree, std::int32_t flags)
    : tree(tree), flags(flags), start(tree ? tree->getRoot() : nullptr), belowStart(false)
{
    first();
}

GTreeIterator::GTreeIterator(GTree* tree, GTreeEntry* start, std::int32_t flags)
    : tree(tree), flags(flags), start(start), belowStart(true)
{
    first();
}

bool GTreeIterator::visits(GTreeEntry* entry) const
{
    if (flags & kAskInformer)
    {
        // Without a tree or an informer this test is passed.
        GTreeInformer* informer = tree ? tree->getInformer() : nullptr;
        if (informer && !informer->isEntryShown(entry))
            return false;
    }
    if ((flags & kOnlyExpandable) && !entry->hasFlags(GTreeEntry::kExpandable))
        return false;
    return !(flags & kOnlyWithData) || entry->getDataObject() != nullptr;
}

GTreeEntry* GTreeIterator::stepForward(GTreeEntry* entry)
{
    // Under kAskInformer a refused entry hides its sub-entries too. Without it, an entry refused
    // for having no data object can still be descended into.
    if (entry->hasLoadedSubEntries() && (flags & kDescend) && (!(flags & kAskInformer) || visits(entry)) &&
        (!(flags & kOnlyOpen) || entry->hasFlags(GTreeEntry::kOpen)))
    {
        parents.push_back(entry);
        return entry->getFirstSubEntry();
    }
    return stepOver(entry);
}

GTreeEntry* GTreeIterator::stepOver(GTreeEntry* entry)
{
    // The start entry and the root have no siblings in this walk.
    GTreeEntry* at = entry;
    // With A holding a1 and a2, and B after A, leaving a2 finds no sibling, pops A and answers B.
    while (at == start || !at->getNextSibling())
    {
        if (parents.empty())
            return nullptr;
        at = parents.back();
        parents.pop_back();
    }
    return at->getNextSibling();
}

GTreeEntry* GTreeIterator::deepestLast(GTreeEntry* entry)
{
    while (entry->hasLoadedSubEntries() && (!(flags & kOnlyOpen) || entry->hasFlags(GTreeEntry::kOpen)))
    {
        parents.push_back(entry);
        entry = entry->getLastSubEntry();
    }
    return entry;
}

GTreeEntry* GTreeIterator::stepBackward(GTreeEntry* entry)
{
    // Backwards, a parent comes after everything below it: a previous sibling is entered at its
    // deepest last entry, and the parent follows once no previous sibling is left.
    if (entry != start)
        if (GTreeEntry* previousSibling = entry->getPreviousSibling())
        {
            if ((flags & kDescend) && previousSibling->hasLoadedSubEntries())
                return deepestLast(previousSibling);
            return previousSibling;
        }
    if (parents.empty())
        return nullptr;
    GTreeEntry* parent = parents.back();
    parents.pop_back();
    return parent;
}

GTreeEntry* GTreeIterator::first()
{
    parents.clear();
    GTreeEntry* at = start && belowStart ? start->getFirstSubEntry() : start;
    while (at && !visits(at))
        at = stepForward(at);
    currentEntry = at;
    return at;
}

GTreeEntry* GTreeIterator::last()
{
    parents.clear();
    GTreeEntry* at = start && belowStart ? start->getLastSubEntry() : start;
    // Without kDescend the walk stays on the first level, backwards too.
    if (at && (flags & kDescend))
        at = deepestLast(at);
    while (at && !visits(at))
        at = stepBackward(at);
    currentEntry = at;
    return at;
}

GTreeEntry* GTreeIterator::next()
{
    // The caller gets the entry stood on before the step; the walk has already moved on.
    GTreeEntry* answer = currentEntry;
    if (answer)
    {
        GTreeEntry* at = stepForward(answer);
        while (at && !visits(at))
            at = stepForward(at);
        currentEntry = at;
    }
    return answer;
}

GTreeEntry* GTreeIterator::previous()
{
    GTreeEntry* answer = currentEntry;
    if (answer)
    {
        GTreeEntry* at = stepBackward(answer);
        while (at && !visits(at))
            at = stepBackward(at);
        currentEntry = at;
    }
    return answer;
}

GTreeEntry* GTreeIterator::nextSkippingBelow()
{
    GTreeEntry* was = currentEntry;
    if (!was)
        return nullptr;
    // Only the current entry's sub-entries are skipped; refused candidates after it may still be
    // descended into.
    GTreeEntry* at = stepOver(was);
    while (at && !visits(at))
        at = stepForward(at);
    currentEntry = at;
    return was;
}
