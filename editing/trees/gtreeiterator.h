#pragma once

// GTreeIterator: the one walk over a tree (GTree). Depth first, parent
// before sub-entries, siblings in list order, with a stack of the parents
// being walked instead of recursion; the flags choose which entries are
// visited and into which the walk descends. The tree's searches and counts,
// its bulk operations and the viewers' row walks go through it.
//
// A plain value made on the stack. It stays valid while the structure does
// not change under the entries it holds (the current entry and the parent
// stack); an operation may change the entry it stands on before stepping
// on.

#include <cstdint>
#include <vector>

class GTree;
class GTreeEntry;

class GTreeIterator
{
public:
    // Walk flags.
    static constexpr std::int32_t kRootWalk = 0x01;       // no effect on the walk
    static constexpr std::int32_t kOnlyExpandable = 0x02; // visit only expandable entries
    static constexpr std::int32_t kOnlyWithData = 0x04;   // visit only entries with a data object
    static constexpr std::int32_t kDescend = 0x08;        // into sub-entries; else one level
    static constexpr std::int32_t kOnlyOpen = 0x10;       // descend only into open entries
    // Visit only what the informer shows (isEntryShown), and do not descend
    // into what is not visited.
    static constexpr std::int32_t kAskInformer = 0x20;

    // From the tree's root, which is the first candidate.
    GTreeIterator(GTree* tree, std::int32_t flags);
    // Below the start entry, which is not visited itself.
    GTreeIterator(GTree* tree, GTreeEntry* start, std::int32_t flags);

    // Position on the first (last) visited entry; answer it.
    GTreeEntry* first();
    GTreeEntry* last();
    // Answer the current entry and move to the next (previous) visited one;
    // null when the walk was over.
    GTreeEntry* next();
    GTreeEntry* previous();
    // As next, but the walk passes over the sub-entries of the current
    // entry.
    GTreeEntry* nextSkippingBelow();

    bool done() const { return currentEntry == nullptr; }
    GTreeEntry* current() const { return currentEntry; }
    // The number of parents on the stack (0 on the first level).
    std::int32_t getDepth() const { return static_cast<std::int32_t>(parents.size()); }

private:
    bool visits(GTreeEntry* entry) const;
    GTreeEntry* stepForward(GTreeEntry* entry);
    // The next sibling, climbing out of finished parents; null at the end.
    GTreeEntry* stepOver(GTreeEntry* entry);
    GTreeEntry* stepBackward(GTreeEntry* entry);
    // The last entry below (or the entry itself) that the walk reaches,
    // pushing the entries passed on the way.
    GTreeEntry* deepestLast(GTreeEntry* entry);

    GTreeEntry* currentEntry = nullptr;
    GTree* tree;
    std::int32_t flags;
    std::vector<GTreeEntry*> parents;
    GTreeEntry* start;
    bool belowStart;
};
