/*
 * Moves a node pointer through a history tree, in an order chosen by the mode, until it becomes
 * null. next reads the action at the current node and leaves the step to advance, which callers
 * interested in nodes use directly. The pending queue is filled only in mode -2.
 */
#include "editing/commands/gactionnodeiterator.h"

#include "editing/commands/gactionnode.h"
#include "platform/win32.h"

MetaClass GActionNodeIterator::metaClassRecord("GActionNodeIterator", createObject<GActionNodeIterator>, nullptr,
                                               &CmObject::metaClassRecord);

GActionNodeIterator::GActionNodeIterator(GActionNode* start, std::int32_t mode)
    : node(start), start(start), mode(mode)
{
}

std::int32_t GActionNodeIterator::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IActionIterator::iid)
    {
        // The reference is taken for the caller, who has to release it.
        addRef();
        *obj = static_cast<IActionIterator*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

GAction* GActionNodeIterator::next()
{
    if (!node)
        return nullptr;
    GAction* action = node->getAction();
    advance();
    return action;
}

void GActionNodeIterator::advance()
{
    if (!node)
        return;
    GActionNode* following = nullptr;
    if (mode == -2)
    {
        const std::int32_t count = node->childCount();
        for (std::int32_t index = 0; index < count; ++index)
            if (GActionNode* child = node->childAt(index); child != node->getActiveChild())
                pending.push_back(child);
        following = node->getActiveChild();
        if (!following && !pending.empty())
        {
            // Taken from the front, so side branches are visited in the order in which they were
            // met.
            following = pending.front();
            pending.pop_front();
        }
    }
    else if (mode >= 0)
    {
        // With children numbered 0, 2 and 5, mode 3 takes child 2: branch 3 can only open below
        // it, as its subtree holds the numbers 2 to 4. This relies on children being numbered in
        // ascending order.
        const std::int32_t count = node->childCount();
        for (std::int32_t index = 0; index < count; ++index)
        {
            GActionNode* child = node->childAt(index);
            if (child->getBranch() == mode)
            {
                following = child;
                break;
            }
            if (child->getBranch() < mode)
                following = child;
        }
    }
    else
    {
        following = node->getActiveChild();
    }
    node = following;
}

void GActionNodeIterator::reset()
{
    pending.clear();
    node = start;
}
