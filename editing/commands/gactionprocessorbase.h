#pragma once

// GActionProcessorBase: the face of everything that carries actions out and
// keeps the undoable ones in an undo history (GActionProcessor), shows part
// of another's history (GFilteredActionProcessor) or joins several into one
// undo order (GCombinedActionProcessor). Edit controllers and commands
// perform their actions through a processor, usually the global default
// one that the editing application installs.
//
// Processors tell their dependents of changes with these codes (changed):
// 1 the tree changed without an undo or redo step, 1000 an action was
// recorded, 1001 undone, 1002 redone, 1003 the history was cleared, 1004 a
// multi-step operation ended. Every change of what Undo and Redo would do
// also posts "UpdateEditMenus" (unique) to the application object.
//
// Threads: main thread only; no locks.

#include "base/cmobject.h"
#include "ui/shell/uapplication.h"

#include <atomic>
#include <cstdint>

class GAction;
class IActionFilter;

class GActionProcessorBase : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GActionProcessorBase, CmObject)

    // Notification codes.
    enum Notification : std::int32_t
    {
        kChangeTree = 1,
        kChangeRecorded = 1000,
        kChangeUndone = 1001,
        kChangeRedone = 1002,
        kChangeCleared = 1003,
        kChangeStepsEnded = 1004,
    };

    GActionProcessorBase() = default;
    GActionProcessorBase(const GActionProcessorBase&) = delete;
    GActionProcessorBase& operator=(const GActionProcessorBase&) = delete;
    // Stops being the default processor, or the editing application's
    // current one.
    ~GActionProcessorBase() override;

    // Gives the action the title (when one is given), carries it out and,
    // when it is done and undoable, records it. False when it was not
    // carried out or could not be undone; nothing is recorded then.
    [[nodiscard]] virtual bool perform(GAction* action, const char16_t* title = nullptr);
    // Records an action that is already done.
    virtual bool execute(GAction* action) = 0;
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    // Borrowed; null when there is none.
    virtual GAction* getUndoAction() = 0;
    virtual GAction* getRedoAction() = 0;
    // The first recorded action the filter matches; borrowed.
    virtual GAction* findAction(IActionFilter* filter) = 0;
    virtual bool clearHistory() = 0;
    virtual bool removeAction(GAction* action) = 0;
    virtual bool removeMatchingActions(IActionFilter* filter) = 0;
    // Counted: each true needs a false.
    virtual void setSuspended(bool suspend);
    virtual bool isSuspended() const { return suspendCount > 0; }

    // The processor used when none is given; borrowed, null when none.
    static GActionProcessorBase* getDefault();
    static void setDefault(GActionProcessorBase* processor);

    // Posts "UpdateEditMenus" to the application object, once per idle turn:
    // while the one posted last has not been delivered, the menus will be
    // refreshed from what they find then, so no other is made. Without an
    // application nothing is posted. Inline, as every undo and redo step
    // comes here.
    static void postUpdateEditMenus()
    {
        if (!editMenusUpdatePending.load(std::memory_order_acquire))
            if (UApplication* application = UApplication::get())
                postEditMenusUpdate(application);
    }

    // A processor is its own identity: it answers FUnknown's ID as FObject
    // does, and no processor may answer otherwise. So its changes, one at
    // every undo and redo step, reach the update handler without asking it
    // what it is and without a reference while nobody watches it.
    std::int32_t queryInterface(const FUID& iid, void** obj) final { return CmObject::queryInterface(iid, obj); }
    void changed(std::int32_t message) override;

private:
    // The posted "UpdateEditMenus", which clears the flag below when it goes
    // (delivered, cancelled or dropped as a duplicate).
    class EditMenusUpdate;

    static void postEditMenusUpdate(UApplication* application);

    // Set from the posting of an "UpdateEditMenus" until that message goes;
    // the message may go on another thread (a cancel).
    static inline std::atomic<bool> editMenusUpdatePending{false};

    std::int32_t suspendCount = 0;
};
