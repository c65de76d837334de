#include "base/cmilinkedlist.h"

MetaClass CmILinkedList::metaClassRecord("CmILinkedList", createObject<CmILinkedList>, nullptr,
                                         &CmContainer::metaClassRecord);

CmILinkedList::CmILinkedList(const CmILinkedList& other) : CmContainer()
{
    copyFrom(other);
}

CmILinkedList::CmILinkedList(const CmContainer& other)
{
    copyFrom(other);
}

CmILinkedList::~CmILinkedList()
{
    removeAll();
}

CmILinkedList& CmILinkedList::operator=(const CmILinkedList& other)
{
    if (&other != this)
    {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

bool CmILinkedList::copyFrom(const CmContainer& other)
{
    // Adding the elements themselves would relink them into this list and cut
    // them out of the other one.
    if (other.getOwnership() != kOwning && other.isTypeOf("CmILinkedList", true))
    {
        ownership = other.getOwnership();
        return false;
    }
    return CmContainer::copyFrom(other);
}

bool CmILinkedList::findElement(const CmILink* element, CmILink** before) const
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

void CmILinkedList::linkAfter(CmILink* before, CmILink* element)
{
    CmILink*& slot = before ? before->next : first;
    element->next = slot;
    slot = element;
    if (!element->next)
        last = element;
    ++storageSize;
    retainItem(element);
}

void CmILinkedList::detachAfter(CmILink* before, CmILink* element)
{
    (before ? before->next : first) = element->next;
    if (element == last)
        last = before;
    element->next = nullptr;
    --storageSize;
}

bool CmILinkedList::add(CmObject* object)
{
    return append(dynamic_cast<CmILink*>(object));
}

bool CmILinkedList::append(CmILink* element)
{
    if (!element)
        return false;
    linkAfter(last, element);
    return true;
}

bool CmILinkedList::prepend(CmILink* element)
{
    if (!element)
        return false;
    linkAfter(nullptr, element);
    return true;
}

bool CmILinkedList::insertAfterEqual(const CmObject* reference, CmILink* newElement)
{
    if (!newElement)
        return false;
    CmILink* element = findEqualElement(reference);
    if (!element)
        return false;
    linkAfter(element, newElement);
    return true;
}

bool CmILinkedList::insertBeforeEqual(const CmObject* reference, CmILink* newElement)
{
    if (!reference || !newElement)
        return false;
    CmILink* before = nullptr;
    for (CmILink* element = first; element; before = element, element = element->next)
        if (element->isEqual(reference))
        {
            linkAfter(before, newElement);
            return true;
        }
    return false;
}

bool CmILinkedList::insertAfterCurrent(const CmIterator& iterator, CmILink* newElement)
{
    auto* element = dynamic_cast<CmILink*>(iterator.current());
    CmILink* before = nullptr;
    if (!element || !newElement || !findElement(element, &before))
        return false;
    linkAfter(element, newElement);
    return true;
}

bool CmILinkedList::insertBeforeCurrent(const CmIterator& iterator, CmILink* newElement)
{
    auto* element = dynamic_cast<CmILink*>(iterator.current());
    CmILink* before = nullptr;
    if (!element || !newElement || !findElement(element, &before))
        return false;
    linkAfter(before, newElement);
    return true;
}

bool CmILinkedList::insertAt(std::int32_t index, CmILink* newElement)
{
    if (!newElement || index < 0 || index >= storageSize)
        return false;
    CmILink* before = nullptr;
    for (CmILink* element = first; index > 0; --index, element = element->next)
        before = element;
    linkAfter(before, newElement);
    return true;
}

bool CmILinkedList::replaceAt(std::int32_t index, CmILink* newElement)
{
    if (!newElement || index < 0 || index >= storageSize)
        return false;
    CmILink* before = nullptr;
    CmILink* old = first;
    for (; index > 0; --index, old = old->next)
        before = old;
    if (newElement != old)
    {
        detachAfter(before, old);
        linkAfter(before, newElement);
    }
    else
        retainItem(newElement); // in its own place: only the references change
    releaseItem(old);
    return true;
}

bool CmILinkedList::unlink(CmILink* element)
{
    CmILink* before = nullptr;
    if (!element || !findElement(element, &before))
        return false;
    // Unlinked first, so that whatever the release runs finds the list intact.
    detachAfter(before, element);
    releaseItem(element);
    return true;
}

bool CmILinkedList::remove(CmObject* object)
{
    return containsEqual(object) && unlink(dynamic_cast<CmILink*>(object));
}

bool CmILinkedList::removeChecked(CmObject* object)
{
    return findEqualElement(object) && unlink(dynamic_cast<CmILink*>(object));
}

bool CmILinkedList::removeAt(std::int32_t index)
{
    return unlink(static_cast<CmILink*>(at(index)));
}

bool CmILinkedList::removeCurrent(CmIterator& iterator)
{
    auto* element = dynamic_cast<CmILink*>(iterator.current());
    CmILink* following = element ? element->next : nullptr;
    if (!unlink(element))
        return false;
    // The element may be gone with its release: an own iterator moves on.
    auto* own = dynamic_cast<CmILinkedListIterator*>(&iterator);
    if (own && &own->list == this)
        own->element = following;
    return true;
}

CmILink* CmILinkedList::removeFirst()
{
    CmILink* element = first;
    if (element)
        detachAfter(nullptr, element);
    return element;
}

CmILink* CmILinkedList::removeLast()
{
    CmILink* element = last;
    CmILink* before = nullptr;
    if (!element || !findElement(element, &before))
        return nullptr;
    detachAfter(before, element);
    return element;
}

void CmILinkedList::removeAll()
{
    // Unhooked before any element is released, so that code run by a release
    // sees an empty list.
    CmILink* element = first;
    first = last = nullptr;
    storageSize = 0;
    while (element)
    {
        CmILink* next = element->next;
        releaseItem(element);
        element = next;
    }
}

CmObject* CmILinkedList::at(std::int32_t index) const
{
    if (index < 0 || index >= storageSize)
        return nullptr;
    CmILink* element = first;
    while (index-- > 0)
        element = element->next;
    return element;
}

CmILink* CmILinkedList::findEqualElement(const CmObject* object) const
{
    if (!object)
        return nullptr;
    for (CmILink* element = first; element; element = element->next)
        if (element->isEqual(object))
            return element;
    return nullptr;
}

std::int32_t CmILinkedList::countEqualElement(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    for (CmILink* element = first; element; element = element->next)
        if (element->isEqual(object))
            ++equal;
    return equal;
}

std::int32_t CmILinkedList::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    std::int32_t index = 0;
    for (CmILink* element = first; element; element = element->next, ++index)
        if (element->isEqual(object))
            return index;
    return -1;
}

std::int32_t CmILinkedList::indexOfCurrent(const CmIterator& iterator) const
{
    const CmObject* current = iterator.current();
    if (!current)
        return -1;
    std::int32_t index = 0;
    for (CmILink* element = first; element; element = element->next, ++index)
        if (element == current)
            return index;
    return -1;
}

CmIterator* CmILinkedList::newIterator() const
{
    return new CmILinkedListIterator(*this);
}

CmObject* CmILinkedListIterator::next()
{
    CmILink* answer = element;
    if (element)
        element = element->getNext();
    return answer;
}

CmObject* CmILinkedListIterator::previous()
{
    CmILink* answer = element;
    if (!element)
        return nullptr;
    // Done from the first element, and from one the list no longer holds.
    CmILink* before = nullptr;
    list.findElement(element, &before);
    element = before;
    return answer;
}
