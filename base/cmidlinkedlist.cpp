#include "base/cmidlinkedlist.h"

#include <utility>

MetaClass CmIDLinkedList::metaClassRecord("CmIDLinkedList", createObject<CmIDLinkedList>, nullptr,
                                          &CmContainer::metaClassRecord);

CmIDLinkedList::CmIDLinkedList(const CmIDLinkedList& other) : CmContainer()
{
    copyFrom(other);
}

CmIDLinkedList::CmIDLinkedList(const CmContainer& other)
{
    copyFrom(other);
}

CmIDLinkedList::~CmIDLinkedList()
{
    removeAll();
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

bool CmIDLinkedList::copyFrom(const CmContainer& other)
{
    // Adding the elements themselves would relink them into this list and cut
    // them out of the other one.
    if (other.getOwnership() != kOwning && other.isTypeOf("CmIDLinkedList", true))
    {
        ownership = other.getOwnership();
        return false;
    }
    return CmContainer::copyFrom(other);
}

CmIDLink* CmIDLinkedList::elementAt(std::int32_t index) const
{
    if (index < 0 || index >= storageSize)
        return nullptr;
    CmIDLink* element = first;
    while (index-- > 0)
        element = element->next;
    return element;
}

void CmIDLinkedList::linkBetween(CmIDLink* before, CmIDLink* element, CmIDLink* after)
{
    element->previous = before;
    element->next = after;
    if (before)
        before->next = element;
    else
        first = element;
    if (after)
        after->previous = element;
    else
        last = element;
    ++storageSize;
    retainItem(element);
}

void CmIDLinkedList::detach(CmIDLink* element)
{
    if (element->previous)
        element->previous->next = element->next;
    else
        first = element->next;
    if (element->next)
        element->next->previous = element->previous;
    else
        last = element->previous;
    element->next = element->previous = nullptr;
    --storageSize;
}

bool CmIDLinkedList::add(CmObject* object)
{
    return append(dynamic_cast<CmIDLink*>(object));
}

bool CmIDLinkedList::append(CmIDLink* element)
{
    if (!element)
        return false;
    linkBetween(last, element, nullptr);
    return true;
}

bool CmIDLinkedList::prepend(CmIDLink* element)
{
    if (!element)
        return false;
    linkBetween(nullptr, element, first);
    return true;
}

bool CmIDLinkedList::insertAfter(CmIDLink* element, CmIDLink* newElement)
{
    if (!element || !newElement || !first)
        return false;
    linkBetween(element, newElement, element->next);
    return true;
}

bool CmIDLinkedList::insertBefore(CmIDLink* element, CmIDLink* newElement)
{
    if (!element || !newElement || !first)
        return false;
    linkBetween(element->previous, newElement, element);
    return true;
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
    if (index < 0 || index > storageSize)
        return false;
    if (index == 0)
        return prepend(newElement);
    if (index == storageSize)
        return append(newElement);
    return insertBefore(elementAt(index), newElement);
}

bool CmIDLinkedList::insertSorted(CmIDLink* newElement)
{
    if (!newElement)
        return false;
    if (!first || newElement->compare(last) >= 0)
        return append(newElement);
    if (newElement->compare(first) <= 0)
        return prepend(newElement);
    CmIDLink* element = first->next;
    while (newElement->compare(element) >= 0)
        element = element->next; // ends at the last element at the latest
    return insertBefore(element, newElement);
}

bool CmIDLinkedList::replaceAt(std::int32_t index, CmIDLink* newElement)
{
    CmIDLink* old = elementAt(index);
    if (!old || !newElement)
        return false;
    if (newElement != old)
    {
        CmIDLink* before = old->previous;
        CmIDLink* after = old->next;
        detach(old);
        linkBetween(before, newElement, after);
    }
    else
        retainItem(newElement); // in its own place: only the references change
    releaseItem(old);
    return true;
}

bool CmIDLinkedList::unlink(CmIDLink* element)
{
    if (!element || !first)
        return false;
    if ((element != first && !element->previous) || (element != last && !element->next))
        return false;
    // Unlinked first, so that whatever the release runs finds the list intact.
    detach(element);
    releaseItem(element);
    return true;
}

bool CmIDLinkedList::remove(CmObject* object)
{
    return containsEqual(object) && unlink(dynamic_cast<CmIDLink*>(object));
}

bool CmIDLinkedList::removeChecked(CmObject* object)
{
    return findEqualElement(object) && unlink(dynamic_cast<CmIDLink*>(object));
}

bool CmIDLinkedList::removeAt(std::int32_t index)
{
    return unlink(elementAt(index));
}

bool CmIDLinkedList::removeCurrent(CmIterator& iterator)
{
    auto* element = dynamic_cast<CmIDLink*>(iterator.current());
    CmIDLink* following = element ? element->next : nullptr;
    if (!unlink(element))
        return false;
    // The element may be gone with its release: an own iterator moves on.
    auto* own = dynamic_cast<CmIDLinkedListIterator*>(&iterator);
    if (own && &own->list == this)
        own->element = following;
    return true;
}

CmIDLink* CmIDLinkedList::removeFirst()
{
    CmIDLink* element = first;
    if (element)
        detach(element);
    return element;
}

CmIDLink* CmIDLinkedList::removeLast()
{
    CmIDLink* element = last;
    if (element)
        detach(element);
    return element;
}

void CmIDLinkedList::removeAll()
{
    // Unhooked before any element is released, so that code run by a release
    // sees an empty list.
    CmIDLink* element = first;
    first = last = nullptr;
    storageSize = 0;
    while (element)
    {
        CmIDLink* next = element->next;
        releaseItem(element);
        element = next;
    }
}

void CmIDLinkedList::takeChain(CmIDLinkedList& other)
{
    first = other.first;
    last = other.last;
    storageSize = other.storageSize;
    ownership = other.ownership;
    other.first = other.last = nullptr;
    other.storageSize = 0;
}

bool CmIDLinkedList::takeAll(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    removeAll();
    takeChain(other);
    return true;
}

bool CmIDLinkedList::swap(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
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
    if (!other.first)
        return true;
    last->next = other.first;
    other.first->previous = last;
    last = other.last;
    storageSize += other.storageSize;
    other.first = other.last = nullptr;
    other.storageSize = 0;
    return true;
}

bool CmIDLinkedList::prependAll(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    if (!first)
        return takeAll(other);
    if (!other.first)
        return true;
    other.last->next = first;
    first->previous = other.last;
    first = other.first;
    storageSize += other.storageSize;
    other.first = other.last = nullptr;
    other.storageSize = 0;
    return true;
}

CmObject* CmIDLinkedList::at(std::int32_t index) const
{
    return elementAt(index);
}

CmIDLink* CmIDLinkedList::findEqualElement(const CmObject* object) const
{
    if (!object)
        return nullptr;
    for (CmIDLink* element = first; element; element = element->next)
        if (element->isEqual(object))
            return element;
    return nullptr;
}

std::int32_t CmIDLinkedList::countEqualElement(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    for (CmIDLink* element = first; element; element = element->next)
        if (element->isEqual(object))
            ++equal;
    return equal;
}

std::int32_t CmIDLinkedList::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    std::int32_t index = 0;
    for (CmIDLink* element = first; element; element = element->next, ++index)
        if (element->isEqual(object))
            return index;
    return -1;
}

std::int32_t CmIDLinkedList::indexOfCurrent(const CmIterator& iterator) const
{
    const CmObject* current = iterator.current();
    if (!current)
        return -1;
    std::int32_t index = 0;
    for (CmIDLink* element = first; element; element = element->next, ++index)
        if (element == current)
            return index;
    return -1;
}

CmIterator* CmIDLinkedList::newIterator() const
{
    return new CmIDLinkedListIterator(*this);
}

CmObject* CmIDLinkedListIterator::next()
{
    CmIDLink* answer = element;
    if (element)
        element = element->getNext();
    return answer;
}

CmObject* CmIDLinkedListIterator::previous()
{
    CmIDLink* answer = element;
    if (element)
        element = element->getPrevious();
    return answer;
}
