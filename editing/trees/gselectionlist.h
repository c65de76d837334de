#pragma once

// GSelectionList: the selection a plain editing viewer (GViewer) makes for
// itself. It lists the selected objects in the order added, without holding
// them: whoever selects an object keeps it alive while it is selected. An
// object is listed once, whatever the notification state.
//
// Main thread only, like the viewers.

#include "base/cmlinkedlist.h"
#include "editing/trees/gselection.h"

class GSelectionList : public GSelection
{
public:
    DECLARE_CMOBJECT_CLASS(GSelectionList, GSelection)

    static constexpr std::int32_t kKind = 1;

    explicit GSelectionList(CmObject* owner = nullptr);
    // The same objects, in the same order.
    GSelectionList(const GSelectionList& other);
    CmObject* clone() const override { return new GSelectionList(*this); }

    // False for null and for an object already listed.
    bool add(CmObject* object) override;
    bool remove(CmObject* object) override;
    bool removeCurrent(CmIterator& iterator) override;
    // Announces a change even when it was empty already.
    void removeAll() override;
    // That very object is listed.
    bool containsEqual(const CmObject* object) const override { return objects.contains(object); }
    bool contains(const CmObject* object) const override { return objects.contains(object); }
    CmIterator* newIterator() const override { return objects.newIterator(); }
    std::int32_t getKind() const override { return kKind; }

private:
    CmLinkedList objects; // not owning, not counted
};
