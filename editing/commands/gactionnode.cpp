/*
 * Maintains the links of a history tree: parent, ordered children, active child, and the tie
 * between a node and its action. The list exists only for two or more children; below that,
 * activeChild alone records them. Edits therefore take a copy from listChildren, change it, hand
 * it to setChildren, and set activeChild last. Destroying a node does not destroy its children,
 * which is left to deleteTree.
 */
#include "editing/commands/gactionnode.h"

#include "editing/commands/gaction.h"

#include <algorithm>
#include <deque>

GActionNode::GActionNode(GAction* action) : action(action)
{
    if (action)
    {
        action->addRef();
        action->setHistoryNode(this);
    }
}

GActionNode::~GActionNode()
{
    if (action)
    {
        // The action may have been given to another node since; that newer link must stay.
        if (action->getHistoryNode() == this)
            action->setHistoryNode(nullptr);
        action->release();
    }
}

std::int32_t GActionNode::childCount() const
{
    if (children)
        return static_cast<std::int32_t>(children->size());
    return activeChild ? 1 : 0;
}

GActionNode* GActionNode::childAt(std::int32_t index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return children ? (*children)[static_cast<std::size_t>(index)] : activeChild;
}

std::vector<GActionNode*> GActionNode::listChildren() const
{
    if (children)
        return *children;
    if (activeChild)
        return {activeChild};
    return {};
}

// With two or more children activeChild is left as it was, possibly outdated; with fewer it is
// overwritten. Callers choose the active child beforehand and store it afterwards.
void GActionNode::setChildren(std::vector<GActionNode*>&& list)
{
    if (list.size() >= 2)
    {
        if (!children)
            children = std::make_unique<std::vector<GActionNode*>>();
        *children = std::move(list);
        return;
    }
    children.reset();
    activeChild = list.empty() ? nullptr : list.front();
}

std::int32_t GActionNode::indexOf(const GActionNode* child) const
{
    const std::vector<GActionNode*> list = listChildren();
    const auto found = std::find(list.begin(), list.end(), child);
    return found == list.end() ? -1 : static_cast<std::int32_t>(found - list.begin());
}

void GActionNode::addChild(GActionNode* child)
{
    insertChild(child, -1, true);
}

void GActionNode::insertChild(GActionNode* child, std::int32_t index, bool activate)
{
    child->parent = this;
    std::vector<GActionNode*> list = listChildren();
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        list.push_back(child);
    else
        list.insert(list.begin() + index, child);
    // A node's first child becomes active even when not asked for, since a lone child is recorded
    // nowhere else.
    GActionNode* active = activate || !activeChild ? child : activeChild;
    setChildren(std::move(list));
    activeChild = active;
}

void GActionNode::removeChild(GActionNode* child)
{
    std::vector<GActionNode*> list = listChildren();
    const auto found = std::find(list.begin(), list.end(), child);
    if (found == list.end())
        return;
    list.erase(found);
    child->parent = nullptr;
    GActionNode* active = activeChild == child ? (list.empty() ? nullptr : list.front()) : activeChild;
    setChildren(std::move(list));
    activeChild = active;
}

void GActionNode::unlinkChild(GActionNode* child)
{
    std::vector<GActionNode*> list = listChildren();
    const auto found = std::find(list.begin(), list.end(), child);
    if (found == list.end())
        return;
    const bool wasActive = activeChild == child;
    // Copied, because the child's own list is cleared below.
    const std::vector<GActionNode*> grandChildren = child->listChildren();
    for (GActionNode* grandChild : grandChildren)
        grandChild->parent = this;
    const auto at = list.erase(found);
    // Unlinking B from A, B, C, where B has children X and Y, gives A, X, Y, C.
    list.insert(at, grandChildren.begin(), grandChildren.end());
    child->parent = nullptr;
    GActionNode* active = activeChild;
    if (wasActive)
        active = child->activeChild ? child->activeChild : (list.empty() ? nullptr : list.front());
    // The child leaves without links to its former children, so it can be deleted or inserted
    // elsewhere.
    child->children.reset();
    child->activeChild = nullptr;
    setChildren(std::move(list));
    activeChild = active;
}

void GActionNode::deleteTree(GActionNode* node)
{
    if (!node)
        return;
    // Detached first, so that the parent keeps no pointer to a deleted node.
    if (node->parent)
        node->parent->removeChild(node);
    std::deque<GActionNode*> pending{node};
    while (!pending.empty())
    {
        GActionNode* next = pending.front();
        pending.pop_front();
        // The children are queued before their node is deleted, as they can be reached only
        // through it.
        const std::vector<GActionNode*> below = next->listChildren();
        pending.insert(pending.end(), below.begin(), below.end());
        next->children.reset();
        next->activeChild = nullptr;
        delete next;
    }
}
