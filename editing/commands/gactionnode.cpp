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
        if (action->getHistoryNode() == this)
            action->setHistoryNode(nullptr);
        action->release();
    }
}

GActionNode* GActionNode::childAt(std::int32_t index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return children[static_cast<std::size_t>(index)];
}

std::int32_t GActionNode::indexOf(const GActionNode* child) const
{
    const auto found = std::find(children.begin(), children.end(), child);
    return found == children.end() ? -1 : static_cast<std::int32_t>(found - children.begin());
}

void GActionNode::addChild(GActionNode* child)
{
    insertChild(child, -1, true);
}

void GActionNode::insertChild(GActionNode* child, std::int32_t index, bool activate)
{
    child->parent = this;
    if (index < 0 || index >= childCount())
        children.push_back(child);
    else
        children.insert(children.begin() + index, child);
    if (activate || !activeChild)
        activeChild = child;
}

void GActionNode::removeChild(GActionNode* child)
{
    const std::int32_t index = indexOf(child);
    if (index < 0)
        return;
    children.erase(children.begin() + index);
    child->parent = nullptr;
    if (activeChild == child)
        activeChild = children.empty() ? nullptr : children.front();
}

void GActionNode::unlinkChild(GActionNode* child)
{
    const std::int32_t index = indexOf(child);
    if (index < 0)
        return;
    const bool wasActive = activeChild == child;
    children.erase(children.begin() + index);
    child->parent = nullptr;
    std::int32_t at = index;
    for (GActionNode* grandChild : child->children)
    {
        grandChild->parent = this;
        children.insert(children.begin() + at++, grandChild);
    }
    if (wasActive)
        activeChild = child->activeChild ? child->activeChild : (children.empty() ? nullptr : children.front());
    child->children.clear();
    child->activeChild = nullptr;
}

void GActionNode::deleteTree(GActionNode* node)
{
    if (!node)
        return;
    if (node->parent)
        node->parent->removeChild(node);
    std::deque<GActionNode*> pending{node};
    while (!pending.empty())
    {
        GActionNode* next = pending.front();
        pending.pop_front();
        pending.insert(pending.end(), next->children.begin(), next->children.end());
        next->children.clear();
        delete next;
    }
}
