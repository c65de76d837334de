/*
 * Presents the part of a target processor's history that a filter accepts, while the history
 * itself stays in the target. Undo and redo first look up the nearest matching action in the
 * target, then ask the target to undo or redo exactly that action. Other requests are passed on to
 * the target. As a dependent of the target, the object repeats its change messages to its own
 * dependents.
 */
#include "editing/commands/gfilteredactionprocessor.h"

#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"

MetaClass GFilteredActionProcessor::metaClassRecord("GFilteredActionProcessor",
                                                    createObject<GFilteredActionProcessor>, nullptr,
                                                    &GActionProcessorBase::metaClassRecord);

GFilteredActionProcessor::GFilteredActionProcessor(GActionProcessor* target, IActionFilter* filter)
    : target(target), filter(filter)
{
    if (target)
    {
        target->addRef();
        target->addDependent(this);
    }
}

GFilteredActionProcessor::~GFilteredActionProcessor()
{
    // Leaves the dependents before giving up the reference, since the release may destroy the
    // target.
    if (target)
    {
        target->removeDependent(this);
        target->release();
    }
}

bool GFilteredActionProcessor::execute(GAction* action)
{
    return target ? target->execute(action) : false;
}

GAction* GFilteredActionProcessor::getUndoAction()
{
    // Both pointers are needed: without a filter the answer is null, not the target's own next
    // action.
    return target && filter ? target->findUndo(filter.get(), true) : nullptr;
}

GAction* GFilteredActionProcessor::getRedoAction()
{
    return target && filter ? target->findRedo(filter.get(), true) : nullptr;
}

bool GFilteredActionProcessor::undo()
{
    if (!target || isSuspended())
        return false;
    return target->undoAction(getUndoAction());
}

bool GFilteredActionProcessor::redo()
{
    if (!target || isSuspended())
        return false;
    return target->redoAction(getRedoAction());
}

GAction* GFilteredActionProcessor::findAction(IActionFilter* searched)
{
    return target ? target->findAction(searched) : nullptr;
}

bool GFilteredActionProcessor::clearHistory()
{
    if (!target)
        return false;
    const bool cleared = target->clearHistory();
    changed(kChangeCleared);
    return cleared;
}

bool GFilteredActionProcessor::removeAction(GAction* action)
{
    return target ? target->removeAction(action) : false;
}

bool GFilteredActionProcessor::removeMatchingActions(IActionFilter* searched)
{
    return target ? target->removeMatchingActions(searched) : false;
}

void GFilteredActionProcessor::setSuspended(bool suspend)
{
    if (target)
        target->setSuspended(suspend);
}

bool GFilteredActionProcessor::isSuspended() const
{
    // Without a target the processor counts as suspended, so undo and redo refuse.
    return target ? target->isSuspended() : true;
}

void GFilteredActionProcessor::updateFrom(CmObject* changedObject, std::int32_t message)
{
    if (target && changedObject == target)
        changed(message);
}
