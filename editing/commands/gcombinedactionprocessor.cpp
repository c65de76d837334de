/*
 * Joins the histories of several action processors by remembering which member acted, not what it
 * did. A member reports each step to updateFrom, which pushes that member on a stack; undo and
 * redo then ask the member on top to walk its own history. They leave the stacks alone themselves:
 * these change when the member's notification comes back. A member must therefore be joined with
 * addProcessor before its steps count.
 */
#include "editing/commands/gcombinedactionprocessor.h"

#include "editing/commands/gaction.h"

#include <algorithm>

MetaClass GCombinedActionProcessor::metaClassRecord("GCombinedActionProcessor",
                                                    createObject<GCombinedActionProcessor>, nullptr,
                                                    &GActionProcessorBase::metaClassRecord);

GCombinedActionProcessor::~GCombinedActionProcessor()
{
    for (GActionProcessorBase* member : members)
    {
        // The dependency ends before the reference goes, since that release may be the last one.
        member->removeDependent(this);
        member->release();
    }
}

void GCombinedActionProcessor::addProcessor(GActionProcessorBase* member)
{
    // A member joined twice would be watched and walked twice, and this object as its own member
    // would make calls such as findAction recurse without end.
    if (!member || member == this || std::find(members.begin(), members.end(), member) != members.end())
        return;
    member->addRef();
    member->addDependent(this);
    members.push_back(member);
}

bool GCombinedActionProcessor::execute(GAction* action)
{
    if (mainProcessor)
        return mainProcessor->execute(action);
    // The default may be this very object; passing the action on would then call execute
    // endlessly, so false is answered.
    GActionProcessorBase* fallback = getDefault();
    return fallback && fallback != this ? fallback->execute(action) : false;
}

bool GCombinedActionProcessor::undo()
{
    return undoStack.empty() ? false : undoStack.back()->undo();
}

bool GCombinedActionProcessor::redo()
{
    return redoStack.empty() ? false : redoStack.back()->redo();
}

GAction* GCombinedActionProcessor::getUndoAction()
{
    return undoStack.empty() ? nullptr : undoStack.back()->getUndoAction();
}

GAction* GCombinedActionProcessor::getRedoAction()
{
    return redoStack.empty() ? nullptr : redoStack.back()->getRedoAction();
}

GAction* GCombinedActionProcessor::findAction(IActionFilter* filter)
{
    for (GActionProcessorBase* member : members)
        if (GAction* found = member->findAction(filter))
            return found;
    return nullptr;
}

bool GCombinedActionProcessor::clearHistory()
{
    for (GActionProcessorBase* member : members)
        member->clearHistory();
    undoStack.clear();
    redoStack.clear();
    changed(kChangeCleared);
    return true;
}

bool GCombinedActionProcessor::removeAction(GAction* action)
{
    return std::any_of(members.begin(), members.end(),
                       [action](GActionProcessorBase* member) { return member->removeAction(action); });
}

bool GCombinedActionProcessor::removeMatchingActions(IActionFilter* filter)
{
    bool removed = false;
    for (GActionProcessorBase* member : members)
        removed = member->removeMatchingActions(filter) || removed;
    return removed;
}

void GCombinedActionProcessor::setSuspended(bool suspend)
{
    for (GActionProcessorBase* member : members)
        member->setSuspended(suspend);
}

bool GCombinedActionProcessor::isSuspended() const
{
    return std::any_of(members.begin(), members.end(),
                       [](GActionProcessorBase* member) { return member->isSuspended(); });
}

void GCombinedActionProcessor::removeNewest(std::vector<GActionProcessorBase*>& stack,
                                            GActionProcessorBase* member)
{
    // Searches from the newest end. next(found).base() is the forward position of the same
    // element: in A B A, removing A finds index 2 and leaves A B.
    const auto found = std::find(stack.rbegin(), stack.rend(), member);
    if (found != stack.rend())
        stack.erase(std::next(found).base());
}

void GCombinedActionProcessor::updateFrom(CmObject* changedObject, std::int32_t message)
{
    auto* member = dynamic_cast<GActionProcessorBase*>(changedObject);
    if (!member || std::find(members.begin(), members.end(), member) == members.end())
        return;
    switch (message)
    {
    case kChangeRecorded:
        redoStack.clear();
        undoStack.push_back(member);
        break;
    case kChangeUndone:
        // With the undo stack A B, undoing B's step leaves A there and puts B on the redo stack.
        redoStack.push_back(member);
        removeNewest(undoStack, member);
        break;
    case kChangeRedone:
        undoStack.push_back(member);
        removeNewest(redoStack, member);
        break;
    case kChangeCleared:
        // A member stands in a stack once per step, so all its entries go, not just the newest.
        undoStack.erase(std::remove(undoStack.begin(), undoStack.end(), member), undoStack.end());
        redoStack.erase(std::remove(redoStack.begin(), redoStack.end(), member), redoStack.end());
        break;
    default:
        break;
    }
}
