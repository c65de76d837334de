/*
 * Supplies the singly linked list's way to an element's predecessor: a walk from the first element
 * with a second pointer one step behind. Insertions finish in the base's linkAfter, which needs
 * that predecessor to put something in front of an element. The same walk tells whether an
 * iterator's element is held by this list.
 */
#include "base/cmilinkedlist.h"

MetaClass CmILinkedList::metaClassRecord("CmILinkedList", createObject<CmILinkedList>, nullptr,
                                         &CmContainer::metaClassRecord);

CmILinkedList::CmILinkedList(const CmILinkedList& other) : CmIntrusiveListBase()
{
    copyFrom(other);
}

CmILinkedList::CmILinkedList(const CmContainer& other)
{
    copyFrom(other);
}

CmILinkedList& CmILinkedList::operator=(const CmILinkedList& other)
{
    // Without this test removeAll would empty the source before it is copied.
    if (&other != this)
    {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

bool CmILinkedList::locate(const CmILink* element, CmILink** before) const
{
    CmILink* previous = nullptr;
    for (CmILink* walk = first; walk; previous = walk, walk = walk->next)
        if (walk == element)
        {
            *before = previous;
            return true;
        }
    return false;
}

CmILink* CmILinkedList::predecessorOf(const CmILink* element) const
{
    CmILink* before = nullptr;
    // A failed locate leaves before null, so the first element and one not held give the same
    // answer.
    locate(element, &before);
    return before;
}

bool CmILinkedList::insertAfterEqual(const CmObject* reference, CmILink* newElement)
{
    CmILink* element = findEqualElement(reference);
    return element && linkAfter(element, newElement);
}

bool CmILinkedList::insertBeforeEqual(const CmObject* reference, CmILink* newElement)
{
    if (!reference || !newElement)
        return false;
    // Stays null when the first element matches, which makes linkAfter insert in front.
    CmILink* before = nullptr;
    for (CmILink* element = first; element; before = element, element = element->next)
        if (element->isEqual(reference))
            return linkAfter(before, newElement);
    return false;
}

bool CmILinkedList::insertAfterCurrent(const CmIterator& iterator, CmILink* newElement)
{
    auto* element = dynamic_cast<CmILink*>(iterator.current());
    CmILink* before = nullptr;
    // Here locate only proves membership; the predecessor it finds is not used.
    return element && locate(element, &before) && linkAfter(element, newElement);
}

bool CmILinkedList::insertBeforeCurrent(const CmIterator& iterator, CmILink* newElement)
{
    auto* element = dynamic_cast<CmILink*>(iterator.current());
    CmILink* before = nullptr;
    return element && locate(element, &before) && linkAfter(before, newElement);
}
