#pragma once

// GFilteredActionProcessor: the part of another processor's history that a
// filter selects, for an editor that shows only its own actions. Undo and
// Redo take the nearest matching action on the undo, resp. redo, side of
// the target's history (stopping at a branch point); everything else goes
// to the target, and the target's notifications are sent on unchanged.
//
// Threads: main thread only.

#include "editing/commands/gactionprocessorbase.h"

#include <memory>

class GActionProcessor;

class GFilteredActionProcessor : public GActionProcessorBase
{
public:
    DECLARE_CMOBJECT_CLASS(GFilteredActionProcessor, GActionProcessorBase)

    // Takes a reference on the target and owns the filter. Either may be
    // null (the processor then refuses everything).
    GFilteredActionProcessor(GActionProcessor* target = nullptr, IActionFilter* filter = nullptr);
    ~GFilteredActionProcessor() override;

    bool execute(GAction* action) override;
    bool undo() override;
    bool redo() override;
    GAction* getUndoAction() override;
    GAction* getRedoAction() override;
    GAction* findAction(IActionFilter* filter) override;
    bool clearHistory() override;
    bool removeAction(GAction* action) override;
    bool removeMatchingActions(IActionFilter* filter) override;
    void setSuspended(bool suspend) override;
    bool isSuspended() const override;

    GActionProcessor* getTarget() const { return target; }

    // Sends the target's notifications on.
    void updateFrom(CmObject* changedObject, std::int32_t message) override;

private:
    GActionProcessor* target;
    std::unique_ptr<IActionFilter> filter;
};
