#pragma once

// GSelection: the objects selected in one editing viewer (GViewer). A
// container that knows its viewer, can hold back its change notifications
// while a bulk change runs, and tells the viewer after every change it
// delivered (the viewer's updateFrom with the selection and message 1).
//
// The kinds of selection derive from it; GTreeSelection is the one of the
// tree viewers.
//
// Main thread only, like the viewers.

#include "base/cmcontainer.h"

#include <cstdint>

class GSelection : public CmContainer
{
public:
    DECLARE_CMOBJECT_CLASS(GSelection, CmContainer)

    // State bits.
    static constexpr std::uint32_t kNotifies = 0x1;
    static constexpr std::uint32_t kDiscarded = 0x2;

    // The owner is the viewer (not counted); notifications on.
    explicit GSelection(CmObject* owner);
    GSelection(const GSelection& other);

    // A delivered change is passed on to the owner.
    void afterUpdate() override;
    // Selections are not addressed by index.
    bool removeAt(std::int32_t) override { return false; }

    // An iterator over what the selection holds itself (for a tree
    // selection: its entries), where newIterator may hand out the objects
    // they stand for. The caller deletes it.
    virtual CmIterator* newEntryIterator() const { return newIterator(); }
    // A bit mask compared with the kinds of selection a tool works on.
    virtual std::int32_t getKind() const = 0;
    // Turning notifications back on sends one change at once; turning them
    // off sends nothing; setting the state it has does nothing.
    virtual void setNotify(bool enabled);
    virtual void markDiscarded() { state |= kDiscarded; }

    bool notifies() const { return (state & kNotifies) != 0; }
    bool isDiscarded() const { return (state & kDiscarded) != 0; }
    CmObject* getOwner() const { return owner; }

protected:
    // A change, deferred to idle while notifications are on.
    void announceChange();

private:
    CmObject* owner; // not counted
    std::uint32_t state = kNotifies;
};
