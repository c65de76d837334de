#pragma once

// CmQueue: a first-in first-out queue of objects on a linked list. dequeue
// hands the queue's reference to the caller.

#include "base/cmlinkedlist.h"

class CmQueue : public CmLinkedList
{
public:
    DECLARE_CMOBJECT_CLASS(CmQueue, CmLinkedList)

    CmQueue() = default;
    CmQueue(const CmQueue& other) : CmLinkedList(other) {}
    explicit CmQueue(const CmContainer& other) : CmLinkedList(other) {}
    CmQueue& operator=(const CmQueue& other)
    {
        CmLinkedList::operator=(other);
        return *this;
    }

    CmObject* clone() const override { return new CmQueue(*this); }

    bool enqueue(CmObject* object) { return append(object); }
    // Null when empty.
    CmObject* dequeue() { return removeFirst(); }
    CmObject* front() const { return at(0); }
};
