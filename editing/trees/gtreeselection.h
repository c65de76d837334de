#pragma once

// GTreeSelection: the selection of the tree viewers. It keeps the selected
// tree entries (GTreeEntry) in the order they were added. It holds a
// reference to each, so that an entry removed from the tree stays a valid
// object until the viewer's change handling empties the selection. The
// first entry added is the anchor of range selection, the last one its
// moving end.
//
// newIterator hands out what each entry stands for (the entry itself when
// it carries no data object, else what the tree viewer's informer makes of
// the data object); newEntryIterator hands out the entries.
//
// Main thread only, like the viewers.

#include "base/cmlinkedlist.h"
#include "editing/trees/gselection.h"

#include <functional>

class GTreeEntry;

class GTreeSelection : public GSelection
{
public:
    DECLARE_CMOBJECT_CLASS(GTreeSelection, GSelection)

    static constexpr std::int32_t kKind = 1;

    explicit GTreeSelection(CmObject* owner = nullptr);
    // The same entries, in the same order.
    GTreeSelection(const GTreeSelection& other);

    CmObject* clone() const override { return new GTreeSelection(*this); }

    // Refuses null and anything but a tree entry; while notifications are
    // on, also an entry already selected (callers that add with
    // notifications off add only entries they tested).
    bool add(CmObject* entry) override;
    bool remove(CmObject* entry) override;
    bool removeCurrent(CmIterator& iterator) override;
    void removeAll() override;
    // A selected entry that is the object or carries it as data object.
    bool containsEqual(const CmObject* object) const override;
    bool contains(const CmObject* entry) const override { return entries.contains(entry); }
    CmIterator* newIterator() const override;
    CmIterator* newEntryIterator() const override { return entries.newIterator(); }
    std::int32_t getKind() const override { return kKind; }

    // Removes every selected entry that `leaves` names in one walk and tells
    // of the change once; answers how many left. For bulk changes: remove
    // unlinks from a singly linked list, walking from its head each time.
    std::int32_t removeWhere(const std::function<bool(const GTreeEntry*)>& leaves);

    // The first and last entry added; null when empty.
    GTreeEntry* firstAdded() const;
    GTreeEntry* lastAdded() const;

private:
    CmLinkedList entries; // sharing: one reference per entry
};
