/*
 * Supplies what the shared list code needs for a singly linked chain: plain nodes and a
 * predecessor found by walking from the head. It adds copying through copyFrom and an insertion
 * that keeps compare order.
 */
#include "base/cmlinkedlist.h"

#include <new>

MetaClass CmLinkedList::metaClassRecord("CmLinkedList", createObject<CmLinkedList>, nullptr,
                                        &CmContainer::metaClassRecord);

CmLinkedList::CmLinkedList(const CmLinkedList& other) : CmLinkedListBase()
{
    copyFrom(other);
}

CmLinkedList::CmLinkedList(const CmContainer& other)
{
    copyFrom(other);
}

CmLinkedList::~CmLinkedList()
{
    removeAll();
}

CmLinkedList& CmLinkedList::operator=(const CmLinkedList& other)
{
    if (&other != this)
    {
        // Emptied first, so that the old elements are released under the old ownership mode before
        // copyFrom takes over the other's.
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmLinkedList::Node* CmLinkedList::newNode() const
{
    return new (std::nothrow) Node{nullptr, nullptr};
}

CmLinkedList::Node* CmLinkedList::predecessorOf(const Node* node) const
{
    // A node that is not in this chain would give the last node, not null, so callers pass one of
    // the list's own.
    Node* before = nullptr;
    for (Node* walk = head; walk && walk != node; walk = walk->next)
        before = walk;
    return before;
}

CmLinkedList::Node* CmLinkedList::currentNode(const CmIterator& iterator) const
{
    Node* before = nullptr;
    return findNode(iterator.current(), &before);
}

bool CmLinkedList::insertSorted(CmObject* object)
{
    if (!object)
        return false;
    if (!head)
        return append(object);
    if (object->compare(tail->object) >= 0)
        return append(object);
    if (object->compare(head->object) <= 0)
        return prepend(object);
    // Inserting 5 into 2, 5, 9 passes both end tests, steps from 2 to the held 5, stops before 9
    // and links after the held 5.
    Node* before = head;
    while (before->next && object->compare(before->next->object) >= 0)
        before = before->next;
    return linkAfter(before, object);
}
