#pragma once

// GActionProcessor: carries actions out and keeps the undoable ones in an
// undo history that is a tree (GActionNode). The current node holds the
// newest done action; its active child is what Redo would redo. With
// branches enabled, a new action after some undos keeps the undone ones as
// an inactive branch that activateBranch can switch back to; without, they
// are discarded.
//
// Recording: an action executed less than the merge interval (800 ms) after
// the previous one is dropped when the undo action's targets absorb its
// targets (GAction::canMergeWith). An open group collects every recorded
// action's targets into one action that the history takes when the group
// ends. The maximum undo count (global) bounds the actions on the path from
// the root to the newest action: older ones go with all their branches.
//
// Failures: every operation answers false (or null) instead; a refused or
// failing step leaves the history as it was. Undoing an older action found
// through a filter moves its node directly below the current one; when that
// cannot be done (the current node has two or more children) the undo is
// refused.
//
// The class is final, so that undo and redo, which run at every step of a
// long walk through the history, call its own members directly.
//
// Threads: main thread only; no locks. The global settings below are main
// thread state as well.

#include "editing/commands/gactionprocessorbase.h"

#include <cstdint>
#include <vector>

class CmContainer;
class GActionNode;
class IActionIterator;

// Told of what a processor does; installed by whoever needs it.
class IActionProcessorListener
{
public:
    virtual ~IActionProcessorListener() = default;
    virtual void executed(GAction* action) = 0;
    virtual void undone(GAction* action) = 0;
    virtual void redone(GAction* action) = 0;
};

class GActionProcessor final : public GActionProcessorBase
{
public:
    DECLARE_CMOBJECT_CLASS(GActionProcessor, GActionProcessorBase)

    // Iterator modes of newIterator (a number >= 0 walks the path to that
    // branch).
    static constexpr std::int32_t kActiveLine = -1;
    static constexpr std::int32_t kEveryNode = -2;
    static constexpr std::int32_t kDefaultMergeInterval = 800;

    // Joins the processor list.
    GActionProcessor();
    // Deletes the whole history, releasing every recorded action.
    ~GActionProcessor() override;

    bool execute(GAction* action) override;
    bool undo() override;
    bool redo() override;
    GAction* getUndoAction() override;
    GAction* getRedoAction() override;
    GAction* findAction(IActionFilter* filter) override;
    bool clearHistory() override;
    bool removeAction(GAction* action) override;
    bool removeMatchingActions(IActionFilter* filter) override;
    // Also while a group is open.
    bool isSuspended() const override;

    // The root node, which carries no action.
    GActionNode* getRoot() const { return root; }
    GActionNode* getCurrent() const { return current; }

    // Undoes, resp. redoes, the given action of this history.
    bool undoAction(GAction* action);
    bool redoAction(GAction* action);
    // Records a done action without the merge test. False when the maximum
    // undo count is 0 (the history is emptied instead).
    bool addToHistory(GAction* action);

    // Nested: only the outermost end records the group, and only when it
    // collected any targets; the title (when given) becomes its title.
    void beginGroup();
    bool endGroup(const char16_t* title = nullptr);
    bool isGroupOpen() const { return group != nullptr; }

    std::int32_t getActiveBranch();
    std::int32_t getBranchCount();
    // Undoes the active line back to where the branch parts from it and
    // redoes the branch. False for the active branch or a number outside
    // the branches. A failing step stops the switch where it is.
    bool activateBranch(std::int32_t branch);
    // Deletes every branch off the active line; true when any was there.
    bool removeInactiveBranches();

    // A new walk over the history, already past the root (see the modes);
    // the caller releases it.
    IActionIterator* newIterator(std::int32_t mode);

    // Clearing the flag ends a multi-step operation (1004).
    void setBusy(bool busy);
    bool isBusy() const { return (flags & kBusy) != 0; }

    // From the current node towards the root, resp. along the redo line,
    // the first action the filter matches; with stopAtBranch the search
    // ends after a node with two or more children.
    GAction* findUndo(IActionFilter* filter, bool stopAtBranch);
    GAction* findRedo(IActionFilter* filter, bool stopAtBranch);
    // Undoes up to and including the newest matching action; redoes up to
    // the next matching one and on to before the one after it.
    bool undoTo(IActionFilter* filter);
    bool redoTo(IActionFilter* filter);

    // The actions of the active line: done ones into the first container,
    // the others into the second (both made not owning). With a filter
    // only the matching ones.
    void collectActions(CmContainer* done, CmContainer* other);
    void collectMatchingActions(IActionFilter* filter, CmContainer* done, CmContainer* other);

    void setListener(IActionProcessorListener* newListener) { listener = newListener; }

    // Global settings. The maximum undo count: 0 no history, above 0 at most
    // that many actions from the root to the newest, below 0 unlimited.
    static void setMaxUndoCount(std::int32_t count);
    static std::int32_t getMaxUndoCount();
    static void setMergeInterval(std::int32_t milliseconds);
    static std::int32_t getMergeInterval();
    // Switching off removes the inactive branches of every processor.
    static void setBranchesEnabled(bool enabled);
    static bool areBranchesEnabled();
    static bool hasInactiveBranches();
    // A command group: the first processor that records an action after
    // beginCommandGroup opens a group, endCommandGroup ends it. False when a
    // request is already pending, resp. when no processor opened a group.
    static bool beginCommandGroup();
    static bool endCommandGroup(const char16_t* title = nullptr);

    // The millisecond clock of the merge interval; null restores the
    // system tick count. For tests.
    using TickSource = std::uint32_t (*)();
    static void setTickSource(TickSource source);

    void afterUpdate() override;

private:
    enum Flag : std::uint32_t
    {
        kBusy = 1u << 0,
        kBranchesValid = 1u << 1,
        kChangedSinceUpdate = 1u << 2,
        kBranchModeChanged = 1u << 3,
    };

    void invalidateBranches();
    void numberBranches();
    // Deletes the node's subtree; the parent becomes current when the
    // current node was in it.
    void deleteSubtree(GActionNode* node);
    // Deletes everything below the root.
    void deleteBelowRoot();
    void keepMaxUndoCount(GActionNode* newest);
    // Moves a node of this history directly below the current node; false
    // when the current node has two or more children. Only a step to an
    // action found through a filter needs it (and holds), so neither is
    // inlined into the steps of a walk.
    [[gnu::noinline]] bool moveBelowCurrent(GActionNode* node);
    // True when the node belongs to this history.
    [[gnu::noinline]] bool holds(GActionNode* node) const;
    void removeNode(GActionNode* node);
    void notify(std::int32_t code);
    // What follows an undone, resp. redone, action of the node: the node
    // before it, resp. the node, becomes current, and the change is told.
    [[gnu::always_inline]] inline void undone(GActionNode* node, GAction* action);
    [[gnu::always_inline]] inline void redone(GActionNode* node, GAction* action);

    GActionNode* root;
    GActionNode* current;
    std::int32_t activeBranch = 0;
    std::int32_t branchCount = 1;
    std::uint32_t flags = 0;
    std::uint32_t lastExecuteTime = 0;
    IActionProcessorListener* listener = nullptr;
    GAction* group = nullptr;
    std::int32_t groupDepth = 0;
};
