/*
 * Gives the linked list nodes with a back link, and does its copying and final emptying.
 */
#include "base/cmdlinkedlist.h"

#include <new>

MetaClass CmDLinkedList::metaClassRecord("CmDLinkedList", createObject<CmDLinkedList>, nullptr,
                                         &CmContainer::metaClassRecord);

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmLinkedListBase()
{
    copyFrom(other);
}

CmDLinkedList::CmDLinkedList(const CmContainer& other)
{
    copyFrom(other);
}

CmDLinkedList::~CmDLinkedList()
{
    // This must happen here: once the base destructor runs, virtual calls no longer reach this
    // class's deleteNode.
    removeAll();
}

CmDLinkedList& CmDLinkedList::operator=(const CmDLinkedList& other)
{
    if (&other != this)
    {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmDLinkedList::Node* CmDLinkedList::newNode() const
{
    return new (std::nothrow) BackLinkedNode{{nullptr, nullptr}, nullptr};
}
