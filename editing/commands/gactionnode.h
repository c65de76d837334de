#pragma once

// GActionNode: one step of an undo history. The history is a tree: each node
// holds one recorded action (the root none), its children are the actions
// that may follow it, one per branch, and the active child is the one
// through which Redo continues. Nodes are plain objects owned by their
// processor, without virtual calls (undo and redo read one at every step);
// a node holds one reference on its action and is the action's history
// node while it lives. Nodes come from a pool of their own (ChunkPooled), so
// the nodes of a history lie side by side in the order they were recorded.
//
// Threads: main thread only.

#include "base/chunkpooled.h"

#include <cstdint>
#include <memory>
#include <vector>

class GAction;

class GActionNode : public ChunkPooled<GActionNode>
{
public:
    // The root has no action. The node takes a reference of its own.
    explicit GActionNode(GAction* action = nullptr);
    GActionNode(const GActionNode&) = delete;
    GActionNode& operator=(const GActionNode&) = delete;
    // Releases the action; the children must have been taken away or
    // deleted (deleteTree does both without recursion).
    ~GActionNode();

    GAction* getAction() const { return action; }
    std::int32_t childCount() const;
    // Null outside the range.
    GActionNode* childAt(std::int32_t index) const;

    GActionNode* getParent() const { return parent; }
    GActionNode* getActiveChild() const { return activeChild; }
    void setActiveChild(GActionNode* child) { activeChild = child; }
    // -1 when the node is no child of this one.
    std::int32_t indexOf(const GActionNode* child) const;

    // Appends the child and makes it the active one.
    void addChild(GActionNode* child);
    // At the index (appended when the index is negative or beyond the end);
    // made active only when asked.
    void insertChild(GActionNode* child, std::int32_t index, bool activate);
    // Takes the child out; when it was the active one the first remaining
    // child becomes active (none when none remains).
    void removeChild(GActionNode* child);
    // Takes the child out and puts its children in its place, in order;
    // the child's active child becomes active only when the child was.
    void unlinkChild(GActionNode* child);

    // The branch number assigned by the processor's numbering.
    std::int32_t getBranch() const { return branch; }
    void setBranch(std::int32_t number) { branch = number; }

    // Takes the node out of its parent and destroys it and everything below,
    // breadth first, so that a long history cannot exhaust the stack.
    static void deleteTree(GActionNode* node);

private:
    // The children in order, the active one included. With a single child
    // only the active-child link records it: most nodes of a history have
    // one, and a node stays within one cache line.
    std::vector<GActionNode*> listChildren() const;
    void setChildren(std::vector<GActionNode*>&& list);

    GAction* action;
    GActionNode* parent = nullptr;
    GActionNode* activeChild = nullptr;
    std::unique_ptr<std::vector<GActionNode*>> children;
    std::int32_t branch = 0;
};
