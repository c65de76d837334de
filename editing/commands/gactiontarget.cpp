#include "editing/commands/gactiontarget.h"

#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessorbase.h"
#include "platform/win32.h"

MetaClass GActionTarget::metaClassRecord("GActionTarget", nullptr, nullptr, &CmObject::metaClassRecord);

std::int32_t GActionTarget::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IAction::iid)
    {
        addRef();
        *obj = static_cast<IAction*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

bool GActionTarget::execute(std::int32_t type)
{
    bool succeeded = false;
    std::int32_t next = kActionFailed;
    switch (type)
    {
    case kDo:
        succeeded = doIt();
        next = state == kActionNotUndoable ? kActionNotUndoable : kActionDone;
        break;
    case kUndo:
        succeeded = undoIt();
        next = kActionUndone;
        break;
    case kRedo:
        succeeded = redoIt();
        next = kActionDone;
        break;
    default:
        break;
    }
    setState(succeeded ? next : kActionFailed);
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
    action->release();
    return performed;
}
