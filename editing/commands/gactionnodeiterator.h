#pragma once

// GActionNodeIterator: a walk over an undo history (GActionProcessor::
// newIterator), seen through IActionIterator. Modes: -1 the active line
// (each step to the active child); -2 every node (each step queues the
// other children, then takes the active child; a line that ends continues
// with the next queued node); a branch number b >= 0 the path to branch b
// (each step to the child numbered b, else to the last child numbered
// below b).
//
// The walk holds plain node pointers: it must not outlive a change of the
// history. Threads: main thread only.

#include "base/cmobject.h"
#include "base/funknown.h"

#include <cstdint>
#include <deque>

class GAction;
class GActionNode;

class IActionIterator : public FUnknown
{
public:
    // The action of the node the walk stands at (null for the root), then
    // advances.
    virtual GAction* next() = 0;
    virtual bool isDone() = 0;
    // Back to the start node, with an empty queue.
    virtual void reset() = 0;

    static constexpr FUID iid{0x6F833E93, 0x5D744936, 0xBDB24F0A, 0x4E551596};
};

class GActionNodeIterator : public CmObject, public IActionIterator
{
public:
    DECLARE_CMOBJECT_CLASS(GActionNodeIterator, CmObject)

    // Branch numbers must be valid for a branch walk.
    GActionNodeIterator(GActionNode* start = nullptr, std::int32_t mode = -1);

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    GAction* next() override;
    bool isDone() override { return node == nullptr; }
    void reset() override;

    // The node the walk stands at; null when done.
    GActionNode* getNode() const { return node; }
    // Moves to the next node without reading it.
    void advance();

private:
    std::deque<GActionNode*> pending;
    GActionNode* node;
    GActionNode* start;
    std::int32_t mode;
};
