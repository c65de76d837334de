/*
 * Records executed actions in a tree of nodes and moves current through it by undo and redo.
 * execute puts an action into the open group, merges it into the last one, or gives it a node
 * through addToHistory. Undo and redo run the action first and move current only on success, so
 * the actions from the root to current are the done ones. Branch numbers are computed on demand,
 * so changes to the tree must call invalidateBranches. The undo limit, merge interval, branch mode
 * and command group are shared by all processors.
 */
#include "editing/commands/gactionprocessor.h"

#include "base/cmcontainer.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionnode.h"
#include "editing/commands/gactionnodeiterator.h"
#include "editing/commands/iaction.h"
#include "platform/win32/kernel32.h"

#include <algorithm>
#include <deque>
#include <vector>

MetaClass GActionProcessor::metaClassRecord("GActionProcessor", createObject<GActionProcessor>, nullptr,
                                            &GActionProcessorBase::metaClassRecord);

namespace
{
// Global settings, main thread only.
std::int32_t maxUndoCount = -1;
std::int32_t mergeInterval = GActionProcessor::kDefaultMergeInterval;
bool branchesEnabled = false;
// A requested command group belongs to no processor until one executes an action; groupProcessor
// is null until then.
bool commandGroupRequested = false;
GActionProcessor* groupProcessor = nullptr;
std::vector<GActionProcessor*> processors;

std::uint32_t systemTicks()
{
    return GetTickCount();
}
GActionProcessor::TickSource tickSource = systemTicks;

// A walk through many steps (Undo or Redo held down, the history dialog's
// scrubbing, a branch switch) reads one action after another, each far from
// the last in memory: the next step's action, resp. node, starts loading
// while this step tells its dependents.
std::vector<GActionNode*> walkNodes(GActionNode* start, std::int32_t mode)
{
    // The nodes are collected before the caller acts, so it may change active children or remove
    // visited nodes without disturbing the walk.
    std::vector<GActionNode*> nodes;
    GActionNodeIterator walk(start, mode);
    for (; !walk.isDone(); walk.advance())
        nodes.push_back(walk.getNode());
    return nodes;
}
} // namespace

// The root carries no action; current standing on it means there is nothing to undo.
GActionProcessor::GActionProcessor() : root(new GActionNode), current(root)
{
    processors.push_back(this);
}

GActionProcessor::~GActionProcessor()
{
    processors.erase(std::remove(processors.begin(), processors.end(), this), processors.end());
    // endCommandGroup must not reach a destroyed processor.
    if (groupProcessor == this)
        groupProcessor = nullptr;
    // A group still open is dropped without being recorded.
    if (group)
        group->release();
    GActionNode::deleteTree(root);
}

bool GActionProcessor::isSuspended() const
{
    // An open group blocks undo, redo and branch switches until endGroup, because its actions have
    // no node yet.
    return GActionProcessorBase::isSuspended() || group != nullptr;
}

void GActionProcessor::notify(std::int32_t code)
{
    // Undo or Redo held down notifies at every step, mostly with nobody
    // watching the history: then afterUpdate is all a change would do.
    if (UpdateHandler::reachesNobody(this))
    {
        afterUpdate();
        return;
    }
    flags |= kChangedSinceUpdate;
    changed(code);
}

void GActionProcessor::afterUpdate()
{
    // Written only when set: a walk through the history comes here at every
    // step, mostly with nothing to clear.
    if (flags & (kChangedSinceUpdate | kBranchModeChanged))
        flags &= ~(kChangedSinceUpdate | kBranchModeChanged);
}

bool GActionProcessor::execute(GAction* action)
{
    // Only an action that has already been carried out is accepted; execute does not run it.
    if (!action || action->getState() != kActionDone)
        return false;
    // The listener hears of each accepted action, including those that are then absorbed or merged
    // and get no node.
    if (listener)
        listener->executed(action);
    // The first processor to execute an action after beginCommandGroup claims the command group.
    if (commandGroupRequested && !groupProcessor)
    {
        groupProcessor = this;
        beginGroup();
    }
    if (group)
    {
        group->absorb(action);
        return true;
    }
    const std::uint32_t now = tickSource();
    GAction* undoAction = getUndoAction();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // is 32. An action that merges gets no node of its own.
    if (undoAction && static_cast<std::int32_t>(now - lastExecuteTime) < mergeInterval &&
        undoAction->canMergeWith(action))
    {
        // The interval counts from the latest merged action, not the first: with an interval of
        // 500, actions at 0, 400 and 800 can all merge into one step.
        lastExecuteTime = now;
        return true;
    }
    addToHistory(action);
    return true;
}

bool GActionProcessor::addToHistory(GAction* action)
{
    if (!action)
        return false;
    // A limit of 0 means no history at all, so what was recorded earlier goes too.
    if (maxUndoCount == 0)
    {
        deleteBelowRoot();
        return false;
    }
    lastExecuteTime = tickSource();
    action->getTime().setNow();
    auto* node = new GActionNode(action);
    // Without branches, a new action after an undo replaces everything that could have been
    // redone. With them, the old children stay and the new node becomes one more, active child.
    if (!branchesEnabled)
        while (current->childCount() > 0)
            GActionNode::deleteTree(current->childAt(0));
    current->addChild(node);
    current = node;
    if (maxUndoCount > 0)
        keepMaxUndoCount(node);
    invalidateBranches();
    postUpdateEditMenus();
    notify(kChangeRecorded);
    return true;
}

// Counts actions upwards from the newest. With a limit of 3 and the line A, B, C, D, the third is
// B; its parent A is not the root, so B moves below the root and A is deleted, along with any
// branches leaving from A or above.
void GActionProcessor::keepMaxUndoCount(GActionNode* newest)
{
    std::int32_t counted = 0;
    for (GActionNode* node = newest; node; node = node->getParent())
    {
        if (!node->getAction() || ++counted < maxUndoCount)
            continue;
        if (node->getParent() == root)
            return;
        // Detached before the rest is deleted, or the steps to keep would go with it.
        node->getParent()->removeChild(node);
        deleteBelowRoot();
        root->addChild(node);
        // deleteBelowRoot has set current to the root.
        current = newest;
        return;
    }
}

GAction* GActionProcessor::getUndoAction()
{
    return current->getAction();
}

GAction* GActionProcessor::getRedoAction()
{
    GActionNode* next = current->getActiveChild();
    return next ? next->getAction() : nullptr;
}

// Undo or Redo held down comes here at every step, with the action next to
// the current node: none of undoAction's and redoAction's questions of where
// the action lies need asking.
bool GActionProcessor::undo()
{
    GActionNode* node = current;
    GAction* action = node->getAction();
    // The action's own undo comes last in the test, so a refusal or a failure leaves the history
    // where it was.
    if (!action || isSuspended() || !action->undo())
        return false;
    undone(node, action);
    return true;
}

bool GActionProcessor::redo()
{
    GActionNode* node = current->getActiveChild();
    GAction* action = node ? node->getAction() : nullptr;
    if (!action || isSuspended() || !action->redo())
        return false;
    redone(node, action);
    return true;
}

// An action's history node may lie in another processor's tree; climbing to the topmost node
// tells. The first test spares the climb for nodes next to current.
bool GActionProcessor::holds(GActionNode* node) const
{
    if (node == current || node->getParent() == current)
        return true;
    GActionNode* top = node;
    while (top->getParent())
        top = top->getParent();
    return top == root;
}

// Reorders the line so that the node comes right after current. With A, B, C done and current at
// C, moving A gives B, C, A; a D following C would end up behind A. With two or more children it
// would be unclear which one should follow the node, so the move is refused.
bool GActionProcessor::moveBelowCurrent(GActionNode* node)
{
    if (current->childCount() >= 2)
        return false;
    node->getParent()->unlinkChild(node);
    if (GActionNode* following = current->getActiveChild())
    {
        current->removeChild(following);
        node->addChild(following);
    }
    current->addChild(node);
    invalidateBranches();
    return true;
}

bool GActionProcessor::undoAction(GAction* action)
{
    // The cheap tests first: Undo held down comes here at every step, with
    // the current node's own action.
    if (!action || action->getState() != kActionDone || isSuspended())
        return false;
    GActionNode* node = action->getHistoryNode();
    if (!node)
        return false;
    const bool isCurrent = node == current;
    // Whatever could make the move fail is tested before the action is undone, since the move
    // afterwards is not checked.
    if (!isCurrent && (current->childCount() >= 2 || !holds(node)))
        return false;
    if (!action->undo())
        return false;
    // Undoing A out of A, B, C leaves B and C done, with A as the next step to redo.
    if (!isCurrent)
        moveBelowCurrent(node);
    undone(node, action);
    return true;
}

void GActionProcessor::undone(GActionNode* node, GAction* action)
{
    current = node->getParent();
    // Usually the node is the active child already; a store would dirty the
    // parent's memory at every step.
    if (current->getActiveChild() != node)
        current->setActiveChild(node);
    postUpdateEditMenus();
    notify(kChangeUndone);
    if (listener)
        listener->undone(action);
}

// Counterpart of undoAction. With A done and B, C undone behind it, redoing C gives A, C, B with
// current at C.
bool GActionProcessor::redoAction(GAction* action)
{
    if (!action || action->getState() != kActionUndone || isSuspended())
        return false;
    GActionNode* node = action->getHistoryNode();
    if (!node)
        return false;
    const bool isNext = current->getActiveChild() == node && node->getParent() == current;
    // A child of current that is not the active one is refused here; activateBranch is the way to
    // another branch.
    if (!isNext && (node->getParent() == current || current->childCount() >= 2 || !holds(node)))
        return false;
    if (!action->redo())
        return false;
    if (!isNext)
        moveBelowCurrent(node);
    redone(node, action);
    return true;
}

void GActionProcessor::redone(GActionNode* node, GAction* action)
{
    // The node is already the active child of its parent: redo took it from there, and
    // moveBelowCurrent adds it as the active one.
    current = node;
    postUpdateEditMenus();
    notify(kChangeRedone);
    if (listener)
        listener->redone(action);
}

void GActionProcessor::invalidateBranches()
{
    flags &= ~kBranchesValid;
}

void GActionProcessor::numberBranches()
{
    if (flags & kBranchesValid)
        return;
    // Depth first in child order, without recursion: a history may be a
    // line of many thousand actions. The first child continues its parent's
    // branch; each later child opens the next one.
    struct Pending
    {
        GActionNode* node;
        bool opensBranch;
    };
    std::int32_t counter = 0;
    GActionNode* last = root;
    std::vector<Pending> stack{{root, false}};
    while (!stack.empty())
    {
        const Pending next = stack.back();
        stack.pop_back();
        if (next.opensBranch)
            ++counter;
        // For a root with child A, whose children are B and C, the nodes root, A and B get 0 and C
        // gets 1. A subtree is finished before its next sibling, so its numbers form one unbroken
        // range, on which a branch walk relies.
        next.node->setBranch(counter);
        for (std::int32_t index = next.node->childCount() - 1; index >= 0; --index)
            stack.push_back({next.node->childAt(index), index > 0});
    }
    branchCount = counter + 1;
    // The active branch is the one where the active line ends, however far current has been
    // undone. An empty history has one branch, number 0.
    for (last = root; last->getActiveChild(); last = last->getActiveChild())
    {
    }
    activeBranch = last->getBranch();
    flags |= kBranchesValid;
}

std::int32_t GActionProcessor::getActiveBranch()
{
    numberBranches();
    return activeBranch;
}

std::int32_t GActionProcessor::getBranchCount()
{
    numberBranches();
    return branchCount;
}

bool GActionProcessor::activateBranch(std::int32_t branch)
{
    // getBranchCount also brings the branch numbers up to date, which the walk along the path
    // below needs.
    if (isSuspended() || branch < 0 || branch >= getBranchCount() || branch == getActiveBranch())
        return false;
    flags |= kBusy;
    const std::vector<GActionNode*> line = walkNodes(root, kActiveLine);
    const std::vector<GActionNode*> path = walkNodes(root, branch);
    std::deque<GActionNode*> toUndo;
    std::vector<GActionNode*> toRedo;
    for (std::size_t depth = 0; depth < std::max(line.size(), path.size()); ++depth)
    {
        GActionNode* onLine = depth < line.size() ? line[depth] : nullptr;
        GActionNode* onPath = depth < path.size() ? path[depth] : nullptr;
        // Done actions off the new path are undone deepest first, hence push_front; undone actions
        // on the path are redone from the top down. With A followed by B or C and B done,
        // switching to C's branch undoes B, leaves A alone and redoes C.
        if (onLine && onLine != onPath && onLine->getAction() && onLine->getAction()->getState() == kActionDone)
            toUndo.push_front(onLine);
        if (onPath && onPath->getAction() && onPath->getAction()->getState() == kActionUndone)
            toRedo.push_back(onPath);
    }
    if (toUndo.empty() && toRedo.empty())
    {
        setBusy(false);
        return false;
    }
    // A step that fails stops the switch, so that the history keeps every
    // done action on the line from the root to the current node.
    bool complete = true;
    for (GActionNode* node : toUndo)
    {
        if (!node->getAction()->undo())
        {
            complete = false;
            break;
        }
        current = node->getParent();
        notify(kChangeUndone);
    }
    for (std::size_t index = 0; complete && index < toRedo.size(); ++index)
    {
        GActionNode* node = toRedo[index];
        // Each redo must continue directly from current; otherwise done actions would not form one
        // line.
        if (node->getParent() != current || !node->getAction()->redo())
        {
            complete = false;
            break;
        }
        // Turns the active line onto the new branch, so that a later redo follows it.
        current->setActiveChild(node);
        current = node;
        notify(kChangeRedone);
    }
    // The tree kept its shape, but the active line may end in another branch now.
    invalidateBranches();
    postUpdateEditMenus();
    setBusy(false);
    return complete;
}

bool GActionProcessor::removeInactiveBranches()
{
    bool removed = false;
    for (GActionNode* node = root; node; node = node->getActiveChild())
    {
        // Backwards, so that a deletion does not shift the children still to be looked at.
        for (std::int32_t index = node->childCount() - 1; index >= 0; --index)
        {
            GActionNode* child = node->childAt(index);
            if (child != node->getActiveChild())
            {
                deleteSubtree(child);
                removed = true;
            }
        }
    }
    if (removed)
    {
        invalidateBranches();
        notify(kChangeTree);
    }
    return removed;
}

IActionIterator* GActionProcessor::newIterator(std::int32_t mode)
{
    numberBranches();
    auto* walk = new GActionNodeIterator(root, mode);
    // Steps off the root, so that the first next gives an action. After a reset the walk stands at
    // the root again, and next first returns null.
    walk->advance();
    return walk;
}

// Only the end is announced, and with each call, even when no step was made.
void GActionProcessor::setBusy(bool busy)
{
    if (busy)
    {
        flags |= kBusy;
        return;
    }
    flags &= ~kBusy;
    notify(kChangeStepsEnded);
}

void GActionProcessor::deleteSubtree(GActionNode* node)
{
    if (node == root)
    {
        deleteBelowRoot();
        return;
    }
    GActionNode* parent = node->getParent();
    // When current lies inside the subtree it moves up to the parent before its node is deleted.
    for (GActionNode* at = current; at; at = at->getParent())
    {
        if (at == node)
        {
            current = parent;
            break;
        }
    }
    GActionNode::deleteTree(node);
    invalidateBranches();
}

void GActionProcessor::deleteBelowRoot()
{
    while (root->childCount() > 0)
        GActionNode::deleteTree(root->childAt(0));
    current = root;
    invalidateBranches();
}

// Removes a single step; its children move up to its parent. The node must not be the root, which
// has no parent.
void GActionProcessor::removeNode(GActionNode* node)
{
    GActionNode* parent = node->getParent();
    if (current == node)
        current = parent;
    parent->unlinkChild(node);
    delete node;
    invalidateBranches();
}

bool GActionProcessor::removeAction(GAction* action)
{
    GActionNode* node = action ? action->getHistoryNode() : nullptr;
    if (!node || !node->getParent() || !holds(node))
        return false;
    removeNode(node);
    postUpdateEditMenus();
    notify(kChangeTree);
    return true;
}

bool GActionProcessor::removeMatchingActions(IActionFilter* filter)
{
    if (!filter)
        return false;
    bool removed = false;
    // Works on a list made beforehand, as removeNode deletes the node being visited; the others
    // stay valid because their links are only rearranged.
    for (GActionNode* node : walkNodes(root, kEveryNode))
    {
        GAction* action = node->getAction();
        if (action && action->matches(filter, 1))
        {
            removeNode(node);
            removed = true;
        }
    }
    if (removed)
    {
        postUpdateEditMenus();
        notify(kChangeTree);
    }
    return removed;
}

bool GActionProcessor::clearHistory()
{
    deleteBelowRoot();
    postUpdateEditMenus();
    notify(kChangeCleared);
    return true;
}

GAction* GActionProcessor::findAction(IActionFilter* filter)
{
    if (!filter)
        return nullptr;
    // The active line is searched first, then the side branches, so a match on the active line
    // wins.
    GActionNodeIterator walk(root, kEveryNode);
    while (!walk.isDone())
        if (GAction* action = walk.next(); action && action->matches(filter, 0))
            return action;
    return nullptr;
}

// Searches from the latest done action back to the first. With stopAtBranch, the node where the
// history forks is still tested, but nothing above it.
GAction* GActionProcessor::findUndo(IActionFilter* filter, bool stopAtBranch)
{
    if (!filter)
        return nullptr;
    for (GActionNode* node = current; node && node != root; node = node->getParent())
    {
        if (node->getAction()->matches(filter, 0))
            return node->getAction();
        if (stopAtBranch && node->childCount() >= 2)
            break;
    }
    return nullptr;
}

// Searches the active line below current, under the same rule for forks as findUndo.
GAction* GActionProcessor::findRedo(IActionFilter* filter, bool stopAtBranch)
{
    if (!filter)
        return nullptr;
    for (GActionNode* node = current->getActiveChild(); node; node = node->getActiveChild())
    {
        if (node->getAction()->matches(filter, 0))
            return node->getAction();
        if (stopAtBranch && node->childCount() >= 2)
            break;
    }
    return nullptr;
}

bool GActionProcessor::undoTo(IActionFilter* filter)
{
    // Looked up first, so that nothing is undone when no action matches.
    GAction* target = findUndo(filter, false);
    if (!target)
        return false;
    flags |= kBusy;
    bool succeeded = false;
    for (;;)
    {
        // Read before the undo, which moves current away from it. The target itself is undone too;
        // if a step fails, those already undone stay so.
        GAction* step = getUndoAction();
        if (!undo())
            break;
        if (step == target)
        {
            succeeded = true;
            break;
        }
    }
    setBusy(false);
    return succeeded;
}

bool GActionProcessor::redoTo(IActionFilter* filter)
{
    GAction* target = findRedo(filter, false);
    if (!target)
        return false;
    flags |= kBusy;
    bool succeeded = false;
    for (;;)
    {
        GAction* step = getRedoAction();
        if (!redo())
            break;
        if (step == target)
        {
            succeeded = true;
            // Goes on to just before the next match. With matching M1 and M2 and the steps M1, a,
            // b, M2 ahead, it stops after b.
            for (GAction* following = getRedoAction(); following && !following->matches(filter, 0);
                 following = getRedoAction())
            {
                if (!redo())
                {
                    succeeded = false;
                    break;
                }
            }
            break;
        }
    }
    setBusy(false);
    return succeeded;
}

void GActionProcessor::collectActions(CmContainer* done, CmContainer* other)
{
    collectMatchingActions(nullptr, done, other);
}

void GActionProcessor::collectMatchingActions(IActionFilter* filter, CmContainer* done, CmContainer* other)
{
    // The history keeps the actions alive, so the containers only borrow them.
    if (done)
        done->setOwnership(CmContainer::kNotOwning);
    if (other)
        other->setOwnership(CmContainer::kNotOwning);
    // Takes the active line from the oldest action on, including what redo could still bring back.
    // Either container may be null to skip its share.
    for (GActionNode* node = root->getActiveChild(); node; node = node->getActiveChild())
    {
        GAction* action = node->getAction();
        if (filter && !action->matches(filter, 0))
            continue;
        CmContainer* into = action->getState() == kActionDone ? done : other;
        if (into)
            into->add(action);
    }
}

void GActionProcessor::beginGroup()
{
    if (group)
    {
        // An inner group only adds a level; its actions go into the outer one.
        ++groupDepth;
        return;
    }
    group = new GAction;
    groupDepth = 1;
}

bool GActionProcessor::endGroup(const char16_t* title)
{
    if (!group)
        return false;
    // After two beginGroup calls the first endGroup only returns false and the second one records.
    if (--groupDepth > 0)
        return false;
    GAction* ended = group;
    // Cleared before recording, so that the processor no longer counts as suspended when the
    // dependents are notified.
    group = nullptr;
    bool recorded = false;
    // A group that collected nothing leaves no step.
    if (ended->countObjects() > 0)
    {
        if (title)
            ended->setTitle(title);
        addToHistory(ended);
        recorded = true;
    }
    // Gives up the reference from beginGroup; a recorded action lives on through its node's own
    // reference.
    ended->release();
    return recorded;
}

// Takes effect when the next action is recorded. A negative count means no limit.
void GActionProcessor::setMaxUndoCount(std::int32_t count)
{
    maxUndoCount = count;
}

std::int32_t GActionProcessor::getMaxUndoCount()
{
    return maxUndoCount;
}

// With 0 even an action in the same tick is not below the interval, so it is not merged.
void GActionProcessor::setMergeInterval(std::int32_t milliseconds)
{
    mergeInterval = milliseconds;
}

std::int32_t GActionProcessor::getMergeInterval()
{
    return mergeInterval;
}

void GActionProcessor::setBranchesEnabled(bool enabled)
{
    if (enabled == branchesEnabled)
        return;
    branchesEnabled = enabled;
    for (GActionProcessor* processor : processors)
    {
        processor->flags |= kBranchModeChanged;
        // removeInactiveBranches notifies by itself when it removed something, so each processor
        // sends one tree notification either way.
        if (enabled || !processor->removeInactiveBranches())
            processor->notify(kChangeTree);
    }
}

bool GActionProcessor::areBranchesEnabled()
{
    return branchesEnabled;
}

bool GActionProcessor::hasInactiveBranches()
{
    return std::any_of(processors.begin(), processors.end(),
                       [](GActionProcessor* processor) { return processor->getBranchCount() > 1; });
}

bool GActionProcessor::beginCommandGroup()
{
    // Command groups do not nest: a second request is refused and leaves the first one in place.
    if (commandGroupRequested)
        return false;
    commandGroupRequested = true;
    groupProcessor = nullptr;
    return true;
}

bool GActionProcessor::endCommandGroup(const char16_t* title)
{
    // When no processor executed an action since the request, there is no group to close and the
    // answer is false.
    const bool answer = groupProcessor ? groupProcessor->endGroup(title) : false;
    commandGroupRequested = false;
    groupProcessor = nullptr;
    return answer;
}

void GActionProcessor::setTickSource(TickSource source)
{
    // Null restores the system clock.
    tickSource = source ? source : systemTicks;
}
