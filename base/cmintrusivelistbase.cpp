#include "base/cmintrusivelistbase.h"

#include "base/cmidlink.h"
#include "base/cmilink.h"

template <class Link> bool CmIntrusiveListBase<Link>::copyFrom(const CmContainer& other)
{
    // Adding the elements themselves would relink them into this list and cut
    // them out of the other one.
    if (other.getOwnership() != kOwning && dynamic_cast<const CmIntrusiveListBase*>(&other))
    {
        ownership = other.getOwnership();
        return false;
    }
    return CmContainer::copyFrom(other);
}

template <class Link> Link* CmIntrusiveListBase<Link>::elementAt(std::int32_t index) const
{
    if (index < 0 || index >= storageSize)
        return nullptr;
    Link* element = first;
    while (index-- > 0)
        element = element->next;
    return element;
}

template <class Link> bool CmIntrusiveListBase<Link>::linkAfter(Link* before, Link* element)
{
    if (!element)
        return false;
    Link*& slot = before ? before->next : first;
    Link* after = slot;
    element->next = after;
    setPrevious(element, before);
    slot = element;
    if (after)
        setPrevious(after, element);
    else
        last = element;
    ++storageSize;
    retainItem(element);
    return true;
}

template <class Link> bool CmIntrusiveListBase<Link>::linkBefore(std::int32_t index, Link* newElement)
{
    if (index < 0 || index >= storageSize)
        return false;
    return linkAfter(index == 0 ? nullptr : elementAt(index - 1), newElement);
}

template <class Link> void CmIntrusiveListBase<Link>::detachAfter(Link* before, Link* element)
{
    (before ? before->next : first) = element->next;
    if (element->next)
        setPrevious(element->next, before);
    else
        last = before;
    element->next = nullptr;
    setPrevious(element, nullptr);
    --storageSize;
}

template <class Link> bool CmIntrusiveListBase<Link>::replaceAt(std::int32_t index, Link* newElement)
{
    if (!newElement || index < 0 || index >= storageSize)
        return false;
    Link* before = index == 0 ? nullptr : elementAt(index - 1);
    Link* old = before ? before->next : first;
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

template <class Link> bool CmIntrusiveListBase<Link>::unlink(Link* element)
{
    Link* before = nullptr;
    if (!element || !locate(element, &before))
        return false;
    // Unlinked first, so that whatever the release runs finds the list intact.
    detachAfter(before, element);
    releaseItem(element);
    return true;
}

template <class Link> bool CmIntrusiveListBase<Link>::removeChecked(CmObject* object)
{
    return findEqualElement(object) && unlink(dynamic_cast<Link*>(object));
}

template <class Link> bool CmIntrusiveListBase<Link>::removeCurrent(CmIterator& iterator)
{
    auto* element = dynamic_cast<Link*>(iterator.current());
    Link* following = element ? element->next : nullptr;
    if (!unlink(element))
        return false;
    // The element may be gone with its release: an own iterator moves on.
    auto* own = dynamic_cast<CmIntrusiveListIterator<Link>*>(&iterator);
    if (own && &own->list == this)
        own->element = following;
    return true;
}

template <class Link> Link* CmIntrusiveListBase<Link>::removeFirst()
{
    Link* element = first;
    if (element)
        detachAfter(nullptr, element);
    return element;
}

template <class Link> Link* CmIntrusiveListBase<Link>::removeLast()
{
    Link* element = last;
    if (element)
        detachAfter(predecessorOf(element), element);
    return element;
}

template <class Link> void CmIntrusiveListBase<Link>::removeAll()
{
    // Unhooked before any element is released, so that code run by a release
    // sees an empty list.
    Link* element = first;
    first = last = nullptr;
    storageSize = 0;
    while (element)
    {
        Link* next = element->next;
        // Cleared, so that a former element that outlives the list reads as
        // unlinked: a doubly linked list tells by the links alone whether it
        // holds an element, and stale ones would let unlink cut into it. Not
        // through setPrevious: the destructor comes here too, when the list
        // is no longer of its derived kind.
        element->next = nullptr;
        if constexpr (requires { element->previous; })
            element->previous = nullptr;
        releaseItem(element);
        element = next;
    }
}

template <class Link> Link* CmIntrusiveListBase<Link>::findEqualElement(const CmObject* object) const
{
    if (!object)
        return nullptr;
    for (Link* element = first; element; element = element->next)
        if (element->isEqual(object))
            return element;
    return nullptr;
}

template <class Link> std::int32_t CmIntrusiveListBase<Link>::countEqualElement(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    for (Link* element = first; element; element = element->next)
        if (element->isEqual(object))
            ++equal;
    return equal;
}

template <class Link>
std::int32_t CmIntrusiveListBase<Link>::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    std::int32_t index = 0;
    for (Link* element = first; element; element = element->next, ++index)
        if (element->isEqual(object))
            return index;
    return -1;
}

template <class Link> std::int32_t CmIntrusiveListBase<Link>::indexOfCurrent(const CmIterator& iterator) const
{
    const CmObject* current = iterator.current();
    if (!current)
        return -1;
    std::int32_t index = 0;
    for (Link* element = first; element; element = element->next, ++index)
        if (element == current)
            return index;
    return -1;
}

template <class Link> CmIterator* CmIntrusiveListBase<Link>::newIterator() const
{
    return new CmIntrusiveListIterator<Link>(*this);
}

template <class Link> CmObject* CmIntrusiveListIterator<Link>::next()
{
    Link* answer = element;
    if (element)
        element = element->getNext();
    return answer;
}

template <class Link> CmObject* CmIntrusiveListIterator<Link>::previous()
{
    Link* answer = element;
    if (element)
        element = list.predecessorOf(element);
    return answer;
}

template class CmIntrusiveListBase<CmIDLink>;
template class CmIntrusiveListBase<CmILink>;
template class CmIntrusiveListIterator<CmIDLink>;
template class CmIntrusiveListIterator<CmILink>;
