/*
 * Finds an element's neighbour by its own links, inserts beside it and moves whole lists. Single
 * insertions end in the base's linkAfter, which retains the element; spliceAfter and swap relink
 * or exchange the ends without touching references. Elements hold no pointer to their list, so a
 * caller naming one must know that this list holds it.
 */
#include "base/cmidlinkedlist.h"

#include <utility>

MetaClass CmIDLinkedList::metaClassRecord("CmIDLinkedList", createObject<CmIDLinkedList>, nullptr,
                                          &CmContainer::metaClassRecord);

CmIDLinkedList::CmIDLinkedList(const CmIDLinkedList& other) : CmIntrusiveListBase()
{
    copyFrom(other);
}

CmIDLinkedList::CmIDLinkedList(const CmContainer& other)
{
    copyFrom(other);
}

CmIDLinkedList& CmIDLinkedList::operator=(const CmIDLinkedList& other)
{
    if (&other != this)
    {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

bool CmIDLinkedList::locate(const CmIDLink* element, CmIDLink** before) const
{
    // A lone element has two null links yet passes, being both first and last; an unlinked one is
    // neither and fails.
    if (!first || (element != first && !element->previous) || (element != last && !element->next))
        return false;
    *before = element->previous;
    return true;
}

bool CmIDLinkedList::insertAfter(CmIDLink* element, CmIDLink* newElement)
{
    return element && first && linkAfter(element, newElement);
}

bool CmIDLinkedList::insertBefore(CmIDLink* element, CmIDLink* newElement)
{
    // The first element's null previous link makes linkAfter put the new one in front.
    return element && first && linkAfter(element->previous, newElement);
}

bool CmIDLinkedList::insertAfterCurrent(const CmIterator& iterator, CmIDLink* newElement)
{
    return insertAfter(dynamic_cast<CmIDLink*>(iterator.current()), newElement);
}

bool CmIDLinkedList::insertBeforeCurrent(const CmIterator& iterator, CmIDLink* newElement)
{
    return insertBefore(dynamic_cast<CmIDLink*>(iterator.current()), newElement);
}

bool CmIDLinkedList::insertAt(std::int32_t index, CmIDLink* newElement)
{
    if (index == storageSize)
        return append(newElement);
    return linkBefore(index, newElement);
}

bool CmIDLinkedList::insertSorted(CmIDLink* newElement)
{
    if (!newElement)
        return false;
    if (!first || newElement->compare(last) >= 0)
        return append(newElement);
    if (newElement->compare(first) <= 0)
        return prepend(newElement);
    // Not null: with a single element, one of the two tests above has already matched. Putting 5
    // into 1, 5, 7 passes the equal 5 and lands before 7.
    CmIDLink* element = first->next;
    while (newElement->compare(element) >= 0)
        element = element->next; // ends at the last element at the latest
    return insertBefore(element, newElement);
}

void CmIDLinkedList::spliceAfter(CmIDLink* before, CmIDLinkedList& other)
{
    if (!other.first)
        return;
    CmIDLink*& slot = before ? before->next : first;
    // Read before slot is overwritten: splicing X, Y after A in A, B still needs B, for Y's next
    // link and B's back link.
    CmIDLink* after = slot;
    other.first->previous = before;
    other.last->next = after;
    slot = other.first;
    (after ? after->previous : last) = other.last;
    storageSize += other.storageSize;
    other.first = other.last = nullptr;
    other.storageSize = 0;
}

bool CmIDLinkedList::takeAll(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    // Comes before the mode changes, so that the old elements are released by the mode they were
    // held under.
    removeAll();
    ownership = other.ownership;
    spliceAfter(nullptr, other);
    return true;
}

bool CmIDLinkedList::swap(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    // The elements' links name only their neighbours, so exchanging the ends is enough.
    std::swap(first, other.first);
    std::swap(last, other.last);
    std::swap(storageSize, other.storageSize);
    std::swap(ownership, other.ownership);
    return true;
}

bool CmIDLinkedList::appendAll(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    if (!first)
        return takeAll(other);
    spliceAfter(last, other);
    return true;
}

bool CmIDLinkedList::prependAll(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    if (!first)
        return takeAll(other);
    spliceAfter(nullptr, other);
    return true;
}
