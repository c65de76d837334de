#pragma once

// CmStack: a last-in first-out stack of objects on a linked list whose head
// is the top; iteration runs from the top to the bottom. pop and popBottom
// hand the stack's reference to the caller.

#include "base/cmlinkedlist.h"

class CmStack : public CmLinkedList
{
public:
    DECLARE_CMOBJECT_CLASS(CmStack, CmLinkedList)

    CmStack() = default;
    CmStack(const CmStack& other) : CmLinkedList(other) {}
    explicit CmStack(const CmContainer& other) : CmLinkedList(other) {}
    CmStack& operator=(const CmStack& other)
    {
        CmLinkedList::operator=(other);
        return *this;
    }

    CmObject* clone() const override { return new CmStack(*this); }

    bool push(CmObject* object) { return prepend(object); }
    // Null when empty.
    CmObject* pop() { return removeFirst(); }
    CmObject* top() const { return at(0); }
    CmObject* popBottom() { return removeLast(); }
};
