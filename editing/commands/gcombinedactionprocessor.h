#pragma once

// GCombinedActionProcessor: several processors joined into one undo order.
// It watches its members' notifications and keeps a stack of members for
// Undo and one for Redo, so that Undo always undoes the newest step of
// whichever member made it. New actions go to the main processor, else to
// the default one.
//
// Threads: main thread only.

#include "editing/commands/gactionprocessorbase.h"

#include <vector>

class GCombinedActionProcessor : public GActionProcessorBase
{
public:
    DECLARE_CMOBJECT_CLASS(GCombinedActionProcessor, GActionProcessorBase)

    GCombinedActionProcessor() = default;
    ~GCombinedActionProcessor() override;

    // Watches the member and holds a reference on it while joined.
    void addProcessor(GActionProcessorBase* member);
    // One of the members, or null; borrowed.
    void setMainProcessor(GActionProcessorBase* member) { mainProcessor = member; }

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

    // Keeps the stacks from the members' notifications (not sent on).
    void updateFrom(CmObject* changedObject, std::int32_t message) override;

private:
    static void removeNewest(std::vector<GActionProcessorBase*>& stack, GActionProcessorBase* member);

    std::vector<GActionProcessorBase*> members;
    // Most recent last.
    std::vector<GActionProcessorBase*> undoStack;
    std::vector<GActionProcessorBase*> redoStack;
    GActionProcessorBase* mainProcessor = nullptr;
};
