#pragma once

// GActionTarget: the base of every undoable operation object. An action
// carries its targets through their IAction face; subclasses supply doIt,
// undoIt and redoIt and keep whatever they need to undo and redo.

#include "base/cmobject.h"
#include "editing/commands/iaction.h"

class GActionProcessorBase;

class GActionTarget : public CmObject, public IAction
{
public:
    DECLARE_CMOBJECT_CLASS(GActionTarget, CmObject)

    GActionTarget() = default;
    GActionTarget(const GActionTarget& other) = default;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    virtual bool doIt() = 0;
    virtual bool undoIt() = 0;
    virtual bool redoIt() = 0;
    // A target that cannot be undone sets kActionNotUndoable before or while
    // doing; execute keeps that state.
    virtual void setState(std::int32_t newState) { state = newState; }

    // Carries this target out as an action of its own through the
    // processor, else the default one; false without either, or when it was
    // not carried out.
    bool performObjectAction(const char16_t* title, GActionProcessorBase* processor = nullptr);

    // IAction
    bool execute(std::int32_t type) override;
    std::int32_t getState() override { return state; }
    bool getDescription(String&) override { return false; }
    bool mergeWith(IAction*) override { return false; }
    bool matchesFilter(IActionFilter* filter, std::int32_t mode) override;

private:
    std::int32_t state = kActionNew;
};
