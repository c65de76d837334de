/*
 * Carries out a do, undo or redo request through the target's own doIt, undoIt or redoIt and
 * records the outcome as its state. A single target can also be wrapped in an action and handed to
 * a processor.
 */
#include "editing/commands/gactiontarget.h"

#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessorbase.h"
#include "platform/win32.h"

MetaClass GActionTarget::metaClassRecord("GActionTarget", nullptr, nullptr, &CmObject::metaClassRecord);

std::int32_t GActionTarget::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IAction::iid)
    {
        // The caller receives a reference of its own and has to release it.
        addRef();
        *obj = static_cast<IAction*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

bool GActionTarget::execute(std::int32_t type)
{
    // Undo and redo first: a walk through a long history comes here for
    // every action.
    bool succeeded;
    // In each branch the comma expression sets the new state only if the operation succeeded.
    if (type == kUndo)
        succeeded = undoIt() && (setState(kActionUndone), true);
    else if (type == kRedo)
        succeeded = redoIt() && (setState(kActionDone), true);
    else if (type == kDo)
        succeeded = doIt() && (setState(state == kActionNotUndoable ? kActionNotUndoable : kActionDone), true);
    else
        succeeded = false;
    // An unknown type ends here as well.
    if (!succeeded)
        setState(kActionFailed);
    return succeeded;
}

bool GActionTarget::matchesFilter(IActionFilter* filter, std::int32_t)
{
    return filter && filter->matches(this);
}

bool GActionTarget::performObjectAction(const char16_t* title, GActionProcessorBase* processor)
{
    if (!processor)
        processor = GActionProcessorBase::getDefault();
    if (!processor)
        return false;
    auto* action = new GAction;
    action->addObject(static_cast<IAction*>(this), true);
    const bool performed = processor->perform(action, title);
    // Gives back the reference from new, whether or not the action was performed.
    action->release();
    return performed;
}
