/*
 * Passes delivered changes on to the owner and, while notifications are off, drops announced ones.
 */
#include "editing/trees/gselection.h"

MetaClass GSelection::metaClassRecord("GSelection", nullptr, nullptr, &CmContainer::metaClassRecord);

GSelection::GSelection(CmObject* owner) : owner(owner) {}

GSelection::GSelection(const GSelection& other) : CmContainer(other), owner(other.owner), state(other.state)
{
}

void GSelection::afterUpdate()
{
    if (owner)
        owner->updateFrom(this, 1);
}

void GSelection::setNotify(bool enabled)
{
    if (enabled == notifies())
        return;
    if (!enabled)
    {
        state &= ~kNotifies;
        return;
    }
    // Stands for everything dropped in the meantime; ten additions made while off reach the owner
    // as one change.
    state |= kNotifies;
    changed(1);
}

void GSelection::announceChange()
{
    if (notifies())
        deferChanged(1);
}
